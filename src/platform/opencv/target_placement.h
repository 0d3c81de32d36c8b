#pragma once

#include "platform/opencv/target_matcher.h"
#include "platform/opencv/target_watch.h"

#include <span>

namespace pingxi {

class ImageTarget;
class SceneObject;

// A printed target's width in scene units: its AR content is made to that measure.
inline constexpr float printed_target_width = 6.0f;

// What every camera tracker does with what its camera saw: each of
// `targets` that has a printed picture and counts as in view is placed,
// relative to `eye` (the AR camera's object, with its Camera), where
// `picture`, shown whole on a screen of `screen` pixels, shows it.
void place_seen_targets(std::span<ImageTarget* const> targets, const TargetMatcher& matcher, const TargetWatch& watch, const Sprite& picture,
    const SceneObject& eye, Vec2 screen);

// Whether the target of that name has a printed picture and counts as in view.
bool seen_now(const ImageTarget& target, const TargetMatcher& matcher, const TargetWatch& watch);

} // namespace pingxi
