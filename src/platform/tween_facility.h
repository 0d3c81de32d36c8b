#pragma once

#include "platform/rotation.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pingxi {

class SceneObject;

// Outside the class so that g++ accepts `Options options = {}` as a default
// argument of the class's own functions.
enum class TweenEase { standard, out_sine, in_cubic };
enum class TweenSpace { world, local };
struct TweenOptions {
    float delay = 0.0f;
    TweenEase ease = TweenEase::standard;
    TweenSpace space = TweenSpace::world;
};

// Moves, scales and rotates scene objects towards target values over a time.
// The frame loop steps it after the updates of every frame. A new tween of
// the same property of the same object takes over from the running one,
// starting from where the object is then; a rotate-add taking over adds to
// the running turn's end, so that two quick taps turn twice. A tween reads its
// start value when its delay is over. A tween of an object that is hidden
// ends at once at its end value, so that the object's look and the state
// behind it agree; what is set on the hidden object after that stays. An
// object that is destroyed loses its tweens.
class TweenFacility {
public:
    using Ease = TweenEase;
    using Space = TweenSpace;
    using Options = TweenOptions;
    // The Euler axes a rotate-to drives; the others keep their angle.
    enum Axes : std::uint8_t { x = 1, y = 2, z = 4, all = 7 };
    friend constexpr Axes operator|(Axes a, Axes b) { return Axes(std::uint8_t(a) | std::uint8_t(b)); }

    void move_to(SceneObject& object, Vec3 position, float time, Options options = {});
    // Always the local scale: a world scale under a rotated parent is not a scale.
    void scale_to(SceneObject& object, Vec3 scale, float time, Options options = {});
    // Turns to the Euler angles (degrees) of the axes named, the short way round.
    void rotate_to(SceneObject& object, Vec3 degrees, float time, Options options = {}, Axes axes = all);
    // Turns by the Euler angles (degrees) added to the angles it has at its start.
    void rotate_add(SceneObject& object, Vec3 degrees, float time, Options options = {});

    bool is_tweening(const SceneObject& object) const;
    void stop(const SceneObject& object);
    // Ends the object's tweens at their end values; the object calls it when
    // it is hidden.
    void finish(const SceneObject& object);

    // Frame step 5, after the updates.
    void step(float dt);
    // The frame loop calls this for each object it destroys.
    void forget(const SceneObject& object);

private:
    enum class Property { position, scale, rotation };
    enum class Kind { to, add };
    struct Tween {
        SceneObject* object;
        Property property;
        Kind kind;
        Vec3 target;
        float time;
        Options options;
        Axes axes = all;
        float elapsed = 0.0f;
        bool begun = false;
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        // For a rotate-add that took over: the angles it adds to, instead of
        // those it starts from.
        std::optional<Vec3> added_to;
    };
    void add(Tween tween);
    static Vec3 read(const Tween& tween);
    static void write(const Tween& tween, Vec3 value);
    static Vec3 end_value(const Tween& tween);
    static void begin(Tween& tween);
    static void end(Tween& tween);
    // Advances one tween; true when it is over.
    static bool advance(Tween& tween, float dt);

    std::vector<Tween> tweens_;
};

} // namespace pingxi
