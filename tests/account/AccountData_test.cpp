/*
 * Checks how a device's progress keys and an account's fetched record are brought together, when
 * the result is uploaded, and when unanswered requests are sent again. SaveDevice holds the
 * preference keys, a bag of items and the AccountData component. A test writes keys, logs in or
 * asks for an upload, answers or fails the recorded request, and lets frames pass before it looks
 * at the outcome. LoginAccount names who is logged in, SaveAccount whose progress the device
 * holds, and the difference between the two decides how a record is applied.
 */
#include "account/AccountData.h"

#include "collection/BagInventory.h"
#include "collection/Item.h"
#include "platform/device.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using nlohmann::json;
using testing::FakeTables;
using testing::SceneHarness;

// The Pingxi progress of one device or one record, mission n at element n - 1.
struct Progress {
    std::array<int, 8> mission{};
    std::array<int, 8> item{};
    std::array<int, 8> photograph{};
};

// Gives a store's answer as JSON text: an array holding one row, which is the account followed by
// 24 cells, missions first, then items, then photographs. The cells carry no names, so their order
// has to match the columns MPX, PXI, PXP.
std::string row_payload(const std::string& account, const Progress& p)
{
    json row = json::array({account});
    for (const auto* cells : {&p.mission, &p.item, &p.photograph})
        for (int cell : *cells)
            row.push_back(cell);
    return json::array({row}).dump();
}

// One device: its keys, a bag of `bag_size` items and the component.
struct SaveDevice {
    SceneHarness h;
    // Owned through pointers so that an Item keeps its address while the vector grows; the bag
    // holds those raw addresses.
    std::vector<std::unique_ptr<Item>> items;
    BagInventory* bag = nullptr;
    AccountData* data = nullptr;

    explicit SaveDevice(std::size_t bag_size = 11)
    {
        SceneObject& story = h.world().create("Story");
        // The bag stays closed: only its item list is read.
        SceneObject& folder = h.world().create("Folder");
        folder.set_active(false);
        bag = &folder.add_component<BagInventory>();
        for (std::size_t i = 0; i < bag_size; ++i) {
            items.push_back(std::make_unique<Item>());
            items.back()->ID = "Item" + std::to_string(i);
            bag->Item.push_back(items.back().get());
        }
        data = &story.add_component<AccountData>();
        data->BagInventory = bag;
        h.frame();
    }

    // Mission n's item is at bag position n + 2: mission 1 has Item3, and mission 8 has Item10,
    // the last of the default eleven. The position must lie within the bag.
    std::string item_id(int n) const { return items[static_cast<std::size_t>(n) + 2]->ID; }
    void set_device(const Progress& p)
    {
        for (int n = 1; n <= 8; ++n) {
            h.prefs().set_int("MissionPingXi0" + std::to_string(n), p.mission[n - 1]);
            h.prefs().set_int(item_id(n), p.item[n - 1]);
            // The Complete key follows from the mission: missions {2, 1} give 1 for mission 1's
            // item and 0 for mission 2's. device() does not read it back.
            h.prefs().set_int(item_id(n) + "Complete", p.mission[n - 1] == 2 ? 1 : 0);
            h.prefs().set_int("Polaroid_0" + std::to_string(n) + "_PingXi", p.photograph[n - 1]);
        }
    }
    Progress device()
    {
        Progress p;
        for (int n = 1; n <= 8; ++n) {
            p.mission[n - 1] = h.key("MissionPingXi0" + std::to_string(n));
            p.item[n - 1] = h.key(item_id(n));
            p.photograph[n - 1] = h.key("Polaroid_0" + std::to_string(n) + "_PingXi");
        }
        return p;
    }
    // The account key is written first because the load asks for the row of the account it names.
    // SaveAccount is left to the test.
    void log_in(const std::string& account)
    {
        h.prefs().set_text("LoginAccount", account);
        data->LoadAccountSaveData();
    }
    std::vector<FakeTables::Request> uploads()
    {
        std::vector<FakeTables::Request> found;
        for (const auto& r : h.tables().requests)
            if (r.kind == QueryKind::update_objects)
                found.push_back(r);
        return found;
    }
    std::size_t fetches()
    {
        std::size_t count = 0;
        for (const auto& r : h.tables().requests)
            count += r.kind == QueryKind::get_objects ? 1 : 0;
        return count;
    }
};

struct AccountDataTest : ::testing::Test, SaveDevice {};

