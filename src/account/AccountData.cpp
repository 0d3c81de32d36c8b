/*
 * Moves an account's progress between the device's progress keys and its row in the cloud table.
 * Answers arrive through one subscription in AccountDataResponse, which applies a fetched record,
 * checks whether a write confirms the pending upload, or hands on the answer to a login played on
 * without the store. update runs the three retry timers for fetch, upload and login. `loading`,
 * `offline_login_` and `refused_` together decide whether an upload may be built and sent.
 */
#include "account/AccountData.h"

#include "collection/BagInventory.h"
#include "collection/Item.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/world.h"
#include "state/ContentTable.h"
#include "state/ProgressKeys.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pingxi {

namespace {
constexpr std::string_view LoginAccount = "LoginAccount";
constexpr std::string_view RegisterAccount = "RegisterAccount";
} // namespace

// One key per account, so an upload kept for one account outlasts a login under another: "abc"
// gives "AccountDataUploadabc".
std::string AccountData::pending_key(std::string_view account)
{
    return std::string("AccountDataUpload").append(account);
}

// Leaves the running wait alone; the longer backoff counts from the next arm(). An unanswered
// fetch is thus repeated after 2, 4, 8, 16, 32 and then every 60 seconds.
void AccountData::Retry::grow() { backoff = std::min(backoff * 2.0f, longest_retry); }

void AccountData::on_enable()
{
    // Enabling twice keeps the one subscription, so no answer is handled twice. The callback holds
    // `this`, so on_disable has to give it back.
    if (!subscription_)
        subscription_
            = world().tables().subscribe([this](const TableResponse& response) { AccountDataResponse(response); });
}

void AccountData::on_disable()
{
    if (subscription_)
        world().tables().unsubscribe(*subscription_);
    subscription_.reset();
}

void AccountData::update()
{
    const float dt = world().delta_time();
    // A fetch after a login played on without the store comes with `loading` false.
    if (fetch_retry_.wait > 0.0f && (fetch_retry_.wait -= dt) <= 0.0f) {
        // The grown Retry is passed along because the overload without arguments would start again
        // at 2 seconds.
        fetch_retry_.grow();
        world().log().warning("the cloud save has not arrived; asking again");
        LoadAccountSaveData(fetch_retry_);
    }
    const bool reachable = world().device().reachability() != Device::Reachability::not_reachable;
    const bool back_online = reachable && !was_reachable_;
    was_reachable_ = reachable;
    // A timer counts only while above 0, so one that has run out fires once and then rests until
    // arm(). A returning network sends the login at once, whatever is left of the wait.
    if (offline_login_ && (back_online || (login_retry_.wait > 0.0f && (login_retry_.wait -= dt) <= 0.0f))) {
        login_retry_.grow();
        login_retry_.arm();
        world().tables().login(offline_login_->account, offline_login_->password);
    }
    if (!may_send())
        return;
    if (pending_ && back_online) {
        world().log().info("the network is back; sending the kept cloud save upload");
        // Reset before the send: send_pending arms the timer with the backoff it finds, so the
        // next wait is 2 seconds and not the 60 it may have grown to.
        upload_retry_.reset();
        send_pending();
    } else if (pending_ && upload_retry_.wait > 0.0f && (upload_retry_.wait -= dt) <= 0.0f) {
        upload_retry_.grow();
        world().log().warning("the cloud save upload has not been confirmed; sending it again");
        send_pending();
    }
}

void AccountData::CreateNewAccount()
{
    _AccountSaveData = AccountSaveInfo{};
    _AccountSaveData.Account = world().prefs().get_text(RegisterAccount, "");
    // Written as an update that creates the row when none is there: the store
    // keeps one save row per account, and an all-zero update lowers nothing.
    world().tables().update_objects(RemoteTables::account_data_table, RemoteTables::account_data_owner,
        _AccountSaveData.Account, _AccountSaveData.to_json());
}

void AccountData::LoadAccountSaveData() { LoadAccountSaveData(Retry{}); }

void AccountData::PlayOffline(const AccountInfo& login)
{
    // The device's progress is this account's (the check is only made then):
    // it is played on as it stands.
    world().log().info("logged in on this device without the table store; the cloud save waits for the store");
    // Nothing is sent here; update sends the login after 2 seconds, or when the network returns.
    // With offline_login_ set, may_send stays false even though refused_ is cleared below.
    offline_login_ = login;
    login_retry_ = Retry{};
    login_retry_.arm();
    refused_ = false;
    loading = false;
}

