#pragma once

#include "platform/opencv/target_matcher.h"

#include <memory>
#include <vector>

namespace pingxi {

// Targets followed from picture to picture: a target the matcher has found
// is followed by the flow of its agreeing features into the next picture,
// its homography fitted again to them, so that a blur or a quick turn of the
// hand keeps it, and a picture costs less while it is followed. A target is
// searched for again only once it is lost; the targets not followed are
// searched for in every picture while none is followed, and in every few
// while some are.
class TargetTracker {
public:
    // Pictures between searches for the other targets while some are followed.
    static constexpr int search_every = 4;

    explicit TargetTracker(std::shared_ptr<const TargetMatcher> matcher);
    ~TargetTracker();
    TargetTracker(const TargetTracker&) = delete;
    TargetTracker& operator=(const TargetTracker&) = delete;

    // Every target in the newest picture, at most one sighting each.
    std::vector<Sighting> look(const Sprite& picture);
    // Whether the last look searched the picture, not only followed.
    bool searched() const { return searched_; }
    // Nothing followed any more: the next picture is not the last one's next.
    void forget();

private:
    struct Flow;
    std::shared_ptr<const TargetMatcher> matcher_;
    std::unique_ptr<Flow> flow_;
    bool searched_ = false;
};

} // namespace pingxi
