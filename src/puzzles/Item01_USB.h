#pragma once

#include "puzzles/PuzzleFrame.h"

#include <vector>

namespace pingxi {

struct Item;
class SceneObject;

// The connector drawing of the second tutorial: fifteen clip tiles, each
// turned a quarter turn per tap, until every clip shows an accepted
// orientation. Solving completes the tutorial mission; it earns no
// photograph.
class Item01_USB : public PuzzleFrame {
public:
    static constexpr int clip_count = 15;

    pingxi::Item* Item = nullptr;
    // The board and the solved view.
    std::vector<SceneObject*> USB_Obj;
    // In clip order 1 to 15.
    std::vector<SceneObject*> USB_Clip;
    // The file panel's back control; the puzzle leaves it to the scene.
    SceneObject* FileBack = nullptr;

    // Bound to the clip buttons; `a` is the clip's number, 1 to 15.
    void TransClip(int a);

protected:
    void start() override;
    void update() override;

private:
    // Whether every clip shows one of its accepted orientations.
    bool pattern_matches() const;

    std::vector<int> USB_ClipState = std::vector<int>(clip_count, 0);
};

} // namespace pingxi
