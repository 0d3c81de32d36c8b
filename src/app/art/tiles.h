#pragma once

#include "app/art/Drawing.h"

namespace pingxi::tiles {

// Square tiles of the turning puzzles, drawn at their authored orientation.
// A run leaves a tile at the middle of an edge and fills it to the border,
// so that neighbouring tiles join.
inline constexpr int size = 128;

// The USB puzzle's clip tiles: copper traces on a circuit board.
Drawing circuit_straight(); // joins the left and right edges
Drawing circuit_corner();   // joins the left and bottom edges
Drawing circuit_cross();    // joins all four edges: right in any turn
// The solved view of the USB puzzle: the stick with its circuit lit.
inline constexpr int usb_width = 480;
inline constexpr int usb_height = 240;
Drawing usb_connector();
// The end of the USB board: the stick's memory chip, which a trace reaches at
// the middle of the picture's left edge.
inline constexpr int chip_width = 120;
inline constexpr int chip_height = 140;
Drawing memory_chip();

// The water-pipe puzzle's tiles. Drawn pale on a clear ground, since each
// pipe piece tints its picture dry or wet.
Drawing pipe_straight(); // joins the left and right edges
Drawing pipe_corner();   // joins the left and bottom edges
Drawing pipe_source();   // a tank with its valve, feeding the right edge

} // namespace pingxi::tiles
