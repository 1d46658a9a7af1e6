#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of ReferenceTypeWS: the reference types of assets, products, classifications and
// entities. It owns one SOAP context for one call: make it, let the call set-up point `endpoint`
// at the server and configure `soap`, call one operation, copy the reply out and let the binding
// go, which frees the context with every reply record in it.
class ReferenceTypeWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::referenceTypeWS; must outlive the call

    ReferenceTypeWSSoapBinding();
    ReferenceTypeWSSoapBinding(const ReferenceTypeWSSoapBinding&) = delete;
    ReferenceTypeWSSoapBinding& operator=(const ReferenceTypeWSSoapBinding&) = delete;
    virtual ~ReferenceTypeWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int refType__getAssetReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        refType__getAssetReferenceTypeDetailListResponse& response);
    virtual int refType__getProductReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        refType__getProductReferenceTypeDetailListResponse& response);
    virtual int refType__getClassificationReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        refType__getClassificationReferenceTypeDetailListResponse& response);
    virtual int refType__getEntityReferenceTypeDetailList(refType__UserDetail* userDetail,
        const std::string& displayContext,
        refType__getEntityReferenceTypeDetailListResponse& response);
};
