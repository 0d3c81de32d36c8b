#pragma once

#include "account/AccountInfo.h"
#include "account/AccountSaveInfo.h"
#include "platform/component.h"
#include "platform/remote_tables.h"

#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

class BagInventory;
class SceneObject;
struct Item;

// The account's cloud save row in "AccountData": created empty at
// registration, fetched and applied after a login, uploaded at the end of
// each Pingxi mission. `loading` holds the game back until a record is in.
//
// Progress only grows. Applying the record of the account whose progress this
// device holds keeps each value at the higher of device and record and sends
// the result back; another account's record replaces the device's progress,
// except a mission in progress here. An upload is kept in the progress store
// until the store confirms it, and sent again with backoff; a fetch that gets
// no answer is sent again the same way.
//
// A login checked on this device while the store could not be reached plays
// on with the device's progress: uploads are kept, and the login is sent
// until the store answers. Taken, the record is fetched and applied as after
// any login, which sends what was kept; refused, the account panel comes back
// with the kept uploads still kept, for a login that the store takes.
class AccountData : public Component {
public:
    // Its item list gives the mission items: mission n's at position n + 2.
    pingxi::BagInventory* BagInventory = nullptr;
    // True until a fetched record has been applied; never true again.
    bool loading = true;
    // The payload of the last applied response.
    std::string DataCheck;
    // The record being built for upload or creation.
    AccountSaveInfo _AccountSaveData;
    // Shown again when the store refuses a login played on without it.
    SceneObject* AccountPanel = nullptr;

    // After a confirmed registration: the empty record of "RegisterAccount",
    // written so that its answer is the row as stored.
    void CreateNewAccount();
    // After a login: asks for the record of "LoginAccount".
    void LoadAccountSaveData();
    // At a mission's end: sends the record filled from the progress keys.
    void UpdateAccountSaveData();
    void AccountDataResponse(const TableResponse& response);
    // A login checked on this device, the store out of reach: the game goes
    // on, and the login is sent to the store until it answers.
    void PlayOffline(const AccountInfo& login);
    // The store refused the login played on without it; true until a login
    // it takes has brought the record.
    bool login_refused() const { return refused_; }

    // Whose progress this device holds: the account of the last applied record.
    static constexpr std::string_view SaveAccount = "SaveAccount";
    // "AccountDataUpload" + account: an upload not yet confirmed, as JSON; empty when none.
    static std::string pending_key(std::string_view account);

    // The first wait before sending again, and the longest.
    static constexpr float first_retry = 2.0f;
    static constexpr float longest_retry = 60.0f;

protected:
    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    struct Retry {
        float wait = 0.0f; // seconds until the next send; 0 when none is due
        float backoff = first_retry;
        void arm() { wait = backoff; }
        void grow();
        void reset() { *this = Retry{}; }
    };

    void LoadAccountSaveData(Retry retry);
    AccountSaveInfo from_keys(const std::string& account);
    void apply(const AccountSaveInfo& record);
    void send_pending();
    // Uploads go out only under a login that the store took.
    bool may_send() const { return !offline_login_ && !refused_; }
    void offline_login_answered(const std::string& payload);
    // A written row that holds at least the pending upload confirms it.
    void confirm(const std::string& payload);
    // Mission n's item in the bag; null when the bag lacks it, which reads as not got.
    Item* mission_item(int n);
    // Once a record gives an item that the bag lacks, the log says so, once.
    void say_short_bag(int n);

    std::optional<RemoteTables::Subscription> subscription_;
    std::optional<AccountSaveInfo> pending_;
    Retry fetch_retry_;
    Retry upload_retry_;
    // The login played on without the store, sent until it answers.
    std::optional<AccountInfo> offline_login_;
    Retry login_retry_;
    bool refused_ = false;
    // Whether the device had a network at the last frame: a kept upload
    // goes out as soon as it comes back, not at the end of a long wait.
    bool was_reachable_ = true;
    bool short_bag_logged_ = false;
};

} // namespace pingxi
