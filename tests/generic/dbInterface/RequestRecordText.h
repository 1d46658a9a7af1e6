#pragma once

// A request record as the client call writes it (literal, without the XML declaration), so
// that a test can see the wire text of what an adaptor built.

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

#include <sstream>
#include <string>

template <class Record>
std::string requestRecordText(const Record& record, const char* tag) {
    struct soap* context = karnWSContext::create();
    if (context == nullptr) return "no context";
    std::ostringstream out;
    context->os = &out;
    context->encodingStyle = nullptr;
    int status = soap_begin_send(context);
    if (status == SOAP_OK) status = record.soap_put(context, tag, nullptr);
    if (status == SOAP_OK) status = soap_end_send(context);
    karnWSContext::release(context);
    if (status != SOAP_OK) return "write failed " + std::to_string(status);
    std::string text = out.str();
    const std::size_t declarationEnd = text.find("?>");
    return declarationEnd == std::string::npos ? text : text.substr(text.find('<', declarationEnd));
}
