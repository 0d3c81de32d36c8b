#pragma once

#include "account/AccountData.h"
#include "collection/Item.h"
#include "story/AreaCheck.h"
#include "story/Tandro_PingXi.h"
#include "support/main_area.h"

#include <array>
#include <string>
#include <vector>

namespace pingxi::testing {

// The Pingxi controller beside the main area's, as the map scene has them:
// the same title box, chat, camera and player; nine Pingxi landmarks in two
// rows north and south of the main area's; the AR content of missions 1 to
// 3, seven items, the bag, the end card, the map view and a cloud save
// that is in. The
// controller is switched on by `begin`, as the area check does.
struct PingXiArea {
    explicit PingXiArea(SceneHarness& harness) : h(harness), main(harness)
    {
        World& world = h.world();
        main.loader.Tandro_PingXi = &controller;
        for (int i = 0; i < 9; ++i) {
            const std::string tag = i < 8 ? std::string(Tandro_PingXi::missions[i]) : "PingXiEnd";
            const float x = 12.0f * static_cast<float>(i % 4);
            const float z = i < 4 ? 22.0f : (i < 8 ? -26.0f : -38.0f);
            SceneObject& marker = main.add_landmark(tag, "2", {x, 0.0f, z});
            marker.set_active(false);
            landmarks.push_back(&marker);
            start_buttons.push_back(marker.find_child("Tag/Tag_Btn"));
        }
        for (int i = 0; i < 4; ++i)
            ar_content.push_back(&world.create("ARContent" + std::to_string(i)));
        for (int i = 0; i < 7; ++i)
            items[i].ID = "PingXiItem" + std::to_string(i);
        folder.set_active(false);
        end_card.set_active(false);
        account.loading = false;

        controller.AccountData = &account;
        controller.LoadGoogle = &main.loader;
        controller.TitleChat_Obj = &main.title_box;
        controller.TitleContent = &main.title;
        controller.ChatMessenger_obj = &main.chat_window;
        controller.ChatMessenger = &main.chat;
        controller.FeaturesButton = main.features;
        controller.Landmark = landmarks;
        controller.ARContent = ar_content;
        for (Item& item : items)
            controller.Item.push_back(&item);
        controller.Folder = &folder;
        controller.EndCard = &end_card;
        controller.MapCamera = &main.camera;
        controller.PlayerTarget = &main.player.transform();
        controller.MapView = &map_view;

        h.tables().respond(QueryKind::get_table, "NorTalk_PingXi", story_table(33, 9));
        h.tables().respond(QueryKind::get_table, "NorAnswer",
            R"([["0","a","b","c"],["1","d","e","f"],["2","是","否","也許"],["3","好","不好","再說"],["4","一","二","三"]])");
        h.frame();
    }

    void begin()
    {
        controller.set_enabled(true);
        h.frame();
    }

    void keys(std::array<int, 8> states)
    {
        for (int n = 1; n <= 8; ++n)
            h.prefs().set_int(Tandro_PingXi::missions[n - 1], states[n - 1]);
    }
    bool shown(int landmark) const { return landmarks[landmark]->active_self(); }
    void stand_by(int landmark) { main.player.transform().set_position(landmarks[landmark]->transform().position()); }
    // Opens the landmark's panel and taps its start button.
    void start(int landmark)
    {
        stand_by(landmark);
        landmarks[landmark]->set_active(true);
        h.frame();
        main.open_panel_of(*landmarks[landmark]);
        h.tap(main.pixel_of(*start_buttons[landmark]));
    }
    // Whether a cloud save upload has carried mission n as done.
    bool uploaded_done(int n) const
    {
        const std::string done = "\"MPX0" + std::to_string(n) + "\":2";
        for (const auto& request : h.tables().requests)
            if (request.kind == QueryKind::update_objects && request.record.find(done) != std::string::npos)
                return true;
        return false;
    }
    void answer(int choice)
    {
        main.answers[choice]->click();
        h.frame();
    }

    SceneHarness& h;
    MainArea main;
    std::vector<SceneObject*> landmarks;
    std::vector<SceneObject*> start_buttons;
    std::vector<SceneObject*> ar_content;
    std::array<Item, 7> items;
    SceneObject& folder = h.world().create("Folder");
    SceneObject& end_card = h.world().create("EndCard");
    SceneObject& map_view = h.world().create("_Home");
    SceneObject& account_object = h.world().create("AccountData");
    AccountData& account = account_object.add_component<AccountData>();
    SceneObject& controller_object = h.world().create("Tandro_PingXi");
    Tandro_PingXi& controller = add_controller();

private:
    Tandro_PingXi& add_controller()
    {
        auto& added = controller_object.add_component<Tandro_PingXi>();
        added.set_enabled(false);
        return added;
    }
};

} // namespace pingxi::testing
