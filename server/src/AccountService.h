#pragma once

#include "LoginThrottle.h"
#include "PasswordHasher.h"
#include "SessionTable.h"
#include "Store.h"

#include <chrono>
#include <map>
#include <mutex>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi::tables {

// Registration and login. Names are kept in lower case and are unique in the
// store; passwords are kept only as argon2id hashes and never leave here.
class AccountService {
public:
    AccountService(Store& store, PasswordHasher& hasher, SessionTable& sessions);

    enum class Outcome { accepted, bad_name, bad_password, name_taken, refused, slowed };
    struct Result {
        Outcome outcome = Outcome::refused;
        std::string name;
        std::string token;
        std::chrono::seconds retry_after{0};
        // After a login: the device cookie the client keeps, to show next time
        // that it has logged in as this account before.
        std::string device;
    };

    // A new account, logged in at once.
    Result register_account(std::string_view name, std::string_view password);
    // An unknown name and a wrong password get the same refusal. Failures
    // are slowed down per account and client address, per address, and
    // (more loosely) per account from anywhere. A client that shows a device
    // cookie of the account, from an earlier login, is slowed by its own
    // failures only: per device and per address, never by strangers'. A
    // success clears the count of that account from that address (or that
    // device) only.
    Result log_in(std::string_view name, std::string_view password, const std::string& address,
        std::string_view device = {});
    bool exists(std::string_view name);
    // Stored accounts whose names fold to one name, each pair as "a" and "b";
    // found at start. Only the first of them can log in by that name.
    const std::vector<std::string>& name_clashes() const { return name_clashes_; }
    // Client addresses whose logins are being slowed now.
    std::size_t slowed_addresses() { return by_address_.blocked(LoginThrottle::Clock::now()); }

    // Names compare in their NFKC case-folded form (see AccountName); empty
    // for a name that is refused.
    static std::string normalised(std::string_view name);
    static bool valid_name(std::string_view normalised_name);
    static bool valid_password(std::string_view password);

private:
    std::string device_cookie(const std::string& name) const;
    // The account a login names: by its folded name, or by the name an older
    // rule kept (only ASCII letters lowered) when only that one is stored.
    std::string stored_name(std::string_view given);
    bool device_of(const std::string& name, std::string_view device) const;

    Store& store_;
    PasswordHasher& hasher_;
    SessionTable& sessions_;
    LoginThrottle by_account_and_address_;
    LoginThrottle by_address_{10};
    LoginThrottle by_account_{20, std::chrono::seconds(60)};
    LoginThrottle by_device_;
    // Every account's skeleton, so that a name that looks like one is refused.
    std::mutex skeletons_mutex_;
    std::map<std::string, std::string> skeletons_;
    std::vector<std::string> name_clashes_;
    // Signs device cookies; a new one each start, so a restart asks devices to log in once more.
    unsigned char device_key_[32];
};

} // namespace pingxi::tables
