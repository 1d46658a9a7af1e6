/*
 * Forwards two object type operations to their generated gSOAP client calls, using the one context
 * that the constructor makes and the destructor releases. A request goes out only if the context
 * exists and karnWSContext::refusesRequest lets it pass.
 */
#include "generic/dbInterface/WebServiceImpl/ObjectTypeWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ObjectTypeWSSoapBinding::ObjectTypeWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::objectTypeWS)
{
}

ObjectTypeWSSoapBinding::~ObjectTypeWSSoapBinding()
{
    karnWSContext::release(soap);
}

int ObjectTypeWSSoapBinding::objt__getObjectUserTypeIcon(objt__UserDetail* userDetail_1,
    objt__StringList* objectUserTypeList_2, bool getStandardIcons_3,
    objt__getObjectUserTypeIconResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_objt__getObjectUserTypeIcon(soap, endpoint, nullptr, userDetail_1,
        objectUserTypeList_2, getStandardIcons_3, response);
}

int ObjectTypeWSSoapBinding::objt__getUserTypeDetail(objt__UserDetail* userDetail_1,
    const std::string& contextID, const std::string& workspaceID, const std::string& userTypeID,
    objt__getUserTypeDetailResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // contextID, workspaceID and userTypeID are all plain strings, so a swapped pair would still
    // compile; keep them in the order of the client call.
    return soap_call_objt__getUserTypeDetail(soap, endpoint, nullptr, userDetail_1, contextID,
        workspaceID, userTypeID, response);
}
