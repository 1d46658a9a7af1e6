/*
 * Converts text between UTF-8, UTF-16 and wide strings through dtpUTFConversion, and numbers
 * through dtpNumberText. The strict conversions take the whole text at once; on failure they
 * report the code, drop any partial result and return an empty text, which the caller cannot tell
 * from an empty input. fromUTF8Shown tries the same conversion first and goes on sequence by
 * sequence only when it fails. The control character functions work on text that is already wide.
 */
#include "generic/dtpKARNStringUtils.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpNumberText.h"
#include "generic/dtpUTFConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Every byte as a sign-extended 32-bit value in lowercase hexadecimal, each followed by ";".
std::string dumpBytes(const std::string& text) {
    std::string dump;
    dump.reserve(text.size() * 3);
    char hex[16];
    for (const char byte : text) {
        // The sign extension shows in the log: "A" gives "41;", but the byte C3 gives "ffffffc3;".
        // Eight digits, the ";" and the NUL fit into the buffer.
        const auto value = static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(byte)));
        std::snprintf(hex, sizeof hex, "%x;", value);
        dump += hex;
    }
    return dump;
}

// The text up to its first NUL character.
template <typename String>
void cutAtNul(String& text) {
    // The value-initialised character is the NUL of either string type, so one template serves
    // UTF-8 and wide text.
    const auto nul = text.find(typename String::value_type{});
    if (nul != String::npos) text.resize(nul);
}

// A server reply's marks of ill-formed bytes as the replacement character; whether it held any.
bool markIllFormedBytes(std::wstring& text) {
    constexpr auto kMark = static_cast<wchar_t>(dtpKARNStringUtils::kIllFormedByte);
    if (text.find(kMark) == std::wstring::npos) return false;
    std::replace(text.begin(), text.end(), kMark, L'\uFFFD');
    return true;
}

}  // namespace

std::wstring dtpKARNStringUtils::fromUTF8(const std::string& text) {
    if (text.empty()) return {};
    std::wstring result;
    const auto code = dtpUTFConversion::utf8ToUtf32(text, result);
    if (code != dtpUTFConversion::conversionOK) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "dtpKARNStringUtils::fromUTF8 failed %d request string(%s)\n",
                             static_cast<int>(code), dumpBytes(text).c_str());
        return {};
    }
    // Cutting follows the conversion, so ill-formed bytes behind a NUL still make the whole text
    // fail.
    cutAtNul(result);
    return result;
}

std::wstring dtpKARNStringUtils::fromUTF8Shown(const std::string& text) {
    std::wstring result;
    if (dtpUTFConversion::utf8ToUtf32(text, result) == dtpUTFConversion::conversionOK) {
        // Here the cut comes before the marks are looked for, so a mark behind a NUL causes no
        // warning.
        cutAtNul(result);
        if (markIllFormedBytes(result)) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "ill-formed UTF-8 shown with replacement characters (%s)\n",
                                   dumpBytes(text).c_str());
        }
        return result;
    }
    dtpLogMessage::warning(__FILE__, __LINE__, __func__, "ill-formed UTF-8 shown with replacement characters (%s)\n",
                           dumpBytes(text).c_str());
    // The failed attempt may have left partial text, which would otherwise appear twice.
    result.clear();
    const std::string_view bytes(text);
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // The lead byte sets the expected length. A stray continuation byte also gets 2, fails the
        // strict conversion and is replaced alone.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::wstring one;
        if (at + length <= bytes.size() &&
            dtpUTFConversion::utf8ToUtf32(bytes.substr(at, length), one) == dtpUTFConversion::conversionOK) {
            result += one;
            at += length;
        } else {
            // Only one byte is skipped, so good text right after a bad byte survives: 61 FF 62
            // gives "a", U+FFFD, "b", and E2 82 41 gives two U+FFFD and "A".
            result += L'\uFFFD';
            ++at;
        }
    }
    cutAtNul(result);
    // The result is ignored because the warning above has already logged these bytes.
    markIllFormedBytes(result);
    return result;
}

bool dtpKARNStringUtils::isActingControl(wchar_t c) {
    // wchar_t may be signed; as an unsigned number, a negative value cannot pass for a code below
    // 0x20.
    const auto code = static_cast<std::uint32_t>(c);
    return (code < 0x20 && c != L'\t') || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::wstring dtpKARNStringUtils::withoutActingControls(const std::wstring& text) {
    std::wstring kept;
    kept.reserve(text.size());
    for (const wchar_t c : text)
        if (c == L'\n' || c == L'\r' || !isActingControl(c)) kept += c;
    return kept;
}

std::wstring dtpKARNStringUtils::fromUTF8(const char* text) {
    // The explicit std::string selects the other overload; passing the pointer on would call this
    // function again without end.
    return text == nullptr ? std::wstring() : fromUTF8(std::string(text));
}

std::wstring dtpKARNStringUtils::toStdWstring(const std::string& text) {
    return fromUTF8(text);
}

std::string dtpKARNStringUtils::toUTF8(const std::wstring& text) {
    if (text.empty()) return {};
    std::string result;
    const auto code = dtpUTFConversion::utf32ToUtf8(text, result);
    if (code != dtpUTFConversion::conversionOK) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "dtpKARNStringUtils dtpKARNStringUtils::toUTF8 %d\n",
                             static_cast<int>(code));
        return {};
    }
    cutAtNul(result);
    return result;
}

std::string dtpKARNStringUtils::toUTF8(const wchar_t* text) {
    return text == nullptr ? std::string() : toUTF8(std::wstring(text));
}

// A surrogate pair becomes one wide character: D83D DE00 gives U+1F600.
std::wstring dtpKARNStringUtils::fromUTF16(const std::u16string& text) {
    std::wstring result;
    const auto code = dtpUTFConversion::utf16ToUtf32(text, result);
    if (code != dtpUTFConversion::conversionOK) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "dtpKARNStringUtils::fromUTF16 failed err=%d",
                               static_cast<int>(code));
        return {};
    }
    return result;
}

// An int needs the second argument: with one argument the call is ambiguous between unsigned long
// and double.
std::wstring dtpKARNStringUtils::toStdWstring(int value, bool emptyForZero) {
    if (value == 0 && emptyForZero) return {};
    return dtpNumberText::write(static_cast<long>(value));
}

std::wstring dtpKARNStringUtils::toStdWstring(unsigned long value) {
    return dtpNumberText::write(value);
}

// Digits beyond the sixth are lost, so 123.4567 reads back as 123.457.
std::wstring dtpKARNStringUtils::toStdWstring(double value) {
    return dtpNumberText::write(value);
}

// A result of 0 can mean the number 0 or a text without a number.
double dtpKARNStringUtils::doubleFromString(const std::wstring& text) {
    return dtpNumberText::readDouble(text);
}
