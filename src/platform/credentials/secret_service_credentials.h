#pragma once

#include "platform/credential_store.h"

#include <memory>
#include <string>

namespace pingxi {

class Log;

// Secrets in the desktop's Secret Service (a session keyring) through
// libsecret. Each secret is filed under its name and the data folder, so
// that two data folders of one user keep their own.
class SecretServiceCredentials final : public CredentialStore {
public:
    // Null when no Secret Service answers on the session bus.
    static std::unique_ptr<SecretServiceCredentials> connect(std::string folder, Log& log);

    std::optional<std::string> get(std::string_view name) override;
    bool set(std::string_view name, std::string_view secret) override;

private:
    SecretServiceCredentials(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

    std::string folder_;
    Log& log_;
};

} // namespace pingxi
