#pragma once

// Bytes to base64 text and back: the standard alphabet of RFC 4648 and "=" as the fill
// character. Passwords are held in this form, and bytes that travel inside text (icons,
// page details, log files) are carried in it.

#include <cstddef>
#include <string>
#include <vector>

struct dtpBase64Utils {
    dtpBase64Utils() = delete;

    // 4 * ceil(count / 3) characters, no line breaks; a null pointer counts as no bytes.
    static std::string encode(const unsigned char* bytes, std::size_t count);
    // Never fails: every byte that is not an alphabet character ("=", line ends, blanks,
    // "-", "_", bytes from 128 up) is skipped wherever it stands, and a final incomplete
    // group gives only its whole bytes.
    static std::vector<unsigned char> decode(const std::string& text);
};
