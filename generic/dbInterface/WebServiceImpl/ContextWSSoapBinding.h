#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ContextWS: the server's contexts. It owns one SOAP context for one call: make
// it, let the call set-up point `endpoint` at the server and configure `soap`, call one operation,
// copy the reply out and let the binding go, which frees the context with every reply record in
// it.
class ContextWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::contextWS; must outlive the call

    ContextWSSoapBinding();
    ContextWSSoapBinding(const ContextWSSoapBinding&) = delete;
    ContextWSSoapBinding& operator=(const ContextWSSoapBinding&) = delete;
    virtual ~ContextWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int context__getContextList(context__UserDetail* in0,
        context__getContextListResponse& response);
};
