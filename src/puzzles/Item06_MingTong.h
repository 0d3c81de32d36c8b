#pragma once

#include "puzzles/PuzzleFrame.h"

#include <array>
#include <string_view>
#include <vector>

namespace pingxi {

class InputField;
class SceneObject;
struct Item;
struct Polaroid;

// The guest house's question: five words of the studio's English name, one
// per field, each spelt exactly as on its sign (capitals included).
class Item06_MingTong : public PuzzleFrame {
public:
    static constexpr std::array<std::string_view, 5> answers = {"Mei", "Yun", "Cloth", "Skill", "Studio"};

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    std::vector<SceneObject*> Complete_Obj;
    // In the order of `answers`.
    std::vector<InputField*> KeyAnswer;

protected:
    void start() override;
    void update() override;
};

} // namespace pingxi
