/*
 * Registers accounts and logs them in, over a store of password hashes, a hasher and a session
 * table. A name is first brought to its stored form, then checked, and only then used as a key for
 * the store, the throttles or a device cookie. Registration also keeps a map of skeletons, filled
 * from the store at start and guarded by a mutex, to turn down look-alike names. A login must pass
 * its throttles before the password is verified, and its outcome is reported back to them.
 */
#include "AccountService.h"

#include "AccountName.h"

#include <sodium.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace pingxi::tables {

namespace {

// Counted in bytes and equal to AccountName::longest, so a folded name does not fail on length.
constexpr std::size_t longest_name = 64;
// Far beyond any typed password; keeps one request from feeding the hash megabytes.
constexpr std::size_t longest_password = 1024;
constexpr std::size_t device_nonce_bytes = 16;
constexpr std::size_t device_mac_bytes = 16;

// Built on first use and shared by all threads; if ICU fails, the exception reaches that first
// caller.
const AccountName& name_rules()
{
    static const AccountName rules;
    return rules;
}

// Changes A to Z only and leaves bytes of multi-byte characters alone, so UTF-8 stays intact
// whatever the locale.
std::string ascii_lowered(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// sodium_bin2hex also writes a terminating zero, hence the extra byte that is dropped again: 16
// bytes need 33 and give 32 digits.
std::string hex(const unsigned char* bytes, std::size_t size)
{
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

} // namespace

AccountService::AccountService(Store& store, PasswordHasher& hasher, SessionTable& sessions)
    : store_(store), hasher_(hasher), sessions_(sessions)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    // The key is new for each service object, so device cookies stop being recognised after a
    // restart.
    randombytes_buf(device_key_, sizeof device_key_);
    std::map<std::string, std::string> by_fold;
    for (const auto& name : store_.account_names()) {
        const std::string folded = normalised(name);
        // A stored name that today's rules refuse folds to nothing and stands under its own
        // spelling, so that several such names are not reported as one clash.
        const std::string key = folded.empty() ? name : folded;
        if (const auto [at, added] = by_fold.emplace(key, name); !added)
            name_clashes_.push_back("\"" + at->second + "\" and \"" + name + "\"");
        skeletons_.emplace(name_rules().skeleton(key), name);
    }
}

// Finds which spelling an account is kept under. "Straße" folds to "strasse", while the older form
// is "straße": the folded account wins if it exists, then the older one, and with neither the
// folded name is returned. For "ALICE" both forms are "alice" and the store is not asked. The
// result may be empty or otherwise invalid, so callers run valid_name on it.
std::string AccountService::stored_name(std::string_view given)
{
    const std::string folded = normalised(given);
    const std::string older = ascii_lowered(given);
    if (older == folded || older.empty() || older.size() > longest_name
        || std::any_of(older.begin(), older.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return folded;
    if (valid_name(folded) && store_.password_hash(folded))
        return folded;
    return store_.password_hash(older) ? older : folded;
}

// NONCE.MAC in hex, the MAC a keyed BLAKE2b of the name and the nonce.
std::string AccountService::device_cookie(const std::string& name) const
{
    unsigned char nonce[device_nonce_bytes];
    randombytes_buf(nonce, sizeof nonce);
    const std::string signed_text = name + '\n' + hex(nonce, sizeof nonce);
    unsigned char mac[device_mac_bytes];
    crypto_generichash(mac, sizeof mac, reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size(),
        device_key_, sizeof device_key_);
    return hex(nonce, sizeof nonce) + "." + hex(mac, sizeof mac);
}

bool AccountService::device_of(const std::string& name, std::string_view device) const
{
    // A missing dot gives npos and fails here too. Past this test the text is exactly 32 + 1 + 32
    // characters, which the substr and the fixed-size comparison below rely on.
    const auto dot = device.find('.');
    if (dot != device_nonce_bytes * 2 || device.size() != dot + 1 + device_mac_bytes * 2)
        return false;
    const std::string signed_text = name + '\n' + std::string(device.substr(0, dot));
    unsigned char mac[device_mac_bytes];
    crypto_generichash(mac, sizeof mac, reinterpret_cast<const unsigned char*>(signed_text.data()), signed_text.size(),
        device_key_, sizeof device_key_);
    const std::string expected = hex(mac, sizeof mac);
    // Takes the same time wherever the first difference lies, unlike ==, so timing does not reveal
    // how much of a MAC matched.
    return sodium_memcmp(expected.data(), device.data() + dot + 1, expected.size()) == 0;
}

// An empty string means the name was refused.
std::string AccountService::normalised(std::string_view name) { return name_rules().folded(name).value_or(std::string()); }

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
    // A name that looks like another's is as good as taken.
    const std::string skeleton = name_rules().skeleton(result.name);
    {
        // The lock is not held while the password is hashed. An equal name passes here and is left
        // to the store to refuse.
        std::lock_guard lock(skeletons_mutex_);
        if (const auto found = skeletons_.find(skeleton); found != skeletons_.end() && found->second != result.name) {
            result.outcome = Outcome::name_taken;
            return result;
        }
    }
    // A cheap look first spares a hash for a name that is plainly taken; the
    // store's unique name decides the races.
    if (exists(result.name) || store_.add_account(result.name, hasher_.hash(password)) == Registration::taken) {
        result.outcome = Outcome::name_taken;
        return result;
    }
    {
        std::lock_guard lock(skeletons_mutex_);
        skeletons_.emplace(skeleton, result.name);
    }
    result.outcome = Outcome::accepted;
    result.token = sessions_.open(result.name);
    return result;
}

AccountService::Result AccountService::log_in(std::string_view name, std::string_view password,
    const std::string& address, std::string_view device)
{
    Result result;
    result.name = stored_name(name);
    // A name or password that no account can have is refused before anything is remembered of it.
    if (!valid_name(result.name) || !valid_password(password))
        return result;
    struct Key {
        LoginThrottle& throttle;
        std::string key;
    };
    // The last key is the narrowest, the only one a success clears.
    const bool known_device = device_of(result.name, device);
    // A device with a valid cookie is not held to the account's counter, so failures from
    // elsewhere on that account do not slow it; its own address and cookie are still counted.
    const std::vector<Key> keys = known_device
        ? std::vector<Key>{{by_address_, address}, {by_device_, std::string(device)}}
        : std::vector<Key>{{by_account_, result.name}, {by_address_, address}, {by_account_and_address_, result.name + '\n' + address}};
    // Closes the first `begun` keys. After a success without a cookie, the account and address
    // keys are only abandoned and the account-and-address key alone succeeds, so one good login
    // does not wipe the wider counts. A failure is passed to every key.
    const auto finish = [&keys](std::size_t begun, LoginThrottle::Attempt attempt) {
        for (std::size_t i = 0; i < begun; ++i) {
            const bool narrowest = i + 1 == keys.size();
            const auto counted = attempt == LoginThrottle::Attempt::succeeded && !narrowest ? LoginThrottle::Attempt::abandoned : attempt;
            keys[i].throttle.finish(keys[i].key, counted, LoginThrottle::Clock::now());
        }
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto verdict = keys[i].throttle.begin(keys[i].key, LoginThrottle::Clock::now());
        if (!verdict.allowed) {
            // Only the keys before i were allowed to begin, so only those are closed; the one that
            // refused is not.
            finish(i, LoginThrottle::Attempt::abandoned);
            result.outcome = Outcome::slowed;
            result.retry_after = verdict.retry_after;
            return result;
        }
    }
    bool accepted = false;
    try {
        const auto stored = store_.password_hash(result.name);
        // An unknown name goes through verify as well, with an empty optional. Acceptance has to
        // imply a hash, since *stored is read next.
        accepted = hasher_.verify(stored, password);
        if (accepted) {
            // A hash made at a lower cost (the test cost) is made again at today's.
            if (hasher_.needs_rehash(*stored))
                store_.replace_password_hash(result.name, hasher_.hash(password));
            result.token = sessions_.open(result.name);
            // A known device keeps its cookie, and with it its throttle key; another gets a fresh
            // one.
            result.device = known_device ? std::string(device) : device_cookie(result.name);
        }
    } catch (...) {
        // An error in the store, hasher or sessions says nothing about the password, so it counts
        // as neither success nor failure, but the begun attempts must still be closed.
        finish(keys.size(), LoginThrottle::Attempt::abandoned);
        throw;
    }
    finish(keys.size(), accepted ? LoginThrottle::Attempt::succeeded : LoginThrottle::Attempt::failed);
    result.outcome = accepted ? Outcome::accepted : Outcome::refused;
    return result;
}

// Looks under the older spelling too, so registration finds accounts kept that way.
bool AccountService::exists(std::string_view name)
{
    const std::string stored = stored_name(name);
    return valid_name(stored) && store_.password_hash(stored).has_value();
}

} // namespace pingxi::tables
