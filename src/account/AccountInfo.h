#pragma once

#include <string>

namespace pingxi {

// The account as the player typed it: the name in lower case and the
// password as typed. The table store alone keeps it.
struct AccountInfo {
    std::string account;
    std::string password;
};

} // namespace pingxi
