/*
 * Keeps a list of scene builders and swaps the world's top-level objects when one is loaded. load
 * does so at once, while load_in_background only queues a BackgroundLoad that
 * advance_background_loads, run between frames, takes from queued through held to live. The roots
 * a load records while held are what retire_current_scene spares, so those records must last until
 * the old scene is gone.
 */
#include "platform/scene_loader.h"

#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/world.h"

#include <algorithm>

namespace pingxi {

float SceneLoader::BackgroundLoad::progress() const
{
    switch (stage_) {
    case Stage::queued: return 0.0f;
    case Stage::held: return 0.9f;
    case Stage::live: return 1.0f;
    }
    return 0.0f;
}

SceneLoader& SceneLoader::install(World& world)
{
    std::shared_ptr<SceneLoader> loader(new SceneLoader(world));
    // The callback's copy of the pointer keeps the loader alive once this function returns.
    world.add_between_frames([loader] { loader->advance_background_loads(); });
    return *loader;
}

void SceneLoader::add(int number, std::string name, Builder build)
{
    // Either a matching name or a matching number is enough to refuse, since scenes are looked up
    // by both.
    for (const Scene& scene : scenes_)
        if (scene.number == number || scene.name == name) {
            world_.log().error("scene \"" + name + "\" (" + std::to_string(number) + ") not added: scene \""
                + scene.name + "\" (" + std::to_string(scene.number) + ") has its name or number");
            return;
        }
    scenes_.push_back(Scene{number, std::move(name), std::move(build)});
}

bool SceneLoader::load(std::string_view name)
{
    auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& scene) { return scene.name == name; });
    if (found == scenes_.end()) {
        world_.log().error("no scene named \"" + std::string(name) + "\" to load; the front end adds the scenes");
        return false;
    }
    // Before the build, or the new scene's own roots would be retired with the old ones.
    retire_current_scene();
    World::Building building(world_);
    found->build(world_);
    return true;
}

std::shared_ptr<SceneLoader::BackgroundLoad> SceneLoader::load_in_background(int number)
{
    auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& scene) { return scene.number == number; });
    if (found == scenes_.end()) {
        world_.log().error("no scene number " + std::to_string(number) + " to load; the front end adds the scenes");
        return nullptr;
    }
    // An index stays right when add grows the list, as scenes are only appended.
    std::shared_ptr<BackgroundLoad> load(new BackgroundLoad(static_cast<std::size_t>(found - scenes_.begin())));
    background_.push_back(load);
    return load;
}

void SceneLoader::advance_background_loads()
{
    for (const auto& load : background_) {
        if (load->stage_ == BackgroundLoad::Stage::queued)
            build(*load);
        // Not an else: a load allowed before it was built is built and goes live in the same pass.
        if (load->stage_ == BackgroundLoad::Stage::held && load->activation_allowed_)
            activate(*load);
    }
    std::erase_if(background_, [](const auto& load) { return load->is_done(); });
}

void SceneLoader::build(BackgroundLoad& load)
{
    // Roots from this index on are taken as the builder's: with three present and two added, 3 and
    // 4 are recorded.
    const std::size_t first_new = world_.root_count();
    World::Building building(world_);
    scenes_[load.scene_].build(world_);
    // Hidden before the building ends, so that nothing of it goes live yet.
    for (std::size_t i = first_new; i < world_.root_count(); ++i) {
        SceneObject& root = world_.root(i);
        load.roots_.push_back({&root, root.active_self()});
        root.set_active(false);
    }
    load.stage_ = BackgroundLoad::Stage::held;
}

void SceneLoader::activate(BackgroundLoad& load)
{
    load.stage_ = BackgroundLoad::Stage::live;
    // Needs roots_ still filled, so that is_held spares the incoming scene. Clearing it afterwards
    // makes these roots ordinary ones that the next load can retire.
    retire_current_scene();
    World::Building building(world_);
    for (const auto& [root, shown] : load.roots_)
        root->set_active(shown);
    load.roots_.clear();
}

void SceneLoader::retire_current_scene()
{
    for (std::size_t i = 0; i < world_.root_count(); ++i) {
        SceneObject& root = world_.root(i);
        if (root.is_destroy_pending() || is_held(root))
            continue;
        // Hidden now, because the destruction itself waits for the end of the frame.
        root.set_active(false);
        world_.destroy(root);
    }
}

bool SceneLoader::is_held(const SceneObject& root) const
{
    return std::any_of(background_.begin(), background_.end(), [&](const auto& load) {
        return std::any_of(load->roots_.begin(), load->roots_.end(),
                           [&](const BackgroundLoad::HeldRoot& held) { return held.object == &root; });
    });
}

} // namespace pingxi
