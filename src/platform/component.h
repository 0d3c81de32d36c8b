#pragma once

#include "platform/scripted_sequence.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pingxi {

class Collider;
class ReferenceMap;
class SceneObject;
class World;

// A behaviour on a scene object. The frame loop drives its life:
// construction, on_enable when it goes live (its object active in the
// hierarchy and the component switched on), start before its first update,
// update and fixed_update while live, on_disable when it stops being live,
// on_destroy when its object goes.
class Component {
public:
    Component() = default;
    // A copy takes the settings, not the life: it starts again as new.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    // Switched on, on an object active in the hierarchy.
    bool is_live() const { return live_; }
    // Whether the frame loop calls update() while it is live.
    bool is_updating() const { return updating_; }

    // Starts a sequence by reference; it belongs to this component.
    void start_sequence(std::string name, ScriptedSequence sequence);
    // Starts the sequence registered under `name`; a name with nothing
    // behind it starts nothing and says so in the log.
    bool start_sequence(std::string_view name);
    bool has_sequence(std::string_view name) const;
    void stop_sequence(std::string_view name);
    void stop_all_sequences();
    bool is_sequence_running(std::string_view name) const;

    // Copying for instantiate. Components that can be copied derive from
    // Copyable<T>; others give none, and the copy goes without them.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    // Points references into the copied subtree at the copies.
    virtual void remap_references(const ReferenceMap&) {}

    // Called every physics step for each collider overlapping a trigger
    // volume of this object (or the volume this object's collider overlaps).
    virtual void on_trigger_stay(Collider&) {}

protected:
    virtual void on_enable() {}
    virtual void start() {}
    // Without one of its own, the first call leaves the component out of
    // the frame's updates from then on.
    virtual void update();
    virtual void fixed_update();
    virtual void on_disable() {}
    virtual void on_destroy() {}
    void register_sequence(std::string name, std::function<ScriptedSequence()> factory);
    // Whether update() is called each frame while live (on at first): a
    // component with nothing to do for a while switches it off until then.
    void set_updating(bool updating);

private:
    friend class SceneObject;
    friend class World;

    void refresh_live();
    void set_started();
    // Adds (1) or takes away (-1) this component's share of its object's frame work.
    void count_frame_work(int sign);

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool started_ = false;
    bool updating_ = true;
    bool fixed_updating_ = true;
    std::vector<std::pair<std::string, std::function<ScriptedSequence()>>> sequences_;
};

// The component as a T, or null when it is none: found by its class's id. A
// class once weighed against T is remembered as being a T or not, so that a
// lookup costs a comparison or two and not a dynamic_cast each time.
template <class T, class C>
    requires std::is_same_v<std::remove_const_t<C>, Component>
T* component_cast(C& component)
{
    // An interface beside Component is reached across, as only dynamic_cast can.
    if constexpr (!std::is_base_of_v<Component, std::remove_const_t<T>>) {
        return dynamic_cast<T*>(&component);
    } else {
        // The class's id is its type_info, two loads away through the vtable.
        const std::type_info* type = &typeid(component);
        if (type == &typeid(std::remove_const_t<T>))
            return static_cast<T*>(&component);
        // One list for each T; everything runs on the frame loop's thread.
        static std::vector<std::pair<const std::type_info*, bool>> weighed;
        for (const auto& [seen, is] : weighed)
            if (seen == type)
                return is ? static_cast<T*>(&component) : nullptr;
        T* cast = dynamic_cast<T*>(&component);
        weighed.emplace_back(type, cast);
        return cast;
    }
}

// Gives a component its copy for instantiate from its copy constructor.
template <class Derived, class Base = Component>
class Copyable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace pingxi
