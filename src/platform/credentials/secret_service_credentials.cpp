/*
 * Stores and finds secrets through libsecret's blocking calls, by the attributes folder and name.
 * Instances come from connect, which first probes the service with a lookup, as the constructor is
 * private. Failures arrive as a GError, whose message is copied or logged before it is freed.
 */
#include "platform/credentials/secret_service_credentials.h"

#include "platform/log.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace pingxi {

namespace {

const SecretSchema* schema()
{
    // Lookups match the schema's name as well as the attributes, so changing either would leave
    // secrets already stored unfound.
    static const SecretSchema schema = {"org.pingxi.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// The secret under (folder, name); nothing, with `error` set on a failure,
// when there is none.
std::optional<std::string> lookup(const std::string& folder, const std::string& name, std::string& error)
{
    GError* failure = nullptr;
    // The attributes go in as name and value pairs, and the closing null ends the list.
    gchar* secret = secret_password_lookup_sync(
        schema(), nullptr, &failure, "folder", folder.c_str(), "name", name.c_str(), nullptr);
    // An absent secret returns null without a failure, so only the error text tells callers "none
    // kept" from "cannot be read".
    if (failure) {
        error = failure->message;
        g_error_free(failure);
    }
    if (!secret)
        return std::nullopt;
    // Copied so that libsecret's own buffer can be wiped and released at once.
    std::string text(secret);
    secret_password_free(secret);
    return text;
}

} // namespace

std::unique_ptr<SecretServiceCredentials> SecretServiceCredentials::connect(std::string folder, Log& log)
{
    // Without a session bus libsecret would try to start one; there is no keyring to find then.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus)
        return nullptr;
    std::string error;
    // Only the error matters here: finding no secret still shows that the service answered.
    lookup(folder, "", error);
    if (!error.empty()) {
        log.info("no Secret Service answers: " + error);
        return nullptr;
    }
    // make_unique could not reach the private constructor.
    return std::unique_ptr<SecretServiceCredentials>(new SecretServiceCredentials(std::move(folder), log));
}

std::optional<std::string> SecretServiceCredentials::get(std::string_view name)
{
    std::string error;
    auto secret = lookup(folder_, std::string(name), error);
    if (!error.empty())
        log_.warning("the Secret Service cannot give the credential " + std::string(name) + ": " + error);
    return secret;
}

bool SecretServiceCredentials::set(std::string_view name, std::string_view secret)
{
    // Copied because the C calls need terminated strings, which a string_view does not promise.
    const std::string key(name);
    const std::string text(secret);
    const std::string label = "Pingxi " + key;
    GError* failure = nullptr;
    // Storing again under the same attributes updates the existing entry instead of adding a
    // second.
    const gboolean kept = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(),
        nullptr, &failure, "folder", folder_.c_str(), "name", key.c_str(), nullptr);
    if (failure) {
        log_.error("the Secret Service cannot keep the credential " + key + ": " + failure->message);
        g_error_free(failure);
    }
    return kept;
}

} // namespace pingxi
