#pragma once

#include "puzzles/PuzzleFrame.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

struct Item;
struct Polaroid;
struct Sprite;
class SceneObject;
class Text;

// Sky lanterns rise over four slots that spell 碳場咖啡; each lantern carries
// one part of a character, and the player drags the parts into their slots
// until the four characters are whole. Solving completes the third Pingxi
// mission and earns its photograph.
class Item03_SkyLightText : public PuzzleFrame {
public:
    static constexpr int slot_count = 4;
    static constexpr int needed_count = 11;
    static constexpr float spawn_interval = 2.0f;
    static constexpr int spawn_y = -580;
    static constexpr int spawn_min_x = -380;
    static constexpr int spawn_max_x = 380; // exclusive

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    // The board and the solved view.
    std::vector<SceneObject*> Complete_Obj;
    // Places filled in slots 1 to 4.
    std::array<int, slot_count> RightAnswer{};
    // Characters completed, and errors.
    std::array<int, 2> State{};
    Text* State_txt = nullptr;

private:
    float SkyLight_Count = 0.0f;

public:
    // The lantern template: an Item03_SkyLight with an image.
    SceneObject* SkyLight = nullptr;
    SceneObject* SkyLightBorn = nullptr;
    // The general set: parts of every kind, most of them of no slot.
    std::vector<const Sprite*> SkyLight_Image;
    std::vector<std::string> SkyLight_txt;
    // The needed parts; entry h is the label counted at index h below.
    std::vector<const Sprite*> SkyLight_rightImage;
    std::vector<std::string> SkyLight_righttxt;

private:
    std::array<int, needed_count> righttxtget{};
    std::array<int, needed_count> righttxtcheck{1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1};

public:
    // A lantern labelled `word` was dropped into slot `a`, 1 to 4.
    void SkyLightCheck(const std::string& word, int a);

    // Shows a lantern's drop effect for `life` seconds. Closing the puzzle
    // takes every effect still shown with it: its timers stop with the panel.
    void show_drop_effect(SceneObject& effect, float life);

    // The slot (1 to 4) whose character has the part `word`, or 0.
    static int slot_of(std::string_view word);
    static constexpr std::array<int, slot_count> places{3, 4, 3, 2};
    static constexpr std::array<std::string_view, slot_count> characters{"碳", "場", "咖", "啡"};

protected:
    void start() override;
    void update() override;
    void on_disable() override;

private:
    std::string status() const;
    void spawn(const Sprite* picture, const std::string& label);
    // A needed label that still fills a place: its slot is not full and it
    // has not been taken as often as the name has it.
    bool still_helps(int h) const;

    bool solved_ = false;
    std::vector<SceneObject*> drop_effects_;
};

} // namespace pingxi
