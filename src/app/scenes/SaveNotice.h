#pragma once

#include "platform/component.h"

#include <string_view>

namespace pingxi {

class SceneObject;
class World;

// A strip above the bar of buttons while the progress store refuses the
// player's progress (a full disk, a file that became read-only): the game
// goes on and tries again every frame, and the player knows that what is
// done now is not yet kept. It goes when saving works again.
class SaveNotice : public Component {
public:
    SceneObject* line = nullptr;

    static constexpr std::string_view not_saved = "進度目前無法儲存，請確認裝置的儲存空間；恢復後會自動補存。";

    // The notice on a canvas of its own, over every other panel of the scene.
    static SaveNotice& add_to(World& world);

protected:
    void update() override;
};

} // namespace pingxi
