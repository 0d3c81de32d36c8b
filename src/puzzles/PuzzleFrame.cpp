/*
 * Keeps a puzzle's two views in step with its stored completion key. open reads the key to choose
 * the view at the start; solve_if can then be called every frame, because its first win writes the
 * key that makes later calls return false.
 */
#include "puzzles/PuzzleFrame.h"

#include "collection/Item.h"
#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

namespace pingxi {

bool PuzzleFrame::open(const Item& item, const std::vector<SceneObject*>& views) const
{
    const bool fresh = unsolved(item);
    show_solved(views, !fresh);
    return fresh;
}

bool PuzzleFrame::solve_if(bool won, const Item& item, const std::vector<SceneObject*>& views, Polaroid* photograph,
    std::string_view mission_key) const
{
    if (!won || !unsolved(item))
        return false;
    PrefStore& prefs = world().prefs();
    show_solved(views, true);
    prefs.set_int(ProgressKeys::ItemComplete(item.ID), 1);
    if (photograph) {
        photograph->Get = true;
        prefs.set_int(ProgressKeys::PolaroidGot(photograph->ID), 1);
    }
    if (!mission_key.empty())
        prefs.set_int(mission_key, 2);
    return true;
}

bool PuzzleFrame::fields_hold(const std::vector<InputField*>& fields, std::span<const std::string_view> answers)
{
    // Checked before any indexing; two empty lists pass and give true.
    if (fields.size() != answers.size())
        return false;
    for (std::size_t k = 0; k < answers.size(); ++k)
        if (fields[k]->text != answers[k])
            return false;
    return true;
}

bool PuzzleFrame::unsolved(const Item& item) const
{
    // A key that was never stored reads as 0, so a new item is unsolved, and any other value
    // counts as solved.
    return world().prefs().get_int(ProgressKeys::ItemComplete(item.ID), 0) == 0;
}

void PuzzleFrame::show_solved(const std::vector<SceneObject*>& views, bool solved)
{
    // Both elements are indexed directly, so callers must pass at least two views.
    views[0]->set_active(!solved);
    views[1]->set_active(solved);
}

} // namespace pingxi