void AccountData::offline_login_answered(const std::string& payload)
{
    // Parsing without exceptions: text that is not JSON gives a value that is no object, and the
    // answer is ignored.
    const nlohmann::json answer = nlohmann::json::parse(payload, nullptr, false);
    if (!answer.is_object() || answer.value("name", std::string()) != offline_login_->account)
        return;
    if (answer.value("accepted", false)) {
        world().log().info("the table store took the login played on without it; fetching the cloud save");
        offline_login_.reset();
        LoadAccountSaveData();
        return;
    }
    // Repeated failures are slowed down: asked again once the wait is over.
    if (const auto wait = answer.find("retry_after"); wait != answer.end() && wait->is_number_integer()) {
        // The longer wait wins: a retry_after of 30 replaces a wait of 4, while one of 3 leaves a
        // wait of 8 as it is.
        login_retry_.wait = std::max(float(wait->get<long>()), login_retry_.wait);
        return;
    }
    world().log().warning("the table store refused the login played on without it; the kept progress waits for another login");
    // refused_ takes over from offline_login_ in keeping may_send false, so the kept uploads stay
    // on the device.
    offline_login_.reset();
    refused_ = true;
    if (AccountPanel)
        AccountPanel->set_active(true);
}

void AccountData::LoadAccountSaveData(Retry retry)
{
    fetch_retry_ = retry;
    // The store took a login: whatever was played on without it is sent with the record's apply.
    offline_login_.reset();
    world().tables().get_objects(RemoteTables::account_data_table, RemoteTables::account_data_owner,
        world().prefs().get_text(LoginAccount, ""));
    fetch_retry_.arm();
}

void AccountData::UpdateAccountSaveData()
{
    // Until a record is in, the device's keys may be another account's; the
    // apply that clears `loading` sends whatever the record lacks.
    if (loading)
        return;
    const std::string account = world().prefs().get_text(LoginAccount, "");
    _AccountSaveData = from_keys(account);
    pending_ = _AccountSaveData;
    // Stored before sending, and also when may_send is false, so progress is not lost if no
    // confirmation comes: the next fetch for this account merges it in.
    world().prefs().set_text(pending_key(account), _AccountSaveData.to_json());
    upload_retry_.reset();
    if (may_send())
        send_pending();
}

void AccountData::send_pending()
{
    world().tables().update_objects(RemoteTables::account_data_table, RemoteTables::account_data_owner,
        pending_->Account, pending_->to_json());
    upload_retry_.arm();
}

void AccountData::AccountDataResponse(const TableResponse& response)
{
    if (offline_login_ && response.table == RemoteTables::account_table && response.kind == QueryKind::login) {
        offline_login_answered(response.payload);
        return;
    }
    if (response.table != RemoteTables::account_data_table)
        return;
    if (response.kind == QueryKind::update_objects) {
        confirm(response.payload);
        return;
    }
    if (response.kind != QueryKind::get_objects)
        return;

    PrefStore& prefs = world().prefs();
    const std::string account = prefs.get_text(LoginAccount, "");
    const ContentTable rows(response.payload);
    // No row reads as an all-zero record, so an account without one still gets past `loading`.
    AccountSaveInfo record = rows.row_count() > 0 ? AccountSaveInfo::from_row(rows, 0) : AccountSaveInfo{};
    // An answer to the fetch of an earlier login, overtaken by this one.
    if (rows.row_count() > 0 && record.Account != account)
        return;
    record.Account = account;
    DataCheck = response.payload;

    // What this device had sent for the account without a confirmation is
    // progress the record may lack.
    AccountSaveInfo unconfirmed;
    const bool has_unconfirmed = AccountSaveInfo::from_json(prefs.get_text(pending_key(account), ""), unconfirmed)
        && unconfirmed.Account == account;
    // Only the copy takes the unconfirmed values; `record` stays as the store gave it, for the
    // comparison at the end.
    AccountSaveInfo applied = record;
    if (has_unconfirmed)
        applied.merge(unconfirmed);
    apply(applied);
    // Must follow apply, which reads the old SaveAccount to tell whose progress is on the device.
    // `loading` in turn must be cleared before UpdateAccountSaveData, which does nothing while it
    // is true.
    prefs.set_text(SaveAccount, account);
    loading = false;
    refused_ = false;
    fetch_retry_ = Retry{};

    if (has_unconfirmed || from_keys(account) != record)
        UpdateAccountSaveData();
}

