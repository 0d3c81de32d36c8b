/*
 * Checks the life of scene objects and their components: when they wake, start, update and go, how
 * they are found, copied and moved. A recording component writes each call it gets into a journal
 * shared by the whole scene, so one comparison covers both which calls came and in what order. The
 * tests change the scene, run frames of a chosen length and clear the journal between steps to
 * leave out what went before.
 */
#include "platform/world.h"

#include "platform/reference_map.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Writes every call it gets into a shared journal.
class Recorder : public Copyable<Recorder> {
public:
    Recorder(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

    // Stands for any reference one component holds to another; instantiating has to decide whether
    // it moves to the copy.
    Recorder* partner = nullptr;

    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixed_update() override { note("fixed"); }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    // Lets the map replace partner if its target was copied along; a target outside the copied
    // subtree stays as it is.
    void remap_references(const ReferenceMap& map) override { map.remap(partner); }

    void note(const std::string& what) { journal_->push_back(label_ + ":" + what); }
    using Component::set_updating;
    // A copy takes over the label of its original, so its entries cannot be told apart until it
    // gets a new one.
    void relabel(std::string label) { label_ = std::move(label); }

private:
    std::vector<std::string>* journal_;
    std::string label_;
};

TEST(World, ALoadedSceneWakesInSceneOrderAndStartsBeforeTheFirstUpdate)
{
    SceneHarness h;
    std::vector<std::string> journal;
    {
        // While this object lives, added components stay asleep; its destruction at the end of the
        // block wakes them, parent before child.
        World::Building building(h.world());
        auto& a = h.world().create("a");
        a.add_component<Recorder>(journal, "a");
        auto& b = h.world().create("b", &a);
        b.add_component<Recorder>(journal, "b");
        EXPECT_TRUE(journal.empty()) << "nothing goes live while the scene is built";
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"a:enable", "b:enable"}));
    journal.clear();
    h.frame(0.25f);
    // 0.25 s holds twelve fixed steps of 0.02 s.
    std::vector<std::string> expected{"a:start", "b:start"};
    // Each fixed step goes through the whole scene before the next one begins, and all of them
    // come before the single update of the frame.
    for (int i = 0; i < 12; ++i) {
        expected.push_back("a:fixed");
        expected.push_back("b:fixed");
    }
    expected.push_back("a:update");
    expected.push_back("b:update");
    EXPECT_EQ(journal, expected);
}

TEST(World, ShowingAndHidingAndSwitchingDriveEnableAndDisable)
{
    SceneHarness h;
    std::vector<std::string> journal;
    auto& parent = h.world().create("parent");
    auto& child = h.world().create("child", &parent);
    auto& recorder = child.add_component<Recorder>(journal, "c");
    EXPECT_EQ(journal, (std::vector<std::string>{"c:enable"})) << "created outside a build: live at once";
    journal.clear();

    parent.set_active(false);
    EXPECT_FALSE(child.active_in_hierarchy());
    // Hiding the parent leaves the child's own flag alone, so showing the parent is enough to
    // bring the child back.
    EXPECT_TRUE(child.active_self());
    // This frame runs while the child is hidden and must not add anything, neither a start nor an
    // update.
    h.frame();
    parent.set_active(true);
    recorder.set_enabled(false);
    recorder.set_enabled(true);
    // No start appears, because no frame has yet run while the component was live.
    EXPECT_EQ(journal, (std::vector<std::string>{"c:disable", "c:enable", "c:disable", "c:enable"}));

    // A component that was never live does not start or update.
    journal.clear();
    parent.set_active(false);
    journal.clear();
    h.frames(2);
    EXPECT_TRUE(journal.empty());
    parent.set_active(true);
    h.frame();
    // Entry 0 is the enable from showing the parent, and the start held back until now follows
    // with the first live frame. at() throws if the journal is too short.
    EXPECT_EQ(journal.at(1), "c:start");
}

