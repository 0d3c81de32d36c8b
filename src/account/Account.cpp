#include "account/Account.h"

#include "account/AccountData.h"
#include "platform/credential_store.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ContentTable.h"

#include <nlohmann/json.hpp>

namespace pingxi {

namespace {

using Json = nlohmann::json;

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
    if (!subscription_)
        subscription_ = world().tables().subscribe([this](const TableResponse& response) { AccountResponse(response); });
}

void Account::on_disable()
{
    if (subscription_)
        world().tables().unsubscribe(*subscription_);
    subscription_.reset();
}

void Account::start()
{
    PrefStore& prefs = world().prefs();
    if (prefs.get_int(LoginState, 0) == 1) {
        帳號->text = prefs.get_text(LoginAccount, 帳號->text);
        if (Credentials)
            if (auto password = Credentials->get(LoginPassword))
                密碼->text = *password;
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
    registering_name_ = 註冊帳號->text;
    say(Debug_註冊, registering_text);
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
    _AccountData = {帳號->text, 密碼->text};
    ++logins_unanswered_;
    world().tables().login(_AccountData.account, _AccountData.password);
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
    if (registration_timer_ > 0.0f && (registration_timer_ -= dt) <= 0.0f)
        end_registration(registration_unanswered);
    if (accountcheck > 0.0f && (accountcheck -= dt) <= 0.0f) {
        accountcheck = 0.0f;
        // Whatever was sent is given up: the next press's answer is the one that counts.
        logins_unanswered_ = 0;
        const bool offline = world().device().reachability() == Device::Reachability::not_reachable;
        say(Debug_登入, offline ? login_unanswered_offline : no_such_account);
    }

    if (AccountData && !AccountData->loading) {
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
        if (Key_state == checking && text_of(object_of(response.payload), "name") == registering_name_) {
            DataCheck = response.payload;
            帳號註冊檢查();
        }
        break;
    case QueryKind::register_account:
        if (Key_state == registering)
            registration_answered(response.payload);
        break;
    case QueryKind::login:
        if (logins_unanswered_ > 0 && --logins_unanswered_ == 0) {
            DataCheck = response.payload;
            登入檢查();
        }
        break;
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
    if (rows.row_count() > 0 && rows.is_text(0, 0, registering_name_))
        end_registration(registered);
}

void Account::end_registration(std::string_view message)
{
    say(Debug_註冊, message);
    Key_state = idle;
    registration_timer_ = 0.0f;
}

void Account::登入檢查()
{
    const Json answer = object_of(DataCheck);
    accountcheck = 0.0f;
    if (!flag(answer, "accepted")) {
        const auto wait = answer.find("retry_after");
        say(Debug_登入, wait != answer.end() && wait->is_number_integer() ? slowed_down(wait->get<long>())
                                                                          : std::string(wrong_password));
        return;
    }
    PrefStore& prefs = world().prefs();
    prefs.set_int(LoginState, 1);
    prefs.set_text(LoginAccount, _AccountData.account);
    if (Credentials && !Credentials->set(LoginPassword, _AccountData.password))
        world().log().warning("the password is not remembered on this device; it must be typed at the next start");
    AccountData->LoadAccountSaveData();
    say(Debug_登入, logged_in);
}

} // namespace pingxi
