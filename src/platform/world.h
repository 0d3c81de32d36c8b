#pragma once

#include "platform/device.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/random_source.h"
#include "platform/scene_object.h"
#include "platform/sequence_scheduler.h"
#include "platform/tween_facility.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class Collider;
class Log;
class PrefStore;
class RemoteTables;

// The loaded scene and the frame loop that drives it. tick(dt) runs one frame:
//   1. deliver what arrived between frames (remote-table responses);
//   2. take the input snapshot;
//   3. start every live component that has not started;
//   4. fixed steps of 0.02 s as the accumulated time holds them (then triggers);
//   5. update every live started component in scene order, then the tweens;
//   6. resume the sequences whose wait is over, in start order;
//   7. end-of-frame waits, destroyed objects go, the frame's progress keys are committed.
class World {
public:
    struct Services {
        Log& log;
        PrefStore& prefs;
        RemoteTables& tables;
    };

    static constexpr float fixed_step = 0.02f;

    explicit World(Services services);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Log& log() const { return services_.log; }
    PrefStore& prefs() const { return services_.prefs; }
    RemoteTables& tables() const { return services_.tables; }
    Input& input() { return input_; }
    RandomSource& random() { return random_; }
    Device& device() { return device_; }
    SequenceScheduler& sequences() { return sequences_; }
    TweenFacility& tweens() { return tweens_; }
    const FrameClock& clock() const { return clock_; }
    float delta_time() const { return clock_.delta(); }
    // The drawing surface in pixels: the window, or the headless image.
    Vec2 screen_size() const { return screen_size_; }
    void set_screen_size(Vec2 size) { screen_size_ = size; }
    double time() const { return clock_.now(); }

    // Work to run at frame step 1 besides the remote tables (finished downloads).
    void add_between_frames(std::function<void()> work) { between_frames_.push_back(std::move(work)); }
    // Work to run right after the input snapshot of step 2 (the pointer's
    // routing to the user interface).
    void add_after_input(std::function<void()> work) { after_input_.push_back(std::move(work)); }
    // Work to run after the updates and the tweens of step 5.
    void add_after_updates(std::function<void(float dt)> work) { after_updates_.push_back(std::move(work)); }

    // A new object at the top of the scene or under `parent`.
    SceneObject& create(std::string name, SceneObject* parent = nullptr);
    // A copy of `original` and its subtree, with copies of its components,
    // under `parent` (null: the top of the scene).
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent);
    // The object and its subtree go at the end of the frame.
    void destroy(SceneObject& object);

    // The first active object with this name, in scene order.
    SceneObject* find(std::string_view name) const;
    // Every active object with this scene tag, in scene order.
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
    // Every live collider, in the order they went live.
    const std::vector<Collider*>& live_colliders() const { return live_colliders_; }
    // The top-level objects.
    std::size_t root_count() const { return root_->child_count(); }
    SceneObject& root(std::size_t index) const { return root_->child(index); }

    // While a scene is being built, components do not go live; when the
    // building ends, each goes live in scene order, as at a scene's load.
    class Building {
    public:
        explicit Building(World& world);
        ~Building();
        Building(const Building&) = delete;
        Building& operator=(const Building&) = delete;

    private:
        World& world_;
    };
    bool is_building() const { return building_depth_ > 0; }

    void tick(float dt);

    // Calls `visit` for each live component in scene order.
    template <class Visit>
    void for_each_live_component(Visit&& visit) const
    {
        visit_live(*root_, nullptr, visit);
    }

private:
    friend class SceneObject;
    friend class Collider;
    friend class Component;

    using FrameWork = SceneObject::FrameWork;

    // With `work`, passes by every subtree that has none of that work to do.
    template <class Visit>
    static void visit_live(SceneObject& object, int FrameWork::*work, Visit& visit)
    {
        if (!object.active_in_hierarchy_ || (work && object.frame_work_.*work == 0))
            return;
        // By index: a callback may add components and objects.
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& component = *object.components_[i];
            if (component.live_)
                visit(component);
        }
        for (std::size_t i = 0; i < object.children_.size(); ++i)
            visit_live(*object.children_[i], work, visit);
    }

    void run_fixed_steps(float dt);
    void destroy_pending();

    Services services_;
    FrameClock clock_;
    Input input_;
    RandomSource random_;
    Device device_;
    SequenceScheduler sequences_;
    TweenFacility tweens_;
    std::unique_ptr<SceneObject> root_;
    std::vector<SceneObject*> destroy_queue_;
    std::vector<Collider*> live_colliders_;
    std::vector<std::function<void()>> between_frames_;
    std::vector<std::function<void()>> after_input_;
    std::vector<std::function<void(float)>> after_updates_;
    Vec2 screen_size_{540.0f, 960.0f};
    float fixed_accumulator_ = 0.0f;
    int building_depth_ = 0;
};

} // namespace pingxi
