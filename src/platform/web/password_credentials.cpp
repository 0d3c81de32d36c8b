/*
 * Reads and writes one login through Module.pingxiCredential, the page object that both directions
 * share. The name passed to get and set is ignored: each call looks up the account under
 * account_key_ in the preferences, so that text has to be there first. With an empty account, get
 * returns nothing and set returns false, and the page is not called.
 */
#include "platform/web/password_credentials.h"

#include "platform/pref_store.h"
#include "platform/web/js_text.h"

#include <emscripten.h>

#include <utility>

namespace pingxi {
namespace {

// Null when the manager gave nothing for this account.
EM_JS(char*, credential_password, (const char* account), {
    const kept = Module.pingxiCredential;
    if (!kept || kept.id !== UTF8ToString(account))
        return 0;
    return allocateUTF8(kept.password);
});

// Replaces the kept credential before the browser answers, so a later get for this account finds
// the new password even if the player declines. 1 means only that storing was requested; a
// rejection is dropped.
EM_JS(int, credential_store, (const char* account, const char* password), {
    if (!window.PasswordCredential || !navigator.credentials)
        return 0;
    const kept = {id: UTF8ToString(account), password: UTF8ToString(password)};
    Module.pingxiCredential = kept;
    navigator.credentials.store(new PasswordCredential({id: kept.id, password: kept.password, name: kept.id})).catch(() => {});
    return 1;
});

} // namespace

PasswordCredentials::PasswordCredentials(PrefStore& prefs, std::string account_key)
    : prefs_(prefs), account_key_(std::move(account_key))
{
}

std::optional<std::string> PasswordCredentials::get(std::string_view)
{
    const std::string account = prefs_.get_text(account_key_, "");
    char* password = account.empty() ? nullptr : credential_password(account.c_str());
    if (!password)
        return std::nullopt;
    return take_js_text(password);
}

bool PasswordCredentials::set(std::string_view, std::string_view secret)
{
    const std::string account = prefs_.get_text(account_key_, "");
    return !account.empty() && credential_store(account.c_str(), std::string(secret).c_str()) != 0;
}

} // namespace pingxi
