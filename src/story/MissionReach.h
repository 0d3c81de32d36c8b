#pragma once

#include <glm/vec3.hpp>

#include <cmath>

namespace pingxi {

// A mission's start button is in reach while the player stands less than this
// far from its landmark's marker, measured along the ground: the markers float
// above the ground, so a player standing under a label is in reach.
inline constexpr float mission_reach = 12.0f;

inline float ground_distance(glm::vec3 marker, glm::vec3 player)
{
    const float dx = marker.x - player.x;
    const float dz = marker.z - player.z;
    return std::sqrt(dx * dx + dz * dz);
}

inline bool within_mission_reach(glm::vec3 marker, glm::vec3 player)
{
    const float dx = marker.x - player.x;
    const float dz = marker.z - player.z;
    return dx * dx + dz * dz < mission_reach * mission_reach;
}

} // namespace pingxi
