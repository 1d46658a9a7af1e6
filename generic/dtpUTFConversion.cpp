/*
 * Converts between Unicode encoding forms in one pass, checking each sequence before its code
 * point is appended. The three converters share no state: each reserves room from the source's
 * length, walks the source and returns at the first ill-formed sequence, so whatever was converted
 * before it is still in the target. Text already in the target stays in front of the output.
 */
#include "generic/dtpUTFConversion.h"

#include <cstdint>
#include <cstring>

namespace dtpUTFConversion {
namespace {

// High surrogates run from D800 to DBFF and low ones from DC00 to DFFF. Together they are the
// range that neither UTF-8 nor UTF-32 text may contain.
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Whether no byte has its high bit set, eight bytes at a time.
bool isAscii(const unsigned char* bytes, std::size_t size) {
    std::size_t at = 0;
    // The counter never passes the size, so the unsigned subtraction cannot wrap. A text of 13
    // bytes takes one word here and leaves five bytes to the loop below.
    for (; size - at >= 8; at += 8) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, since the text may start at an address
        // not aligned for a 64-bit read.
        std::memcpy(&word, bytes + at, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) return false;
    }
    for (; at < size; ++at)
        if (bytes[at] >= 0x80) return false;
    return true;
}

}  // namespace

Result utf8ToUtf32(std::string_view source, std::wstring& target) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
    const std::size_t size = source.size();
    // A text of ASCII alone, most of what a server sends, is widened as the new target is made.
    if (target.empty() && isAscii(bytes, size)) {
        // Replacing the target loses nothing because it is empty, and with every byte below 0x80
        // the sign of char cannot alter a value.
        target = std::wstring(source.begin(), source.end());
        return conversionOK;
    }
    // A code point takes at least one byte, so the byte count is an upper bound.
    target.reserve(target.size() + size);
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            target.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte, which excludes
        // overlong forms, surrogates and code points above U+10FFFF (well-formed UTF-8).
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        char32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) secondLow = 0xA0;
            // ED A0 80 would decode to the surrogate D800, so after ED the second byte stops at
            // 9F.
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        } else {
            return sourceIllegal;  // 80..C1 and F5..FF never start a sequence
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Reported only when the bytes so far were valid: E2 82 at the end is exhausted, while
            // E2 41 is illegal.
            if (i + k >= size) return sourceExhausted;
            const unsigned char byte = bytes[i + k];
            const bool valid = k == 1 ? isContinuation(byte, secondLow, secondHigh) : isContinuation(byte);
            if (!valid) return sourceIllegal;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        target.push_back(static_cast<wchar_t>(codePoint));
        i += length;
    }
    return conversionOK;
}

Result utf32ToUtf8(std::wstring_view source, std::string& target) {
    target.reserve(target.size() + source.size());
    for (const wchar_t unit : source) {
        // A negative wchar_t becomes a value far above the last code point here, so the range
        // check rejects it too.
        const auto codePoint = static_cast<char32_t>(unit);
        if (codePoint > kLastCodePoint || (codePoint >= kSurrogateFirst && codePoint <= kSurrogateLast))
            return sourceIllegal;
        if (codePoint < 0x80) {
            target.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            target.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            target.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            // 0x20AC gives E2 82 AC: the top four bits, then two groups of six.
            target.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            target.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            target.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else {
            target.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
            target.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
            target.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            target.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
    }
    return conversionOK;
}

Result utf16ToUtf32(std::u16string_view source, std::wstring& target) {
    target.reserve(target.size() + source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char32_t unit = source[i];
        if (unit >= kSurrogateFirst && unit <= kHighSurrogateLast) {
            if (i + 1 >= source.size()) return sourceExhausted;
            const char32_t low = source[i + 1];
            if (low < kLowSurrogateFirst || low > kSurrogateLast) return sourceIllegal;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            target.push_back(static_cast<wchar_t>(0x10000 + ((unit - kSurrogateFirst) << 10) + (low - kLowSurrogateFirst)));
            // Steps over the low half, which would otherwise be taken for a lone surrogate in the
            // next round.
            ++i;
        } else if (unit >= kLowSurrogateFirst && unit <= kSurrogateLast) {
            return sourceIllegal;
        } else {
            target.push_back(static_cast<wchar_t>(unit));
        }
    }
    return conversionOK;
}

}  // namespace dtpUTFConversion
