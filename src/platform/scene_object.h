#pragma once

#include "platform/component.h"
#include "platform/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pingxi {

class World;

// An object of the loaded scene: a name, a scene tag, an active flag, a
// transform, components and children. The world owns every object; others
// hold plain pointers, valid until the object is destroyed at a frame's end.
class SceneObject {
public:
    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }

    // "Show" and "hide".
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Null for an object at the top of the scene.
    SceneObject* parent() const;
    std::size_t child_count() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_[index]; }
    // A child by name, or by a path of names separated by '/'.
    SceneObject* find_child(std::string_view path) const;
    // Moves this object under another (null: the top of the scene), keeping
    // its world position, rotation and scale.
    void set_parent(SceneObject* parent);

    template <class T, class... Args>
    T& add_component(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component));
        return added;
    }

    template <class T>
    T* get_component() const
    {
        for (const auto& component : components_)
            if (auto* found = component_cast<T>(*component))
                return found;
        return nullptr;
    }

    // This object's or a descendant's, depth first; inactive ones only when asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const
    {
        if (!include_inactive && !active_in_hierarchy_)
            return nullptr;
        if (auto* found = get_component<T>())
            return found;
        for (const auto& child : children_)
            if (auto* found = child->template get_component_in_children<T>(include_inactive))
                return found;
        return nullptr;
    }

    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive) const
    {
        if (!include_inactive && !active_in_hierarchy_)
            return;
        for (const auto& component : components_)
            if (auto* found = component_cast<T>(*component))
                out.push_back(found);
        for (const auto& child : children_)
            child->get_components_in_children(out, include_inactive);
    }

    std::size_t component_count() const { return components_.size(); }
    Component& component(std::size_t index) const { return *components_[index]; }

    bool is_destroy_pending() const { return destroy_pending_; }

private:
    friend class World;
    friend class Component;

    // How many components of this object and its descendants each walk of
    // the frame loop has to reach; a walk passes by a subtree that has none.
    struct FrameWork {
        int awaiting_start = 0;
        int updating = 0;
        int fixed_updating = 0;
    };

    void attach(std::unique_ptr<Component> component);
    void refresh_hierarchy();
    std::unique_ptr<SceneObject> take_child(SceneObject& child);
    void adopt(std::unique_ptr<SceneObject> child);
    // Counts `delta` more of `kind` here and in every ancestor.
    void add_frame_work(int FrameWork::*kind, int delta);
    void add_frame_work(const FrameWork& work, int sign);

    World& world_;
    std::string name_;
    std::string tag_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_pending_ = false;
    bool destroyed_ = false;
    Transform transform_;
    FrameWork frame_work_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace pingxi
