// The main interface over the map: the guide's title box and chat window,
// the two guide buttons, the four feature buttons the story reveals, and
// the panels the opening and the first tutorial show.
#include "app/art/ArtBook.h"
#include "app/scenes/KeepAnchors.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/NorSwitch.h"
#include "dialogue/TextContent.h"
#include "dialogue/TitleContentText.h"
#include "map/ObjectiveLine.h"
#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/text_reveal.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <array>
#include <string>

namespace pingxi {

namespace {

constexpr float bar_margin = 24.0f;
// Six across, a finger's gap (8 CSS px on a small phone) apart.
constexpr Vec2 bar_button{150.0f, 172.0f};
constexpr float bar_spacing = 178.0f;
// The chat window reaches from the top of the screen down to here; the
// answers hang below it, and the title box below them.
constexpr float chat_height = 1340.0f;
constexpr float chat_header = 110.0f;
constexpr float chat_font = 32.0f;

// A button of the bottom bar, in slot 0 (left) to 5 (right), with its badge
// over its caption.
Button& bar_button_at(World& world, SceneObject& bar, int slot, const std::string& name, const std::string& caption,
    const Sprite* badge)
{
    const float x = (static_cast<float>(slot) - 2.5f) * bar_spacing;
    Button& button = ui::button(world, name, bar, {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 0.0f}, .at = {x, bar_margin}, .size = bar_button},
        ui::palette::night, "", nullptr);
    SceneObject& face = button.object();
    ui::picture(world, "Badge", face, Place::top(6.0f, {116.0f, 116.0f}), badge);
    ui::label(world, "Caption", face, Place::bottom(4.0f, {150.0f, 48.0f}), caption, 32.0f, ui::palette::lantern_soft);
    return button;
}

void add_title_box(World& world, SceneObject& root, MainInterface& face)
{
    Image& box = ui::panel(world, "TitleChat", root, Place::bottom(bar_margin + bar_button.y + 24.0f, {1032.0f, 200.0f}), ui::palette::night);
    face.title_box = &box.object();
    ui::label(world, "Speaker", box.object(), {.anchor = {0.0f, 1.0f}, .pivot = {0.0f, 0.0f}, .at = {24.0f, -6.0f}, .size = {160.0f, 56.0f}},
        std::string("Nor"), 34.0f, ui::palette::lantern, Text::Alignment::middle_left);
    Text& line = ui::label(world, "TitleContent", box.object(), Place::fill(24.0f), std::nullopt, 40.0f, Color::white(),
        Text::Alignment::upper_left);
    auto& reveal = line.object().add_component<TextReveal>();
    face.title = &line.object().add_component<TitleContentText>();
    face.title->Obj = face.title_box;
    face.title->TitleTypeCode = &reveal;
    face.title_box->set_active(false);
}

// The objective button at the top right and the small panel it opens under
// it: what to do now, where and how far.
void add_objective(World& world, SceneObject& root, MainInterface& face)
{
    auto& objective = root.add_component<ObjectiveLine>();
    // Below the button, a finger's height (44 CSS px on a 360 px wide phone),
    // and below the edge pointer when it stands at the top edge.
    Image& panel = ui::panel(world, "ObjectivePanel", root, Place::top(280.0f, {1000.0f, 250.0f}), ui::palette::night);
    ui::label(world, "Heading", panel.object(), Place::top(14.0f, {940.0f, 56.0f}), std::string("現在要做的事"), 34.0f,
        ui::palette::lantern_soft, Text::Alignment::middle_left);
    objective.Line = &ui::label(world, "ObjectiveText", panel.object(), Place::top(74.0f, {940.0f, 160.0f}), std::nullopt, 36.0f,
        ui::palette::paper, Text::Alignment::upper_left);
    objective.Panel = &panel.object();
    panel.object().set_active(false);
    ui::button(world, "ObjectiveButton", root, {.anchor = {1.0f, 1.0f}, .pivot = {1.0f, 1.0f}, .at = {-24.0f, -24.0f}, .size = {170.0f, 140.0f}},
        ui::palette::lantern, "目標", [&objective] { objective.Toggle(); });
    face.objective = &objective;
}

void add_chat_window(World& world, SceneObject& root, MainInterface& face)
{
    Image& window = ui::panel(world, "ChatMessenger", root, Place::top(0.0f, {1080.0f, chat_height}), ui::palette::night);
    SceneObject& object = window.object();
    face.chat_window = &object;
    auto& chat = object.add_component<ChatMessenger>();
    face.chat = &chat;

    // The rows hang from the viewport's top edge, its origin, so that the
    // window's scrolling (a move of the content's local position) starts there.
    SceneObject& viewport = ui::group(world, "Viewport", object, Place::top(chat_header + 16.0f, {1020.0f, chat_height - chat_header - 32.0f}));
    // Rows scrolled out of it are not drawn over the map.
    viewport.add_component<RectMask>();
    SceneObject& content = ui::group(world, "Content", viewport, Place::top(0.0f, {1020.0f, 0.0f}));
    chat._ChatContent = content.get_component<UiRect>();

    // Drawn after the rows, so that rows scrolled up pass under it.
    Image& header = ui::panel(world, "Header", object, Place::top(0.0f, {1080.0f, chat_header}), ui::palette::dusk);
    ui::label(world, "Title", header.object(), Place::fill(20.0f), std::string("Nor 的訊息"), 40.0f, ui::palette::lantern_soft,
        Text::Alignment::middle_left);

    Text& row = ui::label(world, "Text Prefab", object, Place::top(0.0f, {1020.0f, ChatMessenger::row_spacing}), std::nullopt, chat_font,
        ui::palette::terminal, Text::Alignment::middle_left);
    SceneObject& prefab = row.object();
    auto& reveal = prefab.add_component<TextReveal>();
    reveal.set_enabled(false);
    prefab.add_component<TextContent>().TypeCode = &reveal;
    prefab.set_active(false);
    chat.Text_Prefab = &prefab;

    // Below the window: the three answers of a question side by side.
    SceneObject& answers = ui::group(world, "Answer", object,
        {.anchor = {0.5f, 0.0f}, .pivot = {0.5f, 1.0f}, .at = {0.0f, -16.0f}, .size = {1040.0f, 140.0f}});
    chat.Answer_obj = {&answers, nullptr, nullptr, nullptr};
    chat.Answer_text = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 1; k <= 3; ++k) {
        // 44 CSS px high on a small phone, a finger's gap apart.
        const float x = static_cast<float>(k - 2) * 360.0f;
        Button& answer = ui::button(world, "Answer" + std::to_string(k), answers, Place::centre({x, 0.0f}, {320.0f, 135.0f}),
            ui::palette::lantern, "", [&chat, k] { chat.QuestionToAnswer(k); });
        chat.Answer_obj[static_cast<std::size_t>(k)] = &answer.object();
        chat.Answer_text[static_cast<std::size_t>(k)] = &ui::label(world, "Label", answer.object(), Place::fill(10.0f), std::nullopt, 36.0f);
    }
    answers.set_active(false);
    object.set_active(false);
}

