/*
 * Converts between UTF-8 and UTF-16 one code point at a time and composes text with ICU. Both
 * directions decode and check a character first and then append it in the other encoding, so the
 * append helpers only receive valid code points. ComposedUtf8 chains all three steps, because the
 * composition works on UTF-16.
 */
#include "host/core/HostUnicode.h"

#include <unicode/unorm2.h>

#include <climits>
#include <cstdint>

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Beyond U+FFFF a character becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits give D83D and lower ten bits DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The lead byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

std::u16string HostUnicode::Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        // The lead byte's top bits give the length; 0 marks a byte that cannot start a character,
        // such as a stray continuation byte.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // Checked before the loop, so a sequence cut off at the end of the text is not read past
        // it.
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not characters.
        static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80, for instance, decodes to 0, below the two-byte minimum of 0x80.
        if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (!valid) {
            AppendUtf16(out, kReplacement);
            // Only one byte is skipped, so a good character after a broken one survives: E2 82 41
            // gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += length;
    }
    return out;
}

std::string HostUnicode::Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the second unit is consumed here
            // too.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string HostUnicode::Composed(std::u16string_view utf16) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    // ICU counts in int32_t, so longer text is returned uncomposed rather than with its length cut
    // off.
    if (U_FAILURE(status) || utf16.size() > static_cast<size_t>(INT32_MAX / 4))
        return std::u16string(utf16);
    const auto length = static_cast<int32_t>(utf16.size());
    std::u16string out(utf16.size() + 1, u'\0');
    int32_t written = unorm2_normalize(nfc, utf16.data(), length, out.data(), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // A few characters compose to longer forms; the first pass told how long.
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(written) + 1, u'\0');
        written = unorm2_normalize(nfc, utf16.data(), length, out.data(), static_cast<int32_t>(out.size()), &status);
    }
    if (U_FAILURE(status))
        return std::u16string(utf16);
    out.resize(static_cast<size_t>(written));
    return out;
}

// Ill-formed bytes come back as U+FFFD, since the first conversion has already replaced them.
std::string HostUnicode::ComposedUtf8(std::string_view utf8) {
    return Utf16ToUtf8(Composed(Utf8ToUtf16(utf8)));
}
