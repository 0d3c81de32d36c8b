#pragma once

#include "platform/component.h"
#include "platform/pref_store.h"

#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class Camera;
class SceneObject;
class Text;
struct Sprite;

// A mission's marker on the map. Tapping it toggles its tag panel, which
// names the mission's state and carries the start button that the area
// controller's ray cast takes. It shows a done mission as done, closes a shop
// that the "Shop" table marks closed, and puts a mission left in progress
// back to not started once its group's running flag is clear.
class Landmark : public Component {
public:
    std::string ID;
    std::string MissionName;
    std::vector<const Sprite*> MissionTag;
    Text* Tag_txt = nullptr;
    SceneObject* Tag = nullptr;
    SceneObject* Tag_Btn = nullptr;
    std::vector<const Sprite*> Tag_BtnSprite;
    Camera* MapCamera = nullptr;
    // The scene's value stands while the "Shop" table has no rows.
    bool Open = true;
    std::string Storename;

    // The scene tag of every map panel: opening one closes the others.
    static constexpr std::string_view MapTag = "MapTag";

    static constexpr std::string_view closed_text = "店休中";
    static constexpr std::string_view in_mission_text = "任務中";
    static constexpr std::string_view done_text = "任務完成";
    static constexpr std::string_view ready_text = "執行任務";

    void SwitchTag();

protected:
    void start() override;
    void update() override;

private:
    void decide_open();
    void show_marker();
    void take_tap();
    void show_panel();
    void set_panel(std::string_view text, std::size_t sprite, bool startable);

    // A progress key read every frame, held for the name it was made from.
    struct HeldKey {
        std::string made_from;
        PrefStore::IntKey key;
    };
    PrefStore::IntKey mission_key();
    PrefStore::IntKey running_key();

    HeldKey mission_;
    HeldKey running_;
};

} // namespace pingxi
