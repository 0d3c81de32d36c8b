/*
 * Chooses the store for secrets, trying the keyring before the file, and hands the caller
 * ownership of it.
 */
#include "platform/credentials/open_credentials.h"

#include "platform/credentials/owner_file_credentials.h"
#include "platform/credentials/secret_service_credentials.h"
#include "platform/log.h"

namespace pingxi {

std::unique_ptr<CredentialStore> open_credentials(const std::filesystem::path& data_dir, Log& log)
{
    std::error_code ignored;
    // Resolved so that a relative or symlinked spelling of the data folder leads to the same
    // keyring entries.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(data_dir, ignored);
    if (auto keyring = SecretServiceCredentials::connect(folder.string(), log))
        return keyring;
    const std::filesystem::path file = data_dir / "credentials.json";
    log.warning("no Secret Service keyring answers; the remembered password is kept in " + file.string()
        + ", readable by its owner only");
    return std::make_unique<OwnerFileCredentials>(file, log);
}

} // namespace pingxi
