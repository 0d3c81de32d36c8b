#pragma once

#include "app/art/Drawing.h"

namespace pingxi::icons {

// The feature buttons' badges, 128 x 128 on a clear ground, in the order
// the story reveals the buttons.
inline constexpr int badge_size = 128;
Drawing map();     // a folded map with a pin: the map's views
Drawing guide();   // a speech bubble: the chat with the guide
Drawing nor();     // a sky lantern: the guide's line in the title box
Drawing camera();  // the investigation's camera
Drawing album();   // the photographs
Drawing bag();     // the items

// A landmark's marker, 128 x 160: a map pin with a lantern while its mission
// waits, and with a tick once it is done.
inline constexpr int marker_width = 128;
inline constexpr int marker_height = 160;
Drawing marker_waiting();
Drawing marker_done();

// The start button of a landmark's tag panel, 256 x 96, in its three looks.
inline constexpr int button_width = 256;
inline constexpr int button_height = 96;
Drawing tag_button_start();
Drawing tag_button_in_mission();
Drawing tag_button_done_or_closed();

} // namespace pingxi::icons
