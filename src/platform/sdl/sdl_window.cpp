#include "platform/sdl/sdl_window.h"

#include "platform/input.h"
#include "platform/world.h"

#include <SDL.h>

#include <cstdlib>

namespace pingxi {

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, Vec2 size, std::string& error)
{
    // Touch arrives as touch; SDL's copies of it as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;
    }
    // With no display SDL falls back on drawing nowhere; a window nobody
    // sees is no window, unless the user asked for that driver by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
        error = "no display to open a window on (SDL found only its " + driver + " driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(size.x), static_cast<int>(size.y), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The frame is drawn in memory at the window's size and only copied to
    // it, which SDL's own software renderer does on the window's surface,
    // without loading an OpenGL driver (Mesa's maps LLVM, over 50 MiB) to
    // stand behind that surface. The loop keeps its own frame rate.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The input method's candidate list is its own to draw; the text being
    // composed comes as editing events, which the focused field shows.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_StartTextInput();
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::~SdlWindow()
{
    SDL_StopTextInput();
    // The texture goes before its renderer and the renderer before its window, since each is made
    // from the next.
    if (texture_)
        SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 SdlWindow::drawable_size() const
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 SdlWindow::to_screen(float window_x, float window_y) const
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    const Vec2 drawable = drawable_size();
    // On a high-density display the drawable is larger than the window. A 540x960 window with a
    // 1080x1920 drawable scales by 2, so the window point (100, 200) becomes (200, 1520). A window
    // size of zero falls back to 1 rather than dividing by it.
    const float sx = width > 0 ? drawable.x / width : 1.0f;
    const float sy = height > 0 ? drawable.y / height : 1.0f;
    // Window rows run down from the top; the pointer's y runs up.
    return {window_x * sx, drawable.y - window_y * sy};
}

bool SdlWindow::pump_events(World& world)
{
    Input& input = world.input();
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // The loop goes on after this, so events queued behind the close request still reach
            // the input.
            open = false;
            break;
        case SDL_MOUSEMOTION:
            // Adding 0.5 aims at the middle of the pixel: at scale 1 in a window 960 high, row 0
            // becomes y 959.5.
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.pointer_moved(to_screen(event.motion.x + 0.5f, event.motion.y + 0.5f));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                input.pointer_pressed(to_screen(event.button.x + 0.5f, event.button.y + 0.5f));
            else
                input.pointer_released(to_screen(event.button.x + 0.5f, event.button.y + 0.5f));
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its direction reversed, so the sign is turned back.
            input.wheel_scrolled(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down takes the pointer. A second one has another id and is dropped
            // by the next test, for its press, its moves and its lift alike.
            if (event.type == SDL_FINGERDOWN && finger_ < 0)
                finger_ = event.tfinger.fingerId;
            if (event.tfinger.fingerId != finger_)
                break;
            // Finger places are fractions of the window.
            const Vec2 drawable = drawable_size();
            const Vec2 at{event.tfinger.x * drawable.x, (1.0f - event.tfinger.y) * drawable.y};
            if (event.type == SDL_FINGERDOWN)
                input.pointer_pressed(at);
            else if (event.type == SDL_FINGERMOTION)
                input.pointer_moved(at);
            else {
                input.pointer_released(at);
                // Frees the pointer for the next finger that goes down; one already resting on the
                // screen stays ignored.
                finger_ = -1;
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Committed text replaces what was being composed, so the composition is emptied
            // before the text is typed.
            input.text_composing({});
            input.text_typed(event.text.text);
            break;
        case SDL_TEXTEDITING:
            input.text_composing(event.edit.text);
            break;
        case SDL_KEYDOWN:
            // SDL sends no text event for these keys, so they are passed on as control characters.
            if (event.key.keysym.sym == SDLK_BACKSPACE)
                input.text_typed("\b");
            else if (event.key.keysym.sym == SDLK_TAB)
                input.text_typed("\t");
            else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
                input.text_typed("\r");
            break;
        default:
            break;
        }
    }
    // Set on every call, after the queue is empty, so a resize needs no event case of its own.
    world.set_screen_size(drawable_size());
    return open;
}

void SdlWindow::present(const RgbaImage& image)
{
    if (image.width <= 0 || image.height <= 0)
        return;
    // The texture is kept while the image size stays the same, and rebuilt when it changes.
    if (!texture_ || texture_width_ != image.width || texture_height_ != image.height) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
        texture_width_ = image.width;
        texture_height_ = image.height;
        // The null texture left here makes the next call try again, although the new size is
        // already stored.
        if (!texture_)
            return;
    }
    // The fourth argument is the bytes in one row, which must match the tightly packed pixels of
    // the image.
    SDL_UpdateTexture(texture_, nullptr, image.pixels.data(), image.width * static_cast<int>(sizeof(std::uint32_t)));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

Vec2 SdlWindow::arrows_held() const
{
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Opposite keys cancel out: Right and Left together give x 0. SDL refreshes this array as
    // events are pumped, so it is as fresh as the last pump.
    return {static_cast<float>(keys[SDL_SCANCODE_RIGHT]) - keys[SDL_SCANCODE_LEFT],
        static_cast<float>(keys[SDL_SCANCODE_UP]) - keys[SDL_SCANCODE_DOWN]};
}

bool SdlWindow::shift_held() const
{
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}

} // namespace pingxi
