/*
 * Plays the account panel as a player would and checks the texts it shows, the requests it sends
 * and the keys it leaves behind. A test fills the fields, presses a button, lets frames pass, and
 * answers or fails the recorded request in the store's place; the answer helpers also run the
 * frame in which the answer is taken in. AccountTest works on a panel that has already had a
 * frame, while AccountStartTest writes the keys first and builds the panel after them. The times
 * given to run_for() lie on either side of the panel's limits.
 */
#include "account/Account.h"

#include "platform/device.h"
#include "support/account_panel.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>

namespace pingxi {
namespace {

using nlohmann::json;
using testing::AccountPanel;
using testing::FakeTables;
using testing::SceneHarness;

// The panel on a harness whose store the test answers.
struct PanelRun {
    SceneHarness h;
    // Built from the harness's world, so it has to stay declared after the harness.
    AccountPanel p{h.world()};

    PanelRun() { h.frame(); }

    // Finds the newest request of a kind, or null when none was sent, which the cases use to show
    // that the panel asked nothing. The pointer leads into the harness's own list; read it before
    // anything more is sent.
    const FakeTables::Request* last(QueryKind kind)
    {
        for (auto r = h.tables().requests.rbegin(); r != h.tables().requests.rend(); ++r)
            if (r->kind == kind)
                return &*r;
        return nullptr;
    }
    void answer_exists(const std::string& name, bool exists)
    {
        h.tables().respond(QueryKind::account_exists, "Account", json{{"name", name}, {"exists", exists}}.dump());
        h.frame();
    }
    void answer_login(const json& answer)
    {
        h.tables().respond(QueryKind::login, "Account", answer.dump());
        h.frame();
    }
};

struct AccountTest : ::testing::Test, PanelRun {};

// The panel's messages, one case a line: what the player does, what the store
// answers, and what the panel then says.
TEST_F(AccountTest, ThePanelSaysEachOutcomeInItsMessageText)
{
    // play() acts and may check along the way. Both messages are compared afterwards, so the empty
    // text in a case also checks that the other form said nothing.
    struct Case {
        const char* name;
        std::function<void(PanelRun&)> play;
        std::string registration;
        std::string login;
    };
    const Case cases[] = {
        {"passwords differ",
            [](PanelRun& t) {
                // The two passwords are compared before the store is asked anything.
                t.p.fill_registration("nor", "a", "b");
                t.p.account->註冊Btn();
                t.h.frame();
                EXPECT_EQ(t.last(QueryKind::account_exists), nullptr);
            },
            "兩次輸入的密碼不一樣，請再輸入一次。", ""},
        {"name taken",
            [](PanelRun& t) {
                t.p.fill_registration("Nor", "a", "a");
                t.p.account->註冊Btn();
                t.h.frame();
                ASSERT_NE(t.last(QueryKind::account_exists), nullptr);
                EXPECT_EQ(t.last(QueryKind::account_exists)->value, "nor");
                t.answer_exists("nor", true);
                EXPECT_EQ(t.last(QueryKind::register_account), nullptr);
            },
            "註冊失敗，已有註冊帳號。", ""},
        {"name taken by a registration racing this one",
            [](PanelRun& t) {
                t.p.fill_registration("nor", "a", "a");
                t.p.account->註冊Btn();
                t.h.frame();
                t.answer_exists("nor", false);
                t.h.frame();
                // The name was free when checked and gone when registered. The store's refusal has
                // to read the same to the player as a taken name found by the check.
                t.h.tables().respond(QueryKind::register_account, "Account",
                    json{{"name", "nor"}, {"registered", false}, {"error", "name taken"}}.dump());
                t.h.frame();
            },
            "註冊失敗，已有註冊帳號。", ""},
        {"registration without an answer",
            [](PanelRun& t) {
                t.p.fill_registration("nor", "a", "a");
                t.p.account->註冊Btn();
                // Still waiting at 9.5 s and given up by 10.25 s, so the limit lies between the
                // two.
                t.h.run_for(9.5f);
                EXPECT_EQ(t.p.registration_message(), "註冊中...");
                t.h.run_for(0.75f);
            },
            "註冊失敗，請確認您的網路連線後再試一次。", ""},
        {"the store cannot be reached at the name's check",
            [](PanelRun& t) {
                t.p.fill_registration("nor", "a", "a");
                t.p.account->註冊Btn();
                t.h.frame();
                // Here the network is left as it is, and the failure is put down to the server.
                // The next case takes the network away before the failure, and the message names
                // the network instead.
                t.h.tables().fail(QueryKind::account_exists, "Account", "connection refused");
                t.h.frame();
                EXPECT_EQ(t.last(QueryKind::register_account), nullptr);
            },
            "註冊失敗，無法連上伺服器，請稍後再試一次。", ""},
        {"the store cannot be reached with the registration, without a network",
            [](PanelRun& t) {
                t.p.fill_registration("nor", "a", "a");
                t.p.account->註冊Btn();
                t.h.frame();
                t.answer_exists("nor", false);
                t.h.frame();
                t.h.world().device().set_reachability(Device::Reachability::not_reachable);
                t.h.tables().fail(QueryKind::register_account, "Account", "connection refused");
                t.h.frame();
            },
            "註冊失敗，請確認您的網路連線後再試一次。", ""},
        {"empty login fields",
            [](PanelRun& t) {
                t.p.fill_login("nor", "");
                t.p.account->登入Btn();
                EXPECT_EQ(t.last(QueryKind::login), nullptr);
            },
            "", "請輸入您的帳號密碼。"},
        {"empty registration name",
            [](PanelRun& t) {
                t.p.fill_registration("", "a", "a");
                t.p.account->註冊Btn();
                t.h.frame();
                EXPECT_EQ(t.last(QueryKind::account_exists), nullptr);
            },
            "請輸入您的帳號密碼。", ""},
        {"wrong password",
            [](PanelRun& t) {
                t.p.fill_login("nor", "bad");
                t.p.account->登入Btn();
                EXPECT_EQ(t.p.login_message(), "登入中...");
                t.answer_login({{"name", "nor"}, {"accepted", false}, {"error", "invalid credentials"}});
                // The answer stops the timer: the message stays.
                t.h.run_for(5.0f);
                // A refused login leaves nothing behind: neither the account key nor a remembered
                // password.
                EXPECT_EQ(t.h.text_key("LoginAccount"), "");
                EXPECT_TRUE(t.p.memory.secrets.empty());
            },
            "", "帳號或密碼錯誤"},
        {"slowed down after repeated failures",
            [](PanelRun& t) {
                t.p.fill_login("nor", "bad");
                t.p.account->登入Btn();
                // The wait in the message is the answer's retry_after, here 8.
                t.answer_login({{"name", "nor"}, {"accepted", false}, {"retry_after", 8}});
            },
            "", "登入失敗次數過多，請於 8 秒後再試。"},
        {"no answer within four seconds",
            [](PanelRun& t) {
                t.p.fill_login("nor", "pw");
                t.p.account->登入Btn();
                // 3.96875 s is 4 s less 1/32 s: the old text still stands, and the single frame
                // after it brings the new one.
                t.h.run_for(3.96875f);
                EXPECT_EQ(t.p.login_message(), "登入中...");
                t.h.frame();
            },
            "", "無法連上伺服器，連上後會自動登入。"},
        {"the store cannot be reached, then answers",
            [](PanelRun& t) {
                t.p.fill_login("nor", "pw");
                t.p.account->登入Btn();
                // A failure is shown on the next frame, without the four-second wait, and the
                // typed name and password stay in the fields.
                t.h.tables().fail(QueryKind::login, "Account", "connection refused");
                t.h.frame();
                EXPECT_EQ(t.p.login_message(), "無法連上伺服器，連上後會自動登入。");
                EXPECT_EQ(t.p.account->帳號->text, "nor");
                EXPECT_EQ(t.p.account->密碼->text, "pw");
                const auto logins = [&t] {
                    return std::count_if(t.h.tables().requests.begin(), t.h.tables().requests.end(),
                        [](const FakeTables::Request& r) { return r.kind == QueryKind::login; });
                };
                // The login goes out again between 2.75 and 3.25 s after the failure, with the
                // same password and no press.
                t.h.run_for(2.75f);
                EXPECT_EQ(logins(), 1);
                t.h.run_for(0.5f);
                ASSERT_EQ(logins(), 2) << "sent again by itself";
                EXPECT_EQ(t.last(QueryKind::login)->password, "pw");
                t.answer_login({{"name", "nor"}, {"accepted", true}});
                EXPECT_EQ(t.h.key("LoginState"), 1);
            },
            "", "登入成功，遊戲載入中。"},
        {"the store cannot be reached and the player types another name",
            [](PanelRun& t) {
                t.p.fill_login("nor", "pw");
                t.p.account->登入Btn();
                t.h.tables().fail(QueryKind::login, "Account", "HTTP 500");
                t.h.frame();
                t.p.fill_login("amy", "pw");
                // Four seconds is past the resend time seen in the case above. The name amy was
                // typed but not pressed, so the newest login must still be nor's.
                t.h.run_for(4.0f);
                EXPECT_EQ(t.last(QueryKind::login)->value, "nor") << "nothing is sent for a name not pressed";
            },
            "", "無法連上伺服器，連上後會自動登入。"},
        {"an answer after four seconds",
            [](PanelRun& t) {
                t.p.fill_login("nor", "pw");
                t.p.account->登入Btn();
                // The time limit only changes the text; an answer that comes after it still logs
                // the player in.
                t.h.run_for(6.0f);
                EXPECT_EQ(t.p.login_message(), "無法連上伺服器，連上後會自動登入。");
                t.answer_login({{"name", "nor"}, {"accepted", true}});
                EXPECT_EQ(t.h.text_key("LoginAccount"), "nor");
            },
            "", "登入成功，遊戲載入中。"},
        {"a late answer to an earlier press of another account",
            [](PanelRun& t) {
                t.p.fill_login("amy", "amy-pw");
                t.p.account->登入Btn();
                t.h.run_for(5.0f);
                t.p.fill_login("nor", "nor-pw");
                t.p.account->登入Btn();
                // The answer carries amy's name while nor was pressed last, so it must not set the
                // login keys or remember a password. Only nor's own answer does, and with nor's
                // password.
                t.answer_login({{"name", "amy"}, {"accepted", true}});
                EXPECT_EQ(t.h.key("LoginState"), 0);
                EXPECT_EQ(t.h.text_key("LoginAccount"), "");
                EXPECT_TRUE(t.p.memory.secrets.empty());
                t.answer_login({{"name", "nor"}, {"accepted", true}});
                EXPECT_EQ(t.h.text_key("LoginAccount"), "nor");
                EXPECT_EQ(t.p.memory.secrets["LoginPassword"], "nor-pw");
            },
            "", "登入成功，遊戲載入中。"},
        {"no answer within four seconds without a network",
            [](PanelRun& t) {
                t.h.world().device().set_reachability(Device::Reachability::not_reachable);
                t.p.fill_login("nor", "pw");
                t.p.account->登入Btn();
                t.h.run_for(4.0f);
            },
            "", "沒有網路連線，連上後會自動登入。"},
        {"name typed in capitals",
            [](PanelRun& t) {
                t.p.fill_login("NoR", "PassWord");
                t.p.account->登入Btn();
                ASSERT_NE(t.last(QueryKind::login), nullptr);
                // The name is put in small letters both in the request and in the field, while the
                // password goes out as typed.
                EXPECT_EQ(t.last(QueryKind::login)->value, "nor");
                EXPECT_EQ(t.last(QueryKind::login)->password, "PassWord");
                EXPECT_EQ(t.p.account->帳號->text, "nor");
            },
            "", "登入中..."},
        {"success",
            [](PanelRun& t) {
                t.p.fill_login("nor", "pw");
                t.p.account->登入Btn();
                t.answer_login({{"name", "nor"}, {"accepted", true}});
                EXPECT_EQ(t.h.key("LoginState"), 1);
                EXPECT_EQ(t.h.text_key("LoginAccount"), "nor");
                // The password is remembered in memory.secrets and not among the preference keys.
                EXPECT_EQ(t.h.text_key("LoginPassword"), "");
                EXPECT_EQ(t.p.memory.secrets["LoginPassword"], "pw");
                ASSERT_NE(t.last(QueryKind::get_objects), nullptr);
                EXPECT_EQ(t.last(QueryKind::get_objects)->table, "AccountData");
                // Five seconds is past the four-second limit: the timeout text must not replace
                // the success text while the save is still loading.
                t.h.run_for(5.0f);
            },
            "", "登入成功，遊戲載入中。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a fresh panel, as messages, keys and requests would carry over. An ASSERT
        // inside play() leaves only that lambda, so the two message checks below still run.
        PanelRun t;
        c.play(t);
        EXPECT_EQ(t.p.registration_message(), c.registration);
        EXPECT_EQ(t.p.login_message(), c.login);
    }
}

TEST_F(AccountTest, RegistrationSucceedsOnlyOnceTheAccountAndItsSaveRowAreConfirmed)
{
    p.fill_registration("Nor", "pw", "pw");
    p.account->註冊Btn();
    h.frame();
    answer_exists("nor", false);
    // The free name is taken in on one frame and the registration is sent by the next, so one more
    // frame is needed here.
    h.frame();
    const auto* registration = last(QueryKind::register_account);
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->value, "nor");
    EXPECT_EQ(registration->password, "pw");
    EXPECT_EQ(p.registration_message(), "註冊中...");

    h.tables().respond(QueryKind::register_account, "Account", json{{"name", "nor"}, {"registered", true}}.dump());
    h.frame();
    EXPECT_EQ(h.text_key("RegisterAccount"), "nor");
    const auto* save = last(QueryKind::update_objects);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->table, "AccountData");
    EXPECT_EQ(save->value, "nor");
    EXPECT_EQ(json::parse(save->record)["Account"], "nor");
    // The account exists now but its save row is not confirmed, so the panel still says that it is
    // registering.
    EXPECT_EQ(p.registration_message(), "註冊中...");

