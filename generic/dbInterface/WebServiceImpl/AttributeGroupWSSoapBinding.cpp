/*
 * Sends the attribute group service's requests through one SOAP context that the binding makes and
 * releases itself. The operations share one path: a missing context ends the call with SOAP_EOM, a
 * context that karnWSContext refuses ends it with the code in soap->error, and otherwise the
 * generated client call runs and its result is returned unchanged. Callers therefore have to check
 * the result before they read the response.
 */
#include "generic/dbInterface/WebServiceImpl/AttributeGroupWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

// The endpoint starts as the built-in constant and is read again at each call, so a caller can
// repoint it between construction and the operation.
AttributeGroupWSSoapBinding::AttributeGroupWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::attributeGroupWS)
{
}

AttributeGroupWSSoapBinding::~AttributeGroupWSSoapBinding()
{
    // Reply records live in this context, so pointers taken from a response are dangling after
    // this.
    karnWSContext::release(soap);
}

// The group comes before the context here, while the other operations take the context first.
// These are all plain strings, so swapped arguments would compile.
int AttributeGroupWSSoapBinding::attrib__getAttributeGroup(attrib__UserDetail* userDetail_1,
    const std::string& groupID_2, const std::string& contextID_3, const std::string& workspaceID_4,
    bool recurse_5, attrib__getAttributeGroupResponse& response)
{
    // Has to come first, since the lines below read through soap.
    if (!soap)
        return SOAP_EOM;
    // Ends the call before the client call is reached, so the response stays as the caller passed
    // it.
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_attrib__getAttributeGroup(soap, endpoint, nullptr, userDetail_1, groupID_2,
        contextID_3, workspaceID_4, recurse_5, response);
}

int AttributeGroupWSSoapBinding::attrib__getAttributeDetails(attrib__UserDetail* userDetail_1,
    const std::string& contextID_2, const std::string& workspaceID_3,
    attrib__StringArray* attribIDArray_4, attrib__getAttributeDetailsResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // The array is handed on as a pointer and not copied here, so it must stay valid until the
    // call returns.
    return soap_call_attrib__getAttributeDetails(soap, endpoint, nullptr, userDetail_1, contextID_2,
        workspaceID_3, attribIDArray_4, response);
}

int AttributeGroupWSSoapBinding::attrib__getTransformations(attrib__UserDetail* userDetail_1,
    const std::string& contextID_2, const std::string& workspaceID_3, const std::string& typeID_4,
    bool typeIsAttrib, attrib__getTransformationsResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_attrib__getTransformations(soap, endpoint, nullptr, userDetail_1, contextID_2,
        workspaceID_3, typeID_4, typeIsAttrib, response);
}

int AttributeGroupWSSoapBinding::attrib__getRefAttributes(attrib__UserDetail* userDetail_1,
    const std::string& contextID_2, const std::string& workspaceID_3,
    const std::string& refTypeID_4, attrib__getRefAttributesResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_attrib__getRefAttributes(soap, endpoint, nullptr, userDetail_1, contextID_2,
        workspaceID_3, refTypeID_4, response);
}

int AttributeGroupWSSoapBinding::attrib__getAllTransformations(attrib__UserDetail* userDetail_1,
    const std::string& contextID_2, const std::string& workspaceID_3,
    attrib__getAllTransformationsResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_attrib__getAllTransformations(soap, endpoint, nullptr, userDetail_1,
        contextID_2, workspaceID_3, response);
}

// Takes the same request arguments as attrib__getPathToAttributeGroup; the response type is what
// keeps a caller from mixing up the two.
int AttributeGroupWSSoapBinding::attrib__getPathToAttribute(attrib__UserDetail* userDetail_1,
    const std::string& contextID_2, const std::string& workspaceID_3, const std::string& searchID_4,
    attrib__getPathToAttributeResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_attrib__getPathToAttribute(soap, endpoint, nullptr, userDetail_1, contextID_2,
        workspaceID_3, searchID_4, response);
}

int AttributeGroupWSSoapBinding::attrib__getPathToAttributeGroup(attrib__UserDetail* userDetail_1,
    const std::string& contextID_2, const std::string& workspaceID_3, const std::string& searchID_4,
    attrib__getPathToAttributeGroupResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_attrib__getPathToAttributeGroup(soap, endpoint, nullptr, userDetail_1,
        contextID_2, workspaceID_3, searchID_4, response);
}
