#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class SceneObject;
class World;

// The scenes of the game, each known by a name and a number and made by a
// builder that fills the world. Loading one replaces the current scene: its
// top-level objects are hidden at once and go at the end of the frame, and
// the new scene's components go live together, in scene order.
class SceneLoader {
public:
    using Builder = std::function<void(World&)>;

    // A load started in the background. The scene is built at the next frame
    // boundary but kept hidden until activation is allowed; it then replaces
    // the current scene at the following frame boundary.
    class BackgroundLoad {
    public:
        // A builder fills the scene in one call, so there is no finer measure
        // than built or not: 0 until built, 0.9 while activation is held (the
        // mark at which callers take a held load as ready), 1 once it is live.
        float progress() const;
        bool is_done() const { return stage_ == Stage::live; }
        void allow_activation() { activation_allowed_ = true; }

    private:
        friend class SceneLoader;
        enum class Stage { queued, held, live };
        struct HeldRoot {
            SceneObject* object;
            bool shown; // as its builder left it
        };

        explicit BackgroundLoad(std::size_t scene) : scene_(scene) {}

        std::size_t scene_;
        Stage stage_ = Stage::queued;
        bool activation_allowed_ = false;
        std::vector<HeldRoot> roots_;
    };

    // The loader lives as long as the world, which runs it between frames.
    static SceneLoader& install(World& world);

    // A name or number given twice is refused with a line in the log.
    void add(int number, std::string name, Builder build);

    // Replaces the current scene with the named one now. An unknown name
    // changes nothing, says so in the log and gives false.
    bool load(std::string_view name);
    // An unknown number starts nothing, says so in the log and gives null.
    std::shared_ptr<BackgroundLoad> load_in_background(int number);

private:
    struct Scene {
        int number;
        std::string name;
        Builder build;
    };

    explicit SceneLoader(World& world) : world_(world) {}

    void advance_background_loads();
    void build(BackgroundLoad& load);
    void activate(BackgroundLoad& load);
    // Hides and destroys every top-level object that no held load owns.
    void retire_current_scene();
    bool is_held(const SceneObject& root) const;

    World& world_;
    std::vector<Scene> scenes_;
    std::vector<std::shared_ptr<BackgroundLoad>> background_;
};

} // namespace pingxi
