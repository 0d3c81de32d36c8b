#pragma once

#include "platform/scripted_sequence.h"
#include "puzzles/PuzzleFrame.h"

#include <array>
#include <string_view>
#include <vector>

namespace pingxi {

class InputField;
class SceneObject;
class Text;
struct Item;
struct Polaroid;

// The studio's question: four digits, one per field, each shown back as the
// letter it stands for on the studio's loom card. A skylight over the panel
// opens when the unsolved puzzle is opened.
class Item07_MeiYun : public PuzzleFrame {
public:
    static constexpr std::array<std::string_view, 4> answers = {"4", "2", "3", "5"};
    static constexpr float skylight_open_seconds = 3.0f;

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    std::vector<SceneObject*> Complete_Obj;
    SceneObject* SkyLight = nullptr;
    std::vector<InputField*> KeyAnswer;
    // 0..3 the letter of each digit, 4..7 the digits as typed.
    std::vector<Text*> Answer;

    ScriptedSequence SkyLightOpen();

    // The letter a typed digit stands for; "_" for anything else.
    static std::string_view letter_of(std::string_view typed);

protected:
    void start() override;
    void update() override;
};

} // namespace pingxi
