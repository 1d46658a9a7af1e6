/*
 * Converts text between the program's wide strings and the host's strings by way of UTF-16.
 * Outgoing wide text passes through one local encoder, and incoming host text is decoded by the
 * foundation's converters. Persistence and password encoding are built on these same conversions.
 */
#include "indesign/common/inKARNStringUtils.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/IDFile.h"
#include "host/core/IPMStream.h"
#include "host/core/PMString.h"
#include "host/core/WideString.h"

#include <string_view>

namespace {

std::u16string utf16(const std::wstring& text) {
    std::u16string result;
    result.reserve(text.size());
    for (const wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (code > 0xFFFF) {
            // U+1F600 leaves offset 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower
            // ten, 0x200, give 0xDE00.
            const char32_t offset = code - 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
    }
    return result;
}

}  // namespace

PMString inKARNStringUtils::toPMString(const std::wstring& text) {
    if (text.empty()) return PMString();
    return PMString(utf16(text), false);
}

WideString inKARNStringUtils::toWideString(const std::wstring& text) {
    return WideString(utf16(text));
}

PMString inKARNStringUtils::toPMString(const std::string& narrow) {
    if (narrow.empty()) return PMString();
    return PMString(std::string_view(narrow), false);
}

std::wstring inKARNStringUtils::toStdWstring(const PMString& text, bool translate) {
    if (text.IsEmpty()) return std::wstring();
    if (!translate) return dtpKARNStringUtils::fromUTF16(text.GetUTF16());
    // Translate changes the string in place, so it works on a copy and the caller's string stays
    // as it was.
    PMString translated(text);
    translated.Translate();
    return dtpKARNStringUtils::fromUTF16(translated.GetUTF16());
}

std::wstring inKARNStringUtils::toStdWstring(const WideString& text) {
    return dtpKARNStringUtils::fromUTF16(text.GetUTF16());
}

std::string inKARNStringUtils::encodePassword(const PMString& password) {
    // Translation stays off, or a password that equals a string key would be encoded as that key's
    // text.
    const std::string utf8 = dtpKARNStringUtils::toUTF8(toStdWstring(password, false));
    return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
}

void inKARNStringUtils::readWrite(IPMStream* stream, std::wstring& text) {
    WideString stored = toWideString(text);
    stored.ReadWrite(stream);
    // A writing pass leaves the caller's text untouched.
    if (stream && stream->IsReading()) text = toStdWstring(stored);
}

std::wstring inKARNStringUtils::toPosixPath(const IDFile& file) {
    return dtpKARNStringUtils::fromUTF8(file.GetPath());
}
