/*
 * Watches the typed answers each frame and, for each new wrong try, counts it and writes a clearer
 * hint to the status line.
 */
#include "puzzles/AnswerHint.h"

#include "collection/Item.h"
#include "platform/pref_store.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/utf8.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"

#include <algorithm>

namespace pingxi {

void AnswerHint::update()
{
    if (world().prefs().get_int(ProgressKeys::ItemComplete(Item->ID), 0) >= SolvedAt || !try_over())
        return;
    const std::string attempt = typed();
    // The last counted try is kept, so a full but wrong answer counts once, not every frame.
    if (attempt == counted_)
        return;
    counted_ = attempt;
    ++wrong_;
    show_hint();
}

bool AnswerHint::try_over() const
{
    for (std::size_t k = 0; k < KeyAnswer.size(); ++k)
        if (static_cast<int>(utf8::length(KeyAnswer[k]->text)) < Length[k])
            return false;
    return !KeyAnswer.empty();
}

std::string AnswerHint::typed() const
{
    std::string all;
    // The line break keeps field boundaries: "ab", "c" and "a", "bc" give different tries.
    for (const InputField* field : KeyAnswer)
        all += field->text + '\n';
    return all;
}

void AnswerHint::show_hint()
{
    // From the third wrong try on, the column stays 3.
    const int column = std::min(wrong_, hint_count);
    const auto hint = LoadGoogle ? LoadGoogle->Read(LoadGoogle::NorTalkPingXiTable, HintRow, column) : std::nullopt;
    std::string line = wrong_line;
    if (hint && !hint->empty())
        line += "\n>提示：" + *hint + "_";
    Status->set_text(line);
}

} // namespace pingxi
