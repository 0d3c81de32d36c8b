/*
 * Checks how the player's place on the map is worked out: the projection between geographic
 * positions and map units, walking steered by direction, and the reading and replaying of GPX
 * tracks. Both the walk and the replay are advanced by update(), which takes the seconds passed
 * and returns the current position, so their state builds up from call to call. Tests that measure
 * distance turn those positions back into metres with the projection.
 */
#include "platform/gpx/gpx_replay.h"
#include "platform/gpx/gpx_track.h"
#include "platform/location/keyboard_walk.h"
#include "platform/location/map_projection.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace pingxi {
namespace {

TEST(MapProjection, PlacesRoundTripAndAMetreIsAUnit)
{
    const MapProjection projection;
    EXPECT_EQ(projection.to_map(MapProjection::pingxi_origin), Vec3(0.0f));
    const GeoPosition places[] = {{25.0240, 121.7236}, {25.0414, 121.7752}, {25.0253, 121.7383}, {24.99, 121.70}};
    for (const GeoPosition& place : places) {
        const GeoPosition back = projection.to_geo(projection.to_map(place));
        // A ten-millionth of a degree is about 11 mm on the ground, so the way there and back may
        // lose no more than that.
        EXPECT_NEAR(back.latitude, place.latitude, 1e-7);
        EXPECT_NEAR(back.longitude, place.longitude, 1e-7);
    }
    // A thousandth of a degree north is about 111 m; east, that times cos(25 degrees).
    const Vec3 north = projection.to_map({25.0263, 121.7383});
    const Vec3 east = projection.to_map({25.0253, 121.7393});
    // One degree along a meridian is about 111,195 m on a sphere of radius 6371 km, hence 111.195
    // for a thousandth. Eastwards, 111.195 times cos(25.0253 degrees) gives 100.756.
    EXPECT_NEAR(north.z, 111.195f, 0.01f);
    EXPECT_NEAR(north.x, 0.0f, 1e-3f);
    EXPECT_NEAR(east.x, 100.756f, 0.01f);
    EXPECT_GT(east.x, 0.0f); // east is +x, north +z
}

TEST(KeyboardWalk, WalksOrRunsTheWayHeldAtTheSameSpeedDiagonally)
{
    const MapProjection projection;
    struct Case {
        Vec2 direction;
        bool running;
        Vec3 after_ten_seconds;
    };
    // Holding two directions must not add up their speeds. The distance is split evenly over both
    // axes, each getting it divided by the square root of 2, so the length of the path stays the
    // same.
    const float diagonal = KeyboardWalk::walking_speed * 10.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {{0, 0}, false, {0, 0, 0}},
        {{0, 1}, false, {0, 0, KeyboardWalk::walking_speed * 10.0f}},
        {{-1, 0}, true, {-KeyboardWalk::running_speed * 10.0f, 0, 0}},
        {{1, 1}, false, {diagonal, 0, diagonal}},
    };
    for (const Case& c : cases) {
        KeyboardWalk walk(MapProjection::pingxi_origin, projection);
        walk.steer(c.direction, c.running);
        std::optional<GeoPosition> at;
        // Forty steps of a quarter second make the ten seconds. Going in steps also shows that the
        // position adds up over the calls. With no direction held it has to stay at the start,
        // although a zero vector cannot be normalised.
        for (int i = 0; i < 40; ++i)
            at = walk.update(0.25f);
        ASSERT_TRUE(at);
        const Vec3 place = projection.to_map(*at);
        EXPECT_NEAR(place.x, c.after_ten_seconds.x, 0.01f);
        EXPECT_NEAR(place.z, c.after_ten_seconds.z, 0.01f);
    }
}

// Three timed points in two segments. The times use a fraction of a second and an offset from UTC:
// 16:00:30 at +08:00 is 08:00:30 UTC, 30 s after the first point.
constexpr const char* timed_track = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>平溪</name>
    <trkseg>
      <trkpt lat="25.0253" lon="121.7383"><time>2024-05-01T08:00:00Z</time></trkpt>
      <trkpt lat="25.0263" lon="121.7383"><time>2024-05-01T08:00:10.5Z</time></trkpt>
    </trkseg>
    <trkseg>
      <trkpt lat="25.0263" lon="121.7393"><time>2024-05-01T16:00:30+08:00</time></trkpt>
    </trkseg>
  </trk>
</gpx>
)";

