// A player who logged in on this device before plays on while the table
// store cannot be reached: the login is checked against what the device kept
// of the last one the store took, uploads wait, and once the store answers
// the login goes to it; refused, the player is told and nothing kept is lost.
#include "account/Account.h"
#include "account/AccountData.h"
#include "platform/device.h"
#include "platform/login_check.h"
#include "support/account_panel.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace pingxi {
namespace {

using nlohmann::json;
using testing::AccountPanel;
using testing::FakeTables;
using testing::SceneHarness;

// A check whose outcome the test gives when it likes, as a slow hash would.
class HeldLoginCheck : public LoginCheck {
public:
    void keep(std::string_view account, std::string_view password) override { kept_[std::string(account)] = std::string(password); }
    bool kept(std::string_view account) override { return kept_.contains(std::string(account)); }
    void check(std::string_view account, std::string_view password) override
    {
        ++checks;
        const auto found = kept_.find(std::string(account));
        due = found != kept_.end() && found->second == password ? Outcome::matches : Outcome::differs;
        outcome_ = Outcome::working;
    }
    Outcome outcome() override { return outcome_; }
    void finish() { outcome_ = due; }

    int checks = 0;

private:
    std::map<std::string, std::string> kept_;
    Outcome due = Outcome::differs;
    Outcome outcome_ = Outcome::differs;
};

struct OfflineLoginTest : ::testing::Test {
    SceneHarness h;
    AccountPanel p{h.world()};
    HeldLoginCheck check;

    OfflineLoginTest()
    {
        p.account->OfflineCheck = &check;
        p.data->AccountPanel = p.panel;
        h.frame();
    }

    int count(QueryKind kind)
    {
        int n = 0;
        for (const FakeTables::Request& request : h.tables().requests)
            n += request.kind == kind;
        return n;
    }
    const FakeTables::Request* last(QueryKind kind)
    {
        for (auto r = h.tables().requests.rbegin(); r != h.tables().requests.rend(); ++r)
            if (r->kind == kind)
                return &*r;
        return nullptr;
    }

    // A login that the store took, and its record: the device now holds nor's progress.
    void logged_in_before()
    {
        p.fill_login("nor", "pw");
        p.account->登入Btn();
        h.tables().respond(QueryKind::login, "Account", json{{"name", "nor"}, {"accepted", true}}.dump());
        h.frame();
        h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
        h.frame();
        ASSERT_FALSE(p.panel->active_self());
    }

    // The next start, on the same keys and check, with no network: a new
    // panel and save on the progress as it stands.
    void restart_offline()
    {
        h.world().device().set_reachability(Device::Reachability::not_reachable);
        fresh = std::make_unique<AccountPanel>(h.world());
        fresh->account->OfflineCheck = &check;
        fresh->data->AccountPanel = fresh->panel;
        h.frame();
        h.tables().requests.clear();
    }

    // A press that cannot reach the store.
    void press_offline(const std::string& password)
    {
        fresh->fill_login("nor", password);
        fresh->account->登入Btn();
        h.tables().fail(QueryKind::login, "Account", "no network");
        h.frame();
        check.finish();
        h.frame();
    }

    void back_online()
    {
        h.world().device().set_reachability(Device::Reachability::via_local_area);
        h.frame();
    }

