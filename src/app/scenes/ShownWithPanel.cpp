/*
 * Passes this component's own enabling and disabling on to the content object.
 */
#include "app/scenes/ShownWithPanel.h"

#include "platform/scene_object.h"

namespace pingxi {

void ShownWithPanel::on_enable() { content->set_active(true); }

void ShownWithPanel::on_disable() { content->set_active(false); }

} // namespace pingxi
