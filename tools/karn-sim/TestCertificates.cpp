/*
 * Makes P-256 keys and X.509 certificates in memory with OpenSSL, then writes them as PEM files.
 * Both public functions work from the top down: keys first, then the self-signed authority, then
 * whatever it signs, since each certificate needs its issuer's certificate and key.
 * makeCertificate builds authorities and server certificates alike, and writePem stores one
 * certificate or one key per file. Failures come back as false with a message, mostly drawn from
 * OpenSSL's error queue.
 */
#include "tools/karn-sim/TestCertificates.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace karnsim {

namespace {

// Lets unique_ptr release OpenSSL objects through their own free functions, so every early return
// below cleans up.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertificatePtr = std::unique_ptr<X509, CertificateFree>;

// Takes the oldest entry off the thread's error queue, which is usually nearest to the cause. With
// an empty queue, as when only closing a file failed, the text stays "unknown error".
std::string openSslError(const std::string& what)
{
    const unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code != 0) {
        ERR_error_string_n(code, text, sizeof(text));
    }
    return what + ": " + text;
}

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    // The context tells OpenSSL where computed values come from: "hash" reads the subject's public
    // key, "keyid" the issuer's key identifier.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        return false;
    }
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed whether or not it was added.
    X509_EXTENSION_free(extension);
    return added;
}

// Without an issuer the certificate signs itself, and issuerKey must then be the private half of
// key. The names are used only when authority is false. Returns null if an extension or the
// signature fails.
CertificatePtr makeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                               EVP_PKEY* issuerKey, bool authority, const char* names = nullptr)
{
    CertificatePtr certificate(X509_new());
    if (!certificate) {
        return nullptr;
    }
    X509* cert = certificate.get();
    // Versions count from 0, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago, so that a client whose clock runs slightly behind still accepts it,
    // until seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("karn-sim"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509* signer = issuer != nullptr ? issuer : cert;
    // Must follow the subject entries: a self-signed certificate copies its issuer name from its
    // own subject, which would still be empty before them.
    X509_set_issuer_name(cert, X509_get_subject_name(signer));

    // Needs the public key set above. In an authority, this identifier is also what the
    // certificates it signs refer to.
    bool ok = addExtension(cert, signer, NID_subject_key_identifier, "hash");
    if (authority) {
        // No path length is given, so an authority made here may have another authority below it,
        // as the chain needs.
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // A server certificate cannot sign others. Clients check the host against the alternative
        // names, and "keyid:always" makes the extension fail if the issuer has no key identifier.
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             addExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert, signer, NID_subject_alt_name, names) &&
             addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers everything set before it. X509_sign returns
    // the signature's size, or 0 on failure.
    if (!ok || X509_sign(cert, issuerKey, EVP_sha256()) == 0) {
        return nullptr;
    }
    return certificate;
}

// Writes the certificate if there is one, otherwise the key, so callers pass null for the other.
bool writePem(const std::filesystem::path& path, X509* certificate, EVP_PKEY* key, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + path.string();
        return false;
    }
    // The key is written without a cipher, so it can be loaded without a passphrase.
    const bool ok = certificate != nullptr ? PEM_write_X509(file, certificate) == 1
                                           : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closing flushes what is still buffered, so a full disk may show only here; the file is
    // closed even after a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) {
        error = openSslError("cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace

bool makeTestCertificates(const std::filesystem::path& folder, TestCertificates& certificates, std::string& error,
                          const char* serverNames, const char* commonName)
{
    KeyPtr authorityKey(EVP_EC_gen("P-256"));
    KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!authorityKey || !serverKey) {
        error = openSslError("cannot make keys");
        return false;
    }
    CertificatePtr authority =
        makeCertificate(authorityKey.get(), "karn-sim test authority", 1, nullptr, authorityKey.get(), true);
    if (!authority) {
        error = openSslError("cannot make the authority's certificate");
        return false;
    }
    // The certificate carries the server's public key but is signed with the authority's private
    // key. Serial 2 keeps it distinct from the authority's own 1, as serials must differ under one
    // issuer.
    CertificatePtr server =
        makeCertificate(serverKey.get(), commonName, 2, authority.get(), authorityKey.get(), false, serverNames);
    if (!server) {
        error = openSslError("cannot make the server's certificate");
        return false;
    }
    // The paths are filled in before writing, and writing stops at the first failure, so after
    // false they may name files that were not written.
    certificates.authorityCertificate = folder / "ca.pem";
    certificates.serverCertificate = folder / "server.pem";
    certificates.serverKey = folder / "server-key.pem";
    return writePem(certificates.authorityCertificate, authority.get(), nullptr, error) &&
           writePem(certificates.serverCertificate, server.get(), nullptr, error) &&
           writePem(certificates.serverKey, nullptr, serverKey.get(), error);
}

bool makeTestCertificateChain(const std::filesystem::path& folder, TestCertificates& certificates,
                              std::filesystem::path& intermediateCertificate, std::string& error)
{
    KeyPtr authorityKey(EVP_EC_gen("P-256"));
    KeyPtr intermediateKey(EVP_EC_gen("P-256"));
    KeyPtr serverKey(EVP_EC_gen("P-256"));
    if (!authorityKey || !intermediateKey || !serverKey) {
        error = openSslError("cannot make keys");
        return false;
    }
    CertificatePtr authority =
        makeCertificate(authorityKey.get(), "karn-sim test authority", 1, nullptr, authorityKey.get(), true);
    // Each certificate is made only if the one above it exists, so checking the server's alone
    // covers all three.
    CertificatePtr intermediate = authority ? makeCertificate(intermediateKey.get(), "karn-sim test intermediate", 2,
                                                              authority.get(), authorityKey.get(), true)
                                            : nullptr;
    CertificatePtr server = intermediate ? makeCertificate(serverKey.get(), "127.0.0.1", 3, intermediate.get(),
                                                           intermediateKey.get(), false, "IP:127.0.0.1,DNS:localhost")
                                         : nullptr;
    if (!server) {
        error = openSslError("cannot make the certificates");
        return false;
    }
    certificates.authorityCertificate = folder / "ca.pem";
    certificates.serverCertificate = folder / "server.pem";
    certificates.serverKey = folder / "server-key.pem";
    intermediateCertificate = folder / "intermediate.pem";
    // The server's certificate goes to a file of its own first, because the chain is joined from
    // finished files. This extra file stays in the folder.
    const std::filesystem::path serverAlone = folder / "server-alone.pem";
    if (!writePem(certificates.authorityCertificate, authority.get(), nullptr, error) ||
        !writePem(intermediateCertificate, intermediate.get(), nullptr, error) ||
        !writePem(serverAlone, server.get(), nullptr, error) ||
        !writePem(certificates.serverKey, nullptr, serverKey.get(), error))
        return false;
    // The server's own certificate, then the intermediate's: the chain it sends.
    std::ifstream own(serverAlone, std::ios::binary);
    std::ifstream between(intermediateCertificate, std::ios::binary);
    std::ofstream chain(certificates.serverCertificate, std::ios::binary | std::ios::trunc);
    // The authority's certificate is left out, since a client already holds it as ca.pem. An input
    // that yields no characters sets the fail bit on chain.
    chain << own.rdbuf() << between.rdbuf();
    // Flushing first brings out write errors still hidden in the buffer, so this one check covers
    // reading and writing.
    if (!chain.flush()) {
        error = "cannot write " + certificates.serverCertificate.string();
        return false;
    }
    return true;
}

}  // namespace karnsim
