/*
 * Keeps a tree of objects in which each owns its children and components. An object is active in
 * the hierarchy only if its own flag and those of its ancestors are on; refresh_hierarchy works
 * this out from the top down. The frame_work_ counts go the other way: each object holds the
 * totals of its whole subtree, so take_child and adopt must adjust them up the chain whenever a
 * branch moves.
 */
#include "platform/scene_object.h"

#include "platform/world.h"

#include <algorithm>

namespace pingxi {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::parent() const
{
    // The world's hidden root is nobody's parent as far as the scene goes.
    return parent_ && parent_->parent_ ? parent_ : nullptr;
}

void SceneObject::set_active(bool active)
{
    if (active_self_ == active)
        return;
    active_self_ = active;
    refresh_hierarchy();
}

void SceneObject::refresh_hierarchy()
{
    // Reads the parent's stored result, so a parent has to be refreshed before its children.
    bool now_active = active_self_ && !destroyed_ && (!parent_ || parent_->active_in_hierarchy_);
    bool was_active = active_in_hierarchy_;
    active_in_hierarchy_ = now_active;
    // By index throughout: on_enable and on_disable may change the scene.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (was_active && !now_active)
            world_.sequences().stop_all(component);
        component.refresh_live();
    }
    // Children depend on this object only through this result, so they need no visit when it stays
    // the same, as when an object is switched on under a hidden parent.
    if (was_active == now_active)
        return;
    if (was_active)
        world_.tweens().finish(*this);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->refresh_hierarchy();
}

void SceneObject::attach(std::unique_ptr<Component> component)
{
    component->object_ = this;
    components_.push_back(std::move(component));
    // The argument is empty after the move, so the component is reached through the list, with its
    // owner already set.
    components_.back()->refresh_live();
}

// For "a/b" the head is "a" and the search goes on in that child with "b". Only the first child of
// a given name is tried, even if a later one has the rest of the path.
SceneObject* SceneObject::find_child(std::string_view path) const
{
    std::string_view head = path.substr(0, path.find('/'));
    for (const auto& child : children_)
        if (child->name_ == head) {
            if (head.size() == path.size())
                return child.get();
            return child->find_child(path.substr(head.size() + 1));
        }
    return nullptr;
}

std::unique_ptr<SceneObject> SceneObject::take_child(SceneObject& child)
{
    auto found = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (found == children_.end())
        return nullptr;
    auto taken = std::move(*found);
    children_.erase(found);
    // The branch keeps its own counts, so that adopt can add the same amounts to its new
    // ancestors.
    add_frame_work(taken->frame_work_, -1);
    taken->parent_ = nullptr;
    taken->transform_.parent_ = nullptr;
    return taken;
}

void SceneObject::adopt(std::unique_ptr<SceneObject> child)
{
    child->parent_ = this;
    // Only the hidden root has no parent in the tree; objects directly under it get no parent
    // transform, so their local values are world values.
    child->transform_.parent_ = parent_ ? &transform_ : nullptr;
    add_frame_work(child->frame_work_, 1);
    children_.push_back(std::move(child));
}

void SceneObject::add_frame_work(int FrameWork::*kind, int delta)
{
    if (delta == 0)
        return;
    for (SceneObject* object = this; object; object = object->parent_)
        object->frame_work_.*kind += delta;
}

void SceneObject::add_frame_work(const FrameWork& work, int sign)
{
    // A copy: `work` may be one of the counts that change.
    const FrameWork moved = work;
    add_frame_work(&FrameWork::awaiting_start, sign * moved.awaiting_start);
    add_frame_work(&FrameWork::updating, sign * moved.updating);
    add_frame_work(&FrameWork::fixed_updating, sign * moved.fixed_updating);
}

void SceneObject::set_parent(SceneObject* parent)
{
    SceneObject& new_parent = parent ? *parent : *world_.root_;
    // The hidden root and detached objects have no parent and cannot be moved this way.
    if (&new_parent == parent_ || !parent_)
        return;
    for (const SceneObject* up = &new_parent; up; up = up->parent_)
        if (up == this)
            return; // would make a cycle
    // Read before the move, since afterwards they would be worked out through the new parent.
    Vec3 position = transform_.position();
    Quat rotation = transform_.rotation();
    Vec3 scale = transform_.lossy_scale();
    auto self = parent_->take_child(*this);
    new_parent.adopt(std::move(self));
    transform_.set_position(position);
    transform_.set_rotation(rotation);
    Vec3 parent_scale = transform_.parent_ ? transform_.parent_->lossy_scale() : Vec3(1.0f);
    // Keeps the size in the world: a scale of 2 under a parent of scale 4 becomes 0.5.
    transform_.local_scale = scale / parent_scale;
    // Last, so that components going live under the new parent find the final transform.
    refresh_hierarchy();
}

} // namespace pingxi
