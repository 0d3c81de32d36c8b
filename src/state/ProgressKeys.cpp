/*
 * Builds key names by joining fixed text, identifiers and numbers. Stored progress is found by
 * these exact strings, so a changed spelling no longer finds values saved under the old one.
 */
#include "state/ProgressKeys.h"

namespace pingxi {

namespace {
// For example, head "Polaroid_0", number 3 and tail "_PingXi" give "Polaroid_03_PingXi"; the zero
// belongs to the head, not to any padding.
std::string joined(std::string_view head, int number, std::string_view tail = {})
{
    std::string name(head);
    name += std::to_string(number);
    name += tail;
    return name;
}
} // namespace

std::string ProgressKeys::MissionPingXi(int n) { return joined("MissionPingXi0", n); }

std::string ProgressKeys::InMission(std::string_view landmark_id)
{
    return std::string("InMission").append(landmark_id);
}

std::string ProgressKeys::ChatMessenger(int row) { return joined("ChatMessenger", row); }

std::string ProgressKeys::ChatMessengerTalk(int row) { return joined("ChatMessengerTalk", row); }

std::string ProgressKeys::ItemComplete(std::string_view item_id) { return std::string(item_id).append("Complete"); }

std::string ProgressKeys::ItemStage(std::string_view item_id, int stage)
{
    return joined(std::string(item_id).append("Mission"), stage);
}

std::string ProgressKeys::PolaroidPingXi(int n) { return joined("Polaroid_0", n, "_PingXi"); }

} // namespace pingxi
