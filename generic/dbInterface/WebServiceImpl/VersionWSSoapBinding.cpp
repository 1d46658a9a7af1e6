/*
 * Sends the version mapping request over the binding's own context; without a context, or on a
 * refusal, it returns an error code before the client call.
 */
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

VersionWSSoapBinding::VersionWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::versionWS)
{
}

VersionWSSoapBinding::~VersionWSSoapBinding()
{
    karnWSContext::release(soap);
}

int VersionWSSoapBinding::version__getMapping(version__UserDetail* userDetail,
    version__VersionObjectArray* versionObjectArray, version__getMappingResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // versionObjectArray is handed on unchecked, even when null.
    return soap_call_version__getMapping(soap, endpoint, nullptr, userDetail, versionObjectArray,
        response);
}
