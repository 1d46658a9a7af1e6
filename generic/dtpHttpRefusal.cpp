#include "generic/dtpHttpRefusal.h"

#include "generic/dtpKARNStringUtils.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <memory>

namespace dtpHttpRefusal {

namespace {

// Only the start of an answer is read: the words a refusal gives come first, and an answer
// of any size must not cost its whole length.
constexpr std::size_t kMostBytesRead = 64u << 10;

bool isPage(const std::string& text) {
    std::string lower(text.substr(0, 512));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* mark : {"<html", "<!doctype html", "<body", "<head"})
        if (lower.find(mark) != std::string::npos) return true;
    return false;
}

const xmlNode* elementNamed(const xmlNode* node, const char* name) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0) return node;
        if (const xmlNode* inside = elementNamed(node->children, name)) return inside;
    }
    return nullptr;
}

// The text the nodes hold, each element's apart from the next (a heading and the paragraph
// after it are two words, not one); no script or style.
void appendText(const xmlNode* node, std::string& text) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE && node->content != nullptr) {
            text += reinterpret_cast<const char*>(node->content);
        } else if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "script") != 0 &&
                   xmlStrcasecmp(node->name, BAD_CAST "style") != 0) {
            text += ' ';
            appendText(node->children, text);
            text += ' ';
        }
    }
}

std::string contentOf(const xmlNode* node) {
    std::string text;
    if (node != nullptr) appendText(node->children, text);
    return text;
}

// The text of the page's body, else of its title, as UTF-8.
std::string pageText(const std::string& page) {
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, nullptr,
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        &xmlFreeDoc);
    if (!document) return std::string();
    const xmlNode* root = xmlDocGetRootElement(document.get());
    std::string text = contentOf(elementNamed(root, "body"));
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) text = contentOf(elementNamed(root, "title"));
    return text;
}

// A SOAP fault's own words (its faultstring, or a SOAP 1.2 reason's text), as UTF-8; "" for
// an answer that is no fault. The envelope around them is the transport's, not the server's reason.
std::string faultText(const std::string& answer) {
    if (answer.find("Envelope") == std::string::npos) return std::string();
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        xmlReadMemory(answer.data(), static_cast<int>(answer.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    if (!document) return std::string();
    const xmlNode* root = xmlDocGetRootElement(document.get());
    const xmlNode* fault = elementNamed(root, "Fault");
    if (fault == nullptr) return std::string();
    if (const xmlNode* words = elementNamed(fault->children, "faultstring")) return contentOf(words);
    if (const xmlNode* reason = elementNamed(fault->children, "Reason")) return contentOf(reason);
    return std::string();
}

// A character that moves nothing a reader sees but can hide or reorder what follows: C0 and C1
// controls, and the marks that turn the direction of text (a server could show "fdp.exe" as
// "exe.pdf").
bool isBlankOrUnseen(wchar_t c) {
    return c <= L' ' || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Blanks and unseen characters as one blank, none at either end, at most the longest words.
std::wstring oneLine(const std::wstring& text) {
    std::wstring line;
    bool blank = false;
    for (const wchar_t c : text) {
        if (isBlankOrUnseen(c)) {
            blank = !line.empty();
            continue;
        }
        if (blank) line += L' ';
        blank = false;
        if (line.size() >= kLongestWords) return line + L"...";
        line += c;
    }
    return line;
}

// The status, then the words; a page that begins with the status itself ("400 Bad Request")
// does not show it twice.
std::wstring withStatusOnce(long status, std::wstring words) {
    const std::wstring number = std::to_wstring(status);
    if (words.starts_with(number) && (words.size() == number.size() || !std::iswdigit(words[number.size()]))) {
        const std::size_t rest = words.find_first_not_of(L" :-", number.size());
        words.erase(0, rest == std::wstring::npos ? words.size() : rest);
    }
    return words.empty() ? number : number + L": " + words;
}

}  // namespace

std::wstring inWords(long status, const std::string& answer) {
    const std::string start = answer.substr(0, kMostBytesRead);
    const std::string fault = faultText(start);
    const std::wstring words = oneLine(
        dtpKARNStringUtils::fromUTF8Shown(!fault.empty() ? fault : isPage(start) ? pageText(start) : start));
    return L"HTTP " + withStatusOnce(status, words);
}

}  // namespace dtpHttpRefusal
