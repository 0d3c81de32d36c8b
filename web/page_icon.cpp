// The page's home-screen icon, drawn with the game's own drawing code: a sky
// lantern rising over the valley at night. Run under node at build time:
//   node page_icon.js SIZE FILE
// writes SIZE x SIZE straight RGBA bytes, row by row from the top, to FILE
// (web/package_page.mjs makes the PNG files of the manifest from them).
#include "app/art/Drawing.h"
#include "platform/render/rgba_image.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace pingxi;

namespace {

// Everything but the sky lies within the middle 80 %, so that a launcher's
// round or squircle mask cuts only sky.
Drawing icon(int size)
{
    const float s = static_cast<float>(size);
    Drawing d(size, size);
    d.rect({0, 0}, {s, s}, Paint(Color{0.06f, 0.09f, 0.20f, 1.0f}, {0, 0}, Color{0.17f, 0.16f, 0.33f, 1.0f}, {0, s}));
    for (const Point star : {Point{0.22f, 0.20f}, Point{0.74f, 0.16f}, Point{0.82f, 0.38f}, Point{0.30f, 0.42f}, Point{0.62f, 0.28f}})
        d.circle({s * star.x, s * star.y}, s * 0.008f, Color{1.0f, 0.95f, 0.80f, 0.9f});
    // The valley's hills.
    d.polygon({{0, s * 0.80f}, {s * 0.30f, s * 0.66f}, {s * 0.55f, s * 0.76f}, {s * 0.80f, s * 0.62f}, {s, s * 0.72f}, {s, s}, {0, s}},
        Color{0.08f, 0.20f, 0.20f, 1.0f});
    // The lantern's glow, its paper (wider at the top), its frame and flame.
    const Point c{s * 0.5f, s * 0.48f};
    d.circle(c, s * 0.30f, Color{1.0f, 0.62f, 0.25f, 0.16f});
    d.circle(c, s * 0.22f, Color{1.0f, 0.66f, 0.30f, 0.20f});
    const float top = s * 0.26f, bottom = s * 0.68f;
    const Paint paper(Color{1.0f, 0.86f, 0.48f, 1.0f}, {0, top}, Color{0.93f, 0.36f, 0.16f, 1.0f}, {0, bottom});
    d.polygon({{s * 0.33f, top}, {s * 0.67f, top}, {s * 0.61f, bottom}, {s * 0.39f, bottom}}, paper);
    d.ellipse({s * 0.5f, top}, s * 0.17f, s * 0.035f, Color{1.0f, 0.92f, 0.64f, 1.0f});
    const Color frame{0.55f, 0.20f, 0.10f, 0.85f};
    d.line({s * 0.5f, top + s * 0.02f}, {s * 0.5f, bottom}, s * 0.012f, frame);
    d.line({s * 0.41f, top + s * 0.02f}, {s * 0.445f, bottom}, s * 0.010f, frame);
    d.line({s * 0.59f, top + s * 0.02f}, {s * 0.555f, bottom}, s * 0.010f, frame);
    d.line({s * 0.39f, bottom}, {s * 0.61f, bottom}, s * 0.016f, frame);
    d.ellipse({s * 0.5f, bottom + s * 0.045f}, s * 0.022f, s * 0.035f, Color{1.0f, 0.80f, 0.30f, 1.0f});
    d.circle({s * 0.5f, bottom + s * 0.05f}, s * 0.011f, Color{1.0f, 1.0f, 0.85f, 1.0f});
    return d;
}

} // namespace

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "usage: page_icon SIZE FILE (SIZE 16 to 4096)\n");
        return 2;
    }
    std::ofstream out(argv[2], std::ios::binary);
    for (const std::uint32_t pixel : icon(size).rgba()) {
        const char bytes[4] = {static_cast<char>(red_of(pixel)), static_cast<char>(green_of(pixel)),
            static_cast<char>(blue_of(pixel)), static_cast<char>(alpha_of(pixel))};
        out.write(bytes, 4);
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "page_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