TEST(World, DestroyWaitsForTheEndOfTheFrame)
{
    SceneHarness h;
    std::vector<std::string> journal;
    auto& top = h.world().create("top");
    auto& leaf = h.world().create("leaf", &top);
    leaf.add_component<Recorder>(journal, "leaf");
    // Gets the first start out of the way, so the journal below holds only the last frame.
    h.frame();
    journal.clear();

    h.world().destroy(top);
    h.world().destroy(leaf); // taken with its parent, not twice
    EXPECT_EQ(h.world().find("leaf"), &leaf) << "still there until the frame ends";
    h.frame();
    // Guards the end() - 3 below, which would be undefined on a shorter journal.
    ASSERT_GE(journal.size(), 3u);
    // Only the last three entries are compared, as fixed steps may come before the update. A
    // destroyed object still gets its update in this frame, then is disabled and destroyed.
    EXPECT_EQ(std::vector<std::string>(journal.end() - 3, journal.end()),
        (std::vector<std::string>{"leaf:update", "leaf:disable", "leaf:destroy"}));
    EXPECT_EQ(h.world().find("top"), nullptr);
    EXPECT_EQ(h.world().root_count(), 0u);
}

TEST(World, FindsOnlyActiveObjectsByNameAndTag)
{
    SceneHarness h;
    auto& a = h.world().create("panel");
    a.set_tag("MapTag");
    auto& b = h.world().create("panel");
    b.set_tag("MapTag");
    auto& hidden = h.world().create("hidden");
    hidden.set_tag("MapTag");
    hidden.set_active(false);
    // Two objects bear this name, and the first in scene order is returned.
    EXPECT_EQ(h.world().find("panel"), &a);
    EXPECT_EQ(h.world().find("hidden"), nullptr);
    EXPECT_EQ(h.world().find_all_with_tag("MapTag"), (std::vector<SceneObject*>{&a, &b}));
    auto& nested = h.world().create("inner", &a);
    EXPECT_EQ(a.find_child("inner"), &nested);
    h.world().create("deepest", &nested);
    // A slash leads one level further down; if any step of the path fails, the result is null.
    EXPECT_NE(a.find_child("inner/deepest"), nullptr);
    EXPECT_EQ(a.find_child("inner/none"), nullptr);
}

TEST(World, InstantiateCopiesTheSubtreeAndPointsInnerReferencesAtTheCopies)
{
    SceneHarness h;
    std::vector<std::string> journal;
    auto& templ = h.world().create("row");
    templ.transform().local_position = {1, 2, 3};
    auto& label = h.world().create("label", &templ);
    auto& outer = h.world().create("outside");
    auto& row_recorder = templ.add_component<Recorder>(journal, "row");
    auto& label_recorder = label.add_component<Recorder>(journal, "label");
    auto& outside_recorder = outer.add_component<Recorder>(journal, "outside");
    // One reference stays inside the template, from row to label, and one leads out of it. The
    // copy must redirect the first and keep the second.
    row_recorder.partner = &label_recorder;
    label_recorder.partner = &outside_recorder;
    templ.set_active(false);
    auto& content = h.world().create("content");

    SceneObject& copy = h.world().instantiate(templ, &content);
    EXPECT_EQ(copy.parent(), &content);
    EXPECT_FALSE(copy.active_self()) << "a copy of a hidden template is hidden";
    EXPECT_EQ(copy.transform().local_position, Vec3(1, 2, 3));
    auto* copied_row = copy.get_component<Recorder>();
    auto* copied_label = copy.find_child("label")->get_component<Recorder>();
    ASSERT_NE(copied_row, nullptr);
    ASSERT_NE(copied_label, nullptr);
    EXPECT_EQ(copied_row->partner, copied_label);
    EXPECT_EQ(copied_label->partner, &outside_recorder);

    journal.clear();
    copied_row->relabel("copy");
    copy.set_active(true);
    // The copied row wakes before its copied label, so its entry comes first.
    EXPECT_EQ(journal.front(), "copy:enable");
}

