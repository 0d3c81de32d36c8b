#pragma once

namespace pingxi {

class Button;
class SceneObject;
class SimulatedTracker;
class World;
struct SceneContext;

// The cafe's sign in the investigation view: its image target, the sign
// board with the four letters to turn, and the controls of the cafe mission.
// `leave` is the view's way back to the map, which the solved sign offers.
void add_cafe_sign(World& world, const SceneContext& context, SceneObject& root, SceneObject& canvas, SimulatedTracker* tracker,
    SceneObject& camera, Button& leave);

} // namespace pingxi
