#pragma once

#include "dialogue/ChatMessenger.h"
#include "dialogue/TextContent.h"
#include "dialogue/TitleContentText.h"
#include "map/Landmark.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/text_reveal.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "story/Tandro.h"
#include "support/scene_harness.h"

#include <nlohmann/json.hpp>

#include <string>

namespace pingxi::testing {

// Cell (r, c) of the story table reads "r-c", so a test sees which cell was said.
inline std::string story_table(int rows, int columns)
{
    nlohmann::json table = nlohmann::json::array();
    for (int r = 0; r < rows; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 0; c < columns; ++c)
            row.push_back(std::to_string(r) + "-" + std::to_string(c));
        table.push_back(row);
    }
    return table.dump();
}

// The objects the main-area controller works on, as the map scene lays them
// out: the title box and chat window, the feature buttons, three landmark
// markers along +x with a start button two levels below each, the map camera
// looking down at them and the player's marker at the origin. The controller
// is switched on last, after the content tables have arrived.
struct MainArea {
    explicit MainArea(SceneHarness& harness) : h(harness)
    {
        World& world = h.world();
        loader.Tandro = &controller;
        title_text.set_text(std::nullopt);
        title.Obj = &title_box;
        title.TitleTypeCode = &title_reveal;
        title_box.set_active(false);

        build_chat(world);
        preview.set_active(false);
        first_open.set_active(false);

        for (int i = 0; i < 4; ++i) {
            SceneObject& button = world.create("FeaturesButton" + std::to_string(i));
            if (i >= 1)
                button.add_component<Animator>().set_enabled(false);
            features.push_back(&button);
        }
        const char* tags[] = {"MissionTutorial1", "MissionTutorial2", "MissionRAvaCafe"};
        for (int i = 0; i < 3; ++i) {
            SceneObject& marker = add_landmark(tags[i], "1", {20.0f * static_cast<float>(i) + 5.0f, 0.0f, 0.0f});
            marker.set_active(false);
            landmarks.push_back(&marker);
            start_buttons.push_back(marker.find_child("Tag/Tag_Btn"));
        }

        camera_object.transform().set_position({20.0f, 80.0f, 0.0f});
        camera_object.transform().set_euler_angles({90.0f, 0.0f, 0.0f});

        controller.LoadGoogle = &loader;
        controller.TitleChat_Obj = &title_box;
        controller.TitleContent = &title;
        controller.ChatMessenger_obj = &chat_window;
        controller.ChatMessenger = &chat;
        controller.ChatMessenger_ImagePreview_obj = &preview;
        controller.ChatMessenger_ImagePreview = &preview_image;
        controller.Clue_Sprite = {&clue0, &clue1};
        controller.FirstOpen = &first_open;
        controller.FeaturesButton = features;
        controller.Landmark = landmarks;
        controller.MapCamera = &camera;
        controller.PlayerTarget = &player.transform();

        h.tables().respond(QueryKind::get_table, "NorTalk", story_table(12, 10));
        h.tables().respond(QueryKind::get_table, "NorAnswer", R"([["是","否",""],["對","不對","也許"]])");
        h.frame();
    }

    // Switches the controller on, as the scene does once the tables are in.
    void begin()
    {
        controller.set_enabled(true);
        h.frame();
    }

    // A landmark's marker with its panel (hidden) and the start button two
    // levels below the marker, as the map scene builds one.
    SceneObject& add_landmark(const std::string& mission, const std::string& group, Vec3 position)
    {
        World& world = h.world();
        SceneObject& marker = world.create("Landmark " + mission);
        marker.transform().set_position(position);
        marker.add_component<Collider>().size = {2.0f, 2.0f, 2.0f};
        marker.add_component<SpriteRenderer>();
        SceneObject& panel = world.create("Tag", &marker);
        panel.set_tag(std::string(Landmark::MapTag));
        // Beside the marker, so that a tap on the one never lands on the other.
        panel.transform().local_position = {0.0f, 0.0f, 4.0f};
        SceneObject& button = world.create("Tag_Btn", &panel);
        button.set_tag(mission);
        button.add_component<Collider>().size = {2.0f, 2.0f, 2.0f};
        button.add_component<SpriteRenderer>();
        panel.set_active(false);

        auto& landmark = marker.add_component<Landmark>();
        landmark.ID = group;
        landmark.MissionName = mission;
        landmark.MissionTag = {&marker_todo, &marker_done};
        landmark.Tag_txt = &panel.add_component<Text>();
        landmark.Tag = &panel;
        landmark.Tag_Btn = &button;
        landmark.Tag_BtnSprite = {&button_start, &button_in_mission, &button_done};
        return marker;
    }

