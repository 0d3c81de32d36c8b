/*
 * Runs the login and registration form. A button press checks the fields and starts a timer; a
 * login goes to the store at once, while a registration moves through the steps in Key_state: name
 * check, register, first save. Answers and failures come back through two subscriptions held while
 * the form is enabled, and update() runs the timers, sends due registration steps and hides the
 * form once AccountData has loaded. Sent logins wait in logins_out_, since answers may come after
 * another press. If the store cannot be reached, OfflineCheck may let the account kept here play
 * on.
 */
#include "account/Account.h"

#include "account/AccountData.h"
#include "platform/credential_store.h"
#include "platform/login_check.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ContentTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pingxi {

namespace {

using Json = nlohmann::json;

// Parsing without exceptions: broken JSON, or JSON that is not an object, becomes an empty object,
// in which flag() finds false and text_of() an empty string. A malformed answer is thus never read
// as an accepted login or a finished registration.
Json object_of(const std::string& payload)
{
    Json parsed = Json::parse(payload, nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

bool flag(const Json& answer, const char* key)
{
    const auto found = answer.find(key);
    return found != answer.end() && found->is_boolean() && found->get<bool>();
}

std::string text_of(const Json& answer, const char* key)
{
    const auto found = answer.find(key);
    return found != answer.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

std::string Account::slowed_down(long seconds)
{
    return "登入失敗次數過多，請於 " + std::to_string(seconds) + " 秒後再試。";
}

void Account::say(Text* widget, std::string_view text)
{
    if (widget)
        widget->set_text(std::string(text));
}

void Account::on_enable()
{
    RemoteTables& tables = world().tables();
    if (!subscription_)
        subscription_ = tables.subscribe([this](const TableResponse& response) { AccountResponse(response); });
    if (!failures_)
        failures_ = tables.subscribe_failures([this](QueryKind kind, std::string_view table) {
            if (table != RemoteTables::account_table)
                return;
            // Login failures are matched through logins_out_, whatever the registration is doing.
            // The two registration kinds count only in the state that waits for them, so a failure
            // that finds Key_state idle after a time-out is ignored.
            if (kind == QueryKind::login)
                login_failed();
            else if ((kind == QueryKind::account_exists && Key_state == checking)
                || (kind == QueryKind::register_account && Key_state == registering))
                registration_failed();
        });
    // Shown again over the game: the store refused the login played on without it.
    if (AccountData && AccountData->login_refused())
        say(Debug_登入, refused_after_offline);
}

void Account::on_disable()
{
    // Both callbacks capture this, so neither may stay registered once the form is off. The loop
    // takes addresses so that reset() clears the members themselves, which lets on_enable
    // subscribe again.
    for (auto* subscription : {&subscription_, &failures_}) {
        if (*subscription)
            world().tables().unsubscribe(**subscription);
        subscription->reset();
    }
}

void Account::start()
{
    PrefStore& prefs = world().prefs();
    // 登入檢查 sets LoginState to 1 after an accepted login, together with the name. The password
    // comes from the credential store, and its field is left alone if that has none.
    if (prefs.get_int(LoginState, 0) == 1) {
        帳號->text = prefs.get_text(LoginAccount, 帳號->text);
        if (Credentials)
            if (auto password = Credentials->get(LoginPassword))
                密碼->text = *password;
    } else if (帳號->text.empty()) {
        // A name registered here and never logged in with is the one the
        // player comes back to log in with, as the form had it after the
        // registration.
        帳號->text = prefs.get_text(RegisterAccount, "");
    }
    if (world().device().reachability() == Device::Reachability::not_reachable)
        say(Debug_登入, no_network);
}

void Account::註冊Btn()
{
    註冊帳號->text = RemoteTables::account_name(註冊帳號->text);
    if (註冊密碼->text != 註冊密碼確認->text) {
        say(Debug_註冊, passwords_differ);
        return;
    }
    // The store refuses an empty name or password; saying so here is clearer.
    if (註冊帳號->text.empty() || 註冊密碼->text.empty()) {
        say(Debug_註冊, fields_empty);
        return;
    }
    // Kept apart from the field, which the player may go on editing while the answers are awaited.
    registering_name_ = 註冊帳號->text;
    say(Debug_註冊, registering_text);
    // One time limit covers the name check, the registration and the first save together; it is
    // not restarted between steps.
    registration_timer_ = registration_patience;
    Key_state = check_due;
}

void Account::登入Btn()
{
    帳號->text = RemoteTables::account_name(帳號->text);
    if (帳號->text.empty() || 密碼->text.empty()) {
        say(Debug_登入, fields_empty);
        return;
    }
    say(Debug_登入, logging_in);
    accountcheck = login_patience;
    // This pair stands for the press: later answers, retries and offline checks are compared with
    // it. The three flags below are cleared so that each press starts afresh.
    _AccountData = {帳號->text, 密碼->text};
    press_answered_ = false;
    offline_checking_ = offline_checked_ = false;
    send_login();
}

void Account::send_login()
{
    login_retry_timer_ = 0.0f;
    // Recorded before the call, so an answer or failure finds its entry however soon it comes. A
    // retry adds the same pair again, so it can be in the list twice.
    logins_out_.push_back(_AccountData);
    world().tables().login(_AccountData.account, _AccountData.password);
}

bool Account::fields_hold_the_press() const
{
    return RemoteTables::account_name(帳號->text) == _AccountData.account && 密碼->text == _AccountData.password;
}

void Account::update()
{
    RemoteTables& tables = world().tables();
    if (Key_state == check_due) {
        tables.account_exists(registering_name_);
        Key_state = checking;
    } else if (Key_state == register_due) {
        _AccountData = {registering_name_, 註冊密碼->text};
        tables.register_account(_AccountData.account, _AccountData.password);
        Key_state = registering;
    }

    const float dt = world().delta_time();
    // Zero or less means the timer is off. Subtracting inside the test makes it fire once: 0.01
    // left and a frame of 0.02 give -0.01, and end_registration then sets it to 0.
    if (registration_timer_ > 0.0f && (registration_timer_ -= dt) <= 0.0f)
        end_registration(registration_unanswered);
    if (accountcheck > 0.0f && (accountcheck -= dt) <= 0.0f) {
        // The store is slow or away; its answer, when it comes, still counts.
        accountcheck = 0.0f;
        const bool offline = world().device().reachability() == Device::Reachability::not_reachable;
        say(Debug_登入, offline ? unanswered_offline : cannot_reach);
        if (offline)
            check_offline();
    }
    if (login_retry_timer_ > 0.0f && (login_retry_timer_ -= dt) <= 0.0f) {
        // A player who has typed another name or password presses again.
        if (fields_hold_the_press())
            send_login();
        else
            login_retry_timer_ = 0.0f;
    }

    if (offline_checking_)
        offline_checked();

    if (AccountData && !AccountData->loading && !AccountData->login_refused()) {
        if (AreaCheck)
            AreaCheck->set_enabled(true);
        object().set_active(false);
    }
}

void Account::AccountResponse(const TableResponse& response)
{
    if (response.table == RemoteTables::account_data_table && response.kind == QueryKind::update_objects) {
        if (Key_state == creating_save)
            registration_saved(response.payload);
        return;
    }
    if (response.table != RemoteTables::account_table)
        return;
    switch (response.kind) {
    case QueryKind::account_exists:
        // The name must match as well as the state: an answer to an earlier check, for another
        // name, could arrive while this one is out.
        if (Key_state == checking && text_of(object_of(response.payload), "name") == registering_name_) {
            DataCheck = response.payload;
            帳號註冊檢查();
        }
        break;
    case QueryKind::register_account:
        if (Key_state == registering)
            registration_answered(response.payload);
        break;
    case QueryKind::login: login_answered(response.payload); break;
    default: break;
    }
}

void Account::帳號註冊檢查()
{
    if (flag(object_of(DataCheck), "exists")) {
        end_registration(name_taken);
        return;
    }
    Key_state = register_due;
}

void Account::registration_answered(const std::string& payload)
{
    const Json answer = object_of(payload);
    if (!flag(answer, "registered")) {
        end_registration(text_of(answer, "error") == "name taken" ? name_taken : registration_refused);
        return;
    }
    DataCheck = payload;
    world().prefs().set_text(RegisterAccount, registering_name_);
    Key_state = creating_save;
    AccountData->CreateNewAccount();
}

void Account::registration_saved(const std::string& payload)
{
    const ContentTable rows(payload);
    // Another account's row, or none, leaves the state as it is; the registration timer then ends
    // the wait.
    if (rows.row_count() > 0 && rows.is_text(0, 0, registering_name_)) {
        // The player logs in next, with the name just registered.
        帳號->text = registering_name_;
        end_registration(registered);
    }
}

void Account::registration_failed()
{
    // Said at once, not after the wait: the store is away, or the device
    // has no network.
    const bool offline = world().device().reachability() == Device::Reachability::not_reachable;
    end_registration(offline ? registration_unanswered : registration_cannot_reach);
}

void Account::end_registration(std::string_view message)
{
    say(Debug_註冊, message);
    // With the state idle, late answers to this registration are ignored, and with the timer at 0
    // update() does not replace the message.
    Key_state = idle;
    registration_timer_ = 0.0f;
}

void Account::login_answered(const std::string& payload)
{
    // The oldest login out for the answer's name is the one it answers.
    const std::string name = text_of(object_of(payload), "name");
    // If one name was sent with password a and then b, the first answer takes the entry for a. It
    // differs from the current press and is dropped, and the second answer decides.
    const auto sent = std::find_if(logins_out_.begin(), logins_out_.end(), [&](const AccountInfo& out) { return out.account == name; });
    if (sent == logins_out_.end())
        return;
    const AccountInfo answered = *sent;
    logins_out_.erase(sent);
    // An answer to an earlier press, perhaps of another account, logs no one in.
    if (answered.account != _AccountData.account || answered.password != _AccountData.password)
        return;
    login_retry_timer_ = 0.0f;
    press_answered_ = true;
    DataCheck = payload;
    登入檢查();
}

void Account::login_failed()
{
    if (logins_out_.empty())
        return;
    // Failures carry no name; the store works through its logins in order.
    logins_out_.pop_front();
    // If the same pair was sent twice, the first failure only removes an entry; the one still out
    // may yet succeed, so nothing is said and no retry is timed.
    const bool another_attempt_out = std::any_of(logins_out_.begin(), logins_out_.end(),
        [this](const AccountInfo& out) { return out.account == _AccountData.account && out.password == _AccountData.password; });
    if (another_attempt_out || press_answered_)
        return;
    accountcheck = 0.0f;
    say(Debug_登入, cannot_reach);
    login_retry_timer_ = login_retry;
    check_offline();
}

void Account::check_offline()
{
    // offline_checked_ stays true until the next press, so a login that keeps failing on its
    // retries starts one check only.
    if (!OfflineCheck || offline_checking_ || offline_checked_ || !AccountData || !AccountData->loading)
        return;
    // Only the account whose progress this device holds plays on: another's
    // progress comes with its cloud save.
    if (world().prefs().get_text(AccountData::SaveAccount, "") != _AccountData.account || !OfflineCheck->kept(_AccountData.account))
        return;
    offline_checking_ = true;
    OfflineCheck->check(_AccountData.account, _AccountData.password);
}

void Account::offline_checked()
{
    const LoginCheck::Outcome outcome = OfflineCheck->outcome();
    if (outcome == LoginCheck::Outcome::working)
        return;
    offline_checking_ = false;
    offline_checked_ = true;
    // The store answered meanwhile, or the player typed another login.
    if (press_answered_ || !fields_hold_the_press())
        return;
    // The retry timer is left alone here: a retry already timed still goes out, and the store's
    // answer can yet accept the login.
    if (outcome == LoginCheck::Outcome::differs) {
        say(Debug_登入, offline_differs);
        return;
    }
    // Both stop, so neither the time-out message nor a retry follows once the player is in the
    // game.
    accountcheck = 0.0f;
    login_retry_timer_ = 0.0f;
    say(Debug_登入, playing_offline);
    AccountData->PlayOffline(_AccountData);
}

void Account::登入檢查()
{
    const Json answer = object_of(DataCheck);
    accountcheck = 0.0f;
    // An answer such as {"accepted": false, "retry_after": 30} shows the 30-second wait; without a
    // whole number there, the refusal reads as a wrong password. The name and password remembered
    // on the device stay as they were.
    if (!flag(answer, "accepted")) {
        const auto wait = answer.find("retry_after");
        say(Debug_登入, wait != answer.end() && wait->is_number_integer() ? slowed_down(wait->get<long>())
                                                                          : std::string(wrong_password));
        return;
    }
    帳號->text = _AccountData.account;
    PrefStore& prefs = world().prefs();
    prefs.set_int(LoginState, 1);
    prefs.set_text(LoginAccount, _AccountData.account);
    if (Credentials && !Credentials->set(LoginPassword, _AccountData.password))
        world().log().warning("the password is not remembered on this device; it must be typed at the next start");
    // check_offline later asks for this kept login; without it an unreachable store leaves the
    // player at the form.
    if (OfflineCheck)
        OfflineCheck->keep(_AccountData.account, _AccountData.password);
    AccountData->LoadAccountSaveData();
    say(Debug_登入, logged_in);
}

} // namespace pingxi
