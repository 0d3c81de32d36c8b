#pragma once

#include "platform/component.h"
#include "platform/rotation.h"

#include <string>
#include <vector>

namespace pingxi {

class Landmark;
class SceneObject;
class Transform;

// The player's next step in the story, worked out afresh on every call from
// the progress keys and the landmarks the story has shown, so that it is
// right after any restart: the next open landmark of the area the player is
// in, or, once the main area is done and before the Pingxi area has started,
// the way there. The edge pointer and the objective line both read it.
class Wayfinder : public Component {
public:
    struct Place {
        Landmark* landmark = nullptr;
        std::string name;
    };
    enum class Step {
        listen,     // the guide is talking, or about to show the next place
        open_map,   // the first landmark waits behind the map button
        go_to,      // walk to the place and start its mission
        in_mission, // the place's mission runs
        go_to_area, // on to the Pingxi area
        done,       // every mission is done
    };
    struct Next {
        Step step = Step::listen;
        const Place* place = nullptr; // go_to and in_mission
        Vec3 target{0.0f};            // where the way leads, for go_to, in_mission and go_to_area
        // Metres along the ground to the place, or to where the Pingxi area starts.
        float metres = 0.0f;
    };

    Transform* PlayerTarget = nullptr;
    // Each area's landmarks in the order its story opens them.
    std::vector<Place> MainArea;
    std::vector<Place> PingXi;
    // Switched on once the Pingxi area has started.
    const Component* PingXiController = nullptr;
    // The Pingxi area starts within `pingxi_radius` of this object.
    const SceneObject* PingXiCheck = nullptr;
    float pingxi_radius = 0.0f;

    Next next() const;

private:
    const Place* open_place(const std::vector<Place>& places) const;
    bool area_done(const std::vector<Place>& places) const;
    float metres_to(Vec3 target) const;
};

} // namespace pingxi
