/*
 * Owns the tree of scene objects under one root and runs each frame over it. tick() fixes the
 * order in which answers, input, components, tweens, sequences and saving take their turn. New
 * objects are adopted into the tree at once, while destroy() only queues an object, which stays in
 * the tree until destroy_pending() runs near the end of a tick. building_depth_ counts the
 * building scopes that are open, so that components can be woken together when the outermost one
 * closes.
 */
#include "platform/world.h"

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pref_store.h"
#include "platform/reference_map.h"
#include "platform/remote_tables.h"

#include <algorithm>

namespace pingxi {

World::World(Services services)
    : services_(services), sequences_(clock_, services.log),
      root_(std::make_unique<SceneObject>(*this, std::string()))
{
    root_->refresh_hierarchy();
    destroy_queue_.reserve(16);
}

World::~World()
{
    // Sequences refer to their components: end them first.
    for (std::size_t i = 0; i < root_->child_count(); ++i) {
        std::vector<Component*> all;
        root_->child(i).get_components_in_children(all, true);
        for (Component* component : all)
            sequences_.stop_all(*component);
    }
}

SceneObject& World::create(std::string name, SceneObject* parent)
{
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    // Taken before the move gives the object to its parent; the object itself stays where it is on
    // the heap.
    SceneObject& created = *object;
    (parent ? *parent : *root_).adopt(std::move(object));
    created.refresh_hierarchy();
    return created;
}

namespace {

// Copies one object without its children or components, which instantiate() adds, and records the
// pair so that references to the original can be redirected.
std::unique_ptr<SceneObject> copy_tree(World& world, const SceneObject& original, ReferenceMap& map)
{
    auto copy = std::make_unique<SceneObject>(world, original.name());
    copy->set_tag(original.tag());
    copy->set_active(original.active_self());
    copy->transform().local_position = original.transform().local_position;
    copy->transform().local_rotation = original.transform().local_rotation;
    copy->transform().local_scale = original.transform().local_scale;
    map.add(&original, copy.get());
    return copy;
}

} // namespace

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent)
{
    ReferenceMap map;
    std::vector<std::pair<const Component*, Component*>> copies;
    // Build the copy detached, then fill components, so that nothing goes
    // live before every reference points at the copies.
    struct Pending {
        const SceneObject* original;
        SceneObject* copy;
    };
    std::vector<Pending> pending;
    auto top = copy_tree(*this, original, map);
    pending.push_back({&original, top.get()});
    // The list grows while it is walked, so the loop uses an index. `from` and `to` refer to the
    // objects, not to list entries, and survive a reallocation.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const SceneObject& from = *pending[i].original;
        SceneObject& to = *pending[i].copy;
        for (std::size_t c = 0; c < from.child_count(); ++c) {
            auto child = copy_tree(*this, from.child(c), map);
            pending.push_back({&from.child(c), child.get()});
            to.adopt(std::move(child));
        }
    }
    ++building_depth_;
    for (const auto& [from, to] : pending)
        for (std::size_t c = 0; c < from->component_count(); ++c) {
            const Component& component = from->component(c);
            if (auto cloned = component.clone()) {
                Component* added = cloned.get();
                to->attach(std::move(cloned));
                map.add(&component, added);
                copies.emplace_back(&component, added);
            }
        }
    // A separate pass, because a component may refer to one cloned after it; the map is complete
    // only now.
    for (const auto& [from, to] : copies)
        to->remap_references(map);
    SceneObject& placed = *top;
    (parent ? *parent : *root_).adopt(std::move(top));
    --building_depth_;
    placed.refresh_hierarchy();
    return placed;
}

void World::destroy(SceneObject& object)
{
    // A repeated request is ignored, which keeps an object from being queued twice. The root
    // cannot be destroyed.
    if (object.destroy_pending_ || &object == root_.get())
        return;
    object.destroy_pending_ = true;
    destroy_queue_.push_back(&object);
}

