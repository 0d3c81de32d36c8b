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
    // An unknown name and a wrong password get the same refusal.
    Result log_in(std::string_view name, std::string_view password);
    bool exists(std::string_view name);

    // Names compare without regard to the case of ASCII letters.
    static std::string normalised(std::string_view name);
    static bool valid_name(std::string_view normalised_name);
    static bool valid_password(std::string_view password);

private:
    Store& store_;
    PasswordHasher& hasher_;
    SessionTable& sessions_;
    LoginThrottle throttle_;
};

} // namespace pingxi::tables
