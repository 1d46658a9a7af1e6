#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ObjectWriteWS: writing values, pages and documents back. It owns one SOAP
// context for one call: make it, let the call set-up point `endpoint` at the server and configure
// `soap`, call one operation, copy the reply out and let the binding go, which frees the context
// with every reply record in it.
//
// The operations are added with the service's records.
class ObjectWriteWSBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::objectWriteWS; must outlive the call

    ObjectWriteWSBinding();
    ObjectWriteWSBinding(const ObjectWriteWSBinding&) = delete;
    ObjectWriteWSBinding& operator=(const ObjectWriteWSBinding&) = delete;
    virtual ~ObjectWriteWSBinding();
};
