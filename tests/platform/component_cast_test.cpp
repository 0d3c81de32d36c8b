// Components are found by their class's id, which is remembered once weighed:
// a lookup must answer as dynamic_cast does, by the exact class, through a
// base, across to an interface, and the same the second time as the first.
#include "platform/scene_object.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <utility>

namespace pingxi {
namespace {

using testing::SceneHarness;

struct Lens : Component {};
struct WideLens : Lens {};
struct Label : Component {};
struct Touchable {
    virtual ~Touchable() = default;
};
struct Knob : Component, Touchable {};

TEST(ComponentCast, AnswersAsDynamicCastDoesEveryTime)
{
    SceneHarness h;
    SceneObject& object = h.world().create("Thing");
    Component& wide = object.add_component<WideLens>();
    Component& label = object.add_component<Label>();
    Component& knob = object.add_component<Knob>();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (Component* component : {&wide, &label, &knob}) {
            EXPECT_EQ(component_cast<Lens>(*component), dynamic_cast<Lens*>(component));
            EXPECT_EQ(component_cast<WideLens>(*component), dynamic_cast<WideLens*>(component));
            EXPECT_EQ(component_cast<Label>(*component), dynamic_cast<Label*>(component));
            EXPECT_EQ(component_cast<const Touchable>(std::as_const(*component)), dynamic_cast<const Touchable*>(component));
        }
        EXPECT_EQ(object.get_component<Lens>(), &wide) << "through its base";
        EXPECT_EQ(object.get_component<Label>(), &label);
        EXPECT_EQ(object.get_component<Touchable>(), dynamic_cast<Touchable*>(&knob)) << "across to an interface";
        EXPECT_EQ(h.world().create("Empty").get_component<Lens>(), nullptr);
    }
}

} // namespace
} // namespace pingxi
