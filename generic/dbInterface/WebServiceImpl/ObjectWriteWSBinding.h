#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ObjectWriteWS: writing values, pages and documents back. It owns one SOAP
// context for one call: make it, let the call set-up point `endpoint` at the server and configure
// `soap`, call one operation, copy the reply out and let the binding go, which frees the context
// with every reply record in it.
class ObjectWriteWSBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::objectWriteWS; must outlive the call

    ObjectWriteWSBinding();
    ObjectWriteWSBinding(const ObjectWriteWSBinding&) = delete;
    ObjectWriteWSBinding& operator=(const ObjectWriteWSBinding&) = delete;
    virtual ~ObjectWriteWSBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    // documentWrite's result is a text, empty when the reply holds none.
    virtual int objw__write(objw__UserDetail* UserDetail_1, objw__ObjectWriteDetail* ObjectDetail_2,
        objw__writeResponse& response);
    virtual int objw__preDocumentWrite(objw__UserDetail* UserDetail_1,
        objw__ObjectWriteDetail* ObjectDetail_2, const std::string& newObjectUserType_3,
        objw__preDocumentWriteResponse& response);
    virtual int objw__documentWrite(objw__UserDetail* UserDetail_1,
        objw__ObjectWriteDetail* ObjectDetail_2, objw__documentWriteResponse& response);
};
