/*
 * Each update first holds back while the account is loading, then looks for both story tables;
 * once they are present it enables the controller, hides the status line and disables itself.
 */
#include "story/TandroGate.h"

#include "account/AccountData.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"

namespace pingxi {

void TandroGate::start() { status->set_text(std::string(waiting_text)); }

void TandroGate::update()
{
    if (account_data && account_data->loading)
        return;
    if (LoadGoogle::NorContent && LoadGoogle::AnswerContent) {
        tandro->set_enabled(true);
        status->object().set_active(false);
        set_enabled(false);
        return;
    }
    // Testing both sides of the addition logs once, on the update that crosses 20 s.
    const bool was_patient = waited_ < patience;
    waited_ += world().delta_time();
    if (was_patient && waited_ >= patience) {
        status->set_text(std::string(late_text));
        world().log().warning("the story tables \"NorTalk\" and \"NorAnswer\" have not arrived after "
            + std::to_string(static_cast<int>(patience)) + " s; the main area waits for them");
    }
}

} // namespace pingxi
