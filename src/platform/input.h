#pragma once

#include "platform/rotation.h"

#include <string>

namespace pingxi {

// The pointer and keyboard as one frame sees them. The front end (or a test)
// feeds raw events at any time; the frame loop takes a snapshot at the start
// of each frame, so every component of a frame sees the same input.
// Positions are pixels with the origin at the bottom-left, y up.
class Input {
public:
    // Raw events.
    void pointer_moved(Vec2 position) { raw_position_ = position; }
    void pointer_pressed(Vec2 position);
    void pointer_released(Vec2 position);
    void text_typed(const std::string& utf8) { raw_text_ += utf8; }

    // Frame step 2.
    void begin_frame();

    Vec2 pointer_position() const { return position_; }
    bool pointer_went_down() const { return went_down_; }
    bool pointer_held() const { return held_; }
    bool pointer_went_up() const { return went_up_; }
    // The pointer's movement this frame in axis units: one unit per ten pixels.
    float axis_x() const { return movement_.x / pixels_per_axis_unit; }
    float axis_y() const { return movement_.y / pixels_per_axis_unit; }
    Vec2 movement_pixels() const { return movement_; }
    // The text typed since the last frame.
    const std::string& typed_text() const { return text_; }

    static constexpr float pixels_per_axis_unit = 10.0f;

private:
    Vec2 raw_position_{0.0f};
    bool raw_held_ = false;
    int raw_presses_ = 0;
    int raw_releases_ = 0;
    std::string raw_text_;

    Vec2 position_{0.0f};
    Vec2 movement_{0.0f};
    bool went_down_ = false;
    bool held_ = false;
    bool went_up_ = false;
    std::string text_;
};

} // namespace pingxi
