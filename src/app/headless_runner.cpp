/*
 * Carries out script commands one after another by feeding the world's input and then letting
 * frames pass. run() picks the commands whose conditions hold and gives them to run_one(), which
 * does the work through drag(), frames() and frames_until(). Frames pass only through frames(), so
 * the kill countdown, the hold for table requests and the end of the run are handled there. Once
 * `ended_` is set, frames() does nothing more, the waiting loops stop, and run() returns success.
 */
#include "app/headless_runner.h"

#include "app/screen_point.h"
#include "platform/render/software_renderer.h"
#include "platform/sdl/png_file.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_rect.h"
#include "platform/pref_store.h"
#include "platform/remote_tables.h"
#include "platform/world.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>
#include <thread>

namespace pingxi {

HeadlessRunner::HeadlessRunner(World& world, SoftwareRenderer& renderer, std::function<bool(float)> frame)
    : world_(world), renderer_(renderer), frame_(std::move(frame))
{
}

bool HeadlessRunner::run(const std::vector<HeadlessCommand>& commands, std::string& error)
{
    for (const HeadlessCommand& command : commands) {
        // A command without conditions runs, as all_of is true for an empty list. A skipped
        // command is not announced and cannot set off the kill.
        if (!std::all_of(command.when.begin(), command.when.end(), [this](const HeadlessCondition& c) { return holds(c); }))
            continue;
        if (on_command)
            on_command(command);
        // Planned before frame 0, or passed on by a command that ended sooner,
        // the kill comes before this command does anything.
        if (killing_ || (kill_at && on_kill && command.line >= kill_at->line && kill_at->frame == 0))
            on_kill(command.line, 0);
        if (kill_at && on_kill && command.line >= kill_at->line)
            killing_ = KillMoment{command.line, 0};
        std::string problem;
        const bool done = run_one(command, problem);
        // Tested before `done`, because a command cut short by the end of the run may report a
        // failure that is none.
        if (ended_)
            return true;
        if (!done) {
            error = "line " + std::to_string(command.line) + ": " + problem;
            return false;
        }
    }
    return true;
}

// Walks the tree depth first, parents before children. The lambda takes itself as a parameter,
// since it cannot name itself.
std::vector<const SceneObject*> HeadlessRunner::shown_named(const std::string& name) const
{
    std::vector<const SceneObject*> found;
    auto walk = [&](auto& self, const SceneObject& object) -> void {
        // An inactive object hides its whole subtree, so the walk does not go below it.
        if (!object.active_in_hierarchy())
            return;
        if (object.name() == name)
            found.push_back(&object);
        for (std::size_t i = 0; i < object.child_count(); ++i)
            self(self, object.child(i));
    };
    for (std::size_t i = 0; i < world_.root_count(); ++i)
        walk(walk, world_.root(i));
    return found;
}

std::optional<HeadlessRunner::Grab> HeadlessRunner::uncovered_point_of(const std::string& name)
{
    // 20 s at 1/32 s a frame is 640 frames. The loop looks before each wait, so an object already
    // uncovered is grabbed without a frame passing.
    constexpr int longest = static_cast<int>(longest_wait_for_object / frame_time);
    for (int waited = 0; waited <= longest && !ended_; ++waited) {
        const auto shown = shown_named(name);
        // The first object shown decides whether the name is treated as a widget's. For anything
        // else, or with no `widget_at`, the tap point serves as both the point and the centre.
        const auto* first_rect = shown.empty() ? nullptr : shown.front()->get_component<UiRect>();
        if (!first_rect || !widget_at) {
            if (auto point = screen_point_of(name))
                return Grab{*point, *point};
            frames(1);
            continue;
        }
        // Of several with the name (lanterns of one kind), any that is not covered.
        for (const SceneObject* object : shown) {
            const auto* rect = object->get_component<UiRect>();
            if (!rect)
                continue;
            const UiRect::Area area = rect->screen_area();
            // The centre is tried first, then the middle of each quarter. For an area from (100,
            // 200) of size (80, 40) these are (140, 220), (120, 210), (160, 210), (120, 230) and
            // (160, 230).
            for (const Vec2 at : {Vec2{0.5f, 0.5f}, Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.25f}, Vec2{0.25f, 0.75f}, Vec2{0.75f, 0.75f}}) {
                const Vec2 point = area.min + area.size * at;
                // The topmost widget may be a child of the object, such as a label on it, so its
                // parents are climbed until the object is met.
                for (const SceneObject* hit = widget_at(point); hit; hit = hit->parent())
                    if (hit == object)
                        return Grab{point, area.min + area.size * 0.5f};
            }
        }
        frames(1);
    }
    return std::nullopt;
}

