/*
 * Feeds made-up SDL events through a real SdlWindow and checks what the world's Input reports
 * afterwards. The fixture opens an offscreen window, and deliver queues events, pumps them into
 * the world and then begins an input frame, so tests read one finished snapshot at a time.
 * Positions are turned from SDL's top-left origin to the game's bottom-left one, in a window of
 * 540 by 960. The last test stands apart from the fixture and checks that a window is refused when
 * SDL itself settles on the offscreen driver.
 */
#include "platform/sdl/sdl_window.h"

#include "platform/world.h"
#include "support/scene_harness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace pingxi {
namespace {

using testing::SceneHarness;

// A window on SDL's offscreen driver, asked for by name: no display needed,
// and the events go through the same path as a real window's. SDL's own
// software drawing keeps the graphics driver (and its leaks) out of the test.
class SdlWindowTest : public ::testing::Test {
protected:
    SdlWindowTest()
    {
        // The hints and the driver variable have to be in place before the window opens, as SDL
        // reads them while starting up. The variable is removed straight afterwards, so it does
        // not reach the test that needs it unset. If opening fails, window is null and error says
        // why, hence the check at the head of each fixture test.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = SdlWindow::open("test", SdlWindow::default_size, error);
        ::unsetenv("SDL_VIDEODRIVER");
    }

    // The events, then a frame's input snapshot.
    bool deliver(std::initializer_list<SDL_Event> events)
    {
        // The loop copies each event because the list's elements are const and SDL_PushEvent takes
        // a plain pointer. SDL keeps its own copy in the queue.
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        // Pumping comes before begin_frame, or the events would miss the snapshot the test is
        // about to read. The result is false once a quit event has been seen.
        const bool open = window->pump_events(h.world());
        h.world().input().begin_frame();
        return open;
    }

    static SDL_Event mouse_button(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }

    SceneHarness h;
    std::string error;
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, TheMouseMovesThePointerFromTheBottomLeft)
{
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->drawable_size(), SdlWindow::default_size);
    ASSERT_TRUE(deliver({mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20)}));
    const Input& input = h.world().input();
    // A click counts from the middle of its pixel: x is 10 + 0.5, and y is 960 - 20 - 0.5 = 939.5.
    EXPECT_EQ(input.pointer_position(), Vec2(10.5f, 939.5f));
    EXPECT_TRUE(input.pointer_went_down());
    ASSERT_TRUE(deliver({mouse_button(SDL_MOUSEBUTTONUP, 500, 900)}));
    EXPECT_TRUE(input.pointer_went_up());
    EXPECT_EQ(input.pointer_position(), Vec2(500.5f, 59.5f));
    EXPECT_EQ(h.world().screen_size(), SdlWindow::default_size);
}

TEST_F(SdlWindowTest, TheWheelGivesItsStepsToOneFrameAwayFromTheUserPositive)
{
    ASSERT_TRUE(window) << error;
    auto wheel = [](float y, Uint32 direction) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // The half step rounds to 0 in the whole-number field, so a sum of 1.5 is reached only by
        // reading preciseY.
        event.wheel.preciseY = y;
        event.wheel.y = static_cast<Sint32>(y);
        event.wheel.direction = direction;
        return event;
    };
    ASSERT_TRUE(deliver({wheel(1.0f, SDL_MOUSEWHEEL_NORMAL), wheel(0.5f, SDL_MOUSEWHEEL_NORMAL)}));
    EXPECT_FLOAT_EQ(h.world().input().wheel(), 1.5f);
    ASSERT_TRUE(deliver({wheel(2.0f, SDL_MOUSEWHEEL_FLIPPED)}));
    EXPECT_FLOAT_EQ(h.world().input().wheel(), -2.0f) << "a flipped wheel's steps are turned back";
    // A frame without events reads 0, so steps do not carry over from the frame before.
    ASSERT_TRUE(deliver({}));
    EXPECT_FLOAT_EQ(h.world().input().wheel(), 0.0f);
}

TEST_F(SdlWindowTest, OneFingerDrivesThePointerAndOthersAreIgnored)
{
    ASSERT_TRUE(window) << error;
    const Input& input = h.world().input();
    ASSERT_TRUE(deliver({finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}));
    // Half of 540 is 270, and a quarter down from the top leaves 0.75 * 960 = 720.
    EXPECT_EQ(input.pointer_position(), Vec2(270.0f, 720.0f));
    EXPECT_TRUE(input.pointer_held());
    // Finger 7 still holds the pointer, so finger 8 changes nothing. Had it taken over, the
    // pointer would stand at 486, 96 instead of 135, 480.
    ASSERT_TRUE(deliver({finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f)}));
    EXPECT_EQ(input.pointer_position(), Vec2(135.0f, 480.0f));
    // Lifting the ignored finger must not release the pointer; that waits for finger 7.
    ASSERT_TRUE(deliver({finger(SDL_FINGERUP, 8, 0.9f, 0.9f)}));
    EXPECT_TRUE(input.pointer_held());
    ASSERT_TRUE(deliver({finger(SDL_FINGERUP, 7, 0.25f, 0.5f)}));
    EXPECT_FALSE(input.pointer_held());
}

TEST_F(SdlWindowTest, TypedTextAndBackspaceGoToTheInputAndClosingEnds)
{
    ASSERT_TRUE(window) << error;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "平溪");
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    ASSERT_TRUE(deliver({text, backspace}));
    // Text and backspace share one string in the order they came, so a reader can apply them one
    // after another.
    EXPECT_EQ(h.world().input().typed_text(), "平溪\b");
    // An input method's composition shows until it commits.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    std::strcpy(editing.edit.text, "ㄆㄧㄥˊ");
    ASSERT_TRUE(deliver({editing}));
    EXPECT_EQ(h.world().input().composition(), "ㄆㄧㄥˊ");
    ASSERT_TRUE(deliver({text}));
    EXPECT_EQ(h.world().input().composition(), "");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(deliver({quit}));
}

TEST(SdlWindow, DrawingNowhereIsNoDisplay)
{
    // What SDL falls back on when no display answers, chosen by SDL itself
    // (a hint, not the user's environment variable).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    std::string error;
    EXPECT_FALSE(SdlWindow::open("test", SdlWindow::default_size, error));
    // Clears the hint again, since SDL hints outlast the test that sets them.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    EXPECT_EQ(error, "no display to open a window on (SDL found only its offscreen driver)");
}

} // namespace
} // namespace pingxi
