#include "indesign/logicCode/TaggedTextExportConversion.h"

#include "generic/dtpLogFrontEnds.h"

namespace {

constexpr const char* kCategory = "inKARNLogic::inKARNPageItemBaseTextHelper";
// "<0x" + four hexadecimal digits + ">".
constexpr size_t kCodeLength = 8;

int hexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

// The character a code at the position stands for; -1 when no complete code starts there.
long codeAt(const std::wstring& text, size_t position) {
    if (text.size() - position < kCodeLength || text.compare(position, 3, L"<0x") != 0 ||
        text[position + 7] != L'>')
        return -1;
    long code = 0;
    for (size_t i = position + 3; i < position + 7; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        code = code * 16 + digit;
    }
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
            const long code = codeAt(exported, i);
            if (code < 0) {
                result.push_back(c);
                continue;
            }
            if (dtpLog::it().isOn(dtpLog::Debug, kCategory)) {
                const std::wstring tag = exported.substr(i, kCodeLength);
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "tagged char convertion %ls to %x\n",
                                     tag.c_str(), static_cast<unsigned>(code));
            }
            result.push_back(static_cast<wchar_t>(code));
            i += kCodeLength - 1;
        } else if (c == L'\\') {
            result.push_back(c);
            if (i + 1 < length) result.push_back(exported[++i]);
        } else {
            result.push_back(c);
        }
    }
    return result;
}
