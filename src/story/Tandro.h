#pragma once

#include "platform/component.h"
#include "platform/ray.h"
#include "platform/scripted_sequence.h"

#include <optional>
#include <string_view>
#include <vector>

namespace pingxi {

class Camera;
class ChatMessenger;
class Image;
class LoadGoogle;
class SceneObject;
class TitleContentText;
class Transform;
struct Sprite;

// The controller of the main area: plays the opening on a first run or
// restores the unlocked landmarks, starts a mission when its start button is
// tapped within reach, and completes the first map view and the tutorials
// from the main interface's buttons.
class Tandro : public Component {
public:
    pingxi::LoadGoogle* LoadGoogle = nullptr;
    SceneObject* TitleChat_Obj = nullptr;
    TitleContentText* TitleContent = nullptr;
    SceneObject* ChatMessenger_obj = nullptr;
    pingxi::ChatMessenger* ChatMessenger = nullptr;
    SceneObject* ChatMessenger_ImagePreview_obj = nullptr;
    Image* ChatMessenger_ImagePreview = nullptr;
    std::vector<const Sprite*> Clue_Sprite;
    SceneObject* FirstOpen = nullptr;
    std::vector<SceneObject*> FeaturesButton;
    std::vector<SceneObject*> Landmark;
    Camera* MapCamera = nullptr;
    Transform* PlayerTarget = nullptr;

    // The missions whose start buttons this controller takes, by tag.
    static constexpr std::string_view missions[] = {"MissionTutorial1", "MissionTutorial2", "MissionRAvaCafe"};

    Tandro();

    ScriptedSequence Opening();
    ScriptedSequence MissionTutorial1();
    ScriptedSequence MissionTutorial2();
    ScriptedSequence MissionRAvaCafe();

    void FirstMap();
    void FirstInvestigationBack();
    void FolderBack();

protected:
    void start() override;
    void update() override;

private:
    static bool is_own_mission(std::string_view tag);
    void say_in_title(int row, int column);
    void chat(int row, int column);
    void set_talking(bool talking);

    Ray ray;
    std::optional<RayHit> hit;
};

} // namespace pingxi