void add_story_panels(World& world, SceneObject& root, const ArtBook& art, MainInterface& face)
{
    // Over the chat's older rows, under its header: the newest rows, a
    // question about the picture among them, stay in sight below it.
    Image& preview = ui::panel(world, "ChatMessenger_ImagePreview", root, Place::top(chat_header + 10.0f, {880.0f, 680.0f}), ui::palette::paper);
    face.clue_preview = &preview.object();
    face.clue_image = &ui::picture(world, "Picture", preview.object(), Place::fill(12.0f), nullptr);
    face.clue_preview->set_active(false);

    // The first opening: what the game is about and how a mission starts,
    // over the chat while the guide introduces herself.
    Image& overlay = ui::panel(world, "FirstOpen", root, Place::fill(), {0.03f, 0.04f, 0.07f, 0.96f});
    SceneObject& first = overlay.object();
    ui::label(world, "Name", first, Place::top(220.0f, {1000.0f, 160.0f}), std::string("平溪"), 120.0f, ui::palette::lantern_soft);
    ui::label(world, "Tagline", first, Place::top(400.0f, {1000.0f, 80.0f}), std::string("老街上的天燈，一盞接一盞不見了。"), 44.0f);
    ui::picture(world, "Photo", first, Place::centre({0.0f, 80.0f}, {900.0f, 675.0f}), art.find(ArtBook::photo_lantern_over_rail));
    ui::label(world, "HowTo", first, Place::bottom(260.0f, {960.0f, 240.0f}),
        std::string("走到地圖上發光的標記旁，\n點標記打開任務，再按「執行任務」。\nNor 會在聊天室裡帶著你。"), 40.0f, ui::palette::paper);
    first.set_active(false);
    face.first_open = &first;
}

} // namespace

MainInterface build_main_interface(World& world, const SceneContext& context)
{
    const ArtBook& art = *context.art;
    MainInterface face;
    face.root = &ui::canvas(world, "MainUI", 0);
    SceneObject& root = *face.root;
    // The bar stays on the bottom edge and the chat on the top in any window.
    auto& anchors = root.add_component<KeepAnchors>();

    face.content_status = &ui::plate(world, "ContentStatus", root, Place::top(130.0f, {1000.0f, 72.0f}), std::nullopt, 36.0f);

    auto& guide_switch = root.add_component<NorSwitch>();
    face.guide = &guide_switch;
    const Sprite* guide = art.find(ArtBook::icon_guide);
    bar_button_at(world, root, 0, "NorTitle", "Nor", art.find(ArtBook::icon_nor)).on_click([&guide_switch] { guide_switch.NorSwitch_Btn(NorSwitch::title_button); });
    bar_button_at(world, root, 1, "NorChat", "聊天", guide).on_click([&guide_switch] { guide_switch.NorSwitch_Btn(NorSwitch::chat_button); });

    const std::array<std::pair<const char*, const Sprite*>, 4> features{{
        {"地圖", art.find(ArtBook::icon_map)},
        {"調查", art.find(ArtBook::icon_camera)},
        {"相簿", art.find(ArtBook::icon_album)},
        {"背包", art.find(ArtBook::icon_bag)},
    }};
    for (std::size_t i = 0; i < features.size(); ++i) {
        Button& button = bar_button_at(world, root, static_cast<int>(i) + 2, "FeaturesButton" + std::to_string(i), features[i].first,
            features[i].second);
        // The later buttons' badges pulse when they appear; the controller
        // starts them. The button itself stays level with the others.
        if (i >= 1) {
            auto& pulse = button.object().add_component<Animator>();
            pulse.target = button.object().find_child("Badge");
            pulse.set_enabled(false);
        }
        // The story shows each when it unlocks it, not while the content is on its way.
        button.object().set_active(false);
        face.features.push_back(&button);
    }

    add_objective(world, root, face);
    add_title_box(world, root, face);
    add_chat_window(world, root, face);
    add_story_panels(world, root, art, face);

    anchors.remember();
    guide_switch.TitleChat_Obj = face.title_box;
    guide_switch.TitleContent = face.title;
    guide_switch.ChatMessenger_obj = face.chat_window;
    face.objective->TitleChat_Obj = face.title_box;
    face.objective->TitleContent = face.title;
    face.objective->ChatMessenger_obj = face.chat_window;
    return face;
}

} // namespace pingxi
