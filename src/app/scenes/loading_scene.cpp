#include "app/scenes/loading_scene.h"

#include "app/scenes/ui_builder.h"
#include "platform/scene_object.h"
#include "platform/ui/rect_mask.h"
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

// The window lies inside the 1920 units of height the squarest upright
// screen (9:16) shows, clear of its edges; the list is seventeen lines of
// 40 px, a little under 1000 units.
constexpr float window_height = 1500.0f;
constexpr float list_height = 1000.0f;
constexpr float first_in_sight = 600.0f;

} // namespace

void build_loading_scene(World& world, const SceneContext& context)
{
    SceneObject& root = ui::canvas(world, "Loading", 0);
    ui::panel(world, "Backdrop", root, Place::fill(), ui::palette::night);
    // The list scrolls up through a window that fits the screen of any
    // phone held upright, and of the desktop's window: it starts in sight,
    // and comes round again from the window's bottom once it is through.
    SceneObject& window = ui::group(world, "DebugWindow", root, Place::centre({0.0f, 0.0f}, {900.0f, window_height}));
    window.add_component<RectMask>();
    SceneObject& block = ui::group(world, "DebugText", window, Place::top(0.0f, {900.0f, list_height}));
    ui::label(world, "Lines", block, Place::fill(), std::string(scrolling_lines), 40.0f, {0.56f, 0.95f, 0.74f, 0.45f},
        Text::Alignment::upper_left);
    Text& progress = ui::plate(world, "DesplayLoading", root, Place::centre({0.0f, 0.0f}, {640.0f, 120.0f}), std::string("載入中…0%"),
        56.0f, ui::palette::lantern_soft);

    auto& loading = root.add_component<Loading>();
    loading.DesplayLoading = &progress;
    loading.DebugText = &block.transform();
    // The block's top stands `a` above the window's middle: its first lines
    // in the window's lower part at once, round again from the bottom edge
    // once its last line has left by the top.
    loading.a_from = -window_height / 2.0f;
    loading.a = loading.a_from + first_in_sight;
    loading.a_to = window_height / 2.0f + list_height;
    loading.scenes = context.scenes;
}

} // namespace pingxi
