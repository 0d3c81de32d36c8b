#pragma once

#include <cstdio>
#include <memory>

namespace pingxi {

class FrameSource;
class TargetMatcher;

// The tracker (searching, then following) alone over every picture of a camera or a file, for an author
// checking printed targets: one line to `out` per status change of a target,
// "frame N: NAME found (detected)", "... found (tracked)" or "... lost",
// as the AR view's targets would go without the device's own tracking.
// Returns the number of pictures looked at; a camera runs until it stops.
long scan_targets(FrameSource& frames, std::shared_ptr<const TargetMatcher> matcher, std::FILE* out);

} // namespace pingxi
