#pragma once

// A certificate authority made on the spot, and a server certificate it signed for 127.0.0.1
// and localhost: what tests need to run karn-sim over TLS and have clients verify it.

#include <filesystem>
#include <string>

namespace karnsim {

struct TestCertificates {
    std::filesystem::path authorityCertificate;  // ca.pem: what a client trusts
    std::filesystem::path serverCertificate;     // server.pem
    std::filesystem::path serverKey;             // server-key.pem
};

// Writes the three PEM files into `folder` (which must exist). False with a message on failure.
// The server's certificate names the hosts of serverNames (subject alternative names) and
// commonName (its subject's common name).
bool makeTestCertificates(const std::filesystem::path& folder, TestCertificates& certificates, std::string& error,
                          const char* serverNames = "IP:127.0.0.1,DNS:localhost", const char* commonName = "127.0.0.1");

// As makeTestCertificates, with an intermediate authority between the authority and the server:
// the server's certificate file holds its own certificate and then the intermediate's, the chain
// it sends; the intermediate's certificate alone is written to intermediateCertificate.
bool makeTestCertificateChain(const std::filesystem::path& folder, TestCertificates& certificates,
                              std::filesystem::path& intermediateCertificate, std::string& error);

}  // namespace karnsim
