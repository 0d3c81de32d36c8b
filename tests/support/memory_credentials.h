#pragma once

#include "platform/credential_store.h"

#include <map>
#include <string>

namespace pingxi::testing {

// A credential store in memory, for components that remember a password.
class MemoryCredentials final : public CredentialStore {
public:
    std::optional<std::string> get(std::string_view name) override
    {
        const auto found = secrets.find(std::string(name));
        return found == secrets.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool set(std::string_view name, std::string_view secret) override
    {
        secrets[std::string(name)] = secret;
        return true;
    }

    std::map<std::string, std::string> secrets;
};

} // namespace pingxi::testing
