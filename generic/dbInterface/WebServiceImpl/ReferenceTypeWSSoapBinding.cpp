/*
 * Four lookups of one shape, which differ only in the client call and the response type; the user
 * record and displayContext go through unchanged. The context made at construction serves
 * whichever lookup is called and is released with the binding.
 */
#include "generic/dbInterface/WebServiceImpl/ReferenceTypeWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ReferenceTypeWSSoapBinding::ReferenceTypeWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::referenceTypeWS)
{
}

// This also runs after a failed create, so release is then handed a null pointer.
ReferenceTypeWSSoapBinding::~ReferenceTypeWSSoapBinding()
{
    karnWSContext::release(soap);
}

int ReferenceTypeWSSoapBinding::refType__getAssetReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext, refType__getAssetReferenceTypeDetailListResponse& response)
{
    // The null test must stay ahead of the refusal test, whose return reads soap->error through
    // this pointer.
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // The null argument stands for the SOAPAction, so the generated call uses the operation's own,
    // which is empty.
    return soap_call_refType__getAssetReferenceTypeDetailList(soap, endpoint, nullptr, userDetail,
        displayContext, response);
}

int ReferenceTypeWSSoapBinding::refType__getProductReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext, refType__getProductReferenceTypeDetailListResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_refType__getProductReferenceTypeDetailList(soap, endpoint, nullptr, userDetail,
        displayContext, response);
}

int ReferenceTypeWSSoapBinding::refType__getClassificationReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext,
    refType__getClassificationReferenceTypeDetailListResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // The client's result is returned as it is, so the caller must test it for 0 before reading
    // response.
    return soap_call_refType__getClassificationReferenceTypeDetailList(soap, endpoint, nullptr,
        userDetail, displayContext, response);
}

int ReferenceTypeWSSoapBinding::refType__getEntityReferenceTypeDetailList(refType__UserDetail* userDetail,
    const std::string& displayContext, refType__getEntityReferenceTypeDetailListResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_refType__getEntityReferenceTypeDetailList(soap, endpoint, nullptr, userDetail,
        displayContext, response);
}
