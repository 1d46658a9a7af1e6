/*
 * Decides whether a script's text can be taken as an XML action, answering with a reason, or with
 * an empty string when there is none. The size check comes first, so only a text within the limit
 * is converted to UTF-8 and parsed. The parsed tree is thrown away, as only the verdict matters
 * here.
 */
#include "generic/functionHandling/dtpXMLActionText.h"

#include "generic/dtpKARNStringUtils.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <memory>

std::string dtpXMLActionText::oversizeReason(const std::wstring& text) {
    // Counted before any conversion: a text beyond the limit is refused without being copied.
    if (text.size() > kMaxBytes) {
        return "the text of " + std::to_string(text.size()) + " characters is larger than the " +
               std::to_string(kMaxBytes) + " bytes an XML action may hold";
    }
    std::size_t bytes = 0;
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        // Bytes by UTF-8 range: 0x41 counts 1, 0xE9 counts 2, 0x20AC counts 3 and 0x1F600 counts
        // 4.
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    }
    if (bytes > kMaxBytes) {
        return "the text of " + std::to_string(bytes) + " bytes is larger than the " + std::to_string(kMaxBytes) +
               " bytes an XML action may hold";
    }
    return std::string();
}

std::string dtpXMLActionText::malformedReason(const std::wstring& text) {
    if (std::string oversize = oversizeReason(text); !oversize.empty()) return oversize;
    const std::string utf8 = dtpKARNStringUtils::toUTF8(text);
    const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context) return "no XML reader could be made";
    // No XML_PARSE_HUGE: the reader's limits hold; entities stay unexpanded and no DTD is read.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document =
        xmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options);
    // The tree can go before the error is read, because the error belongs to the parser context.
    if (document != nullptr) xmlFreeDoc(document);
    if (document != nullptr && context->wellFormed) return std::string();
    const xmlError* error = xmlCtxtGetLastError(context.get());
    if (error == nullptr || error->message == nullptr) return "the text is not well-formed XML";
    // Copied so that the line end libxml2 puts after its messages can be cut off.
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    // libxml2 keeps the column of a parser error in int2.
    return "line " + std::to_string(error->line) + ", column " + std::to_string(error->int2) + ": " + message;
}
