#pragma once

#include "platform/component.h"

#include <vector>

namespace pingxi {

class Button;
class InputField;

// The keyboard of one form: Tab moves the focus to the form's next field,
// Enter presses the form's button, while one of its fields has the focus.
class FormKeys : public Component {
public:
    std::vector<InputField*> fields;
    Button* submit = nullptr;

protected:
    void update() override;
};

} // namespace pingxi
