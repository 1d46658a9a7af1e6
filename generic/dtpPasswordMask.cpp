#include "generic/dtpPasswordMask.h"

#include "generic/dtpWideCharClass.h"
#include "generic/dtpXMLElement.h"

#include "generic/dtpKARNStringUtils.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The attributes of the login requests (connectToDatabase, autopage2 and its setup) that hold
// a password, plain or in Base64, end in one of these, compared without regard to case: "pass",
// "encPass", "prPW", "encPrPW" and every spelling of them in upper or lower case.
bool isPasswordKey(const std::wstring& key) {
    // A namespace prefix does not change what the name holds.
    const std::size_t colon = key.rfind(L':');
    const std::wstring local = colon == std::wstring::npos ? key : key.substr(colon + 1);
    std::wstring lower;
    lower.reserve(local.size());
    for (const wchar_t c : local) {
        if (!dtpIsWhiteSpace(c)) lower.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
    }
    for (const std::wstring secret : {L"pass", L"prpw", L"password"}) {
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
// digits since the last "<", ">", value or namespace prefix, blanks within it left out; any
// other character ends it, and the next quote opens its value, which runs to the next quote or
// to the end of the text. A password value the readers never closed, or one in a part of the
// text no reader reaches, is overwritten all the same.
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
        } else if (c == L':' && !keyEnded && p + 1 < text.size() && dtpIsLetterOrDigit(text[p + 1])) {
            // A namespace prefix: the name that counts follows it.
            key.clear();
        } else if (!dtpIsWhiteSpace(c)) {
            keyEnded = true;
        }
    }
}

// A text no reader takes whole is traced without any value and without any element text:
// whatever a quote opens inside a tag, and whatever stands between a ">" and the next "<",
// is overwritten.
void maskEveryValue(std::wstring& text) {
    static const std::wstring kCDataStart = L"<![CDATA[";
    bool inTag = false;
    for (std::size_t p = 0; p < text.size(); ++p) {
        const wchar_t c = text[p];
        if (text.compare(p, kCDataStart.size(), kCDataStart) == 0) {
            const std::size_t start = p + kCDataStart.size();
            const std::size_t end = std::min(text.find(L"]]>", start), text.size());
            overwrite(text, start, end);
            p = end == text.size() ? end : end + 2;
            inTag = false;
        } else if (c == L'<') {
            inTag = true;
        } else if (c == L'>') {
            inTag = false;
        } else if (isQuote(c)) {
            std::size_t end = p + 1;
            while (end < text.size() && !isQuote(text[end])) ++end;
            overwrite(text, p + 1, end);
            p = end;
        } else if (!inTag && !dtpIsWhiteSpace(c)) {
            text[p] = L'#';
        }
    }
}

std::wstring wide(const xmlChar* text) {
    return text == nullptr ? std::wstring() : dtpKARNStringUtils::fromUTF8(reinterpret_cast<const char*>(text));
}

bool blank(const std::wstring& text) {
    for (const wchar_t c : text)
        if (!dtpIsWhiteSpace(c)) return false;
    return true;
}

// What libxml2 reads of the text that a password holds: the values of attributes named as
// passwords, everything inside an element named as one, and what the password forms inside a
// CDATA section leave masked. Each goes into the values, to be overwritten wherever it stands.
void collectParsed(const xmlNode* node, bool insidePassword, std::set<std::wstring>& values);

void collectCData(const std::wstring& content, bool insidePassword, std::set<std::wstring>& values) {
    if (blank(content)) return;
    if (insidePassword) {
        values.insert(content);
        return;
    }
    // A section that holds a password form: the parts its mask overwrites.
    const std::wstring masked = dtpPasswordMask::masked(content);
    std::size_t p = 0;
    while (p < masked.size()) {
        if (masked[p] != L'#' || content[p] == L'#') {
            ++p;
            continue;
        }
        std::size_t end = p;
        while (end < masked.size() && masked[end] == L'#' && content[end] != L'#') ++end;
        values.insert(content.substr(p, end - p));
        p = end;
    }
}

