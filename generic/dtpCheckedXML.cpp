#include "generic/dtpCheckedXML.h"

#include "files/HeldFolders.h"
#include "files/TrustedFile.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <utility>

namespace dtpCheckedXML {

namespace {

using ParserContext = std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)>;
using Document = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

// The most the values of a text may grow to, beyond the text's own bytes, by its entities. The
// reader bounds how far entities nest, not how often a value names one: a value naming one
// large entity over and over would otherwise be read, and kept, many times the text's size.
constexpr std::size_t kEntityGrowth = 1 << 20;
// What an element counts against that budget besides its values: elements an entity brings
// in again and again grow the tree as values do.
constexpr std::size_t kElementCost = 64;
// The most bytes a file written by hand is read from.
constexpr std::size_t kMostFileBytes = 16u << 20;

std::wstring wide(const xmlChar* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(reinterpret_cast<const char*>(text)) : std::wstring();
}

// The first error that made the text no well-formed document: the reader goes on after it and
// its last error names what the first left behind ("Extra content at the end of the document"
// after a value too long to read), not the cause.
struct FirstError {
    bool found = false;
    int line = 0;
    std::string message;
};

void noteFirstError(void* data, xmlErrorPtr error) {
    const auto* context = static_cast<const xmlParserCtxt*>(data);
    auto* first = context != nullptr ? static_cast<FirstError*>(context->_private) : nullptr;
    if (first == nullptr || error == nullptr || first->found || error->level != XML_ERR_FATAL) return;
    first->found = true;
    first->line = error->line;
    first->message = error->message != nullptr ? error->message : "";
}

// The reader's reason, beginning with the line, for a text it did not read as one well-formed
// document.
std::string readersReason(xmlParserCtxtPtr context, const FirstError& first) {
    const xmlError* error = xmlCtxtGetLastError(context);
    int line = first.found ? first.line : error != nullptr ? error->line : 0;
    std::string message = first.found ? first.message : error != nullptr && error->message != nullptr ? error->message : "";
    if (message.empty()) return "line 1: no element";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return "line " + std::to_string(line > 0 ? line : 1) + ": " + message;
}

// The element's name as written, its namespace prefix included.
std::string writtenName(const xmlNode* node) {
    std::string name = reinterpret_cast<const char*>(node->name);
    if (node->ns != nullptr && node->ns->prefix != nullptr)
        name = reinterpret_cast<const char*>(node->ns->prefix) + (":" + name);
    return name;
}

// Empty when the root is the element asked for, else what is wrong, beginning with its line.
std::string rootProblem(const xmlNode* root, const char* rootName) {
    if (root == nullptr) return "line 1: no element";
    if (rootName == nullptr) return std::string();
    const std::string line = "line " + std::to_string(xmlGetLineNo(root)) + ": ";
    const std::string name = writtenName(root);
    if (name != rootName) return line + "the element is " + name + ", not " + rootName;
    return std::string();
}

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

bool elementOf(const xmlNode* node, std::size_t budget, std::size_t& used, dtpXMLElement& element);

// The elements among the nodes, those an entity reference brings in included.
bool appendChildren(const xmlNode* node, std::size_t budget, std::size_t& used, dtpXMLElement& parent) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            dtpXMLElement child;
            if (!elementOf(node, budget, used, child)) return false;
            parent.children.push_back(std::move(child));
        } else if (node->type == XML_ENTITY_REF_NODE) {
            const xmlEntity* entity = xmlGetDocEntity(node->doc, node->name);
            if (entity != nullptr && entity->etype != XML_INTERNAL_PREDEFINED_ENTITY &&
                !appendChildren(entity->children, budget, used, parent))
                return false;
        }
    }
    return true;
}

// The element's name, its attributes without a namespace, each value as the reader gives it
// (entities of the document's own declarations replaced as well), and its child elements.
// False, when the tree would be larger than the budget allows.
bool elementOf(const xmlNode* node, std::size_t budget, std::size_t& used, dtpXMLElement& element) {
    used += kElementCost;
    if (used > budget) return false;
    element.setElement(dtpKARNStringUtils::fromUTF8(writtenName(node)), true);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        if (attribute->ns != nullptr) continue;
        std::string value;
        if (!appendValue(node->doc, attribute->children, value, budget - used)) return false;
        used += value.size();
        element.attributes[wide(attribute->name)] = dtpKARNStringUtils::fromUTF8(value);
    }
    return appendChildren(node->children, budget, used, element);
}