    h.tables().respond(QueryKind::update_objects, "AccountData", json::array({json::array({"nor", 0})}).dump());
    h.frame();
    EXPECT_EQ(p.registration_message(), "註冊成功，歡迎登入遊玩。");
    EXPECT_EQ(p.account->帳號->text, "nor") << "the login form holds the name just registered";
    EXPECT_EQ(p.account->Key_state, Account::idle);
    // 11 s is past the limit at which an unanswered registration is given up; success has to end
    // that timer.
    h.run_for(11.0f);
    EXPECT_EQ(p.registration_message(), "註冊成功，歡迎登入遊玩。");
    // Registration does not log in.
    EXPECT_EQ(h.key("LoginState"), 0);
}

TEST_F(AccountTest, OnlyTheAnswerToTheLastOfTwoPressesCounts)
{
    p.fill_login("nor", "first");
    p.account->登入Btn();
    p.fill_login("nor", "second");
    p.account->登入Btn();
    // Both presses use the same name, so the name in an answer cannot tell them apart. This first
    // answer belongs to the earlier press and must not log in although it accepts; the second
    // answer, a refusal, is the one that counts.
    answer_login({{"name", "nor"}, {"accepted", true}});
    EXPECT_EQ(h.key("LoginState"), 0);
    EXPECT_EQ(p.login_message(), "登入中...");
    answer_login({{"name", "nor"}, {"accepted", false}});
    EXPECT_EQ(p.login_message(), "帳號或密碼錯誤");
    EXPECT_EQ(h.key("LoginState"), 0);
}

TEST_F(AccountTest, ThePanelStaysUntilTheSaveIsInThenHandsOver)
{
    p.fill_login("nor", "pw");
    p.account->登入Btn();
    answer_login({{"name", "nor"}, {"accepted", true}});
    // The login is accepted but its save row has not come, so the panel must not make way yet. The
    // empty list below then counts as the save being in.
    h.run_for(1.0f);
    EXPECT_TRUE(p.panel->active_self());
    EXPECT_FALSE(p.area_check->enabled());
    h.tables().respond(QueryKind::get_objects, "AccountData", "[]");
    h.frame();
    EXPECT_FALSE(p.panel->active_self());
    EXPECT_TRUE(p.area_check->enabled());
}

// Has no panel of its own: a test writes its keys before it builds one, and the first frame after
// that fills the fields.
struct AccountStartTest : ::testing::Test {
    SceneHarness h;
};

TEST_F(AccountStartTest, ARememberedLoginFillsTheFieldsAndNoNetworkIsSaid)
{
    h.prefs().set_int("LoginState", 1);
    h.prefs().set_text("LoginAccount", "nor");
    h.world().device().set_reachability(Device::Reachability::not_reachable);
    AccountPanel p(h.world());
    p.memory.secrets["LoginPassword"] = "pw";
    h.frame();
    EXPECT_EQ(p.account->帳號->text, "nor");
    EXPECT_EQ(p.account->密碼->text, "pw");
    EXPECT_EQ(p.login_message(), "請確認您的網路連線");
    // Filling in is all: the player still presses the button.
    EXPECT_TRUE(h.tables().requests.empty());
}

TEST_F(AccountStartTest, WithoutARememberedLoginTheFieldsKeepTheirText)
{
    // LoginState is not set, so neither the account key nor the remembered password is used, and
    // the text already typed stays.
    h.prefs().set_text("LoginAccount", "nor");
    AccountPanel p(h.world());
    p.account->帳號->text = "typed";
    p.memory.secrets["LoginPassword"] = "pw";
    h.frame();
    EXPECT_EQ(p.account->帳號->text, "typed");
    EXPECT_EQ(p.account->密碼->text, "");
}

// Registered on this device and closed before the first login: the next
// start has the name in the login form, as the registration left it.
TEST_F(AccountStartTest, ANameRegisteredAndNeverLoggedInWithFillsTheLoginName)
{
    h.prefs().set_text("RegisterAccount", "nor");
    AccountPanel p(h.world());
    h.frame();
    EXPECT_EQ(p.account->帳號->text, "nor");
    EXPECT_EQ(p.account->密碼->text, "");
    EXPECT_TRUE(h.tables().requests.empty());
}

// After a login, the name logged in with is the one filled in, even where
// another was registered since.
TEST_F(AccountStartTest, ALoginOnThisDeviceIsFilledInBeforeARegisteredName)
{
    h.prefs().set_int("LoginState", 1);
    h.prefs().set_text("LoginAccount", "nor");
    // Both names are on the device; with LoginState at 1 the login's name wins over the registered
    // one.
    h.prefs().set_text("RegisterAccount", "lantern");
    AccountPanel p(h.world());
    h.frame();
    EXPECT_EQ(p.account->帳號->text, "nor");
}

} // namespace
} // namespace pingxi
