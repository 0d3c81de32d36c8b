#pragma once

#include "platform/credential_store.h"

#include <string>

namespace pingxi {

class PrefStore;

// The remembered password in the browser's own password manager, through
// the Credential Management API: a secret is handed to the manager with the
// account it belongs to (the text under `account_key` in the progress keys),
// and the page asks the manager for it, silently, before the game starts
// (index.html leaves it in Module.pingxiCredential). The manager keeps it
// only where the player agrees; the page itself keeps no password.
class PasswordCredentials final : public CredentialStore {
public:
    PasswordCredentials(PrefStore& prefs, std::string account_key);

    // The password the manager gave for the remembered account, if any.
    std::optional<std::string> get(std::string_view name) override;
    // False where the browser has no password manager for pages.
    bool set(std::string_view name, std::string_view secret) override;

private:
    PrefStore& prefs_;
    std::string account_key_;
};

} // namespace pingxi
