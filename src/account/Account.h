#pragma once

#include "account/AccountInfo.h"
#include "platform/component.h"
#include "platform/remote_tables.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

class AccountData;
class CredentialStore;
class InputField;
class LoginCheck;
class Text;

// The account panel: registration (name, password, confirmation) and login
// (name, password). The table store checks names and passwords; after a
// login the cloud save is fetched, and on the first frame on which it is in
// the panel hides itself and switches the area check on. A login that the
// store cannot be reached for is said to be so, and is sent again until the
// store answers, for as long as the fields hold what was pressed. Where the
// device keeps a check of its last accepted login, the account whose progress
// the device holds plays on without the store: the cloud save waits until the
// store takes the login (AccountData).
class Account : public Component {
public:
    pingxi::AccountData* AccountData = nullptr;
    Component* AreaCheck = nullptr;
    // Where "LoginPassword" is remembered; never in the progress keys.
    CredentialStore* Credentials = nullptr;
    // What this device kept of the last accepted login, to check one that the
    // store cannot be reached for; null: no login without the store.
    LoginCheck* OfflineCheck = nullptr;
    // The payload of the last accepted response.
    std::string DataCheck;

    InputField* 註冊帳號 = nullptr;
    InputField* 註冊密碼 = nullptr;
    InputField* 註冊密碼確認 = nullptr;
    Text* Debug_註冊 = nullptr;
    // Registration step, one of the values below.
    int Key_state = 0;
    static constexpr int idle = 0;
    static constexpr int check_due = 1;       // asking whether the name is free is due
    static constexpr int checking = 10;       // waiting for that answer
    static constexpr int register_due = 2;    // the name is free: the account is due
    static constexpr int registering = 20;    // waiting for the store to confirm the account
    static constexpr int creating_save = 30;  // waiting for it to confirm the empty save row

    InputField* 帳號 = nullptr;
    InputField* 密碼 = nullptr;
    Text* Debug_登入 = nullptr;
    // Login reply timer in seconds; 0 when not running.
    float accountcheck = 0.0f;
    AccountInfo _AccountData;

    void 註冊Btn();
    void 登入Btn();
    void 帳號註冊檢查();
    void 登入檢查();
    void AccountResponse(const TableResponse& response);

    static constexpr float login_patience = 4.0f;
    // Between a login that could not reach the store and the next attempt.
    static constexpr float login_retry = 3.0f;
    // A registration waits for three answers, each behind a password hash.
    static constexpr float registration_patience = 10.0f;

    static constexpr std::string_view LoginState = "LoginState";
    static constexpr std::string_view LoginAccount = "LoginAccount";
    static constexpr std::string_view LoginPassword = "LoginPassword";
    static constexpr std::string_view RegisterAccount = "RegisterAccount";

    static constexpr std::string_view no_network = "請確認您的網路連線";
    static constexpr std::string_view passwords_differ = "兩次輸入的密碼不一樣，請再輸入一次。";
    static constexpr std::string_view name_taken = "註冊失敗，已有註冊帳號。";
    static constexpr std::string_view registering_text = "註冊中...";
    static constexpr std::string_view registered = "註冊成功，歡迎登入遊玩。";
    static constexpr std::string_view registration_refused = "註冊失敗，帳號或密碼不符合規定。";
    static constexpr std::string_view registration_unanswered = "註冊失敗，請確認您的網路連線後再試一次。";
    static constexpr std::string_view registration_cannot_reach = "註冊失敗，無法連上伺服器，請稍後再試一次。";
    static constexpr std::string_view fields_empty = "請輸入您的帳號密碼。";
    static constexpr std::string_view logging_in = "登入中...";
    // The store answers an unknown name and a wrong password alike.
    static constexpr std::string_view wrong_password = "帳號或密碼錯誤";
    static constexpr std::string_view logged_in = "登入成功，遊戲載入中。";
    static constexpr std::string_view cannot_reach = "無法連上伺服器，連上後會自動登入。";
    // The same, while the device has no network: the account may be right,
    // so the player is not told it is wrong.
    static constexpr std::string_view unanswered_offline = "沒有網路連線，連上後會自動登入。";
    // Checked against this device's last accepted login, without the store.
    static constexpr std::string_view playing_offline = "離線登入：進度先存在這支手機，連上網路後會自動登入並上傳。";
    static constexpr std::string_view offline_differs = "無法連上伺服器，這組帳號密碼和這支手機上次登入的不同；連上網路後再試。";
    // The store refused, once it answered, a login that played on without it.
    static constexpr std::string_view refused_after_offline = "伺服器不接受離線時用的密碼，請重新登入；這支手機上的進度都還在，登入後會上傳。";
    // Said with the seconds to wait after repeated wrong passwords.
    static std::string slowed_down(long seconds);

protected:
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

private:
    static void say(Text* widget, std::string_view text);
    void registration_answered(const std::string& payload);
    void registration_saved(const std::string& payload);
    void registration_failed();
    void end_registration(std::string_view message);
    void send_login();
    void login_answered(const std::string& payload);
    void login_failed();
    bool fields_hold_the_press() const;
    void check_offline();
    void offline_checked();

    std::optional<RemoteTables::Subscription> subscription_;
    std::optional<RemoteTables::Subscription> failures_;
    // The name whose registration is under way.
    std::string registering_name_;
    float registration_timer_ = 0.0f;
    // Login requests sent and not yet answered, oldest first. Only an answer
    // to the last press (`_AccountData`) counts.
    std::deque<AccountInfo> logins_out_;
    // Counts down to the next attempt of a press that could not reach the store.
    float login_retry_timer_ = 0.0f;
    bool press_answered_ = false;
    // The press's check against the kept login: under way, or done.
    bool offline_checking_ = false;
    bool offline_checked_ = false;
};

} // namespace pingxi
