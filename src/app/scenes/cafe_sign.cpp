// The cafe sign puzzle as AR content: the sign board floats over the target,
// the letters Z, D, A, Y before it, each turned away from its place by one
// turn about the world's vertical or right axis, so that a drag the other
// way brings it back. Each letter's picture sits in a child turned by the
// inverse of the letter's place, so that a locked letter reads upright.
#include "app/scenes/cafe_sign.h"

#include "app/art/ArtBook.h"
#include "app/art/backdrops.h"
#include "app/art/story_end_art.h"
#include "app/scenes/aim_button.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "ar/ARCameraTracked.h"
#include "platform/ar/image_target.h"
#include "platform/ar/simulated_tracker.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/halo.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "puzzles/RAvaCafe_Sign.h"
#include "state/ProgressKeys.h"
#include "story/MissionGate.h"

#include <string>

namespace pingxi {

namespace {

constexpr const char* target_name = "cafe_sign";
constexpr Vec3 sign_at{0.0f, 3.0f, 20.0f};
// The letters' holder scales them to the board, so that a letter's own scale
// is 1 while it is free and grows to the locked scale.
constexpr float letter_size = 2.2f / RAvaCafe_Sign::locked_scale;
// The board's picture is 480 x 200 pixels for 14.4 x 6 units; the letters'
// slots are 93 pixels apart from 80 pixels in.
constexpr Vec3 board_size{14.4f, 6.0f, 1.0f};

struct Letter {
    std::string_view picture;
    float x;
    Vec3 place;    // the letter's locked local angles
    Vec3 axis;     // the world axis it starts turned about
    float degrees; // and by how much
};
constexpr Letter letters[] = {
    {story_end_art::sign_letter_z, -4.8f, {-30.0f, -60.0f, 0.0f}, world_up, 70.0f},
    {story_end_art::sign_letter_d, -1.6f, {-180.0f, 90.0f, -180.0f}, world_up, -75.0f},
    {story_end_art::sign_letter_a, 1.6f, {-190.0f, -135.0f, 25.0f}, world_right, 55.0f},
    {story_end_art::sign_letter_y, 4.8f, {0.0f, 90.0f, 90.0f}, world_right, -60.0f},
};

SceneObject& add_letter(World& world, SceneObject& holder, const Letter& letter, const ArtBook& art)
{
    SceneObject& object = world.create(std::string("Letter ") + std::string(letter.picture).substr(12), &holder);
    object.transform().local_position = {letter.x / letter_size, 0.0f, -0.25f};
    const Quat place = rotation_from_euler(letter.place);
    object.transform().local_rotation = glm::normalize(glm::angleAxis(glm::radians(letter.degrees), letter.axis) * place);
    // A cube round the plate, so that a letter turned edge-on is still picked.
    object.add_component<Collider>().size = Vec3{1.0f};
    SceneObject& face = world.create("Face", &object);
    face.transform().local_rotation = glm::inverse(place);
    face.add_component<SpriteRenderer>().sprite = art.find(letter.picture);
    object.set_active(false);
    return object;
}

} // namespace

void add_cafe_sign(World& world, const SceneContext& context, SceneObject& root, SceneObject& canvas, SimulatedTracker* tracker,
    SceneObject& camera, Button& leave)
{
    const ArtBook& art = *context.art;
    SceneObject& controls = ui::group(world, "RAvaCafe controls", canvas, Place::fill());
    Text& check = ui::plate(world, "Check cafe_sign", controls, {.anchor = {1.0f, 0.0f}, .pivot = {1.0f, 0.0f}, .at = {-40.0f, 40.0f}, .size = {260.0f, 135.0f}},
        std::string("已辨識"), 40.0f, ui::palette::terminal);
    check.object().set_active(false);
    // On a real camera the player aims it, not a button.
    if (tracker)
        aim_button(world, controls, {.anchor = {0.0f, 0.0f}, .pivot = {0.0f, 0.0f}, .at = {40.0f, 40.0f}, .size = {700.0f, 135.0f}}, *tracker,
            target_name, "咖啡店招牌");
    Text& ring = ui::plate(world, "DetectRing", controls, Place::top(360.0f, {900.0f, 130.0f}), std::string("掃描招牌中……\n掃完後點字母、拖曳轉正，放開就會歸位"), 34.0f,
        ui::palette::lantern_soft);
    Text& count = ui::label(world, "RAvaCafe count", controls, Place::centre({0.0f, -300.0f}, {420.0f, 200.0f}), std::string(), 130.0f,
        ui::palette::lantern_soft);

    SceneObject& target = world.create(std::string("Target ") + target_name, &root);
    target.transform().set_position(sign_at);
    target.add_component<ImageTarget>(target_name);
    target.add_component<ARCameraTracked>().Check = &check.object();
    SceneObject& board = world.create("Board", &target);
    board.transform().local_scale = board_size;
    board.add_component<SpriteRenderer>().sprite = art.find(story_end_art::cafe_sign_board);
    SceneObject& light = world.create("SignLight", &target);
    light.transform().local_position = {0.0f, 0.0f, -0.1f};
    light.transform().local_scale = board_size;
    light.add_component<SpriteRenderer>().sprite = art.find(story_end_art::cafe_sign_lit);
    auto& glow = light.add_component<Halo>();
    glow.size = 16.0f;
    glow.color = {1.0f, 0.80f, 0.40f, 0.45f};
    light.set_active(false);

    SceneObject& puzzle_object = world.create("RAvaCafe_Sign", &root);
    auto& sign = puzzle_object.add_component<RAvaCafe_Sign>();
    sign.LoadText = &count;
    sign.DetectRing = &ring.object();
    sign.TargetObj = &check.object();
    SceneObject& holder = world.create("Letters", &target);
    holder.transform().local_scale = Vec3{letter_size};
    sign.Z_Obj = &add_letter(world, holder, letters[0], art);
    sign.D_Obj = &add_letter(world, holder, letters[1], art);
    sign.A_Obj = &add_letter(world, holder, letters[2], art);
    sign.Y_Obj = &add_letter(world, holder, letters[3], art);
    sign.ARCamera = camera.get_component<Camera>();
    sign.Item02_RAvaCafe_Sign = scene_item(world, context, "Item02_RAvaCafe_Sign");
    sign.Polaroid_02 = scene_polaroid(world, context, "Polaroid_RAvaCafe");
    sign.SignLight = &light;

    SceneObject& finish = ui::group(world, "RAvaCafe finish", canvas, Place::fill());
    Image& card = ui::panel(world, "Card", finish, Place::bottom(40.0f, {1000.0f, 360.0f}), ui::palette::night);
    ui::label(world, "Lit", card.object(), Place::top(30.0f, {940.0f, 150.0f}), std::string("招牌亮起來了！\n招牌字母和照片已收進背包與相簿。"), 42.0f,
        ui::palette::lantern_soft);
    SceneObject& finish_object = finish;
    ui::button(world, "LeaveCafeSign", card.object(), Place::bottom(30.0f, {420.0f, 120.0f}), ui::palette::lantern, "離開調查",
        [&finish_object, &leave] {
            finish_object.set_active(false);
            leave.click();
        });
    finish.set_active(false);
    sign.FinishObj = &finish;

    SceneObject& gate_object = world.create("RAvaCafe gate", &root);
    auto& gate = gate_object.add_component<MissionGate>();
    gate.mission = ProgressKeys::MissionRAvaCafe;
    gate.content = {&controls};
    // The sign and the cafe behind it belong to this search alone: the
    // others look elsewhere. They stay while the lit sign's card is up.
    auto& sign_gate = gate_object.add_component<MissionGate>();
    sign_gate.mission = ProgressKeys::MissionRAvaCafe;
    sign_gate.content = {&target};
    sign_gate.also_while = &finish;
    target.set_active(false);
    if (SceneObject* backdrop = add_backdrop(world, tracker, root, art.find(backdrops::cafe_front))) {
        sign_gate.content.push_back(backdrop);
        backdrop->set_active(false);
    }
    controls.set_active(false);
}

} // namespace pingxi
