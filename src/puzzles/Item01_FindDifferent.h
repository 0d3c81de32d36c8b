#pragma once

#include "puzzles/PuzzleFrame.h"

#include <vector>

namespace pingxi {

struct Item;
struct Polaroid;
struct Sprite;
class Image;
class SceneObject;
class Text;

// Find the differences between five stage pictures and the real place. A
// stage is done when all its differences are tapped; after a one-second
// transition the next stage, drawn among those not yet done, comes up. Three
// wrong taps lock the puzzle for ten seconds. Stage progress lives in the
// stage keys (the item's ID + "Mission" + n), so it survives a restart.
class Item01_FindDifferent : public PuzzleFrame {
public:
    static constexpr int stage_count = 5;
    static constexpr int wrong_taps_to_lock = 3;
    static constexpr float lock_seconds = 10.0f;
    static constexpr float transition_seconds = 1.0f;

    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    std::vector<SceneObject*> Complete_Obj;

private:
    int current = 0;

public:
    // The backdrop for 0 to 5 stages done.
    std::vector<const Sprite*> BG;
    Image* BG_UI = nullptr;
    std::vector<const Sprite*> MissionImage;
    Image* MissionImage_UI = nullptr;
    // The tap targets of each stage; only the current stage's are shown.
    std::vector<SceneObject*> MissionObj;
    // The number of differences in each stage.
    std::vector<int> Mission_Answer;
    // Differences found in this stage, stages done, wrong taps since the last lock-out.
    std::vector<int> State{0, 0, 0};
    std::vector<Text*> State_txt;

private:
    float NextCD = 0.0f;

public:
    SceneObject* GlitchCam = nullptr;

private:
    float LockTime = 0.0f;

public:
    SceneObject* LockObj = nullptr;

    // Bound to the tap targets of the differences.
    void RightCheck();
    // Bound to the taps that miss every difference.
    void ErrorCheck();
    // Finishes the stage and brings up the next; the transition's end calls it.
    void NextMission();

protected:
    void start() override;
    void update() override;

private:
    bool stage_done(int stage) const;
    bool draw_stage();
    void show_stage();
    void write_status();
};

} // namespace pingxi
