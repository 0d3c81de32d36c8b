#pragma once

#include "platform/component.h"

#include <type_traits>
#include <unordered_map>

namespace pingxi {

class SceneObject;

// While a subtree is copied: which original object or component each copy
// stands for, so that references inside the subtree point at the copies.
class ReferenceMap {
public:
    void add(const SceneObject* original, SceneObject* copy) { objects_[original] = copy; }
    void add(const Component* original, Component* copy) { components_[original] = copy; }

    // Leaves references to things outside the subtree as they are.
    template <class T>
    void remap(T*& reference) const
    {
        if (!reference)
            return;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (auto found = components_.find(reference); found != components_.end())
                reference = static_cast<T*>(found->second);
        } else {
            if (auto found = objects_.find(reference); found != objects_.end())
                reference = found->second;
        }
    }

private:
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

} // namespace pingxi
