#pragma once

#include <string>

namespace pingxi {

struct Sprite;

// A photograph for the album, authored once per photograph. Its progress key
// is its `ID` (ProgressKeys::PolaroidGot); the eight Pingxi ones are fixed.
struct Polaroid {
    std::string ID;
    const Sprite* Photo = nullptr;
    const Sprite* LockPhoto = nullptr;
    const Sprite* HandWrite = nullptr;
    // Lines separated by line feeds.
    std::string Story;
    // Got in this run. Whoever earns the photograph sets it together with its
    // key; a slot reloads it from the key each time it is shown.
    bool Get = false;
};

} // namespace pingxi
