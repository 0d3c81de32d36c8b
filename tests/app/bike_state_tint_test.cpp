#include "app/scenes/BikeStateTint.h"

#include "app/scenes/ui_builder.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

// No bike to borrow is bad news and does not wear the colour of good news.
TEST(BikeStateTint, ColoursTheAvailabilityByWhatItSays)
{
    testing::SceneHarness h;
    SceneObject& panel = h.world().create("Panel");
    Text& state = panel.add_component<Text>();
    panel.add_component<BikeStateTint>().State = &state;
    const struct {
        const char* said;
        bool warned;
    } cases[] = {{"無車可借", true}, {"車位已滿", true}, {"有15輛車可借", false}, {"—", false}, {"無車可借", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        state.set_text(std::string(c.said));
        h.frame();
        EXPECT_EQ(state.color == ui::palette::terminal, !c.warned);
    }
}

} // namespace
} // namespace pingxi
