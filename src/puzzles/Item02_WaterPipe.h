#pragma once

#include "puzzles/PuzzleFrame.h"

#include <vector>

namespace pingxi {

struct Item;
struct Polaroid;
class Item02_WaterPipeConnect;
class SceneObject;

// Twenty-four pipe tiles, each turned a quarter turn per tap, until an
// unbroken run of pipe carries water from the source through the six tested
// pieces. Solving completes the second Pingxi mission and earns its
// photograph.
class Item02_WaterPipe : public PuzzleFrame {
public:
    static constexpr int tile_count = 24;
    static constexpr int tested_pieces = 6;

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    // The board and the solved view.
    std::vector<SceneObject*> WaterPipe_Obj;
    // The pipe tiles in tile order 1 to 24, each with its pipe piece.
    std::vector<SceneObject*> USB_Clip;

private:
    std::vector<int> WaterPipe_ClipState = std::vector<int>(tile_count, 0);

public:
    // The pieces that decide the win: the first six are tested.
    std::vector<pingxi::Item02_WaterPipeConnect*> Item02_WaterPipeConnect;

    // Bound to the tile buttons; `a` is the tile's number, 1 to 24.
    void TransClip(int a);

protected:
    void start() override;
    void update() override;

private:
    bool water_through_tested_pieces() const;
};

} // namespace pingxi
