#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

// Texts of SOAP messages for the tests: canned replies and the parts of captured requests.
namespace SoapTestMessages {

// A SOAP 1.1 reply envelope around the body content, declaring the twelve service prefixes and
// xsi.
std::string envelope(const std::string& bodyContent);

// The same in the SOAP 1.2 envelope namespace.
std::string envelope12(const std::string& bodyContent);

// A reply whose response element (the request element followed by "Response") holds the given
// content.
std::string reply(const std::string& requestElement, const std::string& responseContent);

// The xmlns declarations of the first element of an XML text, as (prefix, namespace), in order.
std::vector<std::pair<std::string, std::string>> namespaceDeclarations(const std::string& xml);

// What lies between <SOAP-ENV:Body> and </SOAP-ENV:Body>.
std::string bodyContent(const std::string& xml);

// The text from the first "<tag" to the end of that element's first "</tag>" (no nesting of the
// same name), or "" when absent.
std::string element(const std::string& xml, const std::string& tag);

// The text with every xmlns:prefix="..." declaration taken out.
std::string withoutNamespaceDeclarations(std::string xml);

// A record written on its own by its soap_put, as the client calls write (literal, no xsi:type).
// The status is 0 or the runtime's error.
template <class Record>
std::string writeRecord(const Record& record, const char* tag, int* status = nullptr)
{
    struct soap* context = karnWSContext::create();
    std::ostringstream out;
    context->os = &out;
    context->encodingStyle = nullptr;
    int rc = soap_begin_send(context);
    if (!rc)
        rc = record.soap_put(context, tag, nullptr);
    if (!rc)
        rc = soap_end_send(context);
    if (status)
        *status = rc;
    karnWSContext::release(context);
    return out.str();
}

}  // namespace SoapTestMessages
