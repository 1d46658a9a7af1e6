#include "tools/karn-sim/SoapEnvelope.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <mutex>
#include <optional>

namespace karnsim {

namespace {

// Only the head of the envelope is read, as a stream: the operation and its credential record
// come first, and the body behind them (a prefetch sends megabytes) is for the generated
// readers alone. A fault further in is theirs to report.
class HeadReader {
public:
    explicit HeadReader(std::string_view bytes)
    {
        static std::once_flag once;
        std::call_once(once, [] { xmlInitParser(); });
        if (bytes.size() > static_cast<size_t>(INT_MAX)) {
            fError = "document too large";
            return;
        }
        if (bytes.empty()) {
            fError = "line 1: Document is empty";
            return;
        }
        const int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
        fReader.reset(xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), "request", "UTF-8", options));
        if (!fReader) {
            fError = "out of memory";
            return;
        }
        xmlTextReaderSetStructuredErrorHandler(fReader.get(), &HeadReader::noteError, this);
    }

    // Moves to the next element at that depth inside the current parent; false at the parent's
    // end, at the end of the document or on an error.
    bool nextElementAt(int depth)
    {
        while (fReader && fError.empty()) {
            const int read = xmlTextReaderRead(fReader.get());
            if (read != 1) {
                if (read < 0 && fError.empty()) {
                    fError = "line 0: not well-formed";
                }
                return false;
            }
            const int at = xmlTextReaderDepth(fReader.get());
            if (at < depth) {
                return false;
            }
            if (at == depth && xmlTextReaderNodeType(fReader.get()) == XML_READER_TYPE_ELEMENT) {
                return true;
            }
        }
        return false;
    }

    // Moves past the current element and everything in it.
    void skip() { xmlTextReaderNext(fReader.get()); }
    // nextElementAt after skip: the next sibling is already current when skip landed on one.
    bool currentOrNextElementAt(int depth)
    {
        if (!fReader || !fError.empty()) {
            return false;
        }
        if (xmlTextReaderDepth(fReader.get()) == depth &&
            xmlTextReaderNodeType(fReader.get()) == XML_READER_TYPE_ELEMENT) {
            return true;
        }
        return nextElementAt(depth);
    }

    std::string localName() const { return text(xmlTextReaderConstLocalName(fReader.get())); }
    std::string namespaceURI() const { return text(xmlTextReaderConstNamespaceUri(fReader.get())); }
    // The text content of the current element.
    std::string content() const
    {
        xmlChar* value = xmlTextReaderReadString(fReader.get());
        std::string result = text(value);
        xmlFree(value);
        return result;
    }
    std::optional<std::string> attribute(const char* name) const
    {
        xmlChar* value = xmlTextReaderGetAttribute(fReader.get(), reinterpret_cast<const xmlChar*>(name));
        if (value == nullptr) {
            return std::nullopt;
        }
        std::string result = text(value);
        xmlFree(value);
        return result;
    }

    // Why the head does not read; empty while it does.
    const std::string& error() const { return fError; }

private:
    struct Free {
        void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
    };

    static std::string text(const xmlChar* value)
    {
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    }

    static void noteError(void* self, xmlErrorPtr error)
    {
        auto* reader = static_cast<HeadReader*>(self);
        if (!reader->fError.empty() || error == nullptr || error->level < XML_ERR_ERROR) {
            return;
        }
        std::string message = error->message != nullptr ? error->message : "not well-formed";
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
            message.pop_back();
        }
        reader->fError = "line " + std::to_string(error->line) + ": " + message;
    }

    std::unique_ptr<xmlTextReader, Free> fReader;
    std::string fError;
};

constexpr int kEnvelopeDepth = 0;
constexpr int kBodyDepth = 1;
constexpr int kOperationDepth = 2;
constexpr int kRecordDepth = 3;
constexpr int kFieldDepth = 4;

// Reads the credential record, the reader on it: both fields as children, or both as
// attributes.
void readCredentials(HeadReader& reader, SoapRequestInfo& info)
{
    const std::optional<std::string> passwordAttribute = reader.attribute("password");
    const std::optional<std::string> userAttribute = reader.attribute("userName");
    bool hasPassword = false;
    bool hasUser = false;
    while (reader.nextElementAt(kFieldDepth)) {
        const std::string name = reader.localName();
        if (name == "password" && !hasPassword) {
            info.password = reader.content();
            hasPassword = true;
        } else if (name == "userName" && !hasUser) {
            info.userName = reader.content();
            hasUser = true;
        }
    }
    if (!hasPassword && !hasUser) {
        hasPassword = passwordAttribute.has_value();
        hasUser = userAttribute.has_value();
        info.password = passwordAttribute.value_or("");
        info.userName = userAttribute.value_or("");
    }
    info.hasCredentials = hasPassword && hasUser;
}

}  // namespace

SoapRequestInfo readSoapRequest(std::string_view body)
{
    SoapRequestInfo info;
    HeadReader reader(body);
    if (!reader.nextElementAt(kEnvelopeDepth)) {
        info.error = "malformed XML (" + (reader.error().empty() ? "no root element" : reader.error()) + ")";
        return info;
    }
    const std::string ns = reader.namespaceURI();
    if (reader.localName() != "Envelope" || (ns != kSoap11EnvelopeNamespace && ns != kSoap12EnvelopeNamespace)) {
        info.error = "the request is not a SOAP envelope";
        return info;
    }
    info.version = ns == kSoap12EnvelopeNamespace ? SoapVersion::Soap12 : SoapVersion::Soap11;
    bool hasBody = reader.nextElementAt(kBodyDepth);
    while (hasBody && !(reader.localName() == "Body" && reader.namespaceURI() == ns)) {
        reader.skip();
        hasBody = reader.currentOrNextElementAt(kBodyDepth);
    }
    if (!hasBody) {
        info.error = reader.error().empty() ? "the envelope has no Body" : "malformed XML (" + reader.error() + ")";
        return info;
    }
    if (!reader.nextElementAt(kOperationDepth)) {
        info.error = reader.error().empty() ? "the Body is empty" : "malformed XML (" + reader.error() + ")";
        return info;
    }
    info.operation = reader.localName();
    info.operationNamespace = reader.namespaceURI();
    if (reader.nextElementAt(kRecordDepth)) {
        readCredentials(reader, info);
    }
    info.ok = true;
    return info;
}

}  // namespace karnsim
