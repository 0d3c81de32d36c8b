/*
 * Builds the loading screen on one canvas: a night backdrop, a faint block of lines and a
 * percentage plate in the middle. The builder only lays these out and hands them to a Loading
 * component on the canvas, together with the scene loader. What moves or counts afterwards is that
 * component's work, through the pointers set here.
 */
#include "app/scenes/loading_scene.h"

#include "app/scenes/ui_builder.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "shell/Loading.h"

namespace pingxi {

namespace {

// What scrolls past: the line's stations from end to end, as a departure
// board would list them, and the lanterns' wishes.
constexpr const char* scrolling_lines = "> 平溪線 列車資訊\n"
                                        "> 八堵 … 瑞芳\n"
                                        "> 瑞芳 … 大華\n"
                                        "> 大華 … 十分\n"
                                        "> 十分 … 望古\n"
                                        "> 望古 … 嶺腳\n"
                                        "> 嶺腳 … 平溪\n"
                                        "> 平溪 … 菁桐\n"
                                        ">\n"
                                        "> 天燈祈願\n"
                                        "> 平安順利\n"
                                        "> 心想事成\n"
                                        "> 闔家平安\n"
                                        "> 學業進步\n"
                                        "> 早日歸來\n"
                                        ">\n"
                                        "> 下一站：平溪_";

} // namespace

void build_loading_scene(World& world, const SceneContext& context)
{
    SceneObject& root = ui::canvas(world, "Loading", 0);
    ui::panel(world, "Backdrop", root, Place::fill(), ui::palette::night);
    // The lines get a group of their own because the component is given this group's transform;
    // the label fills the group, so moving the group carries the text along.
    SceneObject& block = ui::group(world, "DebugText", root, Place::centre({0.0f, 0.0f}, {900.0f, 1400.0f}));
    ui::label(world, "Lines", block, Place::fill(), std::string(scrolling_lines), 40.0f, {0.56f, 0.95f, 0.74f, 0.45f},
        Text::Alignment::upper_left);
    // Created after the lines, which share the middle of the screen with it, so that it is drawn
    // over them. It starts with a full text, so the plate is not blank before the first update.
    Text& progress = ui::plate(world, "DesplayLoading", root, Place::centre({0.0f, 0.0f}, {640.0f, 120.0f}), std::string("載入中…0%"),
        56.0f, ui::palette::lantern_soft);

    auto& loading = root.add_component<Loading>();
    loading.DesplayLoading = &progress;
    loading.DebugText = &block.transform();
    // The same loader that add_game_scenes fills, so the component can reach the scenes by number.
    loading.scenes = context.scenes;
}

} // namespace pingxi
