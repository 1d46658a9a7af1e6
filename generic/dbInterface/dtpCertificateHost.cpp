/*
 * Decides whether a certificate names a host by first finding out which alternative names it has,
 * then choosing OpenSSL's address or host-name check. The result of that first look governs
 * whether the common name may count at all.
 */
#include "generic/dbInterface/dtpCertificateHost.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace {

// Whether the certificate has a DNS name or an address among its alternative names.
bool hasAlternativeNames(X509* certificate) {
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
    bool found = false;
    for (int i = 0; names != nullptr && i < sk_GENERAL_NAME_num(names) && !found; ++i) {
        const int type = sk_GENERAL_NAME_value(names, i)->type;
        found = type == GEN_DNS || type == GEN_IPADD;
    }
    GENERAL_NAMES_free(names);
    return found;
}

}  // namespace

bool dtpCertificateHost::names(X509* certificate, const std::string& host) {
    if (certificate == nullptr || host.empty()) return false;
    const bool alternatives = hasAlternativeNames(certificate);
    bool named = false;
    // The parse only tells an address from a name, so its result is freed at once.
    if (ASN1_OCTET_STRING* address = a2i_IPADDRESS(host.c_str())) {
        ASN1_OCTET_STRING_free(address);
        named = X509_check_ip_asc(certificate, host.c_str(), 0) == 1 ||
                (!alternatives && X509_check_host(certificate, host.c_str(), host.size(), 0, nullptr) == 1);
    } else {
        // Left to itself, OpenSSL would fall back to the common name for a certificate listing
        // only addresses.
        const unsigned flags =
            X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | (alternatives ? X509_CHECK_FLAG_NEVER_CHECK_SUBJECT : 0);
        named = X509_check_host(certificate, host.c_str(), host.size(), flags, nullptr) == 1;
    }
    // A host that is not an address leaves parse errors on the thread's queue, where later OpenSSL
    // calls could find them.
    ERR_clear_error();
    return named;
}
