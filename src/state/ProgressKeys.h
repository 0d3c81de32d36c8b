#pragma once

#include <string>
#include <string_view>

namespace pingxi {

// The one place that forms the names of the progress keys. Names built from
// parts are plain concatenations, numbers in decimal without sign or leading
// zeros.
struct ProgressKeys {
    // Mission state: 0 not started, 1 in progress, 2 done.
    static constexpr std::string_view MissionTutorial1 = "MissionTutorial1";
    static constexpr std::string_view MissionTutorial2 = "MissionTutorial2";
    static constexpr std::string_view MissionRAvaCafe = "MissionRAvaCafe";
    // "MissionPingXi0" + n, n from 1 to 8.
    static std::string MissionPingXi(int n);

    // Running flags of the two areas, and the landmark's "InMission" + ID.
    static constexpr std::string_view InMission1 = "InMission1";
    static constexpr std::string_view InMission2 = "InMission2";
    static std::string InMission(std::string_view landmark_id);

    static constexpr std::string_view NorTalking = "NorTalking";

    // Kept on the device only: 1 once the story's end card has been shown,
    // and the seconds played in the Pingxi area until the last mission.
    static constexpr std::string_view PingXiStoryEnd = "PingXiStoryEnd";
    static constexpr std::string_view PingXiWalkSeconds = "PingXiWalkSeconds";

    // The chat's stored rows: their count and "ChatMessenger" + n from 1.
    static constexpr std::string_view ChatMessengerRow = "ChatMessengerRow";
    static std::string ChatMessenger(int row);
    // The talk (the sequence) that said row n, so that a talk played again
    // after a restart does not store its lines twice.
    static std::string ChatMessengerTalk(int row);

    // Keys formed from an item's identifier.
    static std::string ItemGot(std::string_view item_id) { return std::string(item_id); }
    static std::string ItemComplete(std::string_view item_id);
    static std::string ItemStage(std::string_view item_id, int stage);

    // A photograph's key is its identifier; the eight Pingxi ones are fixed.
    static std::string PolaroidGot(std::string_view polaroid_id) { return std::string(polaroid_id); }
    static std::string PolaroidPingXi(int n);
};

} // namespace pingxi
