/*
 * Keeps secrets as string members of one JSON object on disk. Both get and set read the file
 * afresh, so no secrets are cached between calls. A set writes a temporary file, flushes it and
 * renames it over the old one, while the constructor tightens the rights of a file already there.
 */
#include "platform/credentials/owner_file_credentials.h"

#include "platform/log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace pingxi {

namespace {

using Json = nlohmann::json;

// The whole file, or nothing when it cannot be read.
std::optional<Json> read_secrets(const std::filesystem::path& file, std::string& error)
{
    // A file that does not exist yet counts as an empty object, not as an error, so a first get
    // logs nothing.
    std::error_code missing;
    if (!std::filesystem::exists(file, missing))
        return Json::object();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "it cannot be opened";
        return std::nullopt;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // With exceptions off, bad syntax yields a discarded value, which is no object either, so one
    // check catches both cases.
    Json secrets = Json::parse(text, nullptr, false);
    if (!secrets.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return secrets;
}

bool write_all(int fd, const std::string& text)
{
    // One write may take only part of the text: if 60 of 100 bytes went, the next call starts at
    // 60 with 40 left. A call interrupted by a signal is repeated.
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + at, text.size() - at);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        at += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

OwnerFileCredentials::OwnerFileCredentials(std::filesystem::path file, Log& log) : file_(std::move(file)), log_(log)
{
    // A file left readable by others (copied in, or made by hand) is closed to them.
    struct stat status {};
    // The mask picks the group and other bits: 0644 leaves 044 and is closed, 0600 leaves 0. When
    // stat fails, as for a missing file, nothing is done.
    if (::stat(file_.c_str(), &status) == 0 && (status.st_mode & 077) != 0) {
        if (::chmod(file_.c_str(), S_IRUSR | S_IWUSR) == 0)
            log_.warning(file_.string() + " was readable by others; it is now readable by its owner only");
        else
            log_.error(file_.string() + " is readable by others and cannot be closed to them: " + std::strerror(errno));
    }
}

std::optional<std::string> OwnerFileCredentials::get(std::string_view name)
{
    std::string error;
    const auto secrets = read_secrets(file_, error);
    if (!error.empty())
        log_.warning("the credentials in " + file_.string() + " cannot be read: " + error);
    if (!secrets)
        return std::nullopt;
    const auto found = secrets->find(std::string(name));
    // A value of another type counts as absent, since reading it as a string would throw.
    if (found == secrets->end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

bool OwnerFileCredentials::set(std::string_view name, std::string_view secret)
{
    std::string error;
    auto secrets = read_secrets(file_, error);
    if (!secrets)
        secrets = Json::object(); // a damaged file is replaced
    (*secrets)[std::string(name)] = secret;
    // Invalid UTF-8 is written as U+FFFD, where the default handler would throw.
    const std::string text = secrets->dump(-1, ' ', false, Json::error_handler_t::replace);

    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    // Beside the target, as rename cannot cross file systems. A leftover is unlinked first because
    // O_EXCL refuses an existing file.
    const std::filesystem::path temporary = file_.string() + ".new";
    ::unlink(temporary.c_str());
    // Created with the owner's rights only, so the secret is never readable by others, not even for a moment.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The chain stops at the first failure. The fsync must come before the rename, or a crash
    // could leave the final name on incomplete data.
    bool kept = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
    // Saved now because close may change errno before the message is built.
    const int saved_errno = errno;
    // Closed even after a failed write, so the descriptor does not leak; a failing close also
    // counts as not kept.
    if (fd >= 0)
        kept = ::close(fd) == 0 && kept;
    kept = kept && ::rename(temporary.c_str(), file_.c_str()) == 0;
    if (!kept) {
        log_.error("the credential " + std::string(name) + " cannot be kept in " + file_.string() + ": "
            + std::strerror(saved_errno ? saved_errno : errno));
        ::unlink(temporary.c_str());
    }
    return kept;
}

} // namespace pingxi
