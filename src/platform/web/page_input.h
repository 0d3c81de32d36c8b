#pragma once

namespace pingxi {

class Input;
class InputField;

// The page's pointer and text input. Pointer events on the canvas (the
// primary pointer only: the first finger, or the mouse) move the world's
// pointer in canvas pixels, origin bottom-left. Typing goes through the
// page's <input id="pingxi-text">, which has the browser's focus while a
// field of the game has the game's, so that the phone's keyboard and its IME
// work: what is being composed shows in the field as on the desktop, and
// reaches it as typed text when it is committed. Backspace on the empty
// input types "\b".
class PageInput {
public:
    PageInput();
    PageInput(const PageInput&) = delete;
    PageInput& operator=(const PageInput&) = delete;

    // Hands the events that came since the last call to `input`.
    void pump(Input& input);
    // Gives the page's input the browser's focus for `field` (masked for a
    // password), or takes it away when no field has the focus.
    void follow_focus(const InputField* field);
};

} // namespace pingxi
