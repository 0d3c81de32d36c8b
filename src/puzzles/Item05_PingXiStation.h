#pragma once

#include "puzzles/PuzzleFrame.h"

#include <vector>

namespace pingxi {

class InputField;
class SceneObject;
struct Item;
struct Polaroid;

// The station's question: the player types the name read off the guest
// house's board by the station. The puzzle solves itself the moment the
// field holds exactly the answer; there is no submit button.
class Item05_PingXiStation : public PuzzleFrame {
public:
    static constexpr const char* answer = "明通雅舍";

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    // The board and the solved view.
    std::vector<SceneObject*> Complete_Obj;
    InputField* KeyAnswer = nullptr;

protected:
    void start() override;
    void update() override;
};

} // namespace pingxi
