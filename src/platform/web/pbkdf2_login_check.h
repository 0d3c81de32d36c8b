#pragma once

#include "platform/login_check.h"

namespace pingxi {

// The last accepted login kept in the page's localStorage (item
// "pingxi.login-check") as its account, a random 16-byte salt, an iteration
// count and the PBKDF2-HMAC-SHA-256 of the password (WebCrypto), so that a
// password typed without a network can be checked and no password is kept.
// Where the page has no WebCrypto (not a secure page), nothing is kept and
// every check differs.
class Pbkdf2LoginCheck final : public LoginCheck {
public:
    Pbkdf2LoginCheck();

    void keep(std::string_view account, std::string_view password) override;
    bool kept(std::string_view account) override;
    void check(std::string_view account, std::string_view password) override;
    Outcome outcome() override;

    // OWASP's advice for PBKDF2-HMAC-SHA-256: a guess costs this many rounds.
    static constexpr int iterations = 600000;
};

} // namespace pingxi
