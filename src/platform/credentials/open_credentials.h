#pragma once

#include "platform/credential_store.h"

#include <filesystem>
#include <memory>

namespace pingxi {

class Log;

// The desktop's Secret Service when a session keyring answers; otherwise
// credentials.json in the data folder, readable by its owner only, with a
// warning in the log.
std::unique_ptr<CredentialStore> open_credentials(const std::filesystem::path& data_dir, Log& log);

} // namespace pingxi