SceneObject* World::find(std::string_view name) const
{
    SceneObject* found = nullptr;
    // Depth first in child order, so a match inside the first child wins over the second child
    // itself. An inactive object hides everything below it. The lambda receives itself as `self`
    // in order to recurse.
    auto search = [&](auto& self, SceneObject& object) -> void {
        for (std::size_t i = 0; i < object.child_count() && !found; ++i) {
            SceneObject& child = object.child(i);
            if (!child.active_in_hierarchy())
                continue;
            if (child.name() == name) {
                found = &child;
                return;
            }
            self(self, child);
        }
    };
    search(search, *root_);
    return found;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const
{
    std::vector<SceneObject*> found;
    auto search = [&](auto& self, SceneObject& object) -> void {
        for (std::size_t i = 0; i < object.child_count(); ++i) {
            SceneObject& child = object.child(i);
            if (!child.active_in_hierarchy())
                continue;
            // A match does not end the descent: tagged objects below it are found too.
            if (child.tag() == tag)
                found.push_back(&child);
            self(self, child);
        }
    };
    search(search, *root_);
    return found;
}

World::Building::Building(World& world) : world_(world) { ++world_.building_depth_; }

World::Building::~Building()
{
    // With two nested scopes the inner one takes the depth from 2 to 1 and returns; the outer one
    // reaches 0 and wakes the tree.
    if (--world_.building_depth_ > 0)
        return;
    auto wake = [](auto& self, SceneObject& object) -> void {
        for (std::size_t i = 0; i < object.components_.size(); ++i)
            object.components_[i]->refresh_live();
        for (std::size_t i = 0; i < object.children_.size(); ++i)
            self(self, *object.children_[i]);
    };
    wake(wake, *world_.root_);
}

// The order is what callers rely on: answers delivered here are seen by the same frame's updates,
// and sequences resume after those updates and the tweens. Saving comes last, so that it follows
// changes made anywhere in the frame, on_destroy() included.
void World::tick(float dt)
{
    clock_.advance(dt);

    services_.tables.deliver();
    for (auto& work : between_frames_)
        work();

    input_.begin_frame();
    for (auto& work : after_input_)
        work();

    auto start = [](Component& component) {
        if (!component.started_) {
            component.set_started();
            component.start();
        }
    };
    visit_live(*root_, &FrameWork::awaiting_start, start);

    run_fixed_steps(dt);

    // A component that appeared after the start pass has not started yet, so it is passed over
    // until a later frame has called its start().
    auto update = [](Component& component) {
        if (component.started_ && component.updating_)
            component.update();
    };
    visit_live(*root_, &FrameWork::updating, update);
    tweens_.step(dt);
    for (auto& work : after_updates_)
        work(dt);

    sequences_.resume_due();

    sequences_.resume_end_of_frame();
    destroy_pending();
    services_.prefs.commit();
}

void World::run_fixed_steps(float dt)
{
    // Time left over is carried to the next frame. If the step were 0.25, two frames of 0.375
    // would run one step, leaving 0.125, and then two, leaving 0.
    fixed_accumulator_ += dt;
    while (fixed_accumulator_ >= fixed_step) {
        fixed_accumulator_ -= fixed_step;
        auto fixed_update = [](Component& component) {
            if (component.started_ && component.fixed_updating_)
                component.fixed_update();
        };
        visit_live(*root_, &FrameWork::fixed_updating, fixed_update);
        Physics::step_triggers(*this);
    }
}

void World::destroy_pending()
{
    if (destroy_queue_.empty())
        return;
    std::vector<SceneObject*> queue;
    // Swapped out so that a destroy() made while this batch runs goes into the emptied member and
    // does not disturb the loops below.
    queue.swap(destroy_queue_);
    // An object whose ancestor also goes is taken with it.
    std::vector<SceneObject*> tops;
    // If P and its child C are both queued, only P is kept, so C is not removed a second time
    // through a parent that is already gone.
    for (SceneObject* object : queue) {
        bool ancestor_goes = false;
        for (SceneObject* up = object->parent_; up && !ancestor_goes; up = up->parent_)
            ancestor_goes = up->destroy_pending_;
        if (!ancestor_goes)
            tops.push_back(object);
    }
    for (SceneObject* top : tops) {
        std::vector<Component*> all;
        top->get_components_in_children(all, true);
        for (Component* component : all)
            sequences_.stop_all(*component);
        // Sequences are stopped and tweens forgotten before on_destroy() runs, so neither keeps
        // working on an object that is going away.
        auto mark = [this](auto& self, SceneObject& object) -> void {
            object.destroyed_ = true;
            tweens_.forget(object);
            for (std::size_t i = 0; i < object.children_.size(); ++i)
                self(self, *object.children_[i]);
        };
        mark(mark, *top);
        top->refresh_hierarchy();
        for (Component* component : all)
            component->on_destroy();
    }
    // Removal waits until on_destroy() has run for the whole batch, so those handlers can still
    // reach the batch's other objects.
    for (SceneObject* top : tops)
        top->parent_->take_child(*top);
}

} // namespace pingxi
