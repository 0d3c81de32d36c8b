#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

// Named secret texts kept on this device where other users cannot read them
// (the remembered login password). Secrets never go to the log.
class CredentialStore {
public:
    CredentialStore() = default;
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;
    virtual ~CredentialStore() = default;

    // Nothing when no secret is kept under the name, or it cannot be read (logged).
    virtual std::optional<std::string> get(std::string_view name) = 0;
    // False, logged without the secret, when it could not be kept.
    virtual bool set(std::string_view name, std::string_view secret) = 0;
};

} // namespace pingxi
