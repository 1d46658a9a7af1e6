/*
 * Builds SOAP fault replies as text for both protocol versions. soapFault fills in a reply whose
 * body comes from soapFaultEnvelope, which falls back to the version's receiver code when the
 * caller names none. Fault code and text pass through escapeXml on the way in, while the detail
 * goes in unchanged.
 */
#include "tools/karn-sim/SoapFault.h"

namespace karnsim {

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b&c
// becomes a&lt;b&amp;c. Calling it on text that is already escaped would escape it twice.
std::string escapeXml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped.push_back(c);
        }
    }
    return escaped;
}

std::string soapContentType(SoapVersion version)
{
    return version == SoapVersion::Soap12 ? "application/soap+xml; charset=utf-8" : "text/xml; charset=utf-8";
}

// The prefix in these codes has to be the one soapFaultEnvelope declares, since a fault code is a
// qualified name.
std::string senderFaultCode(SoapVersion version)
{
    return version == SoapVersion::Soap12 ? "SOAP-ENV:Sender" : "SOAP-ENV:Client";
}

std::string receiverFaultCode(SoapVersion version)
{
    return version == SoapVersion::Soap12 ? "SOAP-ENV:Receiver" : "SOAP-ENV:Server";
}

std::string soapFaultEnvelope(SoapVersion version, const std::string& code, const std::string& text,
                              const std::optional<std::string>& detail)
{
    const std::string faultCode = escapeXml(code.empty() ? receiverFaultCode(version) : code);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"";
    xml += version == SoapVersion::Soap12 ? kSoap12EnvelopeNamespace : kSoap11EnvelopeNamespace;
    xml += "\"><SOAP-ENV:Body><SOAP-ENV:Fault>";
    if (version == SoapVersion::Soap11) {
        xml += "<faultcode>" + faultCode + "</faultcode><faultstring>" + escapeXml(text) + "</faultstring>";
        if (detail) {
            // The detail is inserted as it stands, so it has to be well-formed XML, with any plain
            // text inside it already escaped by the caller.
            xml += "<detail>" + *detail + "</detail>";
        }
    } else {
        // SOAP 1.2 nests the code and reason in qualified elements, where 1.1 uses unqualified
        // ones.
        xml += "<SOAP-ENV:Code><SOAP-ENV:Value>" + faultCode + "</SOAP-ENV:Value></SOAP-ENV:Code>";
        xml += "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">" + escapeXml(text) +
               "</SOAP-ENV:Text></SOAP-ENV:Reason>";
        if (detail) {
            xml += "<SOAP-ENV:Detail>" + *detail + "</SOAP-ENV:Detail>";
        }
    }
    xml += "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
    return xml;
}

SoapReply soapFault(SoapVersion version, const std::string& code, const std::string& text,
                    const std::optional<std::string>& detail)
{
    SoapReply reply;
    reply.status = 500;
    reply.contentType = soapContentType(version);
    reply.body = soapFaultEnvelope(version, code, text, detail);
    return reply;
}

}  // namespace karnsim
