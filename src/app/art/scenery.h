#pragma once

#include "app/art/Drawing.h"

namespace pingxi::scenery {

// Colours of the district at dusk, shared by every picture.
namespace palette {
inline constexpr Color night{0.16f, 0.21f, 0.38f, 1.0f};
inline constexpr Color dusk{0.96f, 0.64f, 0.38f, 1.0f};
inline constexpr Color far_hill{0.36f, 0.42f, 0.52f, 1.0f};
inline constexpr Color near_hill{0.22f, 0.33f, 0.30f, 1.0f};
inline constexpr Color lantern_top{0.99f, 0.86f, 0.52f, 1.0f};
inline constexpr Color lantern_bottom{0.90f, 0.42f, 0.25f, 1.0f};
inline constexpr Color flame{1.0f, 0.93f, 0.62f, 1.0f};
inline constexpr Color rail{0.78f, 0.80f, 0.84f, 1.0f};
inline constexpr Color sleeper{0.35f, 0.27f, 0.22f, 1.0f};
inline constexpr Color ballast{0.42f, 0.40f, 0.40f, 1.0f};
inline constexpr Color wood{0.55f, 0.36f, 0.24f, 1.0f};
inline constexpr Color plaster{0.90f, 0.85f, 0.76f, 1.0f};
inline constexpr Color roof{0.30f, 0.26f, 0.28f, 1.0f};
inline constexpr Color ink{0.14f, 0.20f, 0.31f, 1.0f};
inline constexpr Color paper{0.98f, 0.96f, 0.91f, 1.0f};
} // namespace palette

// The sky from night at the top to dusk at `horizon`, over the whole picture.
void sky(Drawing& d, float horizon);
// Two ranges of hills whose feet stand on `horizon`.
void hills(Drawing& d, float horizon);
// A single track running from the bottom edge to a vanishing point on the
// horizon at `vanish_x`.
void rail_line(Drawing& d, float horizon, float vanish_x);
// A station platform on the right of that track, its edge painted yellow,
// running to the horizon at `far_x` and meeting the picture's right side at
// height `right_y`.
void platform(Drawing& d, float horizon, float far_x, float right_y);
// A sky lantern of `height` pixels, its middle at `centre`, with its glow
// unless the picture is the lantern alone (a puzzle's lantern, whose glow
// would be cut square by its edges).
enum class Glow { shown, left_out };
void sky_lantern(Drawing& d, Point centre, float height, Glow glowing = Glow::shown);
// A glow of light: rings of fading colour.
void glow(Drawing& d, Point centre, float radius, Color color);
// A row of old shop houses between x0 and x1 standing on `ground`.
void shop_houses(Drawing& d, float x0, float x1, float ground, float height);
// A soft darkening towards the edges, as an old film photograph has.
void vignette(Drawing& d);

} // namespace pingxi::scenery
