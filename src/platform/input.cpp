/*
 * Collects raw pointer, text and wheel events and turns them, once per frame in begin_frame(),
 * into the snapshot that the getters read.
 */
#include "platform/input.h"

namespace pingxi {

void Input::pointer_pressed(Vec2 position)
{
    raw_position_ = position;
    raw_held_ = true;
    ++raw_presses_;
}

void Input::pointer_released(Vec2 position)
{
    raw_position_ = position;
    raw_held_ = false;
    ++raw_releases_;
}

void Input::begin_frame()
{
    // Read before the snapshot is replaced, so it tells of the previous frame: a claim lasts
    // through the frame of the release and is dropped in the next.
    const bool press_ended = !pointer_.held;
    pointer_.movement = raw_position_ - pointer_.position;
    pointer_.position = raw_position_;
    // A press and release between two frames still shows as both.
    pointer_.went_down = raw_presses_ > 0;
    pointer_.went_up = raw_releases_ > 0;
    pointer_.held = raw_held_;
    raw_presses_ = 0;
    raw_releases_ = 0;
    if (press_ended || pointer_.went_down)
        claimed_ = false;
    text_.swap(raw_text_);
    raw_text_.clear();
    wheel_ = raw_wheel_;
    raw_wheel_ = 0.0f;
}

} // namespace pingxi