// Shows or hides an object, or switches a component's updates, from its own update.
class Switcher : public Component {
public:
    // Must be set before the first frame, since calling an empty std::function throws.
    std::function<void()> on_update;
    void update() override { on_update(); }
};

// The frame's walks pass by subtrees with nothing to do; what changes during
// a walk still counts in that same walk, in scene order.
TEST(World, UpdatesSwitchedOffAreSkippedAndWhatChangesDuringTheWalkCountsAtOnce)
{
    SceneHarness h;
    std::vector<std::string> journal;
    auto& first = h.world().create("first");
    auto& switcher = first.add_component<Switcher>();
    auto& quiet = h.world().create("quiet");
    auto& sleeper = h.world().create("sleeper", &quiet).add_component<Recorder>(journal, "sleeper");
    auto& hidden = h.world().create("hidden");
    hidden.add_component<Recorder>(journal, "hidden");
    auto& last = h.world().create("last");
    last.add_component<Recorder>(journal, "last");
    switcher.on_update = [] {};
    // A frame of no length holds no fixed step, so only updates are recorded. Running one here
    // also gets all the starts over with, which keeps them out of the comparisons below.
    h.frame(0.0f);

    sleeper.set_updating(false);
    hidden.set_active(false);
    journal.clear();
    h.frame(0.25f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "sleeper:update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "sleeper:fixed"), 12) << "only its update is switched off";
    EXPECT_EQ(journal.back(), "last:update");

    // Woken and shown by a component earlier in the scene, within the walk.
    switcher.on_update = [&] {
        sleeper.set_updating(true);
        hidden.set_active(true);
    };
    journal.clear();
    h.frame(0.0f);
    // The enable comes first because it is written while the switcher is still updating. There is
    // no hidden:start, as that component had already started in the first frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden:enable", "sleeper:update", "hidden:update", "last:update"}));

    // A subtree moved under an object with nothing to do takes its work along.
    switcher.on_update = [] {};
    auto& shelf = h.world().create("shelf");
    // The shelf was created last, so the sleeper now comes after "last" in scene order and no
    // longer before "hidden".
    sleeper.object().set_parent(&shelf);
    journal.clear();
    h.frame(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden:update", "last:update", "sleeper:update"}));
    h.world().destroy(shelf);
    // Carries out the destruction, which takes the sleeper along with the shelf. Its closing
    // entries are cleared, so that the next frame shows only who is left.
    h.frame(0.0f);
    journal.clear();
    h.frame(0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"hidden:update", "last:update"}));
}

TEST(World, ReparentingKeepsTheWorldPose)
{
    SceneHarness h;
    auto& holder = h.world().create("holder");
    holder.transform().local_position = {5, 0, 0};
    holder.transform().set_local_euler_angles({0, 90, 0});
    auto& item = h.world().create("item");
    // In world space the item lies one unit along z from the holder. Seen from a holder turned by
    // 90 degrees about y, that is one unit along negative x, so the local position must be
    // rewritten for the world position to stay.
    item.transform().local_position = {5, 0, 1};
    item.set_parent(&holder);
    Vec3 world = item.transform().position();
    EXPECT_NEAR(world.x, 5.0f, 1e-4f);
    EXPECT_NEAR(world.z, 1.0f, 1e-4f);
    Vec3 local = item.transform().local_position;
    EXPECT_NEAR(local.x, -1.0f, 1e-4f) << "holder turned by 90 degrees about y";
    // Without a parent, local and world position are the same, so z is back at 1.
    item.set_parent(nullptr);
    EXPECT_EQ(item.parent(), nullptr);
    EXPECT_NEAR(item.transform().local_position.z, 1.0f, 1e-4f);
}

} // namespace
} // namespace pingxi
