#pragma once

#include "platform/component.h"

#include <functional>
#include <utility>
#include <vector>

namespace pingxi {

// A button: a press and release over its rectangle calls the bound handlers,
// in the order they were bound. The scene builder binds them.
class Button : public Copyable<Button> {
public:
    void on_click(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }
    // What a press and release on it does; the pointer routing calls it.
    void click()
    {
        if (!interactable || !is_live())
            return;
        // By index: a handler may bind another.
        for (std::size_t i = 0; i < handlers_.size(); ++i)
            handlers_[i]();
    }

    bool interactable = true;

private:
    std::vector<std::function<void()>> handlers_;
};

} // namespace pingxi
