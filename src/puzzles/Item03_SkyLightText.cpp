/*
 * Releases lanterns at a fixed interval and turns the player's drops into filled places until all
 * four slots are full. Each lantern that update() spawns gets its label and a pointer to this
 * puzzle. SkyLightCheck() judges a drop and raises the counts in RightAnswer and State; the next
 * update() shows them, or solves the puzzle once State[0] reaches four.
 */
#include "puzzles/Item03_SkyLightText.h"

#include "collection/Item.h"
#include "platform/scene_object.h"
#include "platform/scripted_sequence.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "puzzles/Item03_SkyLight.h"
#include "state/ProgressKeys.h"

#include <utility>

namespace pingxi {

namespace {

// The parts of each slot's character, in the order of the needed labels.
constexpr std::string_view slot_parts[Item03_SkyLightText::slot_count][4] = {
    {"石1", "山1", "灰1", ""},
    {"土2", "日2", "勿2", "一2"},
    {"口3", "力3", "", ""},
    {"口4", "非4", "", ""},
};
// The needed labels' slots, by count index.
constexpr int needed_slot[Item03_SkyLightText::needed_count] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 4, 4};

} // namespace

int Item03_SkyLightText::slot_of(std::string_view word)
{
    // The digit in a label tells equal parts apart: 口3 gives 3 and 口4 gives 4. Empty entries only
    // pad the table, so an empty word gets 0.
    for (int slot = 0; slot < slot_count; ++slot)
        for (std::string_view part : slot_parts[slot])
            if (!part.empty() && part == word)
                return slot + 1;
    return 0;
}

void Item03_SkyLightText::start()
{
    // A puzzle that opens solved does no work: no text, no lanterns.
    solved_ = !open(*Item, Complete_Obj);
}

void Item03_SkyLightText::show_drop_effect(SceneObject& effect, float life)
{
    drop_effects_.push_back(&effect);
    // Passed as parameters because a coroutine keeps those in its own frame; captures would die
    // with the temporary lambda.
    start_sequence("Destory_VFX", [](Item03_SkyLightText& puzzle, SceneObject& shown, float seconds_shown) -> ScriptedSequence {
        co_await seconds(seconds_shown);
        // Forgotten before it is destroyed, so on_disable() cannot destroy it a second time.
        std::erase(puzzle.drop_effects_, &shown);
        puzzle.world().destroy(shown);
    }(*this, effect, life));
}

void Item03_SkyLightText::on_disable()
{
    stop_sequence("Destory_VFX");
    for (SceneObject* effect : std::exchange(drop_effects_, {}))
        world().destroy(*effect);
}

void Item03_SkyLightText::update()
{
    if (solved_)
        return;
    if (State[0] >= slot_count) {
        solved_ = true;
        if (solve_if(true, *Item, Complete_Obj, GetPolaroid, ProgressKeys::MissionPingXi(3)))
            world().device().vibrate();
        return;
    }

    State_txt->set_text(status());

    if (SkyLight_Count > 0.0f) {
        SkyLight_Count -= world().delta_time();
        return;
    }
    SkyLight_Count = spawn_interval;
    RandomSource& random = world().random();
    if (!SkyLight_Image.empty()) {
        // One index serves both lists, so SkyLight_txt must be at least as long as SkyLight_Image.
        const int g = random.range(0, static_cast<int>(SkyLight_Image.size()));
        spawn(SkyLight_Image[g], SkyLight_txt[g]);
    }
    std::vector<int> helping;
    for (int h = 0; h < needed_count && h < static_cast<int>(SkyLight_righttxt.size()); ++h)
        if (still_helps(h))
            helping.push_back(h);
    if (!helping.empty()) {
        const int h = helping[random.range(0, static_cast<int>(helping.size()))];
        spawn(SkyLight_rightImage[h], SkyLight_righttxt[h]);
    }
}

void Item03_SkyLightText::SkyLightCheck(const std::string& word, int a)
{
    const int slot = slot_of(word);
    // Slot 0, an unknown label, must be caught before slot - 1 is used as an index. 口3 dropped
    // into slot 4 counts as an error, and so does a part for a full slot.
    if (slot == 0 || slot != a || RightAnswer[slot - 1] >= places[slot - 1]) {
        ++State[1];
        return;
    }
    // Reached once per slot, as a full slot is turned away above: slot 1 completes on its third
    // part.
    if (++RightAnswer[slot - 1] == places[slot - 1])
        ++State[0];
    for (int h = 0; h < needed_count && h < static_cast<int>(SkyLight_righttxt.size()); ++h)
        if (SkyLight_righttxt[h] == word)
            ++righttxtget[h];
}

bool Item03_SkyLightText::still_helps(int h) const
{
    // Index 7 belongs to slot 3: it is offered until taken twice or until that slot's three places
    // are filled.
    const int slot = needed_slot[h];
    return RightAnswer[slot - 1] < places[slot - 1] && righttxtget[h] < righttxtcheck[h];
}

std::string Item03_SkyLightText::status() const
{
    // With RightAnswer {3, 1, 0, 0} the first line reads >(碳,1/4,0/3,0/2)_ because a full slot
    // shows its character.
    std::string line = ">(";
    for (int slot = 0; slot < slot_count; ++slot) {
        const bool last = slot == slot_count - 1;
        if (RightAnswer[slot] < places[slot])
            line += std::to_string(RightAnswer[slot]) + "/" + std::to_string(places[slot]);
        else
            line += characters[slot];
        line += last ? ")_" : ",";
    }
    return line + "\n>Translation of (" + std::to_string(State[0]) + "/4)_\n>error (" + std::to_string(State[1]) + ")_";
}

void Item03_SkyLightText::spawn(const Sprite* picture, const std::string& label)
{
    SceneObject& lantern = world().instantiate(*SkyLight, SkyLightBorn);
    // Named after its part, so that one lantern can be told from another.
    lantern.set_name("SkyLight " + label);
    lantern.set_active(true);
    const float x = static_cast<float>(world().random().range(spawn_min_x, spawn_max_x));
    lantern.get_component<UiRect>()->set_anchored_position({x, static_cast<float>(spawn_y), 0.0f});
    if (auto* image = lantern.get_component<Image>())
        image->sprite = picture;
    auto& light = *lantern.get_component<Item03_SkyLight>();
    light.Text = label;
    light.Item03_SkyLightText = this;
}

} // namespace pingxi
