#pragma once

#include "platform/rotation.h"

namespace pingxi {

class SceneObject;
class World;

// Routes the pointer to the user interface once per frame, right after the
// input snapshot. A press over a widget that takes the pointer (an image that
// is a raycast target, a button, an input field, a drag handler) is the
// interface's: it is hidden from the game's input, it gives the focus to the
// input field pressed (any press takes it from the others), and its release over
// the same button clicks it. Moving while held drags the nearest drag handler
// at or above the object pressed; a press that became a drag clicks nothing.
class UiPointer {
public:
    // Routes the world's pointer from now on; the world keeps the router.
    // One per world.
    static UiPointer& install(World& world);

    // The topmost object under a pixel that takes the pointer: canvases with
    // a higher sort order first; within a canvas, the one drawn last.
    SceneObject* widget_at(Vec2 pixel) const;

private:
    explicit UiPointer(World& world) : world_(world) {}

    void route();
    void press(Vec2 position);
    void move(Vec2 position, Vec2 delta);
    void release(Vec2 position);
    void focus(SceneObject* pressed);
    // The object pressed, while it is still in the scene.
    SceneObject* pressed() const;

    World& world_;
    SceneObject* pressed_ = nullptr;
    bool dragging_ = false;
};

} // namespace pingxi
