#pragma once

#include "platform/component.h"
#include "platform/ui/color.h"

#include <vector>

namespace pingxi {

// One pipe tile of the water-pipe puzzle. Every frame it works out whether
// water reaches it: its own turn and its upstream piece's turn must both line
// up, and the upstream piece must carry water. The source piece has no
// upstream piece and keeps the flag the scene gave it. The piece tints its
// image widget dry or wet.
class Item02_WaterPipeConnect : public Component {
public:
    bool conntect = false;
    Item02_WaterPipeConnect* frontPipe = nullptr;
    // The upstream piece's states that line up with this piece.
    std::vector<int> frontWaterPipe_RightState;
    // This piece's quarter turns, 0 to 3, written by the puzzle.
    int WaterPipe_ClipState = 0;
    // This piece's states that line up.
    std::vector<int> WaterPipe_RightState;
    // The tint while dry, and while carrying water.
    std::vector<Color> color{Color::white(), Color::white()};

protected:
    void update() override;

private:
    void carry(bool water);
};

} // namespace pingxi
