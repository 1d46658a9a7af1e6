/*
 * Turns bytes into base64 text and back with OpenSSL's block functions. Both encodeBase64
 * overloads pass pointer and length to encode, which works slice by slice; decodeBase64 drops
 * white space and checks length, padding and alphabet before it decodes.
 */
#include "tools/karn-sim/Base64.h"

#include <openssl/evp.h>

#include <climits>

namespace karnsim {

namespace {

std::string encode(const unsigned char* bytes, size_t count)
{
    std::string text;
    // EVP_EncodeBlock takes an int count; encode in slices that keep whole 3-byte groups.
    constexpr size_t slice = 3 * 1024 * 1024;
    for (size_t at = 0; at < count; at += slice) {
        const size_t n = std::min(slice, count - at);
        // Three bytes become four characters, and EVP_EncodeBlock adds a terminating zero, hence
        // the extra place: 5 bytes need 4 * 2 + 1 = 9, and the resize below cuts that to 8.
        std::string part(4 * ((n + 2) / 3) + 1, '\0');
        const int written =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(part.data()), bytes + at, static_cast<int>(n));
        part.resize(written > 0 ? static_cast<size_t>(written) : 0);
        text += part;
    }
    return text;
}

bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string encodeBase64(std::string_view bytes)
{
    return encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string encodeBase64(const std::vector<unsigned char>& bytes) { return encode(bytes.data(), bytes.size()); }

std::optional<std::string> decodeBase64(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            clean.push_back(c);
        }
    }
    if (clean.size() % 4 != 0 || clean.size() > static_cast<size_t>(INT_MAX)) {
        return std::nullopt;
    }
    size_t padding = 0;
    // At most two "=" count as padding; a third one fails the alphabet check below.
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (size_t i = 0; i < clean.size() - padding; ++i) {
        if (!isBase64Char(clean[i])) {
            return std::nullopt;
        }
    }
    // "QQ==" gives room for 3 bytes and decodes to 3; taking off the padding of 2 leaves 1.
    std::string bytes(clean.size() / 4 * 3, '\0');
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(clean.data()),
                                        static_cast<int>(clean.size()));
    if (decoded < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the bytes that padding stands for.
    bytes.resize(static_cast<size_t>(decoded) - padding);
    return bytes;
}

}  // namespace karnsim
