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

// The same without the XML declaration and the namespace declarations: the record's element as
// a test states it.
template <class Record>
std::string recordText(const Record& record, const char* tag, int* status = nullptr)
{
    std::string text = writeRecord(record, tag, status);
    size_t start = text.find("?>");
    start = text.find('<', start == std::string::npos ? 0 : start);
    return withoutNamespaceDeclarations(text.substr(start == std::string::npos ? 0 : start));
}

// Reads one element, as a reply record is read, into `record`, which belongs to the caller while
// everything it points to belongs to `context`. The status is 0 or the runtime's error.
template <class Record>
int readRecord(struct soap* context, const std::string& xml, const char* tag, Record& record)
{
    std::istringstream in(xml);
    context->is = &in;
    int status = soap_begin_recv(context);
    if (!status && !record.soap_get(context, tag, nullptr))
        status = context->error;
    if (!status)
        status = soap_end_recv(context);
    context->is = nullptr;
    return status;
}

}  // namespace SoapTestMessages
