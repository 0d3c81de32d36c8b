// The cafe's file: the bath house's front seen through the puzzle camera in
// a panel. The player moves the viewfinder's knob to aim the camera and
// lets go with the cross on a letter; the letters are painted like the
// trim, among the windows, on the sign and up the chimney.
#include "app/art/cafe_model.h"
#include "app/scenes/CameraAim.h"
#include "app/scenes/ShownWithPanel.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/render/camera_view.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "puzzles/Item04_CafeBuilding.h"
#include "puzzles/Item04_CamCheck.h"
#include "puzzles/UIDrag.h"

#include <memory>
#include <string>

namespace pingxi {

namespace {

// Far under the map, beyond the map camera's far plane.
constexpr Vec3 model_place{0.0f, -5000.0f, 0.0f};
constexpr float view_size = 900.0f;
// The knob's travel from the centre to each side, given to UIDrag below; the pad is sized from it
// too.
constexpr int knob_x = 250;
constexpr int knob_y = 110;

// The size goes into the mesh and not into the transform's scale, so the block's centre is simply
// an offset from its parent: the model for the building, the letter for a stroke.
void add_block(World& world, SceneObject& parent, const cafe_model::Block& block, const std::string& name)
{
    SceneObject& object = world.create(name, &parent);
    object.transform().local_position = block.centre;
    auto& mesh = object.add_component<MeshRenderer>();
    mesh.mesh = std::make_shared<const Mesh>(Mesh::box(block.size));
    mesh.color = block.color;
}

// The model with its letters and the puzzle camera, whose trigger volume
// reaches along its view to the front.
SceneObject& build_model(World& world, Item04_CafeBuilding& puzzle)
{
    // Created outside the file's panel, so hiding the panel does not hide the model by itself;
    // ShownWithPanel is given it for that.
    SceneObject& model = world.create("CafeModel");
    model.transform().set_position(model_place);
    int n = 0;
    for (const cafe_model::Block& block : cafe_model::building())
        add_block(world, model, block, "Block" + std::to_string(++n));
    for (const cafe_model::Letter& letter : cafe_model::letters()) {
        SceneObject& object = world.create(letter.name, &model);
        object.transform().local_position = letter.at;
        // The collider belongs to the letter and its strokes have none, so the camera's volume
        // meets each letter as one object, whatever number of strokes it has.
        object.add_component<Collider>().size = letter.size;
        int k = 0;
        for (const cafe_model::Block& stroke : letter.strokes)
            add_block(world, object, stroke, "Stroke" + std::to_string(++k));
    }
    SceneObject& camera = world.create("PuzzleCamera", &model);
    camera.transform().local_position = Item04_CafeBuilding::overview_position;
    camera.transform().set_local_euler_angles(Item04_CafeBuilding::overview_angles);
    auto& lens = camera.add_component<Camera>();
    // Enough for the model, while the map, 5000 units above, stays far out of this camera's range.
    lens.far_plane = 200.0f;
    auto& volume = camera.add_component<Collider>();
    volume.is_trigger = true;
    // With a length of 100, a centre at 50 makes the volume run from the lens at 0 to 100 ahead of
    // it. It is only 0.3 wide to each side of the line of sight, so the aim has to be close, and
    // it turns with the camera.
    volume.center = {0.0f, 0.0f, 50.0f};
    volume.size = {0.6f, 0.6f, 100.0f};
    camera.add_component<Item04_CamCheck>().Item04_CafeBuilding = &puzzle;
    puzzle.Camera = &camera;
    model.set_active(false);
    return model;
}

} // namespace

// Builds the file in two parts, the board to play on and the solved view with the photograph, and
// returns it hidden for the bag to open.
SceneObject& build_cafe_building_file(const PuzzleFile& file, Item& item, Polaroid& photograph)
{
    World& world = file.world;
    SceneObject& panel = ui::group(world, "File " + item.ID, file.files, Place::fill());
    auto& puzzle = panel.add_component<Item04_CafeBuilding>();
    puzzle.Item = &item;
    puzzle.GetPolaroid = &photograph;

    SceneObject& board = ui::group(world, "Board", panel, Place::fill());
    ui::label(world, "Task", board, Place::top(20.0f, {1000.0f, 70.0f}), std::string(">移動觀景窗，把十字停在字母上再放開_"), 36.0f,
        ui::palette::lantern_soft, Text::Alignment::middle_left);
    Image& view = ui::panel(world, "CafeView", board, Place::top(100.0f, {view_size, view_size}), ui::palette::ink);
    // Has to come before the view and the aim are set up, because it is what fills in
    // puzzle.Camera.
    SceneObject& model = build_model(world, puzzle);
    view.object().add_component<CameraView>().camera = puzzle.Camera->get_component<Camera>();
    // Two thin bars make the cross. It sits at the middle of the picture, which is the camera's
    // line of sight and so the line its trigger volume follows.
    for (const Vec2& bar : {Vec2{60.0f, 6.0f}, Vec2{6.0f, 60.0f}})
        ui::picture(world, "Cross", view.object(), Place::centre({}, bar), nullptr).color = ui::palette::terminal;
    puzzle.State_txt = &ui::label(world, "State_txt", board, Place::top(1020.0f, {1000.0f, 120.0f}), std::nullopt, 40.0f,
        ui::palette::terminal, Text::Alignment::upper_left);

    // The pad comes to 640 by 360. At full travel the knob's edge is at 250 + 65 = 315 sideways
    // and 110 + 65 = 175 up or down, 5 units inside the pad either way.
    Image& pad = ui::panel(world, "Viewfinder", board, Place::bottom(160.0f, {2.0f * knob_x + 140.0f, 2.0f * knob_y + 140.0f}),
        ui::palette::dusk);
    Image& knob = ui::panel(world, "Knob", pad.object(), Place::centre({}, {130.0f, 130.0f}), ui::palette::lantern);
    auto& drag = knob.object().add_component<UIDrag>();
    drag.XLength = knob_x;
    drag.YLength = knob_y;
    // The drag component knows only its knob and limits; this one holds both the knob and the
    // camera and so links them.
    auto& aim = panel.add_component<CameraAim>();
    aim.knob = &drag;
    aim.camera = puzzle.Camera;
    aim.centre = {0.0f, 20.0f, 0.0f};
    aim.reach = {24.0f, 18.0f};
    // Placed on the board and not on the panel, so the model goes with the board, which is one of
    // the two objects handed to Complete_Obj.
    board.add_component<ShownWithPanel>().content = &model;

    SceneObject& solved = ui::group(world, "Solved", panel, Place::fill());
    ui::picture(world, "Photo", solved, Place::centre({0.0f, 220.0f}, {800.0f, 600.0f}), photograph.Photo);
    ui::label(world, "Done", solved, Place::centre({0.0f, -220.0f}, {1000.0f, 200.0f}),
        std::string(">(P,I,N,G,X,I)_\n>照片已收進相簿_"), 44.0f, ui::palette::terminal);
    // The order matters: the board first, then the solved view, as in the file of the five
    // pictures.
    puzzle.Complete_Obj = {&board, &solved};
    // The board is left active inside the hidden panel, so the unsolved state is what a first
    // opening finds.
    solved.set_active(false);
    panel.set_active(false);
    return panel;
}

} // namespace pingxi
