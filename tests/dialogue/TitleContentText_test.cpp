/*
 * Checks how long a title line stays up: each TitleText call restarts a three-second count that
 * ends by hiding the box, while showing the box is left to the caller.
 */
#include "support/scene_harness.h"
#include "title_box.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::SceneHarness;
using testing::TitleBox;

struct TitleContentTextTest : ::testing::Test {
    SceneHarness h;
    TitleBox box{h.world()};
};

TEST_F(TitleContentTextTest, EachLineStartsTheThreeSecondsAgain)
{
    box.object.set_active(true);
    box.title.TitleText("第一句");
    h.run_for(1.5f);
    box.title.TitleText("第二句");
    h.run_for(1.5f);
    ASSERT_TRUE(box.shown()) << "3 s after the first line, but only 1.5 s after the second";
    box.title.TitleText("第三句");
    h.run_for(1.0f);
    EXPECT_EQ(box.text.text(), "第三句");
    // With the 1.0 s already run, this stops one frame short of 3 s, so the next frame must be the
    // one that hides the box.
    h.run_for(2.0f - SceneHarness::frame_time);
    EXPECT_TRUE(box.shown());
    h.frame();
    EXPECT_FALSE(box.shown());
}

TEST_F(TitleContentTextTest, ALineWithNoTextShowsNothingAndStillHides)
{
    box.object.set_active(true);
    box.title.TitleText("上一句");
    h.run_for(1.0f);
    box.title.TitleText(std::nullopt);
    h.run_for(1.0f);
    EXPECT_EQ(box.text.shown(), "");
    // 1.0 + 2.0 s after the empty line, which therefore restarts the count as well.
    h.run_for(2.0f);
    EXPECT_FALSE(box.shown());
}

TEST_F(TitleContentTextTest, SpeakingDoesNotShowTheBox)
{
    box.title.TitleText("沒人看到");
    h.run_for(0.5f);
    EXPECT_FALSE(box.shown());
    // Shown later, it reveals the line it was given.
    box.object.set_active(true);
    h.run_for(1.0f);
    EXPECT_EQ(box.text.text(), "沒人看到");
}

} // namespace
} // namespace pingxi
