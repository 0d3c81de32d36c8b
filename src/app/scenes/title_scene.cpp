/*
 * Lays out the title canvas from ui builder calls, then wires its start button to a SceneChange
 * component that holds the target scene number and the context's scenes.
 */
#include "app/scenes/title_scene.h"

#include "app/art/ArtBook.h"
#include "app/scenes/game_scenes.h"
#include "app/scenes/ui_builder.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "shell/SceneChange.h"

namespace pingxi {

void build_title_scene(World& world, const SceneContext& context)
{
    SceneObject& root = ui::canvas(world, "Title", 0);
    ui::panel(world, "Backdrop", root, Place::fill(), ui::palette::dusk);
    ui::picture(world, "Photo", root, Place::centre({0.0f, 140.0f}, {1080.0f, 810.0f}), context.art->find(ArtBook::photo_lantern_over_rail));
    ui::label(world, "Name", root, Place::top(180.0f, {1000.0f, 200.0f}), std::string("平溪"), 160.0f, ui::palette::lantern_soft);
    ui::label(world, "Tagline", root, Place::top(390.0f, {1000.0f, 80.0f}), std::string("天燈失蹤之謎"), 56.0f, ui::palette::paper);

    // No handler is passed here, because the real one needs the SceneChange, which can only be
    // added once the button's object exists.
    Button& start = ui::button(world, "StartButton", root, Place::bottom(360.0f, {560.0f, 150.0f}), ui::palette::lantern, "開始冒險", nullptr);
    auto& change = start.object().add_component<SceneChange>();
    change.SceneCount = scene_number::map;
    change.scenes = context.scenes;
    // Captured by reference, so the component has to stay in place for as long as the button can
    // be tapped.
    start.on_click([&change] { change.SceneEnter(); });
    ui::label(world, "Hint", root, Place::bottom(220.0f, {1000.0f, 60.0f}), std::string("地圖上的地點都在真實的平溪"), 36.0f,
        ui::palette::paper);
}

} // namespace pingxi
