#include "indesign/logicCode/TaggedTextExportConversion.h"

#include "generic/dtpLogFrontEnds.h"

namespace {

constexpr const char* kCategory = "inKARNLogic::inKARNPageItemBaseTextHelper";
// "<0x" + four hexadecimal digits + ">"; a character beyond the Basic Multilingual Plane has five
// or six digits.
constexpr size_t kCodeLength = 8;
constexpr size_t kMaxDigits = 6;

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The character a code at the position stands for, and the code's length; -1 when no complete
// code starts there. Left as its tag, a character beyond the plane would reach the server as
// that tag's text.
long codeAt(const std::wstring& text, size_t position, size_t& codeLength) {
    if (text.size() - position < kCodeLength || text.compare(position, 3, L"<0x") != 0) return -1;
    long code = 0;
    size_t digits = 0;
    size_t at = position + 3;
    for (; at < text.size() && digits < kMaxDigits; ++at, ++digits) {
        const int digit = hexValue(text[at]);
        if (digit < 0) break;
        code = code * 16 + digit;
    }
    if (digits < 4 || at >= text.size() || text[at] != L'>') return -1;
    if (digits > 4 && (code <= 0xFFFF || code > 0x10FFFF)) return -1;
    codeLength = at + 1 - position;
    return code;
}

}  // namespace

std::wstring TaggedTextExportConversion::convert(const std::wstring& exported) {
    std::wstring result(kHeader);
    if (exported.size() <= kExportHeaderLength) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "String is too short for any conversion");
        return result;
    }
    result.reserve(result.size() + exported.size());
    const size_t length = exported.size();
    for (size_t i = kExportHeaderLength; i < length; ++i) {
        const wchar_t c = exported[i];
        if (c == L'\r') {
            result.push_back(L'\r');
            if (i + 1 >= length || exported[i + 1] != L'\n') result.push_back(L'\n');
        } else if (c == L'<') {
            size_t codeLength = 0;
            const long code = codeAt(exported, i, codeLength);
            if (code < 0) {
                result.push_back(c);
                continue;
            }
            if (dtpLog::it().isOn(dtpLog::Debug, kCategory)) {
                const std::wstring tag = exported.substr(i, codeLength);
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "tagged char convertion %ls to %x\n",
                                     tag.c_str(), static_cast<unsigned>(code));
            }
            result.push_back(static_cast<wchar_t>(code));
            i += codeLength - 1;
        } else if (c == L'\\') {
            result.push_back(c);
            if (i + 1 < length) result.push_back(exported[++i]);
        } else {
            result.push_back(c);
        }
    }
    return result;
}
