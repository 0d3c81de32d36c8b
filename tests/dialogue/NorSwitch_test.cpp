/*
 * Presses the guide's title and chat buttons through NorSwitch_Btn and checks which of the two
 * boxes is shown afterwards. The fixture wires one NorSwitch to a TitleBox and a bare chat object,
 * both hidden, so a test that needs another starting state sets it itself.
 */
#include "dialogue/NorSwitch.h"

#include "platform/pref_store.h"
#include "state/ProgressKeys.h"
#include "support/scene_harness.h"
#include "title_box.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::SceneHarness;
using testing::TitleBox;

struct NorSwitchTest : ::testing::Test {
    NorSwitchTest()
    {
        guide.TitleChat_Obj = &box.object;
        guide.TitleContent = &box.title;
        guide.ChatMessenger_obj = &chat;
        chat.set_active(false);
    }

    // Declaration order matters: box, chat and guide are all built from h.world(), so h has to
    // come first.
    SceneHarness h;
    TitleBox box{h.world()};
    SceneObject& chat = h.world().create("ChatMessenger");
    NorSwitch& guide = h.world().create("MainUI").add_component<NorSwitch>();
};

TEST_F(NorSwitchTest, TitleButtonOpensTheBoxWithAGreetingAndClosesIt)
{
    guide.NorSwitch_Btn(NorSwitch::title_button);
    EXPECT_TRUE(box.shown());
    // Gives the reveal time to write out all eight characters before the text is compared.
    h.run_for(1.0f);
    EXPECT_EQ(box.text.text(), "找我有什麼事嗎？");

    guide.NorSwitch_Btn(NorSwitch::title_button);
    EXPECT_FALSE(box.shown());
    EXPECT_EQ(box.text.text(), "");
    EXPECT_FALSE(chat.active_self());
}

TEST_F(NorSwitchTest, ChatButtonTogglesTheChatWhateverTheTitleBoxShows)
{
    box.object.set_active(true);
    for (bool expected : {true, false, true}) {
        guide.NorSwitch_Btn(NorSwitch::chat_button);
        h.frame();
        EXPECT_EQ(chat.active_self(), expected);
        EXPECT_TRUE(box.shown());
    }
}

TEST_F(NorSwitchTest, ButtonsDoNothingWhileTheGuideIsTalking)
{
    h.prefs().set_int(ProgressKeys::NorTalking, 1);
    // Without the reveal, the text changes only if the title box speaks.
    box.reveal.set_enabled(false);
    box.text.set_text("說話中");
    // Both starting states are needed: a press that wrongly opens a box shows up only from hidden,
    // one that wrongly closes it only from shown.
    for (bool shown : {false, true}) {
        box.object.set_active(shown);
        chat.set_active(shown);
        for (int state : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "shown " << shown << ", state " << state);
            guide.NorSwitch_Btn(state);
            h.frame();
            EXPECT_EQ(box.shown(), shown);
            EXPECT_EQ(chat.active_self(), shown);
            EXPECT_EQ(box.text.text(), "說話中");
        }
    }
}

TEST_F(NorSwitchTest, OtherStatesDoNothing)
{
    // 0 and 3 lie just outside the states 1 and 2 pressed above.
    for (int state : {0, 3, -1}) {
        guide.NorSwitch_Btn(state);
        EXPECT_FALSE(box.shown());
        EXPECT_FALSE(chat.active_self());
    }
}

} // namespace
} // namespace pingxi
