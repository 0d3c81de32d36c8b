// The end card, over the map once the story is done: the photographs in a
// strip, the missions done, the walk's time, and the keepsake button.
#include "app/content/CollectionContent.h"
#include "app/scenes/StoryEndCard.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/scene_context.h"
#include "app/scenes/ui_builder.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"
#include "story/Tandro_PingXi.h"

#include <string>

namespace pingxi {

namespace {

// The column offset of 2.0 in the strip's x is the middle index of five, so changing this count
// means changing that too.
constexpr int per_row = 5;
constexpr Vec2 photo_size{184.0f, 138.0f};

} // namespace

// Builds the card once and leaves it hidden. The StoryEndCard component receives the photographs,
// mission keys and labels it works on, while the returned panel holds the root, that component and
// the close button.
EndCardPanel build_end_card(World& world, const SceneContext& context)
{
    EndCardPanel panel;
    panel.root = &ui::canvas(world, "EndCard", 30);
    SceneObject& root = *panel.root;
    auto& card = root.add_component<StoryEndCard>();
    panel.card = &card;
    ui::panel(world, "Backdrop", root, Place::fill(), {0.05f, 0.06f, 0.10f, 0.97f});
    ui::label(world, "Title", root, Place::top(80.0f, {1000.0f, 110.0f}), std::string("平溪的故事，走完了"), 72.0f, ui::palette::lantern_soft);
    ui::label(world, "Thanks", root, Place::top(200.0f, {1000.0f, 70.0f}), std::string("謝謝你陪 Nor 走完這一趟"), 40.0f, ui::palette::paper);

    // Two rows fit: 2 * 138 + 90 = 366 units, ending at 666, above the "Done" label at 720.
    Image& paper = ui::panel(world, "Strip", root, Place::top(300.0f, {1010.0f, 2.0f * photo_size.y + 90.0f}), ui::palette::paper);
    for (const Polaroid& listed : context.collection->polaroids()) {
        card.Polaroids.push_back(context.collection->polaroid(listed.ID));
        // Taken before the push below, so a picture and its entry in Polaroids share one index.
        const int i = static_cast<int>(card.Strip.size());
        // For i = 7, column 2 gives x = 0 and row 1 gives down = 30 + 168 = 198. An eleventh
        // photograph would start at 366, the paper's bottom edge.
        const float x = (static_cast<float>(i % per_row) - 2.0f) * (photo_size.x + 12.0f);
        const float down = 30.0f + static_cast<float>(i / per_row) * (photo_size.y + 30.0f);
        card.Strip.push_back(&ui::picture(world, "Photo" + std::to_string(i + 1), paper.object(),
            {.anchor = {0.5f, 1.0f}, .pivot = {0.5f, 1.0f}, .at = {x, -down}, .size = photo_size}, nullptr));
    }
    for (std::string_view mission : {ProgressKeys::MissionTutorial1, ProgressKeys::MissionTutorial2, ProgressKeys::MissionRAvaCafe})
        card.Missions.push_back(mission);
    for (std::string_view mission : Tandro_PingXi::missions)
        card.Missions.push_back(mission);

    card.Done = &ui::label(world, "Done", root, Place::top(720.0f, {1000.0f, 80.0f}), std::string(), 52.0f, ui::palette::paper);
    card.Walk = &ui::label(world, "Walk", root, Place::top(810.0f, {1000.0f, 80.0f}), std::string(), 52.0f, ui::palette::paper);
    card.Kept = &ui::label(world, "Kept", root, Place::top(1100.0f, {1000.0f, 200.0f}), std::string(), 34.0f, ui::palette::terminal);
    card.Art = context.art;
    card.Keep = context.keep_picture;
    // Without a keep_picture there is no keepsake button at all. The handler refers to the
    // component itself, so it outlives this function.
    if (card.Keep)
        ui::button(world, "Keepsake", root, Place::top(940.0f, {520.0f, 120.0f}), ui::palette::lantern, "存成紀念照",
            [&card] { card.KeepKeepsake(); });
    // Closing only deactivates the root, so the same card can be shown again.
    panel.close = &ui::button(world, "EndCardClose", root, Place::bottom(80.0f, {420.0f, 120.0f}), ui::palette::dusk, "回到地圖",
        [&root] { root.set_active(false); });
    root.set_active(false);
    return panel;
}

} // namespace pingxi
