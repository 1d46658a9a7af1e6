#pragma once

// What the server reads of a SOAP request before dispatching it: the envelope's version, the
// operation (the first element of the Body, without prefix) with its namespace, and the
// credential record that every request carries as the operation's first child (password and
// userName as child elements, or as attributes in ReferenceTypeWS and VersionWS).

#include <string>
#include <string_view>

namespace karnsim {

enum class SoapVersion { Soap11, Soap12 };

inline constexpr const char* kSoap11EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap12EnvelopeNamespace = "http://www.w3.org/2003/05/soap-envelope";

struct SoapRequestInfo {
    bool ok = false;
    std::string error;  // why the request is not a SOAP request, when !ok
    SoapVersion version = SoapVersion::Soap11;
    std::string operation;
    std::string operationNamespace;
    bool hasCredentials = false;
    std::string userName;
    std::string password;  // as sent: base64 text
};

SoapRequestInfo readSoapRequest(std::string_view body);

}  // namespace karnsim
