#include "AccountService.h"

#include <algorithm>
#include <iterator>

namespace pingxi::tables {

namespace {

constexpr std::size_t longest_name = 64;
// Far beyond any typed password; keeps one request from feeding the hash megabytes.
constexpr std::size_t longest_password = 1024;

} // namespace

std::string AccountService::normalised(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool AccountService::valid_name(std::string_view name)
{
    // An empty name could never log in, and control characters only confuse.
    return !name.empty() && name.size() <= longest_name
        && std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool AccountService::valid_password(std::string_view password)
{
    return !password.empty() && password.size() <= longest_password;
}

AccountService::Result AccountService::register_account(std::string_view name, std::string_view password)
{
    Result result;
    result.name = normalised(name);
    if (!valid_name(result.name)) {
        result.outcome = Outcome::bad_name;
        return result;
    }
    if (!valid_password(password)) {
        result.outcome = Outcome::bad_password;
        return result;
    }
    // A cheap look first spares a hash for a name that is plainly taken; the
    // store's unique name decides the races.
    if (exists(result.name) || store_.add_account(result.name, hasher_.hash(password)) == Registration::taken) {
        result.outcome = Outcome::name_taken;
        return result;
    }
    result.outcome = Outcome::accepted;
    result.token = sessions_.open(result.name);
    return result;
}

AccountService::Result AccountService::log_in(std::string_view name, std::string_view password,
    const std::string& address)
{
    Result result;
    result.name = normalised(name);
    // A name or password that no account can have is refused before anything is remembered of it.
    if (!valid_name(result.name) || !valid_password(password))
        return result;
    struct Key {
        LoginThrottle& throttle;
        std::string key;
    };
    Key keys[] = {{by_account_, result.name}, {by_address_, address}, {by_account_and_address_, result.name + '\n' + address}};
    const auto finish = [&keys](std::size_t begun, LoginThrottle::Attempt attempt) {
        for (std::size_t i = 0; i < begun; ++i)
            keys[i].throttle.finish(keys[i].key, attempt, LoginThrottle::Clock::now());
    };
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const auto verdict = keys[i].throttle.begin(keys[i].key, LoginThrottle::Clock::now());
        if (!verdict.allowed) {
            finish(i, LoginThrottle::Attempt::abandoned);
            result.outcome = Outcome::slowed;
            result.retry_after = verdict.retry_after;
            return result;
        }
    }
    bool accepted = false;
    try {
        const auto stored = store_.password_hash(result.name);
        accepted = hasher_.verify(stored, password);
        if (accepted) {
            // A hash made at a lower cost (the test cost) is made again at today's.
            if (hasher_.needs_rehash(*stored))
                store_.replace_password_hash(result.name, hasher_.hash(password));
            result.token = sessions_.open(result.name);
        }
    } catch (...) {
        finish(std::size(keys), LoginThrottle::Attempt::abandoned);
        throw;
    }
    finish(std::size(keys), accepted ? LoginThrottle::Attempt::succeeded : LoginThrottle::Attempt::failed);
    result.outcome = accepted ? Outcome::accepted : Outcome::refused;
    return result;
}

bool AccountService::exists(std::string_view name)
{
    const std::string lower = normalised(name);
    return valid_name(lower) && store_.password_hash(lower).has_value();
}

} // namespace pingxi::tables
