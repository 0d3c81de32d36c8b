#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pingxi::testing {

// A self-signed certificate for localhost and its key, made with the openssl
// command; false when the command cannot make them.
inline bool make_test_certificate(const std::filesystem::path& certificate, const std::filesystem::path& key)
{
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout "
        + key.string() + " -out " + certificate.string() + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace pingxi::testing
