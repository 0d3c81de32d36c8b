#pragma once

#include <string_view>

namespace pingxi {

// What lets a player log in while the table store cannot be reached: a
// name and password checked against what this device kept of the last login
// that the store accepted. The password itself is never kept, only a salted,
// slow hash of it. A check takes a while and is done away from the frame
// loop; its outcome is read when it is in.
class LoginCheck {
public:
    enum class Outcome { working, matches, differs };

    LoginCheck() = default;
    LoginCheck(const LoginCheck&) = delete;
    LoginCheck& operator=(const LoginCheck&) = delete;
    virtual ~LoginCheck() = default;

    // After the store accepted the login: kept in place of the one before.
    virtual void keep(std::string_view account, std::string_view password) = 0;
    // Whether a login of this account is kept.
    virtual bool kept(std::string_view account) = 0;
    // Starts a check; outcome() says working until it is done.
    virtual void check(std::string_view account, std::string_view password) = 0;
    // The outcome of the last check started.
    virtual Outcome outcome() = 0;
};

} // namespace pingxi
