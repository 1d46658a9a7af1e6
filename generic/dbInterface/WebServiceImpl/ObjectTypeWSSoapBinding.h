#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ObjectTypeWS: user types and their icons. It owns one SOAP context for one
// call: make it, let the call set-up point `endpoint` at the server and configure `soap`, call one
// operation, copy the reply out and let the binding go, which frees the context with every reply
// record in it.
class ObjectTypeWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::objectTypeWS; must outlive the call

    ObjectTypeWSSoapBinding();
    ObjectTypeWSSoapBinding(const ObjectTypeWSSoapBinding&) = delete;
    ObjectTypeWSSoapBinding& operator=(const ObjectTypeWSSoapBinding&) = delete;
    virtual ~ObjectTypeWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int objt__getObjectUserTypeIcon(objt__UserDetail* userDetail_1,
        objt__StringList* objectUserTypeList_2, bool getStandardIcons_3,
        objt__getObjectUserTypeIconResponse& response);
    virtual int objt__getUserTypeDetail(objt__UserDetail* userDetail_1,
        const std::string& contextID, const std::string& workspaceID, const std::string& userTypeID,
        objt__getUserTypeDetailResponse& response);
};
