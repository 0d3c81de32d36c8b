/*
 * Handles the frame's typed characters in order, acting on Tab and Enter only.
 */
#include "app/scenes/FormKeys.h"

#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/world.h"

#include <algorithm>

namespace pingxi {

void FormKeys::update()
{
    for (const char key : world().input().typed_text()) {
        // Looked up again for each character, since a Tab earlier in the same frame moves the
        // focus.
        const auto focused = std::find_if(fields.begin(), fields.end(), [](InputField* f) { return f->focused(); });
        if (focused == fields.end())
            return;
        if (key == '\t') {
            (*focused)->set_focused(false);
            // The remainder wraps around: from the last of three fields, (2 + 1) % 3 = 0.
            fields[static_cast<std::size_t>(focused - fields.begin() + 1) % fields.size()]->set_focused(true);
        } else if (key == '\r' || key == '\n') {
            submit->click();
        }
    }
}

} // namespace pingxi
