#include "generic/dtpPasswordMask.h"

#include "generic/dtpWideCharClass.h"
#include "generic/dtpXMLElement.h"

#include <cwctype>
#include <set>
#include <vector>

namespace {

// The attributes of the login requests (connectToDatabase, autopage2 and its setup) that hold
// a password, plain or in Base64, end in one of these, compared without regard to case: "pass",
// "encPass", "prPW", "encPrPW" and every spelling of them in upper or lower case.
bool isPasswordKey(const std::wstring& key) {
    std::wstring lower;
    lower.reserve(key.size());
    for (const wchar_t c : key) {
        if (!dtpIsWhiteSpace(c)) lower.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
    }
    for (const std::wstring secret : {L"pass", L"prpw"}) {
        if (lower.size() >= secret.size() && lower.compare(lower.size() - secret.size(), secret.size(), secret) == 0)
            return true;
    }
    return false;
}

// The quotes of both readers, and the apostrophe, which neither takes but a script may mean.
bool isQuote(wchar_t c) {
    return c == L'"' || c == L'\'' || c == 0x00AB || c == 0x00BB || c == 0x201C || c == 0x201D;
}

void overwrite(std::wstring& text, std::size_t start, std::size_t end) {
    for (std::size_t p = start; p < end && p < text.size(); ++p) text[p] = L'#';
}

// Whether a reader takes the text at all: both want a "<" first and a ">" last.
bool readable(const std::wstring& text) {
    std::size_t end = text.size();
    while (end > 0 && dtpIsWhiteSpace(text[end - 1])) --end;
    return end >= 3 && text.front() == L'<' && text[end - 1] == L'>';
}

// Reads the text as the tree reader reads a start tag, but everywhere: a key is the letters and
// digits since the last "<", ">" or value, blanks within it left out; any other character ends
// it, and the next quote opens its value, which runs to the next quote or to the end of the
// text. A password value the readers never closed, or one in a part of the text no reader
// reaches, is overwritten all the same.
void maskByLooking(std::wstring& text) {
    std::wstring key;
    bool keyEnded = false;
    for (std::size_t p = 0; p < text.size(); ++p) {
        const wchar_t c = text[p];
        if (isQuote(c)) {
            std::size_t end = p + 1;
            while (end < text.size() && !isQuote(text[end])) ++end;
            if (isPasswordKey(key)) overwrite(text, p + 1, end);
            key.clear();
            keyEnded = false;
            p = end;
        } else if (c == L'<' || c == L'>') {
            key.clear();
            keyEnded = false;
        } else if (dtpIsLetterOrDigit(c)) {
            if (!keyEnded) key.push_back(c);
        } else if (!dtpIsWhiteSpace(c)) {
            keyEnded = true;
        }
    }
}

// A text no reader takes is traced without any value: whatever a quote opens is overwritten.
void maskEveryValue(std::wstring& text) {
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (!isQuote(text[p])) continue;
        std::size_t end = p + 1;
        while (end < text.size() && !isQuote(text[end])) ++end;
        overwrite(text, p + 1, end);
        p = end;
    }
}

}  // namespace

std::wstring dtpPasswordMask::masked(const std::wstring& text) {
    std::wstring out = text;
    if (!readable(text)) {
        maskEveryValue(out);
        return out;
    }

    // Where the readers find the values, and the values as they take them, to be found
    // wherever else they stand in the text, as they are and escaped.
    std::set<std::wstring> values;
    for (const auto& found : {dtpXMLElement::startTagValues(text), dtpXMLElement::treeValues(text)}) {
        for (const dtpXMLElement::StartTagValue& value : found) {
            if (!isPasswordKey(value.key) || value.start >= value.end) continue;
            values.insert(text.substr(value.start, value.end - value.start));
            overwrite(out, value.start, value.end);
        }
    }
    std::set<std::wstring> forms;
    const dtpXMLElement decoder;
    for (const std::wstring& value : values) {
        const std::wstring decoded = decoder.fromEntity(value, 0, value.size());
        for (const std::wstring& form : {value, decoded, dtpXMLElement::toEntity(decoded)})
            if (!form.empty()) forms.insert(form);
    }
    for (const std::wstring& form : forms) {
        for (std::size_t at = out.find(form); at != std::wstring::npos; at = out.find(form, at + form.size()))
            overwrite(out, at, at + form.size());
    }
    maskByLooking(out);
    return out;
}
