#include "tools/karn-sim/SoapEnvelope.h"

#include "tools/karn-sim/XmlDocument.h"

namespace karnsim {

namespace {

// Reads the credential record: both fields as children, or both as attributes.
void readCredentials(xmlNode* record, SoapRequestInfo& info)
{
    if (record == nullptr) {
        return;
    }
    bool hasPassword = false;
    bool hasUser = false;
    for (xmlNode* child = firstElement(record); child != nullptr; child = nextElement(child)) {
        if (localName(child) == "password" && !hasPassword) {
            info.password = textOf(child);
            hasPassword = true;
        } else if (localName(child) == "userName" && !hasUser) {
            info.userName = textOf(child);
            hasUser = true;
        }
    }
    if (!hasPassword && !hasUser) {
        hasPassword = attributeOf(record, "password", info.password);
        hasUser = attributeOf(record, "userName", info.userName);
    }
    info.hasCredentials = hasPassword && hasUser;
}

}  // namespace

SoapRequestInfo readSoapRequest(std::string_view body)
{
    SoapRequestInfo info;
    XmlParseResult parsed = parseXml(body, "request");
    if (!parsed.doc) {
        info.error = "malformed XML (" + parsed.error + ")";
        return info;
    }
    xmlNode* envelope = xmlDocGetRootElement(parsed.doc.get());
    const std::string_view ns = namespaceOf(envelope);
    if (localName(envelope) != "Envelope" || (ns != kSoap11EnvelopeNamespace && ns != kSoap12EnvelopeNamespace)) {
        info.error = "the request is not a SOAP envelope";
        return info;
    }
    info.version = ns == kSoap12EnvelopeNamespace ? SoapVersion::Soap12 : SoapVersion::Soap11;
    xmlNode* bodyElement = nullptr;
    for (xmlNode* child = firstElement(envelope); child != nullptr; child = nextElement(child)) {
        if (localName(child) == "Body" && namespaceOf(child) == ns) {
            bodyElement = child;
            break;
        }
    }
    if (bodyElement == nullptr) {
        info.error = "the envelope has no Body";
        return info;
    }
    xmlNode* operation = firstElement(bodyElement);
    if (operation == nullptr) {
        info.error = "the Body is empty";
        return info;
    }
    info.operation = std::string(localName(operation));
    info.operationNamespace = std::string(namespaceOf(operation));
    readCredentials(firstElement(operation), info);
    info.ok = true;
    return info;
}

}  // namespace karnsim
