#include "puzzles/Item02_WaterPipeConnect.h"

#include "platform/scene_object.h"
#include "platform/ui/image.h"

namespace pingxi {

void Item02_WaterPipeConnect::update()
{
    if (!frontPipe)
        return;
    // The upstream flag is read as it stands now, so a change travels down a
    // chain one piece per frame at most. A piece with no right states keeps
    // its flag and tint.
    for (int own : WaterPipe_RightState) {
        if (own != WaterPipe_ClipState) {
            carry(false);
            continue;
        }
        for (int front : frontWaterPipe_RightState) {
            if (front == frontPipe->WaterPipe_ClipState && frontPipe->conntect) {
                carry(true);
                return;
            }
            carry(false);
        }
    }
}

void Item02_WaterPipeConnect::carry(bool water)
{
    conntect = water;
    if (auto* image = object().get_component<Image>())
        image->color = color[water ? 1 : 0];
}

} // namespace pingxi
