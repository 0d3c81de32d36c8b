#pragma once

#include "platform/rotation.h"

#include <cstdint>
#include <vector>

namespace pingxi {

class SceneObject;

// Moves, scales and rotates scene objects towards target values over a time.
// The frame loop steps it after the updates of every frame. A new tween of
// the same property of the same object takes over from the running one,
// starting from where the object is then. An object that is destroyed simply
// loses its tweens.
class TweenFacility {
public:
    enum class Ease { standard, out_sine, in_cubic };
    enum class Space { world, local };
    // The Euler axes a rotate-to drives; the others keep their angle.
    enum Axes : std::uint8_t { x = 1, y = 2, z = 4, all = 7 };

    struct Options {
        float delay = 0.0f;
        Ease ease = Ease::standard;
        Space space = Space::world;
    };

    void move_to(SceneObject& object, Vec3 position, float time, Options options = {});
    void scale_to(SceneObject& object, Vec3 scale, float time, Options options = {});
    // Turns to the Euler angles (degrees) of the axes named, the short way round.
    void rotate_to(SceneObject& object, Vec3 degrees, float time, Options options = {}, Axes axes = all);
    // Turns by the Euler angles (degrees) added to the angles it has at its start.
    void rotate_add(SceneObject& object, Vec3 degrees, float time, Options options = {});

    bool is_tweening(const SceneObject& object) const;
    void stop(const SceneObject& object);

    // Frame step 5, after the updates.
    void step(float dt);
    // The frame loop calls this for each object it destroys.
    void forget(const SceneObject& object);

private:
    enum class Property { position, scale, rotation };
    enum class Kind { to, add };
    struct Tween;
    void add(Tween tween);

    std::vector<Tween> tweens_;
};

} // namespace pingxi
