#pragma once

#include "platform/component.h"

#include <span>
#include <string_view>
#include <vector>

namespace pingxi {

struct Item;
struct Polaroid;
class InputField;
class SceneObject;

// What every puzzle panel in an item's file shares. The item's completion key
// (its ID + "Complete") is 0 while the puzzle is unsolved; of the puzzle's
// views, element 0 is the board the player works on and element 1 the solved
// view. A puzzle reports its outcome only through keys, which the mission
// sequences wait for.
class PuzzleFrame : public Component {
protected:
    // On start: shows the view that the completion key asks for. True when
    // the puzzle is unsolved and its own start steps should follow.
    bool open(const Item& item, const std::vector<SceneObject*>& views) const;

    // Solves the puzzle when `won` holds and it is still unsolved: the solved
    // view, the completion key 1, the photograph earned (if the puzzle has
    // one) and the mission key (if it has one) at 2, all in this frame.
    // True when it solved the puzzle now.
    bool solve_if(bool won, const Item& item, const std::vector<SceneObject*>& views, Polaroid* photograph,
        std::string_view mission_key = {}) const;

    // Whether each field holds exactly its answer, in order.
    static bool fields_hold(const std::vector<InputField*>& fields, std::span<const std::string_view> answers);

private:
    bool unsolved(const Item& item) const;
    static void show_solved(const std::vector<SceneObject*>& views, bool solved);
};

} // namespace pingxi