    std::unique_ptr<AccountPanel> fresh;
};

TEST_F(OfflineLoginTest, TheLastLoginPlaysOnWithoutTheStoreAndItsUploadReachesTheStoreOnceItTakesTheLogin)
{
    logged_in_before();
    restart_offline();
    press_offline("pw");
    EXPECT_EQ(check.checks, 1);
    EXPECT_FALSE(fresh->panel->active_self()) << "the game goes on";
    EXPECT_TRUE(fresh->area_check->enabled());
    EXPECT_EQ(fresh->login_message(), Account::playing_offline);

    // A mission ends while the store is away: the upload is kept, not sent.
    h.prefs().set_int("MissionPingXi01", 2);
    fresh->data->UpdateAccountSaveData();
    h.run_for(5.0f);
    EXPECT_EQ(count(QueryKind::update_objects), 0);
    EXPECT_NE(h.text_key(AccountData::pending_key("nor")), "");

    // The network comes back: the login goes first, then the record, then the upload.
    back_online();
    ASSERT_NE(last(QueryKind::login), nullptr);
    EXPECT_EQ(last(QueryKind::login)->value, "nor");
    EXPECT_EQ(last(QueryKind::login)->password, "pw");
    EXPECT_EQ(count(QueryKind::update_objects), 0) << "nothing is sent before the store takes the login";
    h.tables().respond(QueryKind::login, "Account", json{{"name", "nor"}, {"accepted", true}}.dump());
    h.frame();
    ASSERT_NE(last(QueryKind::get_objects), nullptr);
    h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
    h.frame();
    const FakeTables::Request* upload = last(QueryKind::update_objects);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(json::parse(upload->record)["MPX01"], 2);
    EXPECT_EQ(h.key("MissionPingXi01"), 2);
}

TEST_F(OfflineLoginTest, ALoginTheStoreRefusesOnceItAnswersBringsThePanelBackAndLosesNothing)
{
    logged_in_before();
    restart_offline();
    press_offline("pw");
    h.prefs().set_int("MissionPingXi01", 2);
    fresh->data->UpdateAccountSaveData();
    const std::string kept = h.text_key(AccountData::pending_key("nor"));

    // Changed on another device since, say: the store refuses the password.
    back_online();
    h.tables().respond(QueryKind::login, "Account", json{{"name", "nor"}, {"accepted", false}}.dump());
    h.frame();
    h.frame();
    EXPECT_TRUE(fresh->panel->active_self()) << "the player is asked to log in again";
    EXPECT_EQ(fresh->login_message(), Account::refused_after_offline);
    EXPECT_EQ(count(QueryKind::update_objects), 0);
    EXPECT_EQ(h.text_key(AccountData::pending_key("nor")), kept);
    EXPECT_EQ(h.key("MissionPingXi01"), 2);
    const int logins = count(QueryKind::login);
    h.run_for(70.0f);
    EXPECT_TRUE(fresh->panel->active_self()) << "the panel stays until a login is taken";
    EXPECT_EQ(count(QueryKind::login), logins) << "a refused login is not sent again";
    EXPECT_EQ(count(QueryKind::update_objects), 0);

    // The new password: the record comes, the kept progress goes up with it.
    fresh->fill_login("nor", "new");
    fresh->account->登入Btn();
    h.tables().respond(QueryKind::login, "Account", json{{"name", "nor"}, {"accepted", true}}.dump());
    h.frame();
    h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
    h.frame();
    h.frame();
    EXPECT_FALSE(fresh->panel->active_self());
    const FakeTables::Request* upload = last(QueryKind::update_objects);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(json::parse(upload->record)["MPX01"], 2);
}

// Where the store cannot be reached and the device cannot vouch for the
// login, the panel stays up and says why.
TEST_F(OfflineLoginTest, WithoutAMatchingKeptLoginThePanelStays)
{
    struct Case {
        const char* name;
        std::string save_account; // whose progress the device holds
        std::string password;
        std::string_view message;
        int checks;
    };
    const Case cases[] = {
        {"another password", "nor", "wrong", Account::offline_differs, 1},
        {"the device holds another account's progress", "lantern", "pw", Account::cannot_reach, 0},
    };
    logged_in_before();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.prefs().set_text(AccountData::SaveAccount, c.save_account);
        check.checks = 0;
        restart_offline();
        press_offline(c.password);
        EXPECT_EQ(check.checks, c.checks);
        EXPECT_TRUE(fresh->panel->active_self());
        EXPECT_FALSE(fresh->area_check->enabled());
        EXPECT_EQ(fresh->login_message(), c.message);
        fresh->panel->set_active(false);
    }
}

} // namespace
} // namespace pingxi
