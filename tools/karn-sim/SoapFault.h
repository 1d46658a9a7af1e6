#pragma once

// SOAP fault replies in the 1.1 and 1.2 forms, with or without a detail.

#include "tools/karn-sim/SoapEnvelope.h"

#include <optional>
#include <string>

namespace karnsim {

struct SoapReply {
    int status = 200;
    std::string contentType = "text/xml; charset=utf-8";
    std::string body;
};

// The content type of a SOAP message of that version.
std::string soapContentType(SoapVersion version);

// `code` is a qualified fault code such as "SOAP-ENV:Server"; empty gives the version's
// receiver code. `detail` is literal XML placed inside the detail element.
std::string soapFaultEnvelope(SoapVersion version, const std::string& code, const std::string& text,
                              const std::optional<std::string>& detail = std::nullopt);

// A fault reply: HTTP status 500, the version's content type.
SoapReply soapFault(SoapVersion version, const std::string& code, const std::string& text,
                    const std::optional<std::string>& detail = std::nullopt);

// The sender's and receiver's fault codes of a version ("SOAP-ENV:Client" / "SOAP-ENV:Server",
// "SOAP-ENV:Sender" / "SOAP-ENV:Receiver").
std::string senderFaultCode(SoapVersion version);
std::string receiverFaultCode(SoapVersion version);

std::string escapeXml(const std::string& text);

}  // namespace karnsim
