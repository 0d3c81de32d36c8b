// The investigation view. On a camera (--camera) its picture is the
// background, shown whole, and the image-target tracker finds the prints in
// it. Without one, a photograph of the old street stands in for it, the
// simulated tracker for the image-target tracker, and a button per target
// aims the camera at it or away. Each tutorial's search is offered while its
// mission runs.
#include "app/art/ArtBook.h"
#include "app/art/backdrops.h"
#include "app/content/CollectionContent.h"
#include "app/scenes/CameraFeed.h"
#include "app/scenes/CameraStandIns.h"
#include "app/scenes/aim_button.h"
#include "app/scenes/cafe_sign.h"
#include "app/scenes/NothingToSearch.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "ar/ARCameraTracked.h"
#include "ar/CamereAutoFocus.h"
#include "collection/Polaroid.h"
#include "platform/ar/image_target.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/camera.h"
#include "platform/halo.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"
#include "story/FirstSearchHint.h"
#include "story/MissionGate.h"
#include "story/Tutorial1.h"
#include "story/Tutorial2.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace pingxi {

namespace {

// The first search needs the station's sign and one of the other two.
constexpr ArClue first_search_clues[] = {
    {"station_sign", "車站站牌", {-4.0f, 5.0f, 20.0f}},
    {"lantern_shop", "天燈店招牌", {4.5f, 1.5f, 20.0f}},
    {"rail_crossing", "平交道", {-1.0f, -3.5f, 20.0f}},
};
constexpr ArClue second_search_clues[] = {
    {"old_street_bench", "老街長椅", {2.0f, -2.0f, 20.0f}},
};

constexpr float feed_distance = 30.0f;
// The view's height at a distance of one, from the AR camera's field of view.
constexpr float view_height_per_distance = 1.155f;

// An image target with a glowing sky lantern over it while it is found, its
// `Check` beside its aiming button.
SceneObject& add_target(World& world, SceneObject& parent, const ArClue& clue, SceneObject& check, const Sprite& lantern_picture)
{
    SceneObject& target = world.create(std::string("Target ") + clue.target, &parent);
    target.transform().set_position(clue.at);
    target.add_component<ImageTarget>(clue.target);
    target.add_component<ARCameraTracked>().Check = &check;
    SceneObject& lantern = world.create("Lantern", &target);
    constexpr float tall = 2.6f;
    lantern.transform().local_scale = {tall * static_cast<float>(lantern_picture.width) / static_cast<float>(lantern_picture.height), tall, 1.0f};
    lantern.add_component<SpriteRenderer>().sprite = &lantern_picture;
    auto& glow = lantern.add_component<Halo>();
    glow.size = 3.2f;
    glow.color = {1.0f, 0.78f, 0.40f, 0.6f};
    return target;
}

} // namespace

SceneObject* add_backdrop(World& world, const SimulatedTracker* simulated, SceneObject& parent, const Sprite* backdrop)
{
    if (!simulated || !backdrop)
        return nullptr;
    // Just before the default picture, as high as the view.
    constexpr float at = feed_distance - 1.0f;
    SceneObject& quad = world.create("Backdrop", &parent);
    quad.transform().set_position({0.0f, 0.0f, at});
    const float tall = at * view_height_per_distance;
    quad.transform().local_scale = {tall * static_cast<float>(backdrop->width) / static_cast<float>(backdrop->height), tall, 1.0f};
    auto& picture = quad.add_component<SpriteRenderer>();
    picture.sprite = backdrop;
    if (auto* stand_ins = simulated->object().get_component<CameraStandIns>())
        stand_ins->photographs.push_back(&picture);
    return &quad;
}

ArSearch add_ar_search(World& world, const ArView& view, const char* name, std::span<const ArClue> clues, std::string_view mission,
    std::string_view hint, const Sprite* backdrop)
{
    SceneObject& root = *view.root;
    SceneObject& canvas = *view.canvas;
    constexpr float first_row = 40.0f;
    ArSearch search;
    search.targets = &world.create(std::string(name) + " targets", &root);
    add_backdrop(world, view.tracker, *search.targets, backdrop);
    search.controls = &ui::group(world, std::string(name) + " controls", canvas, Place::fill());
    for (std::size_t i = 0; i < clues.size(); ++i) {
        const ArClue& clue = clues[i];
        const float up = first_row + 160.0f * static_cast<float>(i);
        Text& check = ui::plate(world, std::string("Check ") + clue.target, *search.controls,
            {.anchor = {1.0f, 0.0f}, .pivot = {1.0f, 0.0f}, .at = {-40.0f, up}, .size = {260.0f, 135.0f}}, std::string("已辨識"), 40.0f,
            ui::palette::terminal);
        check.object().set_active(false);
        search.checks.push_back(&check.object());
        add_target(world, *search.targets, clue, check.object(), *view.lantern);

        // On a real camera the player aims it, not buttons.
        if (view.tracker)
            aim_button(world, *search.controls, {.anchor = {0.0f, 0.0f}, .pivot = {0.0f, 0.0f}, .at = {40.0f, up}, .size = {700.0f, 135.0f}},
                *view.tracker, clue.target, clue.caption);
    }
    search.hint = &ui::plate(world, std::string(name) + " hint", *search.controls, Place::top(150.0f, {1000.0f, 70.0f}), std::string(hint),
        36.0f, ui::palette::terminal);
    // Level with the back button, clear of the picture the player aims at.
    search.count = &ui::plate(world, std::string(name) + " count", *search.controls,
        {.anchor = {1.0f, 1.0f}, .pivot = {1.0f, 1.0f}, .at = {-30.0f, -240.0f}, .size = {360.0f, 135.0f}}, std::string("0%"), 96.0f,
        ui::palette::lantern_soft);

    SceneObject& gate_object = world.create(std::string(name) + " gate", &root);
    auto& gate = gate_object.add_component<MissionGate>();
    gate.mission = mission;
    gate.content = {search.targets, search.controls};
    search.targets->set_active(false);
    search.controls->set_active(false);
    return search;
}

