/*
 * Runs the tracker over a source's pictures until a read fails, passes its sightings through the
 * watch and prints a line when a target's status changes. The watch, the statuses and the matcher
 * share one target index.
 */
#include "platform/opencv/target_scan.h"

#include "platform/ar/tracking_status.h"
#include "platform/opencv/frame_source.h"
#include "platform/opencv/target_matcher.h"
#include "platform/opencv/target_tracker.h"
#include "platform/opencv/target_watch.h"

#include <vector>

namespace pingxi {

namespace {

const char* change_word(TrackingStatus status)
{
    switch (status) {
    case TrackingStatus::detected:
        return "found (detected)";
    case TrackingStatus::tracked:
        return "found (tracked)";
    case TrackingStatus::extended_tracked:
        return "found (extended tracked)";
    case TrackingStatus::limited:
        return "lost (limited)";
    case TrackingStatus::no_pose:
        break;
    }
    return "lost";
}

} // namespace

long scan_targets(FrameSource& frames, std::shared_ptr<const TargetMatcher> matcher, std::FILE* out)
{
    TargetTracker tracker(matcher);
    TargetWatch watch(matcher->size());
    std::vector<TrackingStatus> statuses(matcher->size(), TrackingStatus::no_pose);
    Sprite picture;
    long count = 0;
    while (frames.read(picture)) {
        ++count;
        // The watch forgives two misses: a target last seen in picture 10 still counts as in view
        // in 11 and 12, but not in 13.
        watch.saw(tracker.look(picture));
        for (std::size_t target = 0; target < matcher->size(); ++target) {
            const TrackingStatus next = next_status(statuses[target], watch.in_view(target), false);
            if (next == statuses[target])
                continue;
            statuses[target] = next;
            std::fprintf(out, "frame %ld: %s %s\n", count, matcher->name(target).c_str(), change_word(next));
            // Flushed line by line, so that the author sees a change while the camera is still
            // running, even through a pipe.
            std::fflush(out);
        }
    }
    return count;
}

} // namespace pingxi
