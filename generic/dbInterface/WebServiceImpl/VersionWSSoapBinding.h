#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of VersionWS: versions and their layer mappings. It owns one SOAP context for one
// call: make it, let the call set-up point `endpoint` at the server and configure `soap`, call one
// operation, copy the reply out and let the binding go, which frees the context with every reply
// record in it.
class VersionWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::versionWS; must outlive the call

    VersionWSSoapBinding();
    VersionWSSoapBinding(const VersionWSSoapBinding&) = delete;
    VersionWSSoapBinding& operator=(const VersionWSSoapBinding&) = delete;
    virtual ~VersionWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int version__getMapping(version__UserDetail* userDetail,
        version__VersionObjectArray* versionObjectArray, version__getMappingResponse& response);
};
