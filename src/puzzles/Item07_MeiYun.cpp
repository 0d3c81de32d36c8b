/*
 * Echoes every typed field in two texts each frame and solves the puzzle on an exact match.
 * Opening it unsolved also starts the skylight's turn, which runs beside the polling in update.
 */
#include "puzzles/Item07_MeiYun.h"

#include "platform/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <string>

namespace pingxi {

namespace {

// A field with nothing in it shows the same mark as a field with no text.
std::string shown_or_mark(const InputField& field) { return field.text.empty() ? std::string("_") : field.text; }

} // namespace

std::string_view Item07_MeiYun::letter_of(std::string_view typed)
{
    if (typed == "4")
        return "M";
    if (typed == "2")
        return "I";
    if (typed == "3")
        return "B";
    if (typed == "5")
        return "X";
    return "_";
}

void Item07_MeiYun::start()
{
    if (open(*Item, Complete_Obj))
        start_sequence("SkyLightOpen", SkyLightOpen());
}

void Item07_MeiYun::update()
{
    // The offset 4 is fixed, so the field at index 3 writes the text at index 7; Answer needs four
    // more entries than KeyAnswer.
    for (std::size_t k = 0; k < KeyAnswer.size(); ++k)
        Answer[4 + k]->set_text(shown_or_mark(*KeyAnswer[k]));
    solve_if(fields_hold(KeyAnswer, answers), *Item, Complete_Obj, GetPolaroid, ProgressKeys::MissionPingXi(7));
    // Runs on solved frames too; the fields 4, 2, 3, 5 read M, I, B, X.
    for (std::size_t k = 0; k < KeyAnswer.size(); ++k)
        Answer[k]->set_text(std::string(letter_of(KeyAnswer[k]->text)));
}

ScriptedSequence Item07_MeiYun::SkyLightOpen()
{
    /* 1 */ world().tweens().rotate_to(*SkyLight, {90.0f, 0.0f, 0.0f}, skylight_open_seconds, {.space = TweenSpace::local},
        TweenFacility::x);
    // This wait is separate from skylight_open_seconds: the sequence ends after 1 s, though the
    // turn is given 3 s.
    co_await seconds(1.0f);
}

} // namespace pingxi
