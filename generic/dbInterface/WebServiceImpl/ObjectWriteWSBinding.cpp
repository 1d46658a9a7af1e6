/*
 * Passes three write operations on to their gSOAP client calls over one owned context. Each
 * operation checks for the context, then asks karnWSContext::refusesRequest, and only then calls
 * the client.
 */
#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

// A failed create does not stop the construction: soap is then null, and the failure shows only
// when an operation returns SOAP_EOM.
ObjectWriteWSBinding::ObjectWriteWSBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::objectWriteWS)
{
}

ObjectWriteWSBinding::~ObjectWriteWSBinding()
{
    karnWSContext::release(soap);
}

int ObjectWriteWSBinding::objw__write(objw__UserDetail* UserDetail_1,
    objw__ObjectWriteDetail* ObjectDetail_2, objw__writeResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_objw__write(soap, endpoint, nullptr, UserDetail_1, ObjectDetail_2, response);
}

int ObjectWriteWSBinding::objw__preDocumentWrite(objw__UserDetail* UserDetail_1,
    objw__ObjectWriteDetail* ObjectDetail_2, const std::string& newObjectUserType_3,
    objw__preDocumentWriteResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    // On a refusal the code is read from the context, and response stays as the caller passed it.
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_objw__preDocumentWrite(soap, endpoint, nullptr, UserDetail_1, ObjectDetail_2,
        newObjectUserType_3, response);
}

int ObjectWriteWSBinding::objw__documentWrite(objw__UserDetail* UserDetail_1,
    objw__ObjectWriteDetail* ObjectDetail_2, objw__documentWriteResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_objw__documentWrite(soap, endpoint, nullptr, UserDetail_1, ObjectDetail_2,
        response);
}
