#include "generic/dtpPasswordMask.h"

#include "generic/dtpWideCharClass.h"
#include "generic/dtpXMLElement.h"

#include <array>
#include <set>

namespace {

// The attributes of the login requests (connectToDatabase, autopage2) that hold a password,
// plain or in Base64.
const std::array<std::wstring, 4> kPasswordKeys = {L"pass", L"encPass", L"prPW", L"encPrPW"};

bool isPasswordKey(const std::wstring& key) {
    for (const std::wstring& secret : kPasswordKeys)
        if (key == secret) return true;
    return false;
}

bool isQuote(wchar_t c) {
    return c == L'"' || c == L'\'' || c == 0x00AB || c == 0x00BB || c == 0x201C || c == 0x201D;
}

void overwrite(std::wstring& text, std::size_t start, std::size_t end) {
    for (std::size_t p = start; p < end && p < text.size(); ++p) text[p] = L'#';
}

void collectTreeValues(const dtpXMLElement& element, std::set<std::wstring>& values) {
    for (const auto& [key, value] : element.attributes)
        if (isPasswordKey(key) && !value.empty()) values.insert(value);
    for (const dtpXMLElement& child : element.children) collectTreeValues(child, values);
}

// A text that no reader takes whole (a start tag without its ">", say) still names its
// passwords: a password key not inside a longer name, then blanks, "=" or ":", blanks and a
// quote open a value that runs to the next quote or to the end.
void maskByLooking(std::wstring& text) {
    for (const std::wstring& key : kPasswordKeys) {
        for (std::size_t at = text.find(key); at != std::wstring::npos; at = text.find(key, at + 1)) {
            if (at > 0 && dtpIsLetterOrDigit(text[at - 1])) continue;
            std::size_t p = at + key.size();
            while (p < text.size() && dtpIsWhiteSpace(text[p])) ++p;
            if (p >= text.size() || (text[p] != L'=' && text[p] != L':')) continue;
            ++p;
            while (p < text.size() && dtpIsWhiteSpace(text[p])) ++p;
            if (p >= text.size() || !isQuote(text[p])) continue;
            std::size_t end = p + 1;
            while (end < text.size() && !isQuote(text[end])) ++end;
            overwrite(text, p + 1, end);
        }
    }
}

}  // namespace

std::wstring dtpPasswordMask::masked(const std::wstring& text) {
    std::wstring out = text;
    for (const dtpXMLElement::StartTagValue& value : dtpXMLElement::startTagValues(text))
        if (isPasswordKey(value.key)) overwrite(out, value.start, value.end);

    // The values as the readers took them, wherever else they stand, as they are and escaped.
    std::set<std::wstring> values;
    dtpXMLElement startTag;
    startTag.setString(text);
    collectTreeValues(startTag, values);
    dtpXMLElement tree;
    tree.parseHierarchy(text);
    collectTreeValues(tree, values);
    for (const std::wstring& value : values) {
        for (const std::wstring& form : {value, dtpXMLElement::toEntity(value)}) {
            for (std::size_t at = out.find(form); at != std::wstring::npos; at = out.find(form, at + form.size()))
                overwrite(out, at, at + form.size());
        }
    }
    maskByLooking(out);
    return out;
}