void AccountData::apply(const AccountSaveInfo& record)
{
    PrefStore& prefs = world().prefs();
    const std::string device_account = prefs.get_text(SaveAccount, "");
    // The device holds this account's own progress: nothing it has is lost.
    const bool same_account = !device_account.empty() && device_account == record.Account;
    for (int n = 1; n <= AccountSaveInfo::missions; ++n) {
        // With device 2 and record 1, the same account keeps 2, while another account's record
        // sets 1. A device value of 1 is a mission in progress and stays under another account's
        // record, even one of 0.
        const int mission_cell = record.MPX[n - 1];
        const std::string mission = ProgressKeys::MissionPingXi(n);
        const int device_mission = prefs.get_int(mission, 0);
        if (same_account)
            prefs.set_int(mission, std::max(device_mission, mission_cell));
        else if (device_mission != 1)
            prefs.set_int(mission, mission_cell);

        Item* item = mission_item(n);
        if (!item && (mission_cell == 2 || record.PXI[n - 1] != 0))
            say_short_bag(n);
        if (item) {
            // Settled before the got key, which reads it back below: a completed item counts as
            // got even where the record's PXI cell is 0.
            const std::string complete = ProgressKeys::ItemComplete(item->ID);
            const int solved = prefs.get_int(complete, 0);
            if (mission_cell == 2 && solved == 0)
                prefs.set_int(complete, 1);
            else if (mission_cell != 2 && !same_account)
                prefs.set_int(complete, 0);
            const std::string got = ProgressKeys::ItemGot(item->ID);
            int has = prefs.get_int(complete, 0) >= 1 ? 1 : record.PXI[n - 1];
            if (same_account)
                has = std::max(has, prefs.get_int(got, 0));
            prefs.set_int(got, has);
            item->Get = has == 1;
        }

        const std::string photograph = ProgressKeys::PolaroidPingXi(n);
        const int photograph_cell = record.PXP[n - 1];
        // Unlike the mission state, a photograph has no exception for a mission in progress:
        // another account's 0 replaces the device's 1.
        prefs.set_int(photograph, same_account ? std::max(prefs.get_int(photograph, 0), photograph_cell) : photograph_cell);
    }
}

AccountSaveInfo AccountData::from_keys(const std::string& account)
{
    const PrefStore& prefs = world().prefs();
    AccountSaveInfo record;
    record.Account = account;
    for (int n = 1; n <= AccountSaveInfo::missions; ++n) {
        record.MPX[n - 1] = prefs.get_int(ProgressKeys::MissionPingXi(n), 0);
        // An item the bag lacks is written as 0, whatever its key might hold, since the key is
        // built from the item's ID.
        const Item* item = mission_item(n);
        record.PXI[n - 1] = item ? prefs.get_int(ProgressKeys::ItemGot(item->ID), 0) : 0;
        record.PXP[n - 1] = prefs.get_int(ProgressKeys::PolaroidPingXi(n), 0);
    }
    return record;
}

void AccountData::confirm(const std::string& payload)
{
    if (!pending_)
        return;
    const ContentTable rows(payload);
    for (std::size_t row = 0; row < rows.row_count(); ++row) {
        // An answer to an older upload must not confirm a newer one: with 2 pending for a mission,
        // a row holding 1 leaves the upload waiting and its timer running. Higher cells in the row
        // do no harm.
        if (AccountSaveInfo::from_row(rows, row).covers(*pending_)) {
            world().prefs().set_text(pending_key(pending_->Account), "");
            pending_.reset();
            upload_retry_ = Retry{};
            return;
        }
    }
}

Item* AccountData::mission_item(int n)
{
    // Positions count from 0: mission 1 is at 3 and mission 8 at 10, so a bag of fewer than 11
    // items gives null for the last missions.
    const std::size_t at = static_cast<std::size_t>(n) + 2;
    return BagInventory && at < BagInventory->Item.size() ? BagInventory->Item[at] : nullptr;
}

void AccountData::say_short_bag(int n)
{
    // One flag serves all missions, so the log names just the first item found lacking.
    if (short_bag_logged_)
        return;
    short_bag_logged_ = true;
    world().log().warning("the bag holds no item at position " + std::to_string(n + 2)
        + ", which the cloud save gives for mission " + std::to_string(n)
        + "; the items the bag lacks count as not got");
}

} // namespace pingxi
