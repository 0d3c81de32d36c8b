#pragma once

#include <gnutls/abstract.h>
#include <gnutls/gnutls.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pingxi::tables {

// The server's certificate chain and key for GnuTLS, read from PEM files and
// read again on request: each handshake takes the newest pair, connections
// that began on an older one keep theirs.
class TlsCertificate {
public:
    // Throws std::runtime_error when the files cannot be loaded.
    TlsCertificate(std::string certificate_file, std::string key_file);
    ~TlsCertificate();
    TlsCertificate(const TlsCertificate&) = delete;
    TlsCertificate& operator=(const TlsCertificate&) = delete;

    // Throws std::runtime_error, keeping the pair in use, when the files cannot be loaded.
    void reload();

    // For libmicrohttpd's MHD_OPTION_HTTPS_CERT_CALLBACK. GnuTLS gives the
    // callback no pointer of ours, so it serves the certificate last made
    // current in the process.
    static gnutls_certificate_retrieve_function2* retrieve_function();
    void make_current();

private:
    struct Pair;
    std::unique_ptr<Pair> load() const;
    static int retrieve(gnutls_session_t, const gnutls_datum_t*, int, const gnutls_pk_algorithm_t*, int,
        gnutls_pcert_st** chain, unsigned int* chain_length, gnutls_privkey_t* key);

    std::string certificate_file_;
    std::string key_file_;
    std::mutex mutex_;
    // Every pair loaded stays until the end: sessions may still point into an old one.
    std::vector<std::unique_ptr<Pair>> pairs_;
};

} // namespace pingxi::tables