void HeadlessRunner::drag(Vec2 from, Vec2 to, float seconds)
{
    Input& input = world_.input();
    input.pointer_pressed(from);
    frames(1);
    // At least one move, even for a drag of no duration. 0.5 s gives 16 moves, and 18 frames with
    // the press and the release.
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds / frame_time)));
    // A finger's drag begins with a small move, so what picks the object up
    // finds the pointer where it was pressed, not a stride along the way.
    const Vec2 way = to - from;
    const float length = glm::length(way);
    // The length test also keeps the division from a zero length, when both ends are the same
    // point.
    const Vec2 start = steps > 1 && length > first_move_pixels ? from + way * (first_move_pixels / length) : from;
    for (int step = 1; step <= steps; ++step) {
        // Runs from 0 at the first move to 1 at the last. For 16 moves from x = 100 to x = 200,
        // the first is at 102, the second at about 108.5 and the last at 200.
        const float along = steps > 1 ? static_cast<float>(step - 1) / static_cast<float>(steps - 1) : 1.0f;
        input.pointer_moved(step == 1 && steps > 1 ? start : start + (to - start) * along);
        frames(1);
    }
    input.pointer_released(to);
    frames(1);
}

void HeadlessRunner::frames(int count)
{
    for (int i = 0; i < count && !ended_; ++i) {
        // The count is compared before it is raised, so it is the number of frames the command has
        // already run. run() sets `killing_` only when `kill_at` and `on_kill` are set.
        if (killing_ && killing_->frame++ == kill_at->frame)
            on_kill(killing_->line, kill_at->frame);
        // Must come before the frame, so that a request sent in the last one can be answered
        // before game time goes on.
        hold_while_tables_wait();
        ended_ = !frame_(frame_time);
        ++frames_run_;
    }
}

bool HeadlessRunner::frames_until(const std::function<bool()>& done, std::string& error)
{
    const int longest = static_cast<int>(std::ceil(HeadlessScript::longest_wait_seconds / frame_time));
    // `done` is asked first, so what already holds costs no frame, and what comes true with the
    // last allowed frame still counts. A run that ends while waiting returns true.
    for (int waited = 0; !done() && !ended_; ++waited) {
        if (waited == longest) {
            error = "waited " + std::to_string(static_cast<int>(HeadlessScript::longest_wait_seconds))
                + " s of game time, and it still does not hold";
            return false;
        }
        frames(1);
    }
    return true;
}