TEST_F(AccountDataTest, LoadAsksForTheLoggedInAccountsRowAndLoadingStaysUntilItIsApplied)
{
    log_in("nor");
    ASSERT_EQ(h.tables().requests.size(), 1u);
    const auto& fetch = h.tables().requests[0];
    EXPECT_EQ(fetch.kind, QueryKind::get_objects);
    EXPECT_EQ(fetch.table, "AccountData");
    EXPECT_EQ(fetch.field, "Account");
    EXPECT_EQ(fetch.value, "nor");
    h.frames(3);
    EXPECT_TRUE(data->loading);
    h.tables().respond(QueryKind::get_objects, "AccountData", row_payload("nor", {}));
    h.frame();
    EXPECT_FALSE(data->loading);
    EXPECT_EQ(h.text_key("SaveAccount"), "nor");
}

TEST_F(AccountDataTest, CreateSendsTheEmptyRecordOfTheRegisteredAccountInColumnOrder)
{
    h.prefs().set_text("RegisterAccount", "nor");
    data->CreateNewAccount();
    ASSERT_EQ(h.tables().requests.size(), 1u);
    EXPECT_EQ(h.tables().requests[0].kind, QueryKind::update_objects);
    EXPECT_EQ(h.tables().requests[0].field, "Account");
    EXPECT_EQ(h.tables().requests[0].value, "nor");
    // A parsed object lists its keys sorted, which for these names gives Account, then MPX, PXI
    // and PXP, each 01 to 08. That makes 1 + 3 * 8 = 25 keys, with PXI01 at 1 + 8 = 9 and PXP08
    // last at 24.
    const json record = json::parse(h.tables().requests[0].record);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    ASSERT_EQ(keys.size(), 25u);
    EXPECT_EQ(keys[0], "Account");
    EXPECT_EQ(keys[1], "MPX01");
    EXPECT_EQ(keys[8], "MPX08");
    EXPECT_EQ(keys[9], "PXI01");
    EXPECT_EQ(keys[24], "PXP08");
    EXPECT_EQ(record["Account"], "nor");
    EXPECT_EQ(record["PXP08"], 0);
}

