#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

namespace pingxi {

// The rectangle of a user-interface object, laid out inside its parent's
// rectangle. The anchors are fractions of the parent's rectangle; the size is
// the anchors' span plus `size_delta`; the anchored position is where the
// pivot lies from the anchors' reference point (the anchors lerped by the
// pivot). The object's local position and the anchored position are two views
// of one place: setting either moves the other.
class UiRect : public Copyable<UiRect> {
public:
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 size_delta{100.0f};

    Vec3 anchored_position() const;
    void set_anchored_position(Vec3 position);

    // Width and height in canvas units.
    Vec2 size() const;
    // The rectangle's lower-left corner and size in the parent's local space
    // (the parent's pivot at the origin).
    struct Area {
        Vec2 min{0.0f};
        Vec2 size{0.0f};
    };
    Area local_area() const;
    // The area in screen pixels, through the canvas and its scaler; what the
    // pointer routing tests and the renderer draws.
    Area screen_area() const;
    // Screen pixels per canvas unit, through the canvas's scaler: how the
    // pointer's pixels turn into this rectangle's units. 1 off a canvas.
    float pixels_per_unit() const;
    // Edges included; an area under a pixel wide or high contains nothing.
    bool contains_screen_point(Vec2 pixel) const;
};

} // namespace pingxi
