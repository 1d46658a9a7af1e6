#pragma once

// Whether a server's certificate names the host a client connected to, judged as the HTTP
// transfers' libcurl judges it: an address by the certificate's address names, a host name by
// its DNS names (a wildcard standing for one whole leftmost label), and the subject's common name
// only for a certificate that has neither kind of alternative name.

#include <openssl/x509.h>

#include <string>

struct dtpCertificateHost {
    dtpCertificateHost() = delete;

    static bool names(X509* certificate, const std::string& host);
};
