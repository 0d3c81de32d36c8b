#pragma once

#include "platform/component.h"

#include <string_view>

namespace pingxi {

class AccountData;
class Text;

// The main-area controller reads story cells from its very first step and
// nothing in it waits, so it stays switched off until the story table and the
// answer table are in the cache; this switches it on then. Meanwhile the
// player is told that the content is on its way, and, after a while, that it
// has not come. The opening waits for the account panel's hand-over too, so
// that it never plays under the panel.
class TandroGate : public Component {
public:
    Component* tandro = nullptr;
    // The line that tells the player; hidden once the controller is on.
    Text* status = nullptr;
    const AccountData* account_data = nullptr;

    static constexpr float patience = 20.0f;
    static constexpr std::string_view waiting_text = "正在下載故事內容…";
    static constexpr std::string_view late_text = "故事內容還沒送達，請檢查網路連線。";

protected:
    void start() override;
    void update() override;

private:
    float waited_ = 0.0f;
};

} // namespace pingxi