void HeadlessRunner::hold_while_tables_wait() const
{
    // Measured on the real clock, as game time stands still here.
    const auto until = std::chrono::steady_clock::now() + longest_hold;
    while (world_.tables().busy() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool HeadlessRunner::holds(const HeadlessCondition& condition) const
{
    switch (condition.kind) {
    case HeadlessCondition::Kind::key:
        // A key that is not stored is compared as 0.
        return condition.holds_for(world_.prefs().get_int(condition.name, 0));
    case HeadlessCondition::Kind::shown:
        return world_.find(condition.name) != nullptr;
    case HeadlessCondition::Kind::hidden:
        return world_.find(condition.name) == nullptr;
    case HeadlessCondition::Kind::empty: {
        const SceneObject* object = world_.find(condition.name);
        const auto* field = object ? object->get_component<InputField>() : nullptr;
        // An object that is not found, or has no input field, does not count as empty.
        return field && field->text.empty();
    }
    }
    return false;
}

// The namespace must be spelled out: inside the class the plain name means this method, which
// takes no world.
std::optional<Vec2> HeadlessRunner::screen_point_of(const std::string& name) const { return pingxi::screen_point_of(world_, name); }

bool HeadlessRunner::run_one(const HeadlessCommand& command, std::string& error)
{
    Input& input = world_.input();
    switch (command.kind) {
    case HeadlessCommand::Kind::tap:
    case HeadlessCommand::Kind::tap_object: {
        Vec2 at = command.from;
        if (command.kind == HeadlessCommand::Kind::tap_object) {
            const auto found = screen_point_of(command.text);
            if (!found) {
                error = world_.find(command.text) ? command.text + " is not on the screen"
                                                  : "no object named " + command.text + " is shown";
                return false;
            }
            at = *found;
        }
        // Press and release each get a frame, so that the world ticks once with the pointer down.
        input.pointer_pressed(at);
        frames(1);
        input.pointer_released(at);
        frames(1);
        return true;
    }
    case HeadlessCommand::Kind::drag:
        drag(command.from, command.to, command.seconds);
        return true;
    case HeadlessCommand::Kind::drag_object: {
        const auto grab = uncovered_point_of(command.text);
        // A step guarded by its object's being shown was for that object: one
        // that cannot be taken in all that while (gone, or behind others) is
        // let go, as a player lets a lantern go and takes the next.
        const bool for_it = std::any_of(command.when.begin(), command.when.end(), [&](const HeadlessCondition& c) {
            return c.kind == HeadlessCondition::Kind::shown && c.name == command.text;
        });
        // Letting go counts as success, so the script goes on with its next command.
        if (!grab && for_it)
            return true;
        const auto from = grab ? std::optional<Vec2>(grab->at) : std::nullopt;
        // Without a target object, `to` is a distance from the grabbed point. When nothing was
        // grabbed the zero vector only fills the place, so the loop below reports the dragged
        // object alone.
        const auto onto = command.onto.empty() ? std::optional<Vec2>(from ? *from + command.to : Vec2{}) : screen_point_of(command.onto);
        for (const auto& [point, name] : {std::pair{from, &command.text}, std::pair{onto, &command.onto}}) {
            if (!point) {
                error = world_.find(*name) ? *name + " is not on the screen" : "no object named " + *name + " is shown";
                return false;
            }
        }
        // The object's centre comes to rest on the other's, wherever it was grabbed.
        const Vec2 grab_offset = command.onto.empty() ? Vec2{0.0f} : grab->at - grab->centre;
        drag(*from, *onto + grab_offset, command.seconds);
        return true;
    }
    case HeadlessCommand::Kind::type:
        input.text_typed(command.text);
        frames(1);
        return true;
    case HeadlessCommand::Kind::wait:
        // Rounded up to whole frames: 0.1 s is 3.2 frames, so 4 pass.
        frames(static_cast<int>(std::ceil(command.seconds / frame_time)));
        return true;
    case HeadlessCommand::Kind::frames:
        frames(command.count);
        return true;
    case HeadlessCommand::Kind::target_in:
    case HeadlessCommand::Kind::target_out: {
        const bool in = command.kind == HeadlessCommand::Kind::target_in;
        const auto& hook = in ? on_target_in : on_target_out;
        if (!hook) {
            error = "this scene has no image targets to show";
            return false;
        }
        if (hook(command.text))
            return true;
        error = "no image target named " + command.text;
        error += in ? " can be seen now (one is seen in the investigation view while its mission runs)" : " is in view";
        return false;
    }
    case HeadlessCommand::Kind::wait_until:
        return frames_until([&] { return holds(command.condition); }, error);
    case HeadlessCommand::Kind::wait_up_to:
        // What may never come (a random lantern) is waited for a while only.
        for (int left = static_cast<int>(std::ceil(command.seconds / frame_time)); left > 0 && !holds(command.condition) && !ended_; --left)
            frames(1);
        return true;
    case HeadlessCommand::Kind::walk_to:
    case HeadlessCommand::Kind::walk_along:
        if (!on_walk || !walking) {
            error = "this run has no player to walk";
            return false;
        }
        // Frames pass only if the walk could start. The limit of frames_until() holds here too, so
        // a longer walk fails the command.
        return on_walk(command, error) && frames_until([this] { return !walking(); }, error);
    case HeadlessCommand::Kind::mark:
        if (on_mark)
            on_mark(command.text);
        return true;
    case HeadlessCommand::Kind::screenshot: {
        RgbaImage image;
        // Draws the world as the last frame left it; no game time passes for a screenshot.
        renderer_.render(world_, image);
        return save_png(image, command.text, error);
    }
    }
    return false;
}

} // namespace pingxi
