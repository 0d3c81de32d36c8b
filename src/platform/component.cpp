/*
 * Derives a component's live state from its switches and keeps its object's tally of frame work in
 * step. Changes to the counted flags go one way: take the old share away, alter the flag, add the
 * new share. Named sequences are held as factories, and the world runs what they make.
 */
#include "platform/component.h"

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace pingxi {

// Needs object_ to be set; construction and copying leave it null.
World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    refresh_live();
}

void Component::refresh_live()
{
    // Nothing goes live while the world is building, so on_enable waits for a refresh after that.
    bool live = enabled_ && object_ && object_->active_in_hierarchy_ && !object_->destroyed_
        && !object_->world().is_building();
    if (live == live_)
        return;
    // The share is taken away under the old live_ and added under the new one. Going live, the
    // first call does nothing; going off, the second does nothing.
    count_frame_work(-1);
    live_ = live;
    count_frame_work(1);
    if (live)
        on_enable();
    else
        on_disable();
}

void Component::set_started()
{
    count_frame_work(-1);
    started_ = true;
    count_frame_work(1);
}

void Component::update() { set_updating(false); }

void Component::fixed_update()
{
    count_frame_work(-1);
    fixed_updating_ = false;
    count_frame_work(1);
}

void Component::set_updating(bool updating)
{
    if (updating_ == updating)
        return;
    count_frame_work(-1);
    updating_ = updating;
    count_frame_work(1);
}

void Component::count_frame_work(int sign)
{
    // Only a live component has any: the walks pass by hidden panels and
    // switched-off components as they pass by empty subtrees.
    if (!live_)
        return;
    // A live component not yet started, with both update flags on, counts in all three tallies;
    // set_started leaves it in two.
    if (!started_)
        object_->add_frame_work(&SceneObject::FrameWork::awaiting_start, sign);
    if (updating_)
        object_->add_frame_work(&SceneObject::FrameWork::updating, sign);
    if (fixed_updating_)
        object_->add_frame_work(&SceneObject::FrameWork::fixed_updating, sign);
}

void Component::register_sequence(std::string name, std::function<ScriptedSequence()> factory)
{
    sequences_.emplace_back(std::move(name), std::move(factory));
}

// Leaves out the running check that the overload by name makes.
void Component::start_sequence(std::string name, ScriptedSequence sequence)
{
    world().sequences().start(*this, std::move(name), std::move(sequence));
}

bool Component::start_sequence(std::string_view name)
{
    // A second copy would speak every line twice and race the first for its keys.
    if (is_sequence_running(name)) {
        world().log().warning("sequence " + std::string(name) + " on " + object_->name() + " is running already; not started again");
        return false;
    }
    // The first registration under a name wins, and its factory makes a fresh sequence for each
    // start.
    for (const auto& [registered, factory] : sequences_)
        if (registered == name) {
            start_sequence(registered, factory());
            return true;
        }
    world().log().warning("no sequence named " + std::string(name) + " on " + object_->name());
    return false;
}

bool Component::has_sequence(std::string_view name) const
{
    for (const auto& registered : sequences_)
        if (registered.first == name)
            return true;
    return false;
}

void Component::stop_sequence(std::string_view name) { world().sequences().stop(*this, name); }

void Component::stop_all_sequences() { world().sequences().stop_all(*this); }

bool Component::is_sequence_running(std::string_view name) const
{
    return object_->world().sequences().is_running(*this, name);
}

} // namespace pingxi
