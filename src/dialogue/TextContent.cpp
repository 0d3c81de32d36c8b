/*
 * Hands the row's text to its widget, then starts the reveal.
 */
#include "dialogue/TextContent.h"

#include "platform/reference_map.h"
#include "platform/scene_object.h"
#include "platform/text_reveal.h"
#include "platform/ui/text.h"

namespace pingxi {

void TextContent::remap_references(const ReferenceMap& map)
{
    // A copied row must drive its own reveal, not the template's.
    map.remap(TypeCode);
}

void TextContent::start()
{
    object().get_component<Text>()->set_text(Content);
    TypeCode->set_enabled(true);
}

} // namespace pingxi
