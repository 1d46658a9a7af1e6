#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ObjectRetrievalWS: object details, assets, tables, page plans, mounting and
// searches. It owns one SOAP context for one call: make it, let the call set-up point `endpoint`
// at the server and configure `soap`, call one operation, copy the reply out and let the binding
// go, which frees the context with every reply record in it.
//
// The operations are added with the service's records.
class ObjectRetrievalWSBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::objectRetrievalWS; must outlive the call

    ObjectRetrievalWSBinding();
    ObjectRetrievalWSBinding(const ObjectRetrievalWSBinding&) = delete;
    ObjectRetrievalWSBinding& operator=(const ObjectRetrievalWSBinding&) = delete;
    virtual ~ObjectRetrievalWSBinding();
};
