#include "app/scenes/KeepAnchors.h"

#include "platform/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace pingxi {

void KeepAnchors::update()
{
    walk(object(), Pass::keep);
    // Widgets gone since: their addresses may come back for new ones.
    std::erase_if(kept_, [this](const auto& entry) { return entry.second.seen != pass_; });
}

void KeepAnchors::walk(SceneObject& object, Pass pass)
{
    if (&object == &this->object())
        ++pass_;
    const auto* parent = object.get_component<UiRect>();
    const Vec2 parent_size = parent ? parent->size() : Vec2{0.0f};
    // Parents first: a child's place depends on its parent's size.
    for (std::size_t i = 0; i < object.child_count(); ++i) {
        SceneObject& child = object.child(i);
        if (auto* rect = child.get_component<UiRect>()) {
            auto [slot, added] = kept_.try_emplace(rect);
            if (!added && pass == Pass::keep && slot->second.parent_size != parent_size)
                rect->set_anchored_position(slot->second.anchored);
            slot->second = {rect->anchored_position(), parent_size, pass_};
        }
        walk(child, pass);
    }
}

} // namespace pingxi
