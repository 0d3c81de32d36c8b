#pragma once

#include "platform/credential_store.h"

#include <filesystem>

namespace pingxi {

class Log;

// Secrets in one JSON file that only its owner may read or write (mode 0600),
// for desktops where no Secret Service answers. Each change replaces the file
// whole, so that a crash leaves the old or the new one.
class OwnerFileCredentials final : public CredentialStore {
public:
    OwnerFileCredentials(std::filesystem::path file, Log& log);

    std::optional<std::string> get(std::string_view name) override;
    bool set(std::string_view name, std::string_view secret) override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    Log& log_;
};

} // namespace pingxi
