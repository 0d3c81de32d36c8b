#pragma once

#include "platform/component.h"
#include "platform/ray.h"
#include "platform/scripted_sequence.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class AccountData;
class Camera;
class ChatMessenger;
class LoadGoogle;
class SceneObject;
class TitleContentText;
class Transform;
struct Item;

// The controller of the Pingxi area: plays the area's opening until the
// first mission is done, or restores the landmarks that finished missions
// unlock and restarts a mission left running; starts a mission when its
// start button is tapped within reach. Its lines are the "NorTalk_PingXi"
// table's.
class Tandro_PingXi : public Component {
public:
    static constexpr int mission_count = 8;
    // The missions' progress keys, which are also their sequences' names and
    // their start buttons' tags.
    static constexpr std::array<std::string_view, mission_count> missions{"MissionPingXi01", "MissionPingXi02",
        "MissionPingXi03", "MissionPingXi04", "MissionPingXi05", "MissionPingXi06", "MissionPingXi07",
        "MissionPingXi08"};

    pingxi::AccountData* AccountData = nullptr;
    pingxi::LoadGoogle* LoadGoogle = nullptr;
    SceneObject* TitleChat_Obj = nullptr;
    TitleContentText* TitleContent = nullptr;
    SceneObject* ChatMessenger_obj = nullptr;
    pingxi::ChatMessenger* ChatMessenger = nullptr;
    std::vector<SceneObject*> FeaturesButton;
    // Element k is the landmark of mission k + 1; a ninth, if any, is shown
    // once the last mission is done.
    std::vector<SceneObject*> Landmark;
    // Elements 1 to 3: the AR content of missions 1 to 3.
    std::vector<SceneObject*> ARContent;
    // Mission 1 gives element 0, mission 4 elements 1 and 6, missions 5 to 8
    // elements 2 to 5.
    std::vector<pingxi::Item*> Item;
    SceneObject* Folder = nullptr;
    // The end card, shown after Nor's farewell once the last mission is done.
    SceneObject* EndCard = nullptr;

private:
    Ray ray;
    std::optional<RayHit> hit;

public:
    Camera* MapCamera = nullptr;
    Transform* PlayerTarget = nullptr;
    // The map view: taps reach the map only while it is shown.
    SceneObject* MapView = nullptr;

    Tandro_PingXi();

    ScriptedSequence Opening();
    ScriptedSequence MissionPingXi01();
    ScriptedSequence MissionPingXi02();
    ScriptedSequence MissionPingXi03();
    ScriptedSequence MissionPingXi04();
    ScriptedSequence MissionPingXi05();
    ScriptedSequence MissionPingXi06();
    ScriptedSequence MissionPingXi07();
    ScriptedSequence MissionPingXi08();
    // Nor's farewell, then the end card once the mailbox's letter has its
    // sentence; played once, also after a run that stopped between the last
    // mission and the card.
    ScriptedSequence StoryEnd();

    static bool is_mission(std::string_view tag);

protected:
    void start() override;
    void update() override;

private:
    // Seconds played in the area, not yet added to PingXiWalkSeconds.
    float walk_unsaved_ = 0.0f;
    void count_walk();

    // The common pattern of missions 2, 3, 5, 6 and 7: intro lines in the
    // chat, the wait for the puzzle, outro lines in the title box.
    struct Line {
        enum Kind { chat, plain };
        Kind kind;
        float wait;
    };
    struct Pattern {
        int mission;
        int intro_row;
        std::vector<Line> intro;
        int item; // the element of `Item` given with the bag opened, or none
        int outro_row;
        std::vector<float> outro;
        int landmark;
    };
    static constexpr int no_item = -1;
    ScriptedSequence common_mission(const Pattern& pattern);

    void restore();
    bool mission_done(int n) const;

    // The step words of the mission tables.
    void open_chat();
    void close_chat();
    void chat(int row, int column);
    void plain_chat(int row, int column);
    void open_title();
    void title(int row, int column);
    void ask(int question);
    void give_item(std::size_t k);
    void open_bag();
    bool bag_closed() const;
    void finish(std::size_t landmark);
    void upload();
    void set_talking(bool talking);
    std::optional<std::string> cell(int row, int column) const;
    int key(std::string_view name) const;
};

} // namespace pingxi
