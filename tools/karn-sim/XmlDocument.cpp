/*
 * Wraps libxml2 for the rest of the program: parseXml turns bytes into an owned document or an
 * error text, small helpers walk its elements and read names, text and attributes, and
 * serializeXml turns a document back into bytes. Nodes and the string views of localName and
 * namespaceOf point into the document, so they must not be used after it is freed. textOf and
 * attributeOf return copies.
 */
#include "tools/karn-sim/XmlDocument.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>

namespace karnsim {

namespace {

// libxml2 wants its global setup done once before several threads parse; call_once makes later
// callers wait until it has finished.
void initialiseLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

const char* chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

}  // namespace

XmlParseResult parseXml(std::string_view bytes, const std::string& documentName)
{
    initialiseLibxml();
    XmlParseResult result;
    // libxml2 takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        result.error = "document too large";
        return result;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) {
        result.error = "out of memory";
        return result;
    }
    // NONET forbids fetching over the network, NOCDATA turns CDATA sections into ordinary text
    // nodes, and the last two keep libxml2 from printing messages, which are read from the context
    // instead.
    const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc* doc = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), documentName.c_str(),
                                    "UTF-8", options);
    if (doc == nullptr || !context->wellFormed) {
        const xmlError* error = xmlCtxtGetLastError(context);
        std::string message = error != nullptr && error->message != nullptr ? error->message : "not well-formed";
        // libxml2 ends its messages with a line break, which would split the error text.
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
            message.pop_back();
        }
        result.error = "line " + std::to_string(error != nullptr ? error->line : 0) + ": " + message;
        if (doc != nullptr) {
            xmlFreeDoc(doc);
        }
    } else {
        result.doc.reset(doc);
    }
    // Freed last, because the error read above belongs to the context.
    xmlFreeParserCtxt(context);
    return result;
}

std::string_view localName(const xmlNode* node)
{
    return node != nullptr && node->name != nullptr ? std::string_view(chars(node->name)) : std::string_view();
}

// Gives the namespace's URI, not the prefix used in the document; empty when the node has none.
std::string_view namespaceOf(const xmlNode* node)
{
    if (node == nullptr || node->ns == nullptr || node->ns->href == nullptr) {
        return {};
    }
    return chars(node->ns->href);
}

// Skips text and comments, so indentation before the first child does not count. A null parent
// gives null, which lets calls be chained.
xmlNode* firstElement(xmlNode* parent)
{
    for (xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            return child;
        }
    }
    return nullptr;
}

xmlNode* nextElement(xmlNode* node)
{
    for (xmlNode* next = node != nullptr ? node->next : nullptr; next != nullptr; next = next->next) {
        if (next->type == XML_ELEMENT_NODE) {
            return next;
        }
    }
    return nullptr;
}

// Includes the text of nested elements: x followed by a child holding y gives "xy".
std::string textOf(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content != nullptr ? chars(content) : "";
    xmlFree(content);
    return text;
}

// False means the attribute is missing, and `value` is then left unchanged; an empty attribute
// returns true. Attributes in a namespace are not found.
bool attributeOf(const xmlNode* node, const char* name, std::string& value)
{
    xmlChar* raw = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
    if (raw == nullptr) {
        return false;
    }
    value = chars(raw);
    xmlFree(raw);
    return true;
}

// The last argument asks for indented output, so whitespace may differ from the parsed input. An
// empty string means libxml2 produced no output.
std::string serializeXml(xmlDoc* doc)
{
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &buffer, &size, "UTF-8", 1);
    std::string bytes = buffer != nullptr ? std::string(chars(buffer), static_cast<size_t>(size)) : std::string();
    xmlFree(buffer);
    return bytes;
}

}  // namespace karnsim
