#include "indesign/logicCode/inKARNPreferencesFile.h"

#include "files/HeldFolders.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>
#include <utility>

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

// The most the values of a file may grow to, beyond the file's own bytes, by its entities. The
// reader bounds how far entities nest, not how often a value names one: a value naming one
// large entity over and over would otherwise be read, and kept, many times the file's size.
constexpr std::size_t kEntityGrowth = 1 << 20;

// Appends the text of the nodes of a value to the text, each entity replaced by its own text;
// false, once the text would be longer than the budget allows. The reader has refused any
// entity that names itself.
bool appendValue(const xmlDoc* document, const xmlNode* node, std::string& text, std::size_t budget) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE) {
            const xmlEntity* entity = xmlGetDocEntity(document, node->name);
            if (entity == nullptr || entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
                const xmlChar* own = entity != nullptr ? entity->content : node->content;
                if (own != nullptr) text += reinterpret_cast<const char*>(own);
            } else if (!appendValue(document, entity->children, text, budget)) {
                return false;
            }
        } else if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content != nullptr) {
            text += reinterpret_cast<const char*>(node->content);
        }
        if (text.size() > budget) return false;
    }
    return true;
}

// The element's name and its attributes without a namespace, each value as the reader gives it:
// entities of the document's own declarations replaced as well. False, when the values would
// together be longer than the budget.
bool elementOf(const xmlNode* root, std::size_t budget, dtpXMLElement& element) {
    element.setElement(wide(root->name), true);
    std::size_t used = 0;
    for (const xmlAttr* attribute = root->properties; attribute != nullptr; attribute = attribute->next) {
        if (attribute->ns != nullptr) continue;
        std::string value;
        if (!appendValue(root->doc, attribute->children, value, budget - used)) return false;
        used += value.size();
        element.attributes[wide(attribute->name)] = dtpKARNStringUtils::fromUTF8(value);
    }
    return true;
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
    dtpXMLElement read;
    if (!elementOf(root, bytes.size() + kEntityGrowth, read)) {
        reason = ">" + file + "< line " + std::to_string(xmlGetLineNo(root)) +
                 ": its values, their entities replaced, are longer than a preferences file's can be";
        return false;
    }
    element = std::move(read);
    return true;
}
