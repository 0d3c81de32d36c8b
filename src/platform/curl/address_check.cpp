/*
 * Decides whether an address may be used by letting libcurl parse it, then judging its scheme and,
 * for plain http, its host. The result is the reason for a refusal, and an empty string means the
 * address is accepted.
 */
#include "platform/curl/address_check.h"

#include <curl/curl.h>

#include <memory>

namespace pingxi {

namespace {

std::string url_part(CURLU* url, CURLUPart part)
{
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value)
        return {};
    // libcurl allocated the value, so it is copied before curl_free releases it.
    std::string text(value);
    curl_free(value);
    return text;
}

bool is_loopback_host(std::string_view host)
{
    const bool ipv4_loopback = host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string_view::npos;
    return host == "localhost" || host == "[::1]" || ipv4_loopback;
}

} // namespace

std::string address_error(std::string_view address, FileAddresses files)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    // With no flags given, libcurl insists on a scheme, so a bare host name is already refused
    // here.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK)
        return "not an address: " + std::string(address);
    const std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
    if (scheme == "https" || (scheme == "file" && files == FileAddresses::allowed))
        return {};
    if (scheme != "http")
        return std::string("the address must be https (or http on this machine") + (files == FileAddresses::allowed ? ", or a file" : "")
            + "), not " + scheme;
    const std::string host = url_part(url.get(), CURLUPART_HOST);
    if (!is_loopback_host(host))
        return "plain http is only for a service on this machine; use https for " + host;
    return {};
}

} // namespace pingxi
