#include "indesign/logicCode/inKARNPreferencesFile.h"

#include "files/HeldFolders.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>

namespace {

constexpr const char* kPreferencesElement = "KARNAPPDATA";

using ParserContext = std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)>;
using Document = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

std::wstring wide(const xmlChar* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(reinterpret_cast<const char*>(text)) : std::wstring();
}

// The reader's reason, beginning with the line, for a file it did not read as one well-formed
// document.
std::string readersReason(xmlParserCtxtPtr context) {
    const xmlError* error = xmlCtxtGetLastError(context);
    if (error == nullptr || error->message == nullptr) return "line 1: no element";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return "line " + std::to_string(error->line > 0 ? error->line : 1) + ": " + message;
}

// Empty when the root is the preferences element, else what is wrong, beginning with its line.
std::string rootProblem(const xmlNode* root) {
    if (root == nullptr) return "line 1: no element";
    const std::string line = "line " + std::to_string(xmlGetLineNo(root)) + ": ";
    std::string name = reinterpret_cast<const char*>(root->name);
    if (root->ns != nullptr && root->ns->prefix != nullptr)
        name = reinterpret_cast<const char*>(root->ns->prefix) + (":" + name);
    if (name != kPreferencesElement) return line + "the element is " + name + ", not " + kPreferencesElement;
    return std::string();
}

// The element's name and its attributes without a namespace, each value as the reader gives it:
// entities of the document's own declarations replaced as well.
dtpXMLElement elementOf(const xmlNode* root) {
    dtpXMLElement element;
    element.setElement(wide(root->name), true);
    for (const xmlAttr* attribute = root->properties; attribute != nullptr; attribute = attribute->next) {
        if (attribute->ns != nullptr) continue;
        const std::unique_ptr<xmlChar, void (*)(void*)> value(
            xmlNodeListGetString(root->doc, attribute->children, 1), xmlFree);
        element.attributes[wide(attribute->name)] = wide(value.get());
    }
    return element;
}

}  // namespace

bool inKARNPreferencesFile::read(const std::wstring& path, dtpXMLElement& element, std::string& reason) {
    const std::string file = dtpKARNStringUtils::toUTF8(path);
    // Only a plain file of one name, never waited on.
    std::string bytes;
    if (!HeldFolders::readFile(file, bytes)) {
        reason = ">" + file + "< cannot be opened";
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = ">" + file + "< is larger than a preferences file can be";
        return false;
    }
    const ParserContext context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context) {
        reason = ">" + file + "< cannot be read: no XML reader could be made";
        return false;
    }
    // The encoding is the file's own (its declaration or byte order mark, else UTF-8); no
    // XML_PARSE_HUGE, so the reader's limits hold, and nothing is fetched from the network.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const Document document(
        xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options),
        &xmlFreeDoc);
    if (!document || !context->wellFormed) {
        reason = ">" + file + "< " + readersReason(context.get());
        return false;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (const std::string wrong = rootProblem(root); !wrong.empty()) {
        reason = ">" + file + "< " + wrong;
        return false;
    }
    element = elementOf(root);
    return true;
}
