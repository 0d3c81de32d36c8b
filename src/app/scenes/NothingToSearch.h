#pragma once

#include "platform/component.h"

#include <string_view>

namespace pingxi {

class SceneObject;

// The investigation view opened while no mission asks for a search shows
// nothing to aim at; this line says so instead of an empty view. It sits on
// an object of the view that stays shown and looks at every search's gate
// under the view's root.
class NothingToSearch : public Component {
public:
    SceneObject* root = nullptr;
    SceneObject* line = nullptr;

    static constexpr std::string_view nothing_yet = "目前沒有要調查的東西。\n等 Nor 請你調查時，再打開調查模式吧。";

protected:
    void update() override;
};

} // namespace pingxi
