#include "shell/Screen_Match.h"

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/world.h"

namespace pingxi {

void Screen_Match::start() { fit(); }

void Screen_Match::update()
{
    const Vec2 screen = world().screen_size();
    if (screen.x != fitted_.x || screen.y != fitted_.y)
        fit();
}

void Screen_Match::fit()
{
    // Every camera fills the screen, so the main camera's aspect is the screen's.
    const Vec2 screen = world().screen_size();
    fitted_ = screen;
    const float aspect = screen.x / screen.y;
    CanvasScaler* scaler = object().get_component<CanvasScaler>();
    if (!scaler) {
        world().log().error("Screen_Match: no canvas scaler on " + object().name() + "; it belongs on the scaler's object");
        return;
    }
    // The first test is in single precision, the second widened to double:
    // an aspect stored as 0.56f is then just above 0.56 and counts as 9:16.
    if (aspect >= 0.75f) {
        scaler->match_width_or_height = 1.0f;
        world().log().info("3:4");
    } else if (static_cast<double>(aspect) < 0.56) {
        scaler->match_width_or_height = 0.0f;
        world().log().info("< 9:16");
    } else {
        scaler->match_width_or_height = 1.0f;
        world().log().info("9:16");
    }
}

} // namespace pingxi
