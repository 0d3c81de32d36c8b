/*
 * Runs the simulated tracker, the image target, the tracking handler and the focus component
 * together, frame by frame. Putting a target in view or taking it out changes nothing at once;
 * each following frame then reports one status step until the target settles. CamereAutoFocus on
 * the camera also starts device tracking, which adds the extended_tracked and limited steps. The
 * tests read the statuses from a subscriber and the visible effect from the check object and the
 * log.
 */
#include "platform/ar/simulated_tracker.h"

#include "ar/ARCameraTracked.h"
#include "ar/CamereAutoFocus.h"
#include "platform/ar/image_target.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;
using enum TrackingStatus;

// Notes every status the target goes through.
struct Statuses : TargetEventHandler {
    std::vector<TrackingStatus> seen;
    void on_tracking_status_changed(TrackingStatus, TrackingStatus status) override { seen.push_back(status); }
};

struct TrackerScene {
    SceneHarness h;
    SceneObject& camera = h.world().create("AR Camera");
    SimulatedTracker& tracker = camera.add_component<SimulatedTracker>();
    SceneObject& target = h.world().create("Tutorial1");
    ImageTarget& handle = target.add_component<ImageTarget>("tutorial1");
    SceneObject& check = h.world().create("Check");
    Statuses statuses;

    // The flag decides whether the camera gets CamereAutoFocus, and with it device tracking. The
    // status recorder is subscribed before any frame runs, so it also sees the initial no_pose.
    explicit TrackerScene(bool autofocus)
    {
        if (autofocus)
            camera.add_component<CamereAutoFocus>();
        target.add_component<ARCameraTracked>().Check = &check;
        handle.subscribe(statuses);
    }
};

struct TrackerRun {
    const char* name;
    bool autofocus; // which starts the tracking of the device's position
    std::vector<TrackingStatus> into_view;
    std::vector<TrackingStatus> out_of_view;
    std::vector<std::string> log;
};

// GoogleTest finds this function by its name and prints the run's name instead of the raw bytes of
// the struct.
void PrintTo(const TrackerRun& run, std::ostream* out) { *out << run.name; }

class SimulatedRun : public ::testing::TestWithParam<TrackerRun> {};

TEST_P(SimulatedRun, ReportsOneChangePerFrameAsACameraTrackerWould)
{
    const TrackerRun& run = GetParam();
    TrackerScene s(run.autofocus);
    s.h.frame();
    // An ASSERT, because the later comparisons mean nothing unless the run starts from a single
    // no_pose report.
    ASSERT_EQ(s.statuses.seen, std::vector<TrackingStatus>{no_pose});
    EXPECT_FALSE(s.check.active_self());

    s.statuses.seen.clear();
    EXPECT_TRUE(s.tracker.put_in_view("tutorial1"));
    s.h.frame();
    EXPECT_TRUE(s.check.active_self()) << "found at the first frame in view";
    // With the frame above this makes six, more than the three steps of the longest run, so a
    // surplus or repeated report would show up in the comparison.
    s.h.frames(5);
    EXPECT_EQ(s.statuses.seen, run.into_view);

    s.statuses.seen.clear();
    s.tracker.take_out_of_view("tutorial1");
    s.h.frames(5);
    EXPECT_EQ(s.statuses.seen, run.out_of_view);
    EXPECT_FALSE(s.check.active_self());
    // The log is not cleared on the way, so it covers the whole run, and the initial no_pose must
    // have added nothing. With device tracking the target goes from extended_tracked through
    // limited to no_pose; it is never reported as tracked to no_pose, hence no lost line.
    EXPECT_EQ(s.h.log().lines(), run.log);
}

INSTANTIATE_TEST_SUITE_P(
    Tracker, SimulatedRun,
    ::testing::Values(
        TrackerRun{"with_device_tracking", true, {detected, tracked, extended_tracked}, {limited, no_pose},
            {"Trackable tutorial1 found", "Trackable tutorial1 found", "Trackable tutorial1 found"}},
        TrackerRun{"without_device_tracking", false, {detected, tracked}, {no_pose},
            {"Trackable tutorial1 found", "Trackable tutorial1 found", "Trackable tutorial1 lost"}}),
    [](const ::testing::TestParamInfo<TrackerRun>& info) { return std::string(info.param.name); });

TEST(SimulatedTracker, LeavingViewBeforeTrackingHidesWithoutALogLine)
{
    TrackerScene s(false);
    s.h.frame();
    s.tracker.put_in_view("tutorial1");
    s.h.frame();
    // After one frame the target is at detected. It drops straight to no_pose from there, a change
    // that hides the check but logs nothing.
    s.tracker.take_out_of_view("tutorial1");
    s.h.frames(3);
    EXPECT_EQ(s.statuses.seen, (std::vector<TrackingStatus>{no_pose, detected, no_pose}));
    EXPECT_EQ(s.h.log().lines(), std::vector<std::string>{"Trackable tutorial1 found"});
}

TEST(SimulatedTracker, AnUnknownTargetNameIsRefusedAndChangesNothing)
{
    TrackerScene s(false);
    s.h.frame();
    // The scene object is "Tutorial1" while the target was made with "tutorial1"; the lookup is by
    // the latter and respects case.
    EXPECT_FALSE(s.tracker.put_in_view("Tutorial1")) << "names are the database's, not the objects'";
    s.h.frames(3);
    EXPECT_EQ(s.statuses.seen, std::vector<TrackingStatus>{no_pose});
}

TEST(CamereAutoFocus, OnStartFocusesContinuouslyAndTracksTheDevice)
{
    TrackerScene s(true);
    EXPECT_EQ(s.tracker.focus_mode(), FocusMode::fixed);
    s.h.frame();
    EXPECT_EQ(s.tracker.focus_mode(), FocusMode::continuous_auto);
    EXPECT_TRUE(s.tracker.device_tracking_running());
}

TEST(CamereAutoFocus, AfterAPauseAndResumeTheFocusIsContinuousAgain)
{
    TrackerScene s(true);
    s.h.frame();
    s.tracker.set_paused(true);
    s.h.frame();
    EXPECT_EQ(s.tracker.focus_mode(), FocusMode::fixed) << "a pause releases the camera";
    s.tracker.set_paused(false);
    s.h.frame();
    EXPECT_EQ(s.tracker.focus_mode(), FocusMode::continuous_auto);
}

TEST(CamereAutoFocus, OnceDestroyedItIsNotCalledAgain)
{
    SceneHarness h;
    // The tracker sits on an object of its own, so it outlives the camera that is destroyed below.
    auto& tracker = h.world().create("Tracker").add_component<SimulatedTracker>();
    auto& camera = h.world().create("AR Camera");
    camera.add_component<CamereAutoFocus>();
    h.frame();
    h.world().destroy(camera);
    h.frame();
    tracker.set_paused(true);
    tracker.set_paused(false);
    h.frames(2);
    // The pause puts the focus back to fixed. A resume callback still reaching the destroyed
    // component would have made it continuous_auto again.
    EXPECT_EQ(tracker.focus_mode(), FocusMode::fixed);
}

TEST(CamereAutoFocus, WithoutATrackerItSaysSo)
{
    SceneHarness h;
    h.world().create("AR Camera").add_component<CamereAutoFocus>();
    h.frame();
    EXPECT_TRUE(h.log().contains("CamereAutoFocus: no AR tracker"));
}

} // namespace
} // namespace pingxi
