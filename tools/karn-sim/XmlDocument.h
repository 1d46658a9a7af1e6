#pragma once

// Small owning wrappers around libxml2 documents: parsing from bytes with errors returned as
// text (never printed), and node functions the catalogue and the SOAP layer share.

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace karnsim {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlParseResult {
    XmlDocPtr doc;
    std::string error;  // "line N: message" when doc is null
};

// Parses without network access, external entities or DTD loading; CDATA becomes text.
XmlParseResult parseXml(std::string_view bytes, const std::string& documentName);

// The local name and namespace URI of an element ("" when it has none).
std::string_view localName(const xmlNode* node);
std::string_view namespaceOf(const xmlNode* node);

// The first element child, or the next element sibling; null when there is none.
xmlNode* firstElement(xmlNode* parent);
xmlNode* nextElement(xmlNode* node);

// All text below the node (text and CDATA), unescaped.
std::string textOf(const xmlNode* node);

// The value of an unqualified attribute, if the element carries it.
bool attributeOf(const xmlNode* node, const char* name, std::string& value);

// The document as indented UTF-8 bytes with an XML declaration.
std::string serializeXml(xmlDoc* doc);

}  // namespace karnsim
