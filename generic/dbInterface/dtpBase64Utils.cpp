/*
 * Converts between bytes and base64 by regrouping bits, three bytes of eight against four
 * characters of six. Encoding looks characters up in the alphabet, and decoding uses the inverse
 * table built from it at compile time, so the two directions cannot disagree.
 */
#include "generic/dbInterface/dtpBase64Utils.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kFill = '=';
constexpr signed char kNotInAlphabet = -1;

constexpr std::array<signed char, 256> makeValues() {
    std::array<signed char, 256> values{};
    for (auto& value : values) value = kNotInAlphabet;
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return values;
}

constexpr std::array<signed char, 256> kValues = makeValues();

}  // namespace

std::string dtpBase64Utils::encode(const unsigned char* bytes, std::size_t count) {
    if (bytes == nullptr) count = 0;
    // Filling the text with "=" first means a short last group just leaves its unused places
    // alone: 4 bytes give 8 characters, the last two still "=".
    std::string text(4 * ((count + 2) / 3), kFill);
    std::size_t out = 0;
    for (std::size_t i = 0; i < count; i += 3) {
        const std::size_t remaining = count - i;
        const unsigned first = bytes[i];
        const unsigned second = remaining > 1 ? bytes[i + 1] : 0;
        const unsigned third = remaining > 2 ? bytes[i + 2] : 0;
        text[out] = kAlphabet[first >> 2];
        text[out + 1] = kAlphabet[((first & 0x03) << 4) | (second >> 4)];
        if (remaining > 1) text[out + 2] = kAlphabet[((second & 0x0f) << 2) | (third >> 6)];
        if (remaining > 2) text[out + 3] = kAlphabet[third & 0x3f];
        out += 4;
    }
    return text;
}

std::vector<unsigned char> dtpBase64Utils::decode(const std::string& text) {
    std::vector<unsigned char> bytes;
    // An upper bound, since skipped characters only make the result shorter.
    bytes.reserve(3 * text.size() / 4);
    unsigned group[4] = {};
    int filled = 0;
    for (const char c : text) {
        const signed char value = kValues[static_cast<unsigned char>(c)];
        // Skipping leaves the group as it is, so a line break inside four characters does not
        // shift the bits.
        if (value == kNotInAlphabet) continue;
        group[filled++] = static_cast<unsigned>(value);
        if (filled < 4) continue;
        bytes.push_back(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
        bytes.push_back(static_cast<unsigned char>(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
        bytes.push_back(static_cast<unsigned char>(((group[2] & 0x03) << 6) | group[3]));
        filled = 0;
    }
    // Two characters carry one whole byte: "TQ" is 19 and 16, giving 76 + 1 = 77, "M". A single
    // leftover character holds only six bits and is dropped.
    if (filled >= 2) bytes.push_back(static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4)));
    if (filled >= 3) bytes.push_back(static_cast<unsigned char>(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
    return bytes;
}
