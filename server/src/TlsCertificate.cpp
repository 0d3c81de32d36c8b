/*
 * Loads a certificate chain with its private key, checks that they belong together and hands the
 * newest pair to GnuTLS for each handshake. Loading happens at construction and on reload, and a
 * pair is added only after every check has passed. GnuTLS reaches the object through a
 * process-wide pointer, so make_current must have been called before handshakes can succeed.
 */
#include "TlsCertificate.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pingxi::tables {

namespace {

constexpr unsigned longest_chain = 16;

// The retrieve callback is a plain function without a user pointer, so the instance it serves from
// has to be found here.
std::atomic<TlsCertificate*> current{nullptr};

// A file that cannot be opened gives empty text, the same as an empty one; load() rejects both.
std::string file_text(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Borrows the string's bytes without copying, so the string must outlive the datum and stay
// unchanged.
gnutls_datum_t datum(std::string& text)
{
    return {reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned>(text.size())};
}

} // namespace

struct TlsCertificate::Pair {
    ~Pair()
    {
        for (unsigned i = 0; i < length; ++i)
            gnutls_pcert_deinit(&chain[i]);
        if (key)
            gnutls_privkey_deinit(key);
    }
    gnutls_pcert_st chain[longest_chain]{};
    unsigned length = 0;
    gnutls_privkey_t key = nullptr;
};

TlsCertificate::TlsCertificate(std::string certificate_file, std::string key_file)
    : certificate_file_(std::move(certificate_file)), key_file_(std::move(key_file))
{
    pairs_.push_back(load());
}

TlsCertificate::~TlsCertificate()
{
    TlsCertificate* self = this;
    // Clears the pointer only if it still names this object; another instance made current since
    // then stays in place.
    current.compare_exchange_strong(self, nullptr);
}

std::unique_ptr<TlsCertificate::Pair> TlsCertificate::load() const
{
    const auto failed = [this] {
        return std::runtime_error("the TLS certificate " + certificate_file_ + " or key " + key_file_ + " cannot be loaded");
    };
    std::string chain_text = file_text(certificate_file_);
    std::string key_text = file_text(key_file_);
    if (chain_text.empty() || key_text.empty())
        throw failed();
    auto pair = std::make_unique<Pair>();
    // On the way in this is the room in the array, on the way out the number of certificates read.
    pair->length = longest_chain;
    const gnutls_datum_t chain_data = datum(chain_text);
    const gnutls_datum_t key_data = datum(key_text);
    // An unsorted chain is refused, which is what lets chain[0] be taken as the leaf below. The
    // steps stop at the first failure, but the result is thrown only after the key text is wiped.
    const bool loaded = gnutls_pcert_list_import_x509_raw(pair->chain, &pair->length, &chain_data,
                            GNUTLS_X509_FMT_PEM, GNUTLS_X509_CRT_LIST_FAIL_IF_UNSORTED)
            >= 0
        && gnutls_privkey_init(&pair->key) >= 0
        && gnutls_privkey_import_x509_raw(pair->key, &key_data, GNUTLS_X509_FMT_PEM, nullptr, 0) >= 0;
    // The key wiped from the text it was read from.
    gnutls_memset(key_text.data(), 0, key_text.size());
    if (!loaded || pair->length == 0)
        throw failed();
    // The key must be the leaf's: a signature it makes, the leaf's public key verifies.
    gnutls_pubkey_t leaf = pair->chain[0].pubkey;
    const auto algorithm = gnutls_pk_to_sign(
        static_cast<gnutls_pk_algorithm_t>(gnutls_pubkey_get_pk_algorithm(leaf, nullptr)), GNUTLS_DIG_SHA256);
    unsigned char probe[32] = {1};
    const gnutls_datum_t probe_data{probe, sizeof probe};
    gnutls_datum_t signature{};
    const bool matches = gnutls_privkey_sign_data2(pair->key, algorithm, 0, &probe_data, &signature) >= 0
        && gnutls_pubkey_verify_data2(leaf, algorithm, 0, &probe_data, &signature) >= 0;
    // Runs before the check, so the signature is freed on both paths; it is still null if signing
    // failed.
    gnutls_free(signature.data);
    if (!matches)
        throw failed();
    return pair;
}

void TlsCertificate::reload()
{
    // Loaded before locking, so handshakes do not wait on file reading, and a throw leaves the
    // pairs as they were.
    auto pair = load();
    std::lock_guard lock(mutex_);
    // Older pairs are kept, because a handshake may still be using the raw pointers that
    // retrieve() gave it after the lock was released.
    pairs_.push_back(std::move(pair));
}

void TlsCertificate::make_current() { current.store(this); }

gnutls_certificate_retrieve_function2* TlsCertificate::retrieve_function() { return &TlsCertificate::retrieve; }

int TlsCertificate::retrieve(gnutls_session_t, const gnutls_datum_t*, int, const gnutls_pk_algorithm_t*, int,
    gnutls_pcert_st** chain, unsigned int* chain_length, gnutls_privkey_t* key)
{
    TlsCertificate* self = current.load();
    // With no current instance, the error makes the handshake fail.
    if (!self)
        return -1;
    std::lock_guard lock(self->mutex_);
    Pair& newest = *self->pairs_.back();
    *chain = newest.chain;
    *chain_length = newest.length;
    *key = newest.key;
    return 0;
}

} // namespace pingxi::tables