TEST(GpxTrack, ReadsPointsAndTimesAcrossSegments)
{
    std::string error;
    const auto track = GpxTrack::parse(timed_track, error);
    ASSERT_TRUE(track) << error;
    ASSERT_EQ(track->points.size(), 3u);
    EXPECT_DOUBLE_EQ(track->points[1].position.latitude, 25.0263);
    EXPECT_DOUBLE_EQ(track->points[2].position.longitude, 121.7393);
    ASSERT_TRUE(track->points[0].time && track->points[1].time && track->points[2].time);
    EXPECT_DOUBLE_EQ(*track->points[1].time - *track->points[0].time, 10.5);
    EXPECT_DOUBLE_EQ(*track->points[2].time - *track->points[0].time, 30.0); // the offset read back to UTC
}

TEST(GpxTrack, BadFilesSayWhereAndWhy)
{
    struct Case {
        const char* xml;
        const char* error;
    };
    // The line given is that of the faulty element, so the point on the third line and the time on
    // the second are named as such. A file without points has no such place, and its message
    // carries no line.
    const Case cases[] = {
        {"<gpx><trk><trkseg><trkpt lat=\"25\" lon=\"121\"></trkseg></trk></gpx>", "line 1: not well-formed XML"},
        {"<kml/>", "line 1: not a GPX file"},
        {"<gpx>\n<trk><trkseg>\n<trkpt lat=\"north\" lon=\"121\"/></trkseg></trk></gpx>", "line 3: a point needs numbers"},
        {"<gpx><trk><trkseg><trkpt lat=\"95\" lon=\"121\"/></trkseg></trk></gpx>", "line 1: the point lies off the earth"},
        {"<gpx><trk><trkseg><trkpt lat=\"25\" lon=\"121\">\n<time>yesterday</time></trkpt></trkseg></trk></gpx>",
            "line 2: cannot read the time yesterday"},
        {"<gpx><trk><name>empty</name></trk></gpx>", "the file has no track or route points"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(GpxTrack::parse(c.xml, error)) << c.xml;
        // Compares only the beginning, so a message may go on with further detail.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(GpxTrack::load("/nonexistent/walk.gpx", error));
    EXPECT_EQ(error, "cannot read the track /nonexistent/walk.gpx");
}

TEST(GpxTrack, RoutePointsServeWhenThereIsNoTrack)
{
    std::string error;
    const auto track = GpxTrack::parse("<gpx><rte><rtept lat=\"25.02\" lon=\"121.72\"/><rtept lat=\"25.03\" lon=\"121.73\"/></rte></gpx>", error);
    ASSERT_TRUE(track) << error;
    EXPECT_EQ(track->points.size(), 2u);
}

TEST(GpxReplay, FollowsTheTrackByItsTimesThenStaysAtTheEnd)
{
    std::string error;
    auto track = GpxTrack::parse(timed_track, error);
    ASSERT_TRUE(track) << error;
    GpxReplay replay(*track);
    // An update of no time gives the first point, so a position is known before the replay moves.
    auto at = replay.update(0.0f);
    ASSERT_TRUE(at);
    EXPECT_DOUBLE_EQ(at->latitude, 25.0253);
    at = replay.update(5.25f); // half-way to the second point
    EXPECT_NEAR(at->latitude, 25.0258, 1e-9);
    at = replay.update(15.0f); // 20.25 s: between the second and third
    // The total is now 0 + 5.25 + 15 = 20.25 s. The second point is at 10.5 s and the third at 30
    // s, so 9.75 of 19.5 s have passed, which is half-way. The gap between the two segments is
    // crossed like any other stretch.
    EXPECT_NEAR(at->longitude, 121.7383 + 0.001 * (9.75 / 19.5), 1e-9);
    at = replay.update(100.0f);
    EXPECT_DOUBLE_EQ(at->longitude, 121.7393);
}

TEST(GpxReplay, AnUntimedTrackIsWalked)
{
    std::string error;
    auto track = GpxTrack::parse(
        "<gpx><trk><trkseg><trkpt lat=\"25.0253\" lon=\"121.7383\"/><trkpt lat=\"25.0263\" lon=\"121.7383\"/></trkseg></trk></gpx>", error);
    ASSERT_TRUE(track) << error;
    GpxReplay replay(*track);
    const MapProjection projection;
    // 111 m at walking speed: about 79 s.
    const auto after_a_minute = replay.update(60.0f);
    EXPECT_NEAR(projection.to_map(*after_a_minute).z, 60.0f * GpxReplay::walking_speed, 0.5f);
    const auto later = replay.update(60.0f);
    // After 120 s in all the walk of about 79 s is over, and the position stays at the last point
    // instead of running past it.
    EXPECT_NEAR(later->latitude, 25.0263, 1e-9);
}

} // namespace
} // namespace pingxi
