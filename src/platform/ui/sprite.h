#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace pingxi {

// A sprite's straight RGBA pixels, row by row from the top, read as a vector
// is. Pixels that the game draws for itself may be given as the drawing that
// makes them, run on the first read: a picture costs nothing until shown.
class SpritePixels {
public:
    using value_type = std::uint32_t;
    using const_iterator = std::vector<std::uint32_t>::const_iterator;

    SpritePixels() = default;
    SpritePixels(std::initializer_list<std::uint32_t> pixels) : pixels_(pixels) {}
    SpritePixels(std::vector<std::uint32_t> pixels) : pixels_(std::move(pixels)) {}
    explicit SpritePixels(std::function<std::vector<std::uint32_t>()> draw) : draw_(std::move(draw)) {}

    bool is_drawn() const { return !draw_; }
    std::size_t size() const { return drawn().size(); }
    std::uint32_t operator[](std::size_t index) const { return drawn()[index]; }
    const_iterator begin() const { return drawn().begin(); }
    const_iterator end() const { return drawn().end(); }
    bool operator==(const SpritePixels& other) const { return drawn() == other.drawn(); }
    const std::uint32_t* data() const { return drawn().data(); }
    // For a picture made anew every frame, as a camera's is.
    std::vector<std::uint32_t>& pixels() { return const_cast<std::vector<std::uint32_t>&>(drawn()); }

private:
    const std::vector<std::uint32_t>& drawn() const
    {
        if (draw_)
            pixels_ = std::exchange(draw_, nullptr)();
        return pixels_;
    }

    mutable std::vector<std::uint32_t> pixels_;
    mutable std::function<std::vector<std::uint32_t>()> draw_;
};

// A picture the scene's author gives to image widgets. Sprites are owned by
// the scene's content and outlive the widgets that show them.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    SpritePixels rgba;
};

} // namespace pingxi
