/*
 * Runs the loading as one sequence that polls the background load, counts the shown percentage up
 * and finally allows activation, while the text block scrolls separately on the fixed step.
 */
#include "shell/Loading.h"

#include "platform/log.h"
#include "platform/scene_loader.h"
#include "platform/transform.h"
#include "platform/ui/text.h"
#include "platform/world.h"

#include <memory>
#include <string>

namespace pingxi {

void Loading::start() { start_sequence("StartLoading", StartLoading(loadscene)); }

ScriptedSequence Loading::StartLoading(int scene)
{
    int displayProgress = 0;
    int toProgress = 0;
    if (!scenes) {
        world().log().error("Loading: no scene loader set on " + object().name() + "; scene " + std::to_string(scene)
                            + " is not loaded");
        co_return;
    }
    std::shared_ptr<SceneLoader::BackgroundLoad> load = scenes->load_in_background(scene);
    if (!load)
        co_return;
    while (load->progress() < 0.9f) {
        // At progress 0.5 with 20 shown, thirty frames pass, one for each number, before the
        // progress is read again.
        toProgress = static_cast<int>(load->progress() * 100.0f);
        bool counted = false;
        while (displayProgress < toProgress) {
            show_progress(++displayProgress);
            counted = true;
            co_await end_of_frame();
        }
        // Nothing to count: give the load a frame before reading it again.
        if (!counted)
            co_await end_of_frame();
    }
    toProgress = 100;
    while (displayProgress < toProgress) {
        show_progress(++displayProgress);
        co_await end_of_frame();
    }
    co_await seconds(1.0f);
    // Comes last, so the new scene cannot take over before 100% has been on screen for a second.
    load->allow_activation();
}

void Loading::show_progress(int percent) { DesplayLoading->set_text("載入中…" + std::to_string(percent) + "%"); }

void Loading::fixed_update()
{
    a += 15.0f;
    // With a_from -500 and a_to 1000, a value of 1000 stays and the next step, 1015, goes back to
    // -500.
    if (a_to > a_from && a > a_to)
        a = a_from;
    DebugText->local_position = Vec3(0.0f, a, 0.0f);
}

} // namespace pingxi