    // Taps a landmark's marker, which opens its panel with the start button.
    void open_panel(int landmark) { open_panel_of(*landmarks[landmark]); }
    void open_panel_of(const SceneObject& marker) { h.tap(pixel_of(marker)); }
    Landmark& landmark(int index) const { return *landmarks[index]->get_component<Landmark>(); }
    std::string panel_text(int index) const { return landmark(index).Tag_txt->shown(); }
    const Sprite* marker_picture(int index) const
    {
        return landmarks[index]->get_component<SpriteRenderer>()->sprite;
    }

    // The pixel at which the camera sees an object.
    Vec2 pixel_of(const SceneObject& object) const
    {
        const Vec3 point = camera.world_to_screen_point(object.transform().position());
        return {point.x, point.y};
    }

    // The title line, once the reveal has shown all of it.
    std::optional<std::string> said()
    {
        h.run_for(0.5f);
        return title_text.text();
    }
    std::string chat_row(int n) const
    {
        SceneObject* row = chat_content.find_child("Text Content" + std::to_string(n));
        return row ? row->get_component<TextContent>()->Content.value_or("<no text>") : "<no row>";
    }

    std::string last_chat_row() const
    {
        std::size_t rows = 0;
        while (chat_content.find_child("Text Content" + std::to_string(rows + 1)))
            ++rows;
        return chat_row(static_cast<int>(rows));
    }

    SceneHarness& h;
    SceneObject& loader_object = h.world().create("LoadGoogle");
    LoadGoogle& loader = loader_object.add_component<LoadGoogle>();

    SceneObject& title_box = h.world().create("TitleChat");
    Text& title_text = title_box.add_component<Text>();
    TextReveal& title_reveal = title_box.add_component<TextReveal>();
    TitleContentText& title = title_box.add_component<TitleContentText>();

    SceneObject& chat_window = h.world().create("ChatMessenger");
    SceneObject& chat_content = h.world().create("Content", &chat_window);
    pingxi::ChatMessenger& chat = chat_window.add_component<pingxi::ChatMessenger>();
    std::vector<Button*> answers;

    SceneObject& preview = h.world().create("ImagePreview");
    Image& preview_image = preview.add_component<Image>();
    Sprite clue0{"clue0", 1, 1, {0}};
    Sprite clue1{"clue1", 1, 1, {0}};
    SceneObject& first_open = h.world().create("FirstOpen");

    Sprite marker_todo{"marker_todo", 1, 1, {0}};
    Sprite marker_done{"marker_done", 1, 1, {0}};
    Sprite button_start{"button_start", 1, 1, {0}};
    Sprite button_in_mission{"button_in_mission", 1, 1, {0}};
    Sprite button_done{"button_done", 1, 1, {0}};

    std::vector<SceneObject*> features;
    std::vector<SceneObject*> landmarks;
    std::vector<SceneObject*> start_buttons;

    SceneObject& camera_object = h.world().create("Map Camera");
    Camera& camera = camera_object.add_component<Camera>();
    SceneObject& player = h.world().create("PlayerTarget");

    SceneObject& controller_object = h.world().create("Tandro");
    Tandro& controller = add_controller();

private:
    Tandro& add_controller()
    {
        // Off until the tables are in, as in the map scene.
        auto& added = controller_object.add_component<Tandro>();
        added.set_enabled(false);
        return added;
    }

    void build_chat(World& world)
    {
        // The window is the rows' viewport: eighteen rows tall.
        chat_window.add_component<UiRect>().size_delta = {1020.0f, 18 * ChatMessenger::row_spacing};
        auto& content_rect = chat_content.add_component<UiRect>();
        content_rect.anchor_min = content_rect.anchor_max = content_rect.pivot = Vec2{0.5f, 1.0f};
        chat.Text_Prefab = &world.create("Text Prefab", &chat_window);
        chat.Text_Prefab->add_component<UiRect>();
        chat.Text_Prefab->add_component<Text>();
        auto& reveal = chat.Text_Prefab->add_component<TextReveal>();
        reveal.set_enabled(false);
        chat.Text_Prefab->add_component<TextContent>().TypeCode = &reveal;
        chat.Text_Prefab->set_active(false);
        chat._ChatContent = &content_rect;
        chat.LoadGoogle = &loader;

        SceneObject& panel = world.create("Answer", &chat_window);
        chat.Answer_obj = {&panel, nullptr, nullptr, nullptr};
        chat.Answer_text = {nullptr, nullptr, nullptr, nullptr};
        answers.push_back(nullptr);
        for (int k = 1; k <= 3; ++k) {
            SceneObject& button = world.create("Answer" + std::to_string(k), &panel);
            chat.Answer_obj[k] = &button;
            chat.Answer_text[k] = &button.add_component<Text>();
            auto& pressed = button.add_component<Button>();
            pressed.on_click([this, k] { chat.QuestionToAnswer(k); });
            answers.push_back(&pressed);
        }
        panel.set_active(false);
        chat_window.set_active(false);
    }
};

} // namespace pingxi::testing
