/*
 * Fills the entry's two labels once, when the component starts.
 */
#include "collection/ItemUI.h"

#include "collection/Item.h"
#include "platform/ui/text.h"

namespace pingxi {

void ItemUI::start()
{
    Name->set_text(item->Name);
    Date->set_text(item->Date);
}

} // namespace pingxi
