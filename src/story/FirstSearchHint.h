#pragma once

#include "platform/component.h"

#include <string_view>
#include <vector>

namespace pingxi {

class SceneObject;
class Text;

// The first investigation counts only while the station's sign and one of
// the other two clues are in view; this line tells the player which is still
// missing, so a recognised sign at 0 % does not look like a stuck search.
// It reads the clues' "recognised" checks.
class FirstSearchHint : public Component {
public:
    SceneObject* sign = nullptr;
    std::vector<SceneObject*> others;
    Text* line = nullptr;

    static constexpr std::string_view aim_at_both = ">對準車站站牌，再對準天燈店招牌或平交道_";
    static constexpr std::string_view aim_at_another = ">車站站牌已辨識，再對準天燈店招牌或平交道_";
    static constexpr std::string_view aim_at_sign = ">還要對準車站站牌_";
    static constexpr std::string_view hold_still = ">辨識中，請拿穩鏡頭_";

protected:
    void update() override;
};

} // namespace pingxi
