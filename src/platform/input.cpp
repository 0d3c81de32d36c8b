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
    movement_ = raw_position_ - position_;
    position_ = raw_position_;
    // A press and release between two frames still shows as both.
    went_down_ = raw_presses_ > 0;
    went_up_ = raw_releases_ > 0;
    held_ = raw_held_;
    raw_presses_ = 0;
    raw_releases_ = 0;
    text_.swap(raw_text_);
    raw_text_.clear();
}

} // namespace pingxi