// Applying a fetched record never loses what this account's device has; a
// different account's record replaces the device's progress, except a
// mission in progress here.
TEST_F(AccountDataTest, ApplyingARecordKeepsProgressOfTheSameAccountAndReplacesAnothers)
{
    // One login: the device's keys and their owner before it, the record fetched, and the keys
    // expected after it. An upload is expected exactly where the expected progress differs from
    // the record.
    struct Case {
        const char* name;
        std::string device_account;
        Progress device;
        Progress record;
        Progress expected;
        bool uploads;
    };
    Progress ahead;
    ahead.mission = {2, 2, 1, 0, 0, 0, 0, 0};
    ahead.item = {1, 1, 1, 0, 0, 0, 0, 0};
    ahead.photograph = {1, 1, 0, 0, 0, 0, 0, 0};
    Progress behind;
    behind.mission = {2, 0, 0, 0, 0, 0, 0, 0};
    behind.item = {1, 0, 0, 0, 0, 0, 0, 0};
    behind.photograph = {1, 0, 0, 0, 0, 0, 0, 0};
    Progress in_progress;
    in_progress.mission = {2, 1, 1, 0, 0, 0, 0, 0};
    in_progress.item = {1, 1, 1, 0, 0, 0, 0, 0};
    in_progress.photograph = {1, 0, 0, 0, 0, 0, 0, 0};
    Progress done_in_record;
    done_in_record.mission = {2, 0, 2, 0, 0, 0, 0, 0};
    done_in_record.item = {1, 0, 0, 0, 0, 0, 0, 0};
    done_in_record.photograph = {1, 0, 1, 0, 0, 0, 0, 0};
    // For the same account the larger value of a cell wins: mission 3 is 1 here and 2 in the
    // record, so 2; mission 2 is 1 here and 0 there, so 1.
    Progress merged = in_progress;
    merged.mission[2] = 2;
    merged.photograph[2] = 1;
    // For another account, missions 2 and 3 keep this device's 1, even against the record's 2 for
    // mission 3. Item 2 falls from 1 to the record's 0, and photograph 3 takes the record's 1.
    Progress others_kept_in_progress;
    others_kept_in_progress.mission = {2, 1, 1, 0, 0, 0, 0, 0};
    others_kept_in_progress.item = {1, 0, 1, 0, 0, 0, 0, 0};
    others_kept_in_progress.photograph = {1, 0, 1, 0, 0, 0, 0, 0};

    // Against a device that is ahead, mission 2 drops from 2 to the record's 0 and only mission 3,
    // at 1, stays. Its item does not stay with it.
    Progress others_with_one_in_progress = behind;
    others_with_one_in_progress.mission[2] = 1;

    const Case cases[] = {
        {"device ahead of the cloud", "nor", ahead, behind, ahead, true},
        {"cloud ahead of the device", "nor", behind, ahead, ahead, false},
        {"in progress on the device, done in the record", "nor", in_progress, done_in_record, merged, true},
        {"another account's progress on the device", "lan", ahead, behind, others_with_one_in_progress, true},
        {"another account's mission in progress stays", "lan", in_progress, done_in_record, others_kept_in_progress,
            true},
        {"first login on this device", "", ahead, behind, others_with_one_in_progress, true},
        {"another account's finished progress", "lan", behind, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveDevice t;
        t.h.prefs().set_text("SaveAccount", c.device_account);
        t.set_device(c.device);
        t.log_in("nor");
        t.h.tables().respond(QueryKind::get_objects, "AccountData", row_payload("nor", c.record));
        t.h.frame();
        const Progress got = t.device();
        EXPECT_EQ(got.mission, c.expected.mission);
        EXPECT_EQ(got.item, c.expected.item);
        EXPECT_EQ(got.photograph, c.expected.photograph);
        EXPECT_FALSE(t.data->loading);
        const auto sent = t.uploads();
        // The count is asserted because sent[0] is read below. The upload has to carry the
        // combined progress, not the record as fetched, and go to the account logged in.
        ASSERT_EQ(sent.size(), c.uploads ? 1u : 0u);
        if (c.uploads) {
            const json record = json::parse(sent[0].record);
            EXPECT_EQ(sent[0].value, "nor");
            for (int n = 1; n <= 8; ++n) {
                EXPECT_EQ(record["MPX0" + std::to_string(n)], c.expected.mission[n - 1]) << n;
                EXPECT_EQ(record["PXI0" + std::to_string(n)], c.expected.item[n - 1]) << n;
                EXPECT_EQ(record["PXP0" + std::to_string(n)], c.expected.photograph[n - 1]) << n;
            }
        }
    }
}

TEST_F(AccountDataTest, SolvedPuzzlesStaySolvedAndTheMailboxsSecondAnswerSurvives)
{
    h.prefs().set_text("SaveAccount", "nor");
    // Mission 2 has its Complete key set but not its item key; the solved state alone has to make
    // the item count as got. Mission 8's 2 must not become 1 when the record has that mission
    // done.
    h.prefs().set_int(item_id(2) + "Complete", 1);
    h.prefs().set_int(item_id(8) + "Complete", 2);
    Progress record;
    record.mission[7] = 2;
    log_in("nor");
    h.tables().respond(QueryKind::get_objects, "AccountData", row_payload("nor", record));
    h.frame();
    EXPECT_EQ(h.key(item_id(2) + "Complete"), 1);
    EXPECT_EQ(h.key(item_id(2)), 1);
    EXPECT_EQ(h.key(item_id(8) + "Complete"), 2);
    EXPECT_TRUE(items[10]->Get);
}

TEST_F(AccountDataTest, AFetchWithoutAnAnswerIsSentAgainWithGrowingWaits)
{
    log_in("nor");
    // The checks stand a quarter second either side of a send: 1.75 and 2.25 s around the one at 2
    // s, 5.75 and 6.25 s around the one at 6 s.
    h.run_for(1.75f);
    EXPECT_EQ(fetches(), 1u);
    h.run_for(0.5f); // 2 s after the first
    EXPECT_EQ(fetches(), 2u);
    h.run_for(3.5f);
    EXPECT_EQ(fetches(), 2u);
    h.run_for(0.5f); // 4 s after the second
    EXPECT_EQ(fetches(), 3u);
    EXPECT_TRUE(data->loading);
    // An empty list still counts as an answer, so loading ends and the fetch is not sent again.
    h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
    h.frame();
    EXPECT_FALSE(data->loading);
    h.run_for(20.0f);
    EXPECT_EQ(fetches(), 3u);
}

TEST_F(AccountDataTest, AnUnconfirmedUploadIsKeptSentAgainAndReplacedByANewerOne)
{
    h.prefs().set_text("SaveAccount", "nor");
    log_in("nor");
    h.tables().respond(QueryKind::get_objects, "AccountData", row_payload("nor", {}));
    h.frame();
    h.prefs().set_int("MissionPingXi01", 2);
    data->UpdateAccountSaveData();
    ASSERT_EQ(uploads().size(), 1u);
    EXPECT_NE(h.text_key(AccountData::pending_key("nor")), "");

    h.tables().fail(QueryKind::update_objects, "AccountData", "HTTP 503");
    h.run_for(2.25f);
    ASSERT_EQ(uploads().size(), 2u);

    // A newer upload replaces the pending one and starts the waits again.
    h.prefs().set_int("MissionPingXi02", 1);
    data->UpdateAccountSaveData();
    ASSERT_EQ(uploads().size(), 3u);
    EXPECT_EQ(json::parse(h.text_key(AccountData::pending_key("nor")))["MPX02"], 1);
    // An older row does not confirm the newer upload.
    Progress older;
    // This row has MPX01 at 2 but MPX02 at 0, below the 1 just sent, so the upload stays pending.
    // Its resend within 2.25 s also shows the restarted waits: the replaced upload was already in
    // its 4 s wait.
    older.mission[0] = 2;
    h.tables().respond(QueryKind::update_objects, "AccountData", row_payload("nor", older));
    h.run_for(2.25f);
    ASSERT_EQ(uploads().size(), 4u);
    Progress newer = older;
    newer.mission[1] = 1;
    h.tables().respond(QueryKind::update_objects, "AccountData", row_payload("nor", newer));
    h.frame();
    EXPECT_EQ(h.text_key(AccountData::pending_key("nor")), "");
    h.run_for(70.0f);
    EXPECT_EQ(uploads().size(), 4u);
}

TEST_F(AccountDataTest, AKeptUploadGoesOutAsSoonAsTheNetworkIsBack)
{
    log_in("nor");
    h.tables().respond(QueryKind::get_objects, "AccountData", row_payload("nor", {}));
    h.frame();
    h.world().device().set_reachability(Device::Reachability::not_reachable);
    h.frame();
    h.prefs().set_int("MissionPingXi01", 2);
    data->UpdateAccountSaveData();
    h.tables().fail(QueryKind::update_objects, "AccountData", "no network");
    // Sent at 0, 2 and 6 s; the next would wait until 14 s.
    h.run_for(7.0f);
    const std::size_t sent = uploads().size();
    ASSERT_EQ(sent, 3u);

    // The network is back at about 7 s, well before the send due at 14 s, so the fourth upload can
    // only come from its return.
    h.world().device().set_reachability(Device::Reachability::via_local_area);
    h.frame();
    ASSERT_EQ(uploads().size(), sent + 1);
    EXPECT_EQ(json::parse(uploads().back().record)["MPX01"], 2);
    // Once; then the waits start again from the first.
    h.run_for(1.5f);
    EXPECT_EQ(uploads().size(), sent + 1);
    h.run_for(1.0f);
    EXPECT_EQ(uploads().size(), sent + 2);
}

TEST_F(AccountDataTest, NothingIsUploadedBeforeARecordIsIn)
{
    // The account is known, but no record was fetched for it, so its progress in the cloud has not
    // been compared yet.
    h.prefs().set_text("LoginAccount", "nor");
    h.prefs().set_int("MissionPingXi01", 2);
    data->UpdateAccountSaveData();
    EXPECT_TRUE(uploads().empty());
}

struct ShortBagTest : ::testing::Test, SaveDevice {
    // Five items fill positions 0 to 4, so only missions 1 and 2, at 3 and 4, have theirs.
    ShortBagTest() : SaveDevice(5) {}
};

TEST_F(ShortBagTest, ItemsTheBagLacksCountAsNotGotAndAreSaidOnce)
{
    h.prefs().set_text("SaveAccount", "nor");
    h.prefs().set_int(items[4]->ID, 1); // mission 2's item
    Progress cloud;
    cloud.mission = {0, 0, 2, 2, 0, 0, 0, 0};
    cloud.item = {0, 0, 1, 1, 0, 0, 0, 0};
    log_in("nor");
    h.tables().respond(QueryKind::get_objects, "AccountData", row_payload("nor", cloud));
    h.frame();
    // The upload is due because the device has mission 2's item and the record does not. Mission 3
    // stays done, but its item, at the absent position 5, is sent as 0 in spite of the record's 1.
    ASSERT_EQ(uploads().size(), 1u);
    const json record = json::parse(uploads()[0].record);
    EXPECT_EQ(record["PXI02"], 1);
    EXPECT_EQ(record["PXI03"], 0);
    EXPECT_EQ(record["MPX03"], 2);
    int said = 0;
    for (const auto& line : h.log().lines())
        said += line.find("no item at position") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);
}

} // namespace
} // namespace pingxi
