#pragma once

#include "platform/rotation.h"
#include "puzzles/PuzzleFrame.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

struct Item;
struct Polaroid;
class SceneObject;
class Text;

// The cafe building seen through a puzzle camera that the player moves; the
// letters P, I, N, G and X hide on it. A letter counts when the player lets
// go with the camera on it, and the camera glides back to its overview. The
// five finds fill the six places of PINGXI, the one I counting twice.
// Solving completes the fourth Pingxi mission and earns its photograph.
class Item04_CafeBuilding : public PuzzleFrame {
public:
    static constexpr int places = 6;
    static constexpr std::array<std::string_view, 5> letters{"P", "I", "N", "G", "X"};
    static constexpr Vec3 overview_position{0.0f, 30.0f, 0.0f};
    static constexpr Vec3 overview_angles{10.0f, 0.0f, 0.0f};
    static constexpr float glide_time = 1.0f;

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    // The board and the solved view.
    std::vector<SceneObject*> Complete_Obj;

private:
    int State = 0;
    std::array<int, 5> RightAnswer{};

public:
    Text* State_txt = nullptr;
    // The puzzle camera.
    SceneObject* Camera = nullptr;

    // The camera came to rest on the object named `a`.
    void TextCheck(std::string_view a);

protected:
    void start() override;
    void update() override;

private:
    std::string status() const;
};

} // namespace pingxi
