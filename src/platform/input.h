#pragma once

#include "platform/rotation.h"

#include <string>

namespace pingxi {

// The pointer and keyboard as one frame sees them. The front end (or a test)
// feeds raw events at any time; the frame loop takes a snapshot at the start
// of each frame, so every component of a frame sees the same input.
// Positions are pixels with the origin at the bottom-left, y up.
//
// A press that the user interface claims (it began over a widget) is the
// interface's alone: until the frame in which it ends, the game's reads show
// no press and no movement, so that a tap on a button does not also tap the
// map behind it. The pointer routing reads the unfiltered snapshot.
class Input {
public:
    // Raw events.
    void pointer_moved(Vec2 position) { raw_position_ = position; }
    void pointer_pressed(Vec2 position);
    void pointer_released(Vec2 position);
    void text_typed(const std::string& utf8) { raw_text_ += utf8; }
    // Wheel steps, positive away from the user.
    void wheel_scrolled(float steps) { raw_wheel_ += steps; }
    // What an input method holds before it commits it (Chinese being
    // composed); empty when nothing is. It types nothing by itself.
    void text_composing(const std::string& utf8) { composition_ = utf8; }

    // Frame step 2.
    void begin_frame();

    Vec2 pointer_position() const { return pointer_.position; }
    bool pointer_went_down() const { return pointer_.went_down && !claimed_; }
    bool pointer_held() const { return pointer_.held && !claimed_; }
    bool pointer_went_up() const { return pointer_.went_up && !claimed_; }
    // The pointer's movement this frame in axis units: one unit per ten pixels.
    float axis_x() const { return movement_pixels().x / pixels_per_axis_unit; }
    float axis_y() const { return movement_pixels().y / pixels_per_axis_unit; }
    Vec2 movement_pixels() const { return claimed_ ? Vec2{0.0f} : pointer_.movement; }
    // The wheel steps of this frame, positive away from the user.
    float wheel() const { return wheel_; }
    // The text typed since the last frame.
    const std::string& typed_text() const { return text_; }
    const std::string& composition() const { return composition_; }

    static constexpr float pixels_per_axis_unit = 10.0f;

    // The frame's pointer with nothing hidden, for the pointer routing.
    struct Pointer {
        Vec2 position{0.0f};
        Vec2 movement{0.0f};
        bool went_down = false;
        bool held = false;
        bool went_up = false;
    };
    const Pointer& unclaimed_pointer() const { return pointer_; }
    // Whether the user interface holds the press of this frame. A claim ends
    // by itself after the frame in which its press ends, or when a new
    // press begins.
    void set_press_claimed(bool claimed) { claimed_ = claimed; }
    bool press_claimed() const { return claimed_; }

private:
    Vec2 raw_position_{0.0f};
    bool raw_held_ = false;
    int raw_presses_ = 0;
    int raw_releases_ = 0;
    std::string raw_text_;
    float raw_wheel_ = 0.0f;
    std::string composition_;

    Pointer pointer_;
    bool claimed_ = false;
    std::string text_;
    float wheel_ = 0.0f;
};

} // namespace pingxi
