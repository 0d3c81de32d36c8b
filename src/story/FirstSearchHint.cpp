/*
 * Chooses one of four hints each frame from what is in view, and touches the text only when the
 * hint changes.
 */
#include "story/FirstSearchHint.h"

#include "platform/scene_object.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <string>

namespace pingxi {

void FirstSearchHint::update()
{
    const bool sign_seen = sign->active_self();
    // One clue is enough; an empty list counts as none seen.
    const bool other_seen = std::any_of(others.begin(), others.end(), [](const SceneObject* check) { return check->active_self(); });
    const std::string_view hint = sign_seen && other_seen ? hold_still : sign_seen ? aim_at_another : other_seen ? aim_at_sign : aim_at_both;
    if (line->text() != std::string(hint))
        line->set_text(std::string(hint));
}

} // namespace pingxi
