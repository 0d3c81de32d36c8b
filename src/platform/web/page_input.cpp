/*
 * Carries the page's pointer and keyboard events to the game's Input. The listeners set up by the
 * constructor only append to a queue on Module, and pump() empties it in order, so the game
 * receives input when it asks and not in the middle of a browser event. Text comes through the
 * page's own input element, which is emptied each time its content is taken; follow_focus() gives
 * that element the browser's focus while a field of the game has the game's.
 */
#include "platform/web/page_input.h"

#include "platform/input.h"
#include "platform/ui/input_field.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace pingxi {
namespace {

// The scripts below write these numbers out, since they cannot see the enum, so both must change
// together. 0 also stands for an empty queue.
enum EventKind { none = 0, pressed = 1, moved = 2, released = 3, typed = 4, composing = 5 };

// Places are in buffer pixels with y counted up from the bottom: on a canvas 400 wide on the page
// with an 800 buffer, a tap 100 from the left gives x = 200. Capturing the pointer brings the
// release in even when a drag ends off the canvas, and a cancelled pointer counts as released.
// After a composition, the input event and the timeout may both call take(); the first empties the
// element, so the text is queued once. Backspace in an empty element fires no input event, so
// keydown queues it.
EM_JS(void, page_input_install, (), {
    const canvas = document.getElementById("pingxi-canvas");
    const field = document.getElementById("pingxi-text");
    const queue = Module.pingxiInput = [];
    const at = (event) => {
        const rect = canvas.getBoundingClientRect();
        const x = (event.clientX - rect.left) * canvas.width / rect.width;
        const y = (rect.bottom - event.clientY) * canvas.height / rect.height;
        return [x, y];
    };
    const pointer = (kind) => (event) => {
        if (!event.isPrimary)
            return;
        if (kind === 1)
            canvas.setPointerCapture(event.pointerId);
        queue.push([kind].concat(at(event)));
        event.preventDefault();
    };
    canvas.addEventListener("pointerdown", pointer(1));
    canvas.addEventListener("pointermove", pointer(2));
    canvas.addEventListener("pointerup", pointer(3));
    canvas.addEventListener("pointercancel", pointer(3));
    // The keyboard's focus stays on the page's input while a field has the game's.
    canvas.addEventListener("mousedown", (event) => event.preventDefault());

    // What the input holds is typed when no composition is under way.
    const take = () => {
        if (field.value)
            queue.push([4, field.value]);
        field.value = "";
    };
    field.addEventListener("input", (event) => { if (!event.isComposing) take(); });
    // What is being composed is shown in the game's field until it is committed.
    field.addEventListener("compositionupdate", (event) => queue.push([5, event.data || ""]));
    field.addEventListener("compositionend", () => {
        queue.push([5, ""]);
        setTimeout(take, 0);
    });
    field.addEventListener("keydown", (event) => {
        if (event.isComposing)
            return;
        if (event.key === "Backspace" && !field.value)
            queue.push([4, "\b"]);
        if (event.key === "Enter")
            event.preventDefault();
    });
});

// The next event: its kind, its place in `xy`, its text (malloc'd) in `text`.
EM_JS(int, page_input_next, (float* xy, char** text), {
    const event = Module.pingxiInput.shift();
    if (!event)
        return 0;
    if (event[0] === 4 || event[0] === 5) {
        // Allocated here and freed by pump() once the event is handled.
        HEAPU32[text >> 2] = allocateUTF8(event[1]);
    } else {
        // Only pointer events write a place; after a text event `xy` still holds the one before.
        HEAPF32[xy >> 2] = event[1];
        HEAPF32[(xy >> 2) + 1] = event[2];
    }
    return event[0];
});

// Acts only on a difference, so repeated calls with the same state leave the element alone. The
// type is set before the focus, so a password field is already masked when it receives it.
EM_JS(void, page_input_focus, (int focused, int masked), {
    const field = document.getElementById("pingxi-text");
    if (!focused) {
        // Blurs only this element, so that focus elsewhere on the page is not taken away.
        if (document.activeElement === field)
            field.blur();
        return;
    }
    const type = masked ? "password" : "text";
    if (field.type !== type)
        field.type = type;
    if (document.activeElement !== field)
        field.focus({preventScroll: true});
});

} // namespace

PageInput::PageInput() { page_input_install(); }

void PageInput::pump(Input& input)
{
    float xy[2] = {0.0f, 0.0f};
    char* text = nullptr;
    // Empties the whole queue in one call; no listener can add to it meanwhile, as they run on the
    // same thread.
    for (int kind; (kind = page_input_next(xy, &text)) != none;) {
        const Vec2 at{xy[0], xy[1]};
        switch (kind) {
        case pressed: input.pointer_pressed(at); break;
        case moved: input.pointer_moved(at); break;
        case released: input.pointer_released(at); break;
        case typed:
            // The text is only lent for the call, since it is freed right after.
            input.text_typed(text);
            std::free(text);
            text = nullptr;
            break;
        case composing:
            input.text_composing(text);
            std::free(text);
            text = nullptr;
            break;
        }
    }
}

void PageInput::follow_focus(const InputField* field)
{
    // With no field the second test stops at the null pointer, and the page is told unfocused and
    // unmasked.
    page_input_focus(field != nullptr, field && field->content_type == InputField::ContentType::password);
}

} // namespace pingxi
