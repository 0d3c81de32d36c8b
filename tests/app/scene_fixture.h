#pragma once

#include "account/Account.h"
#include "app/art/ArtBook.h"
#include "app/content/CollectionContent.h"
#include "app/map_data.h"
#include "app/scenes/game_scenes.h"
#include "collection/BagInventory.h"
#include "platform/location/map_projection.h"
#include "platform/log.h"
#include "platform/render/rgba_image.h"
#include "platform/render/software_renderer.h"
#include "platform/scene_loader.h"
#include "platform/sdl/ttf_glyph_source.h"
#include "platform/sqlite/sqlite_tables.h"
#include "platform/ui/input_field.h"
#include "platform/ui/button.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pingxi::testing {

// The shipped content, made once for a test program: the art book drawn
// with the system's CJK font, the items and photographs, the map, and the
// content tables as the in-process store hands them out.
struct ShippedContent {
    static ShippedContent& get()
    {
        static ShippedContent content;
        return content;
    }

    std::filesystem::path folder = std::filesystem::path(PINGXI_SOURCE_DIR) / "content";
    std::string error;
    std::unique_ptr<TtfGlyphSource> font = TtfGlyphSource::open(TtfGlyphSource::default_file, TtfGlyphSource::default_family, error);
    std::unique_ptr<ArtBook> art = font ? std::make_unique<ArtBook>(*font) : nullptr;
    std::unique_ptr<CollectionContent> collection = art ? CollectionContent::load(folder, *art, error) : nullptr;
    MapProjection projection;
    std::optional<MapData> map = MapData::load(folder, projection, error);
    std::map<std::string, std::string> tables = read_tables();

private:
    std::map<std::string, std::string> read_tables()
    {
        Log quiet;
        quiet.set_stderr(false);
        std::map<std::string, std::string> payloads;
        auto store = SqliteTables::open(":memory:", folder, quiet);
        if (!store)
            return payloads;
        store->subscribe([&payloads](const TableResponse& response) { payloads[response.table] = response.payload; });
        for (const std::string& name : {LoadGoogle::NorTalkTable, LoadGoogle::NorTalkPingXiTable, LoadGoogle::NorAnswerTable,
                 LoadGoogle::ShopTable, LoadGoogle::ObjectiveTable})
            store->get_table(name);
        store->deliver();
        return payloads;
    }
};

// The first object named `name` at or below `object`, shown or hidden.
inline SceneObject* find_below(SceneObject& object, std::string_view name)
{
    if (object.name() == name)
        return &object;
    for (std::size_t i = 0; i < object.child_count(); ++i)
        if (SceneObject* found = find_below(object.child(i), name))
            return found;
    return nullptr;
}

// A harness world with the game's scenes added, as the program adds them.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture()
    {
        ShippedContent& shipped = ShippedContent::get();
        if (!shipped.collection || !shipped.map) {
            ADD_FAILURE() << "the shipped content does not load: " << shipped.error;
            return;
        }
        context = {&scenes, shipped.art.get(), shipped.collection.get(), &*shipped.map, &shipped.projection};
        add_game_scenes(context);
    }

    // The tables the scene asked for arrive, as the in-process store has them,
    // after a login has handed the map over from the account panel.
    void answer_tables()
    {
        log_in();
        for (const auto& [name, payload] : ShippedContent::get().tables)
            h.tables().respond(QueryKind::get_table, name, payload);
    }

    // A login on the account panel that the store accepts, with an empty
    // cloud save: the panel hands over. Once per scene.
    void log_in()
    {
        const auto panels = all<Account>();
        if (panels.empty() || !panels.front()->object().active_self())
            return;
        Account& account = *panels.front();
        account.帳號->text = "tester";
        account.密碼->text = "pw";
        account.登入Btn();
        h.tables().respond(QueryKind::login, "Account", R"({"name":"tester","accepted":true})");
        h.frame();
        h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
        h.frame();
    }

    SceneObject* find(const std::string& name) const { return h.world().find(name); }

    // Gets the item, shows the bag and opens the item's file through its entry.
    SceneObject& open_bag_file(const std::string& item)
    {
        h.prefs().set_int(ProgressKeys::ItemGot(item), 1);
        all<BagInventory>().front()->object().set_active(true);
        h.frame();
        find("Entry " + item)->get_component<Button>()->click();
        h.frame();
        return *find("File " + item);
    }

    // Finds an object by name, shown or hidden, anywhere in the scene.
    SceneObject* find_anywhere(std::string_view name) const
    {
        for (std::size_t i = 0; i < h.world().root_count(); ++i)
            if (SceneObject* found = find_below(h.world().root(i), name))
                return found;
        return nullptr;
    }

    // Every component of one kind in the scene, shown or hidden.
    template <class T>
    std::vector<T*> all() const
    {
        std::vector<T*> found;
        for (std::size_t i = 0; i < h.world().root_count(); ++i)
            h.world().root(i).get_components_in_children(found, true);
        return found;
    }

    RgbaImage render()
    {
        RgbaImage image;
        renderer.render(h.world(), image);
        return image;
    }

    mutable SceneHarness h;
    SceneLoader& scenes = SceneLoader::install(h.world());
    SceneContext context;
    SoftwareRenderer renderer{ShippedContent::get().font.get()};

};

} // namespace pingxi::testing
