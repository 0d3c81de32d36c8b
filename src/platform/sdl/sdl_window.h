#pragma once

#include "platform/render/rgba_image.h"
#include "platform/rotation.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace pingxi {

class World;

// The desktop window: a portrait, resizable window that shows the rendered
// image pixel for pixel and feeds the world's input. Mouse and touch move the
// pointer (pixels, origin bottom-left); typed and IME text goes to the
// focused field, Backspace as "\b". The window's drawable size is the
// world's screen size.
class SdlWindow {
public:
    static constexpr Vec2 default_size{540.0f, 960.0f};

    // Null, with `error` saying why, when no display answers.
    static std::unique_ptr<SdlWindow> open(const std::string& title, Vec2 size, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Hands the events that came since the last call to the world's input
    // and its screen size; false once the player has closed the window.
    bool pump_events(World& world);
    void present(const RgbaImage& image);

    // The arrow keys held (x east, y north) and whether Shift is held: the
    // keyboard walk's controls. Arrows, not letters, so that typing never walks.
    Vec2 arrows_held() const;
    bool shift_held() const;

    Vec2 drawable_size() const;

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    Vec2 to_screen(float window_x, float window_y) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int texture_width_ = 0;
    int texture_height_ = 0;
    // The finger that drives the pointer; others are ignored until it lifts.
    std::int64_t finger_ = -1;
};

} // namespace pingxi
