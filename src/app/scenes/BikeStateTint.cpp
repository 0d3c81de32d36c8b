/*
 * Recolours the State text every frame by comparing the words it shows with two exact phrases;
 * other text gets the terminal colour.
 */
#include "app/scenes/BikeStateTint.h"

#include "app/scenes/ui_builder.h"
#include "platform/ui/text.h"

namespace pingxi {

namespace {

constexpr Color warning{1.0f, 0.66f, 0.30f, 1.0f};

} // namespace

bool BikeStateTint::is_bad_news(std::string_view state) { return state == "無車可借" || state == "車位已滿"; }

void BikeStateTint::update() { State->color = is_bad_news(State->shown()) ? warning : ui::palette::terminal; }

} // namespace pingxi
