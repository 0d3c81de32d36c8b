#include "story/Tutorial1.h"
#include "story/Tutorial2.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "support/main_area.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

using testing::MainArea;
using testing::SceneHarness;

// The two AR searches on the main area, with their targets and the views
// they switch when they complete.
struct TutorialTest : ::testing::Test {
    // Runs after all the members below are built. MainArea runs its frame before the searches
    // exist, so no frame sees them with their pointers unset.
    TutorialTest()
    {
        for (int i = 0; i < 3; ++i) {
            targets.push_back(&h.world().create("Check" + std::to_string(i)));
            targets.back()->set_active(false);
        }
        usb_target.set_active(false);
        photo.set_active(false);
        folder.set_active(false);

        first.LoadText = &first_text;
        first.MainUI = &main_ui;
        first._Home = &home;
        first._AR = &ar;
        first.TestObj = targets;
        first.photo = &photo;
        first.Tandro = &area.controller;
        first.Polaroid01 = &tutorial_photo;

        second.LoadText = &second_text;
        second._AR = &ar;
        second._Folder = &folder;
        second.TestObj = &usb_target;
        second.Tandro = &area.controller;
        second.Item01_USB = &usb;
    }

    SceneHarness h;
    MainArea area{h};
    std::vector<SceneObject*> targets;
    SceneObject& main_ui = h.world().create("MainUI");
    SceneObject& home = h.world().create("_Home");
    SceneObject& ar = h.world().create("_AR");
    SceneObject& photo = h.world().create("photo");
    SceneObject& folder = h.world().create("Folder");
    SceneObject& usb_target = h.world().create("CheckUSB");
    // The counters show on the AR view, not on the searches' own objects.
    Text& first_text = h.world().create("LoadText1").add_component<Text>();
    Text& second_text = h.world().create("LoadText2").add_component<Text>();
    // The name is also the preference key that is set to 1 when the photograph is found; the USB
    // item below works the same way.
    Polaroid tutorial_photo{"Polaroid_Tutorial", nullptr, nullptr, nullptr, "", false};
    Item usb{"Item01_USB", "USB", "", "", false};

    Tutorial1& first = h.world().create("Tutorial1").add_component<Tutorial1>();
    Tutorial2& second = h.world().create("Tutorial2").add_component<Tutorial2>();

    void show_targets(bool first_target, bool second_target, bool third_target)
    {
        targets[0]->set_active(first_target);
        targets[1]->set_active(second_target);
        targets[2]->set_active(third_target);
    }
};

TEST_F(TutorialTest, FirstSearchRunsOnlyWithTheFirstTargetAndOneOfTheOthers)
{
    const struct {
        bool shown[3];
        bool counts;
    } cases[] = {
        {{true, true, false}, true},
        {{true, false, true}, true},
        {{true, false, false}, false},
        {{false, true, true}, false},
    };
    for (const auto& c : cases) {
        show_targets(c.shown[0], c.shown[1], c.shown[2]);
        // The text changes on every counted frame, so comparing it across a single frame tells
        // whether that frame counted, whatever the total has reached.
        const std::optional<std::string> before = first_text.text();
        h.frame();
        EXPECT_EQ(first_text.text() != before, c.counts) << c.shown[0] << c.shown[1] << c.shown[2];
    }
}

TEST_F(TutorialTest, FirstSearchPausesWhenLostAndCompletesOnTheHundredAndFirstCountedFrame)
{
    show_targets(true, true, false);
    h.frames(50);
    EXPECT_EQ(first_text.text(), "50%");
    // Losing the targets must neither reset the count nor let it run on: 50 frames, 20 lost ones
    // and 50 more give 100%, not 120 or 50.
    show_targets(false, false, false);
    h.frames(20);
    EXPECT_EQ(first_text.text(), "50%");
    // A different partner for the first target carries on the same count.
    show_targets(true, false, true);
    h.frames(50);
    EXPECT_EQ(first_text.text(), "100%");
    // Reaching 100% is not yet completion; that takes one more counted frame, the 101st.
    EXPECT_FALSE(tutorial_photo.Get);

    h.frame();
    EXPECT_TRUE(tutorial_photo.Get);
    EXPECT_EQ(h.key("Polaroid_Tutorial"), 1);
    EXPECT_TRUE(photo.active_self());
    EXPECT_FALSE(ar.active_self());
    EXPECT_TRUE(home.active_self());
    EXPECT_TRUE(main_ui.active_self());
    EXPECT_TRUE(area.features[2]->active_self());
    EXPECT_EQ(first_text.text(), "");
    // One vibration for the whole search, not one for each counted frame.
    EXPECT_EQ(h.world().device().vibration_count(), 1);
    // From here on the fixture's reference to this search is dangling and must not be used.
    EXPECT_EQ(h.world().find("Tutorial1"), nullptr) << "the search goes with its object";
}

TEST_F(TutorialTest, SecondSearchHandsOverTheUsbItemAndOpensTheBag)
{
    // This search has a single target, so it needs no second one in view to count.
    usb_target.set_active(true);
    h.frames(100);
    EXPECT_EQ(second_text.text(), "100%");
    // The 101st counted frame, which completes this search just as it does the first.
    h.frame();
    EXPECT_TRUE(usb.Get);
    EXPECT_EQ(h.key("Item01_USB"), 1);
    // Completion leads from the AR view straight to the bag, where the first search returns to the
    // home view.
    EXPECT_FALSE(ar.active_self());
    EXPECT_TRUE(folder.active_self());
    EXPECT_TRUE(area.features[3]->active_self());
    EXPECT_EQ(second_text.text(), "");
    EXPECT_EQ(h.world().find("Tutorial2"), nullptr);
}

} // namespace
} // namespace pingxi
