#pragma once

#include "app/headless_script.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pingxi {

class SceneObject;
class SoftwareRenderer;
class World;

// Plays a headless script against a world: the moves go into the world's
// input as a player's would, frames pass at a fixed step, and screenshots
// are the renderer's frames saved as PNG files. While a table request is
// out, no frame passes (up to `longest_hold`), so that a fast run meets the
// network as a player at the frame rate would.
class HeadlessRunner {
public:
    // Frames of 1/32 s, which binary floats hold exactly.
    static constexpr float frame_time = 1.0f / 32.0f;
    // Longer than a table request may take, so that a request that hangs
    // ends in its own failure before the frames go on without it.
    static constexpr std::chrono::seconds longest_hold{20};
    // Game time a drag waits for its object to be seen, uncovered: a sky
    // lantern that drifted away is waited for until another of its kind rises.
    static constexpr float longest_wait_for_object = 20.0f;
    // The first move of a drag, in pixels.
    static constexpr float first_move_pixels = 2.0f;

    // `frame` runs one frame of `dt` seconds (the front end's step: location,
    // then the world's tick); false ends the run there, as when the window
    // that shows it is closed.
    HeadlessRunner(World& world, SoftwareRenderer& renderer, std::function<bool(float dt)> frame);

    // Put an image target in and out of the camera's view: false when no
    // target of that name can be seen now (in) or is in view (out). Until they
    // are set, and whenever they say false, the script fails at that line.
    std::function<bool(const std::string& target)> on_target_in;
    std::function<bool(const std::string& target)> on_target_out;
    // The topmost widget under a pixel (the pointer router's), so that a
    // dragged widget is grabbed where nothing covers it.
    std::function<SceneObject*(Vec2 pixel)> widget_at;
    // Start a walk-to or walk-along (false, with `error` set, when it cannot
    // be walked), and say whether the player is still on the way; the run
    // waits for the player to arrive.
    std::function<bool(const HeadlessCommand& command, std::string& error)> on_walk;
    std::function<bool()> walking;
    // Told of each command as it starts, and of each mark the script makes.
    std::function<void(const HeadlessCommand& command)> on_command;
    std::function<void(const std::string& mark)> on_mark;

    // A moment at which the run is to be killed, for tests of what a kill
    // leaves: before the `frame`th frame of the first command run at or
    // after script line `line` (frame 0: before the command starts), or at
    // the next command's start when that command is over sooner. `on_kill`
    // is told the command's line and the frame, and does not return.
    struct KillMoment {
        int line = 0;
        int frame = 0;
    };
    std::optional<KillMoment> kill_at;
    std::function<void(int line, int frame)> on_kill;

    // False, with `error` naming the line, when a command cannot be carried
    // out; the commands before it have run. A run that its frames end stops
    // there, and that is no failure.
    bool run(const std::vector<HeadlessCommand>& commands, std::string& error);

    // Where a tap on the object lands: the centre of its rectangle for a
    // widget, else where the first live camera sees its collider (or its
    // position). None when it is not shown or not on the screen.
    std::optional<Vec2> screen_point_of(const std::string& name) const;

    bool holds(const HeadlessCondition& condition) const;
    // The frames run so far.
    long frames_run() const { return frames_run_; }

private:
    bool run_one(const HeadlessCommand& command, std::string& error);
    void frames(int count);
    void drag(Vec2 from, Vec2 to, float seconds);
    // A point of an object of that name that nothing covers, waiting a while
    // for one (a moving widget may come out from under another, and one that
    // has drifted away may come by again).
    struct Grab {
        Vec2 at;     // where it is pressed
        Vec2 centre; // the centre of what is pressed
    };
    std::optional<Grab> uncovered_point_of(const std::string& name);
    // Every shown object with the name, in scene order.
    std::vector<const SceneObject*> shown_named(const std::string& name) const;
    void hold_while_tables_wait() const;
    // Frames until `done` says so; false after the longest wait.
    bool frames_until(const std::function<bool()>& done, std::string& error);

    World& world_;
    SoftwareRenderer& renderer_;
    std::function<bool(float)> frame_;
    bool ended_ = false;
    long frames_run_ = 0;
    // Once the kill's command has started: its line and the frames it has run.
    std::optional<KillMoment> killing_;
};

} // namespace pingxi