ArView build_ar_view(World& world, const SceneContext& context)
{
    ArView view;
    view.root = &world.create("_AR");
    SceneObject& root = *view.root;

    SceneObject& camera = world.create("AR Camera", &root);
    const Camera& lens = camera.add_component<Camera>();
    // A camera's tracker may keep the buttons beside its camera (the page's,
    // for a phone whose camera is refused or missing).
    ArTracker& tracker = context.add_camera_tracker ? context.add_camera_tracker(camera) : camera.add_component<SimulatedTracker>();
    auto* simulated = dynamic_cast<SimulatedTracker*>(&tracker);
    if (simulated)
        camera.add_component<CameraStandIns>().tracker = &tracker;
    camera.add_component<CamereAutoFocus>();
    SceneObject& feed = world.create("Camera Feed", &root);
    feed.transform().set_position({0.0f, 0.0f, feed_distance});
    // The old street's picture over the whole height of the view.
    const Sprite* street = context.art->find(backdrops::jingtong_street);
    const float tall = feed_distance * view_height_per_distance;
    feed.transform().local_scale = {tall * static_cast<float>(street->width) / static_cast<float>(street->height), tall, 1.0f};
    feed.add_component<SpriteRenderer>().sprite = street;
    // The camera's picture in place of the street's once the tracker has one.
    auto& fitted = feed.add_component<CameraFeed>();
    fitted.tracker = &tracker;
    fitted.camera = &lens;

    SceneObject& canvas = ui::canvas(world, "ARInterface", 10, &root);
    ui::plate(world, "Heading", canvas, Place::top(40.0f, {1000.0f, 100.0f}), std::string("調查模式"), 56.0f, ui::palette::lantern_soft);
    view.leave = &ui::button(world, "ARBack", canvas, {.anchor = {0.0f, 1.0f}, .pivot = {0.0f, 1.0f}, .at = {30.0f, -240.0f}, .size = {260.0f, 135.0f}},
        ui::palette::night, "< 返回地圖", nullptr);

    view.canvas = &canvas;
    view.tracker = simulated;
    view.lantern = &context.art->lantern("");
    const ArSearch first = add_ar_search(world, view, "Tutorial1", first_search_clues, ProgressKeys::MissionTutorial1,
        FirstSearchHint::aim_at_both, street);
    const ArSearch second = add_ar_search(world, view, "Tutorial2", second_search_clues, ProgressKeys::MissionTutorial2,
        ">對準老街長椅，等進度跑完_", context.art->find(backdrops::jingtong_bench));
    // Which of the first search's clues is still to find; on the controls, which stay while the search counts.
    auto& first_hint = first.controls->add_component<FirstSearchHint>();
    first_hint.sign = first.checks[0];
    first_hint.others = {first.checks[1], first.checks[2]};
    first_hint.line = first.hint;

    // The searches count in their own objects, which go when they are done.
    view.first_search = &world.create("Tutorial1", first.targets).add_component<Tutorial1>();
    view.first_search->LoadText = first.count;
    view.first_search->TestObj = first.checks;
    view.first_search->_AR = &root;
    view.first_search->Polaroid01 = scene_polaroid(world, context, "Polaroid_Tutorial");
    view.second_search = &world.create("Tutorial2", second.targets).add_component<Tutorial2>();
    view.second_search->LoadText = second.count;
    view.second_search->TestObj = second.checks.front();
    view.second_search->_AR = &root;
    view.second_search->Item01_USB = scene_item(world, context, "Item01_USB");
    add_cafe_sign(world, context, root, canvas, simulated, camera, *view.leave);
    auto& nothing = canvas.add_component<NothingToSearch>();
    nothing.root = &root;
    nothing.line = &ui::plate(world, "Nothing to search", canvas, Place::centre({0.0f, 120.0f}, {960.0f, 220.0f}),
        std::string(NothingToSearch::nothing_yet), 44.0f, ui::palette::lantern_soft).object();
    root.set_active(false);
    return view;
}

PhotoPanel build_photo_panel(World& world, const SceneContext& context)
{
    PhotoPanel panel;
    panel.root = &ui::canvas(world, "Photo", 30);
    SceneObject& root = *panel.root;
    ui::panel(world, "Shade", root, Place::fill(), {0.0f, 0.0f, 0.0f, 0.8f});
    Image& card = ui::panel(world, "Card", root, Place::centre({0.0f, 80.0f}, {920.0f, 1180.0f}), ui::palette::paper);
    if (const Polaroid* photograph = scene_polaroid(world, context, "Polaroid_Tutorial")) {
        ui::picture(world, "Photo", card.object(), Place::top(40.0f, {840.0f, 630.0f}), photograph->Photo);
        ui::picture(world, "Title", card.object(), Place::top(710.0f, {520.0f, 110.0f}), photograph->HandWrite);
    }
    ui::label(world, "Found", card.object(), Place::bottom(190.0f, {840.0f, 120.0f}), std::string("拍到了！照片已收進相簿。"), 44.0f,
        ui::palette::ink);
    panel.leave = &ui::button(world, "LeaveInvestigation", card.object(), Place::bottom(40.0f, {420.0f, 120.0f}), ui::palette::lantern,
        "離開調查", nullptr);
    root.set_active(false);
    return panel;
}

} // namespace pingxi
