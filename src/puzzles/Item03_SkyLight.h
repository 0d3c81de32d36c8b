#pragma once

#include "platform/component.h"
#include "platform/rotation.h"
#include "platform/ui/drag_handler.h"

#include <string>

namespace pingxi {

class Item03_SkyLightText;

// One sky lantern of the skylight puzzle: it rises and shrinks away above the
// middle of the panel; dragged and let go in the slot row it lands in the
// slot under it, anywhere else it goes back to where it was taken.
class Item03_SkyLight : public Copyable<Item03_SkyLight>, public DragHandler {
public:
    static constexpr float slot_row_top = -530.0f;
    static constexpr float vanish_height = 550.0f;
    static constexpr float effect_life = 5.0f;
    static constexpr float effect_y = -200.0f;

    pingxi::Item03_SkyLightText* Item03_SkyLightText = nullptr;
    // The lantern's part label: the part's character and its slot's digit.
    std::string Text;
    // The effect shown where a lantern lands in a slot.
    SceneObject* Destory_VFX = nullptr;

    // The slot (1 to 4) of a release at canvas x, and where its effect
    // stands; slot 0 between the slots.
    struct Landing {
        int slot = 0;
        float effect_x = 0.0f;
    };
    static Landing landing_at(float x);

    void on_begin_drag(const PointerEvent&) override;
    void on_drag(const PointerEvent&) override;
    void on_end_drag(const PointerEvent&) override;

protected:
    void start() override;
    void update() override;

private:
    Vec2 pointer_on_canvas() const;
    void go_back();

    // The slot row, found by name; the parent of the drop effects.
    SceneObject* TapLine = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float speed = 0.0f;
    bool tap = false;
    Vec3 tapPos{0.0f};
    float OffsetX = 0.0f;
    float OffsetY = 0.0f;
};

} // namespace pingxi
