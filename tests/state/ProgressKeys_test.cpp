/*
 * Compares each key-building function with a literal name. Values are looked up in the store by
 * these exact strings, so a changed prefix, suffix or padding would leave progress saved under the
 * old name unfound.
 */
#include "state/ProgressKeys.h"

#include <gtest/gtest.h>

namespace pingxi {
namespace {

TEST(ProgressKeys, NamesAreThePlainConcatenationsTheStoreKeeps)
{
    struct Case {
        std::string formed;
        const char* name;
    };
    // Mission and polaroid numbers are padded to two digits (1 gives 01), while chat numbers are
    // not (1 stays 1, 300 stays 300). An item's or polaroid's own ID is its key unchanged.
    const Case cases[] = {
        {ProgressKeys::MissionPingXi(1), "MissionPingXi01"},
        {ProgressKeys::MissionPingXi(8), "MissionPingXi08"},
        {ProgressKeys::ChatMessenger(1), "ChatMessenger1"},
        {ProgressKeys::ChatMessenger(12), "ChatMessenger12"},
        {ProgressKeys::ChatMessenger(300), "ChatMessenger300"},
        {ProgressKeys::InMission("1"), "InMission1"},
        {ProgressKeys::InMission("2"), "InMission2"},
        {ProgressKeys::ItemGot("Item02_WaterPipe"), "Item02_WaterPipe"},
        {ProgressKeys::ItemComplete("Item01_USB"), "Item01_USBComplete"},
        {ProgressKeys::ItemStage("Item01_FindDifferent", 0), "Item01_FindDifferentMission0"},
        {ProgressKeys::ItemStage("Item01_FindDifferent", 4), "Item01_FindDifferentMission4"},
        {ProgressKeys::PolaroidGot("Polaroid_Tutorial"), "Polaroid_Tutorial"},
        {ProgressKeys::PolaroidPingXi(1), "Polaroid_01_PingXi"},
        {ProgressKeys::PolaroidPingXi(8), "Polaroid_08_PingXi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.formed, c.name);
    // The fixed names match the ones formed from the landmark IDs.
    EXPECT_EQ(ProgressKeys::InMission("1"), ProgressKeys::InMission1);
    // The constants and the function are separate spellings of one key; if they drifted apart, a
    // value written through one would be missed through the other.
    EXPECT_EQ(ProgressKeys::InMission("2"), ProgressKeys::InMission2);
}

} // namespace
} // namespace pingxi
