#pragma once

#include "LoginThrottle.h"
#include "PasswordHasher.h"
#include "SessionTable.h"
#include "Store.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi::tables {

// Registration and login. Names are kept in lower case and are unique in the
// store; passwords are kept only as argon2id hashes and never leave here.
class AccountService {
public:
    AccountService(Store& store, PasswordHasher& hasher, SessionTable& sessions) : store_(store), hasher_(hasher), sessions_(sessions) {}

    enum class Outcome { accepted, bad_name, bad_password, name_taken, refused, slowed };
    struct Result {
        Outcome outcome = Outcome::refused;
        std::string name;
        std::string token;
        std::chrono::seconds retry_after{0};
    };

    // A new account, logged in at once.
    Result register_account(std::string_view name, std::string_view password);
    // An unknown name and a wrong password get the same refusal. Failures
    // are slowed down per account and client address, per address, and
    // (more loosely, so that strangers cannot keep its owner out for long)
    // per account from anywhere.
    Result log_in(std::string_view name, std::string_view password, const std::string& address);
    bool exists(std::string_view name);
    // Client addresses whose logins are being slowed now.
    std::size_t slowed_addresses() { return by_address_.blocked(LoginThrottle::Clock::now()); }

    // Names compare without regard to the case of ASCII letters.
    static std::string normalised(std::string_view name);
    static bool valid_name(std::string_view normalised_name);
    static bool valid_password(std::string_view password);

private:
    Store& store_;
    PasswordHasher& hasher_;
    SessionTable& sessions_;
    LoginThrottle by_account_and_address_;
    LoginThrottle by_address_{10};
    LoginThrottle by_account_{20, std::chrono::seconds(60)};
};

} // namespace pingxi::tables
