// Whether a server's certificate names the host, as libcurl judges it for the HTTP transfers: the
// alternative names alone when there are any, the common name only without them.

#include "generic/dbInterface/dtpCertificateHost.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>

namespace dtpcertificatehosttest {

namespace {

struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Certificate = std::unique_ptr<X509, CertificateFree>;

// A self-signed certificate of that common name and alternative names (none when empty).
Certificate certificateFor(const char* commonName, const char* alternativeNames) {
    static EVP_PKEY* const key = EVP_EC_gen("P-256");
    Certificate certificate(X509_new());
    X509* made = certificate.get();
    X509_set_version(made, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made), 1);
    X509_gmtime_adj(X509_getm_notBefore(made), -3600);
    X509_gmtime_adj(X509_getm_notAfter(made), 3600);
    X509_set_pubkey(made, key);
    X509_NAME* subject = X509_get_subject_name(made);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                               -1, 0);
    X509_set_issuer_name(made, subject);
    if (*alternativeNames != '\0') {
        X509V3_CTX context;
        X509V3_set_ctx(&context, made, made, nullptr, nullptr, 0);
        X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, alternativeNames);
        EXPECT_NE(names, nullptr) << alternativeNames;
        if (names != nullptr) X509_add_ext(made, names, -1);
        X509_EXTENSION_free(names);
    }
    EXPECT_NE(X509_sign(made, key, EVP_sha256()), 0);
    return certificate;
}

}  // namespace

TEST(dtpCertificateHostTest, TheAlternativeNamesAloneCountWhenThereAreAnyAndTheCommonNameOnlyWithoutThem) {
    const struct {
        const char* commonName;
        const char* alternativeNames;
        const char* host;
        bool named;
    } cases[] = {
        {"127.0.0.1", "DNS:karn.example", "127.0.0.1", false},
        {"127.0.0.1", "DNS:karn.example", "karn.example", true},
        {"127.0.0.1", "IP:127.0.0.2", "127.0.0.1", false},
        {"karn.example", "IP:127.0.0.1", "127.0.0.1", true},
        {"karn.example", "IP:127.0.0.1", "karn.example", false},
        {"karn.example", "IP:::1", "::1", true},
        {"karn.example", "DNS:KARN.Example", "karn.example", true},
        // Without alternative names the common name is the host's, as libcurl takes it.
        {"127.0.0.1", "", "127.0.0.1", true},
        {"karn.example", "", "karn.example", true},
        {"karn.example", "", "other.example", false},
        {"karn.example", "email:admin@karn.example", "karn.example", true},
        // A wildcard stands for one whole leftmost label.
        {"x", "DNS:*.karn.example", "eu.karn.example", true},
        {"x", "DNS:*.karn.example", "a.eu.karn.example", false},
        {"x", "DNS:*.karn.example", "karn.example", false},
        {"x", "DNS:e*.karn.example", "eu.karn.example", false},
        {"x", "DNS:*.example", "karn.example", false},
        {"karn.example", "DNS:karn.example", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.commonName) + " / " + c.alternativeNames + " / " + c.host);
        const Certificate certificate = certificateFor(c.commonName, c.alternativeNames);
        EXPECT_EQ(dtpCertificateHost::names(certificate.get(), c.host), c.named);
    }
    EXPECT_FALSE(dtpCertificateHost::names(nullptr, "karn.example"));
}

}  // namespace dtpcertificatehosttest
