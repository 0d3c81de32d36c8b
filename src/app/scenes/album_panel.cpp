// The album: a slot for each photograph of the content, locked until it is
// got, and the preview card that turns over to the photograph's story.
#include "app/content/CollectionContent.h"
#include "story/MissionGate.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "collection/PolaroidPreviewTrans.h"
#include "collection/PolaroidState.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "story/Tandro_PingXi.h"

#include <string>

namespace pingxi {

namespace {

// Three to a row, so that the ten photographs of the story fit one page.
constexpr int columns = 3;
// Three slots and two gaps of 20 make a row 1000 wide. Ten photographs take four rows, the last
// ending at 260 + 3 * 270 + 240 = 1310 below the top.
constexpr Vec2 slot_size{320.0f, 240.0f};
constexpr Vec2 card_size{920.0f, 1240.0f};
// Both faces use this one place, so the button that turns the card back stands where the one that
// turned it stood.
const Place turn_control = Place::bottom(40.0f, {340.0f, 110.0f});

// The parts of the one preview card, gathered so that build_album_panel() can hand the same
// pointers to every slot.
struct Preview {
    SceneObject* card = nullptr;
    Image* photo = nullptr;
    Image* title = nullptr;
    Text* story = nullptr;
    UiRect* story_box = nullptr;
};

Preview add_preview(World& world, SceneObject& root)
{
    Preview preview;
    // The full-screen shade is also the parent of both faces and the close button, so hiding this
    // one object hides the whole preview.
    Image& shade = ui::panel(world, "PolaroidPreview", root, Place::fill(), {0.0f, 0.0f, 0.0f, 0.8f});
    SceneObject& card = shade.object();
    preview.card = &card;
    // Added before the faces because their buttons' callbacks capture it; it learns which objects
    // to turn further down, once both exist.
    auto& turn = card.add_component<PolaroidPreviewTrans>();

    Image& front = ui::panel(world, "PolaroidFront", card, Place::centre({0.0f, 60.0f}, card_size), ui::palette::paper);
    preview.photo = &ui::picture(world, "PreviewPhoto", front.object(), Place::top(40.0f, {840.0f, 630.0f}), nullptr);
    preview.title = &ui::picture(world, "PreviewTitle", front.object(), Place::top(720.0f, {520.0f, 110.0f}), nullptr);
    ui::button(world, "ToBack", front.object(), turn_control, ui::palette::lantern, "翻到背面",
        [&turn] { turn.FrontToBack(); });

    Image& back = ui::panel(world, "PolaroidBack", card, Place::centre({0.0f, 60.0f}, card_size), ui::palette::paper);
    ui::label(world, "Heading", back.object(), Place::top(40.0f, {840.0f, 80.0f}), std::string("照片背面"), 44.0f, ui::palette::ink,
        Text::Alignment::middle_left);
    // As wide as the card; the slot sets the height to fit the story.
    SceneObject& box = ui::group(world, "StoryHeight", back.object(), Place::top(150.0f, {0.0f, 400.0f}));
    preview.story_box = box.get_component<UiRect>();
    // Anchors at 0 and 1 stretch the box across its parent, so a width of 0 in size_delta means no
    // difference from the parent's width. Size and position are set again because they are
    // measured from the anchors, which have just changed.
    preview.story_box->anchor_min = {0.0f, 1.0f};
    preview.story_box->anchor_max = {1.0f, 1.0f};
    preview.story_box->size_delta = {0.0f, 400.0f};
    preview.story_box->set_anchored_position({0.0f, -150.0f, 0.0f});
    // Anchor and pivot are both at the top, so the story keeps its first line in place when the
    // box's height changes. Its 840 units leave 40 on each side of the 920 wide card.
    preview.story = &ui::label(world, "PreviewStory", box, {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {0.0f, 0.0f}, .size = {840.0f, 900.0f}},
        std::nullopt, 44.0f, ui::palette::ink, Text::Alignment::upper_left);
    ui::button(world, "ToFront", back.object(), turn_control, ui::palette::lantern, "翻回正面",
        [&turn] { turn.BackToFront(); });

    turn.PolaroidFront = &front.object();
    turn.PolaroidBack = &back.object();
    // Turned 90 degrees about the vertical axis, the back stands edge-on and cannot be seen until
    // the card is turned over.
    back.object().transform().set_euler_angles({0.0f, 90.0f, 0.0f});
    // Belongs to the shade rather than to a face, so it neither turns with the card nor has to be
    // made twice.
    ui::button(world, "PreviewClose", card, Place::bottom(40.0f, {300.0f, 135.0f}), ui::palette::dusk, "關閉",
        [&card] { card.set_active(false); });
    card.set_active(false);
    return preview;
}

} // namespace

AlbumPanel build_album_panel(World& world, const SceneContext& context)
{
    AlbumPanel album;
    album.root = &ui::canvas(world, "Album", 20);
    SceneObject& root = *album.root;
    ui::panel(world, "Backdrop", root, Place::fill(), {0.05f, 0.06f, 0.09f, 0.98f});
    ui::label(world, "Title", root, Place::top(40.0f, {1000.0f, 90.0f}), std::string("相簿"), 64.0f, ui::palette::lantern_soft,
        Text::Alignment::middle_left);
    ui::label(world, "Hint", root, Place::top(150.0f, {1000.0f, 64.0f}), std::string(">點照片看背後的故事_"), 36.0f, ui::palette::terminal,
        Text::Alignment::middle_left);
    // Made without an action, like the button for the end card below; both are returned in
    // AlbumPanel so that the caller can bind them.
    album.close = &ui::button(world, "AlbumClose", root, {.anchor = {1.0f, 1.0f}, .pivot = {1.0f, 1.0f}, .at = {-30.0f, -30.0f}, .size = {190.0f, 135.0f}},
        ui::palette::lantern, "關閉", nullptr);
    album.end_card = &ui::button(world, "EndCardAgain", root,
        {.anchor = {1.0f, 1.0f}, .pivot = {1.0f, 1.0f}, .at = {-240.0f, -40.0f}, .size = {260.0f, 96.0f}}, ui::palette::dusk, "旅程回顧", nullptr);
    auto& again = root.add_component<MissionGate>();
    // Ties the button to the story's last mission being done. back() needs the list of missions
    // not to be empty.
    again.mission = Tandro_PingXi::missions.back();
    again.shown_at = MissionGate::done;
    again.content = {&album.end_card->object()};

    // The slots come before the card, so that the card is drawn over them.
    std::vector<PolaroidState*> slots;
    int index = 0;
    for (const Polaroid& listed : context.collection->polaroids()) {
        // The loop sees the photographs as const, so each is looked up again by its ID for the
        // slot to point at. The slot keeps the address, so the collection has to outlive the
        // album.
        Polaroid& photograph = *context.collection->polaroid(listed.ID);
        // Columns run from -1 to 1 around the middle. Index 5 gives column 5 % 3 - 1 = 1 and row 5
        // / 3 = 1, so x is 340 and down is 260 + 270 = 530.
        const float x = static_cast<float>(index % columns - 1) * (slot_size.x + 20.0f);
        const float down = 260.0f + static_cast<float>(index / columns) * (slot_size.y + 30.0f);
        Button& button = ui::button(world, "Slot " + photograph.ID, root,
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {x, -down}, .size = slot_size}, Color::white(), "", nullptr);
        auto& slot = button.object().add_component<PolaroidState>();
        slot.Polaroid = &photograph;
        slot.Photo = button.object().get_component<Image>();
        button.on_click([&slot] { slot.Preview(); });
        slots.push_back(&slot);
        ++index;
    }
    const Preview preview = add_preview(world, root);
    // A second pass, since the preview did not exist yet when the slots were made. All slots share
    // it, so it shows one photograph at a time.
    for (PolaroidState* slot : slots) {
        slot->PolaroidPreview = preview.card;
        slot->PreviewPhoto = preview.photo;
        slot->PreviewTitle = preview.title;
        slot->PreviewStory = preview.story;
        slot->StoryHeight = preview.story_box;
    }
    root.set_active(false);
    return album;
}

} // namespace pingxi
