#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of AttributeGroupWS: attribute groups, attribute details and transformations. It
// owns one SOAP context for one call: make it, let the call set-up point `endpoint` at the server
// and configure `soap`, call one operation, copy the reply out and let the binding go, which frees
// the context with every reply record in it.
class AttributeGroupWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::attributeGroupWS; must outlive the call

    AttributeGroupWSSoapBinding();
    AttributeGroupWSSoapBinding(const AttributeGroupWSSoapBinding&) = delete;
    AttributeGroupWSSoapBinding& operator=(const AttributeGroupWSSoapBinding&) = delete;
    virtual ~AttributeGroupWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int attrib__getAttributeGroup(attrib__UserDetail* userDetail_1,
        const std::string& groupID_2, const std::string& contextID_3,
        const std::string& workspaceID_4, bool recurse_5,
        attrib__getAttributeGroupResponse& response);
    virtual int attrib__getAttributeDetails(attrib__UserDetail* userDetail_1,
        const std::string& contextID_2, const std::string& workspaceID_3,
        attrib__StringArray* attribIDArray_4, attrib__getAttributeDetailsResponse& response);
    virtual int attrib__getTransformations(attrib__UserDetail* userDetail_1,
        const std::string& contextID_2, const std::string& workspaceID_3,
        const std::string& typeID_4, bool typeIsAttrib,
        attrib__getTransformationsResponse& response);
    virtual int attrib__getRefAttributes(attrib__UserDetail* userDetail_1,
        const std::string& contextID_2, const std::string& workspaceID_3,
        const std::string& refTypeID_4, attrib__getRefAttributesResponse& response);
    virtual int attrib__getAllTransformations(attrib__UserDetail* userDetail_1,
        const std::string& contextID_2, const std::string& workspaceID_3,
        attrib__getAllTransformationsResponse& response);
    virtual int attrib__getPathToAttribute(attrib__UserDetail* userDetail_1,
        const std::string& contextID_2, const std::string& workspaceID_3,
        const std::string& searchID_4, attrib__getPathToAttributeResponse& response);
    virtual int attrib__getPathToAttributeGroup(attrib__UserDetail* userDetail_1,
        const std::string& contextID_2, const std::string& workspaceID_3,
        const std::string& searchID_4, attrib__getPathToAttributeGroupResponse& response);
};