void collectParsed(const xmlNode* node, bool insidePassword, std::set<std::wstring>& values) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            const bool password = insidePassword || isPasswordKey(wide(node->name));
            for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
                if (!password && !isPasswordKey(wide(attribute->name))) continue;
                const std::unique_ptr<xmlChar, void (*)(void*)> value(
                    xmlNodeListGetString(node->doc, attribute->children, 1), xmlFree);
                const std::wstring text = wide(value.get());
                if (!blank(text)) values.insert(text);
            }
            collectParsed(node->children, password, values);
        } else if (node->type == XML_CDATA_SECTION_NODE) {
            collectCData(wide(node->content), insidePassword, values);
        } else if (node->type == XML_TEXT_NODE && insidePassword) {
            const std::wstring text = wide(node->content);
            if (!blank(text)) values.insert(text);
        }
    }
}

// Reads the text with libxml2, as the actions' well-formedness check does (no network, no DTD,
// entities not expanded); false when it does not read as one well-formed document.
bool parsedValues(const std::wstring& text, std::set<std::wstring>& values) {
    const std::string utf8 = dtpKARNStringUtils::toUTF8(text);
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context) return false;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options),
        &xmlFreeDoc);
    if (!document || !context->wellFormed) return false;
    collectParsed(xmlDocGetRootElement(document.get()), false, values);
    return true;
}

// For a text the request readers take but libxml2 does not (they are more lenient): the text
// and CDATA sections inside an element named as a password, and the password forms of any
// other CDATA section, found by the tags alone.
void maskPasswordElements(const std::wstring& text, std::wstring& out, std::set<std::wstring>& values) {
    static const std::wstring kCDataStart = L"<![CDATA[";
    int depth = 0;
    std::size_t p = 0;
    while (p < text.size()) {
        if (text.compare(p, kCDataStart.size(), kCDataStart) == 0) {
            const std::size_t start = p + kCDataStart.size();
            const std::size_t end = std::min(text.find(L"]]>", start), text.size());
            const std::wstring content = text.substr(start, end - start);
            std::set<std::wstring> found;
            collectCData(content, depth > 0, found);
            for (const std::wstring& value : found)
                for (std::size_t at = content.find(value); at != std::wstring::npos; at = content.find(value, at + value.size()))
                    overwrite(out, start + at, start + at + value.size());
            values.insert(found.begin(), found.end());
            p = end + 3;
        } else if (text[p] == L'<') {
            const std::size_t close = text.find(L'>', p);
            if (close == std::wstring::npos) break;
            const bool closing = p + 1 < close && text[p + 1] == L'/';
            std::size_t nameEnd = p + (closing ? 2 : 1);
            const std::size_t nameStart = nameEnd;
            while (nameEnd < close && !dtpIsWhiteSpace(text[nameEnd]) && text[nameEnd] != L'/') ++nameEnd;
            const std::wstring name = text.substr(nameStart, nameEnd - nameStart);
            if (!name.empty() && isPasswordKey(name)) {
                if (closing)
                    depth = std::max(0, depth - 1);
                else if (text[close - 1] != L'/')
                    ++depth;
            }
            p = close + 1;
        } else {
            const std::size_t next = std::min(text.find(L'<', p), text.size());
            if (depth > 0 && !blank(text.substr(p, next - p))) {
                values.insert(text.substr(p, next - p));
                overwrite(out, p, next);
            }
            p = next;
        }
    }
}

// A name and password an address carries ("http://name:password@host", the server's or the
// proxy's) are the login's too: whatever stands between "://" and the last "@" before the address
// ends (at a blank, a quote or a tag's bracket) is overwritten.
void maskAddressCredentials(std::wstring& text) {
    for (std::size_t scheme = text.find(L"://"); scheme != std::wstring::npos; scheme = text.find(L"://", scheme + 3)) {
        const std::size_t start = scheme + 3;
        const std::size_t end = std::min(text.find_first_of(L" \t\r\n\"'<>\u00AB\u00BB", start), text.size());
        if (end == start) continue;
        const std::size_t at = text.rfind(L'@', end - 1);
        if (at != std::wstring::npos && at >= start) overwrite(text, start, at);
    }
}

}  // namespace

std::wstring dtpPasswordMask::masked(const std::wstring& text) {
    std::wstring out = text;
    // What the XML reader parsed of the passwords: attribute values, element texts and the
    // password forms within CDATA sections.
    // A text no reader takes is traced without any value and without any element text.
    if (!readable(text)) {
        maskEveryValue(out);
        maskAddressCredentials(out);
        return out;
    }
    std::set<std::wstring> values;
    if (!parsedValues(text, values)) maskPasswordElements(text, out, values);

    // Where the request readers find the values, and the values as they take them, to be
    // found wherever else they stand in the text, as they are and escaped.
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
    maskAddressCredentials(out);
    return out;
}