// The reading itself; the reason begins with the line.
bool readBytes(const std::string& bytes, const char* rootName, bool ownCharacters, dtpXMLElement& element,
               std::string& reason) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        reason = "line 1: too large";
        return false;
    }
    const ParserContext context(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!context) {
        reason = "line 1: no XML reader could be made";
        return false;
    }
    // No XML_PARSE_HUGE, so the reader's limits hold, and nothing is fetched from the network.
    FirstError first;
    context->_private = &first;
    context->sax->serror = noteFirstError;
    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // A script's text is characters already: a declaration in it names no encoding of them.
    if (ownCharacters) options |= XML_PARSE_IGNORE_ENC;
    const Document document(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                              ownCharacters ? "UTF-8" : nullptr, options),
                            &xmlFreeDoc);
    if (!document || !context->wellFormed) {
        reason = readersReason(context.get(), first);
        return false;
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (std::string wrong = rootProblem(root, rootName); !wrong.empty()) {
        reason = std::move(wrong);
        return false;
    }
    dtpXMLElement read;
    std::size_t used = 0;
    if (!elementOf(root, bytes.size() + kEntityGrowth, used, read)) {
        reason = "line " + std::to_string(xmlGetLineNo(root)) + ": ";
        return false;
    }
    element = std::move(read);
    return true;
}

}  // namespace

bool readFile(const std::wstring& path, const char* rootName, const char* what, dtpXMLElement& element,
              std::string& reason) {
    const std::string file = dtpKARNStringUtils::toUTF8(path);
    // Only a plain file of one name, never waited on.
    const int descriptor = HeldFolders::openFile(file, HeldFolder::Access::Read);
    if (descriptor < 0) {
        reason = ">" + file + "< cannot be opened";
        return false;
    }
    // What it says is then acted on (a server's address, where lines go): only a file no other
    // user may write, judged on what is then read.
    if (const std::string untrusted = TrustedFile::refusal(descriptor); !untrusted.empty()) {
        ::close(descriptor);
        reason = ">" + file + "< " + untrusted;
        return false;
    }
    // A file beyond what a user writes by hand is refused before it is read: the log looks at
    // its options file again whenever it changes.
    struct stat status {};
    std::string bytes;
    const bool tooLarge = ::fstat(descriptor, &status) == 0 && static_cast<std::size_t>(status.st_size) > kMostFileBytes;
    if (tooLarge) ::close(descriptor);
    if (tooLarge || !HeldFolder::readAll(descriptor, bytes, kMostFileBytes)) {
        // A file that grew past the limit while it was read is as large.
        reason = ">" + file + "< " +
                 (tooLarge || errno == EFBIG ? "is larger than " + std::string(what) + " can be" : std::string("cannot be read"));
        return false;
    }
    std::string why;
    if (!readBytes(bytes, rootName, false, element, why)) {
        // A tree that outgrew its budget is told as such; the reader's own reasons as given.
        if (why.size() >= 2 && why.compare(why.size() - 2, 2, ": ") == 0)
            why += std::string("its values, their entities replaced, are longer than ") + what + "'s can be";
        reason = ">" + file + "< " + why;
        return false;
    }
    return true;
}

bool readDocument(const std::string& bytes, const char* rootName, dtpXMLElement& element, std::string& reason) {
    if (readBytes(bytes, rootName, false, element, reason)) return true;
    if (reason.size() >= 2 && reason.compare(reason.size() - 2, 2, ": ") == 0)
        reason += "its values, their entities replaced, are too long";
    return false;
}

bool readText(const std::wstring& text, const char* rootName, dtpXMLElement& element, std::string& reason) {
    std::string why;
    if (readBytes(dtpKARNStringUtils::toUTF8(text), rootName, true, element, why)) return true;
    if (why.size() >= 2 && why.compare(why.size() - 2, 2, ": ") == 0) why += "its values, their entities replaced, are too long";
    reason = why;
    return false;
}

}  // namespace dtpCheckedXML
