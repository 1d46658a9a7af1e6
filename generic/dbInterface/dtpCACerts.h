#pragma once

// The built-in bundle of public root certificates that becomes "cacerts.pem" in the process
// folder when that file is missing: PEM lines only (begin marker, base64 lines, end marker,
// certificate after certificate), one string per line, no line ends. Taken from the build
// machine's system bundle when the build is configured.

#include <cstddef>

struct dtpCACerts {
    dtpCACerts() = delete;

    static const char* const caCertDataArray[];
    static const std::size_t caCertLineCount;
};
