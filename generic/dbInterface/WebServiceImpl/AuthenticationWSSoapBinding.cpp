/*
 * Sends the login and configuration requests through a SOAP context owned by the binding, checking
 * that context before each client call.
 */
#include "generic/dbInterface/WebServiceImpl/AuthenticationWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

AuthenticationWSSoapBinding::AuthenticationWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::authenticationWS)
{
}

AuthenticationWSSoapBinding::~AuthenticationWSSoapBinding()
{
    karnWSContext::release(soap);
}

int AuthenticationWSSoapBinding::auth__authenticate(auth__UserDetail* in0,
    auth__authenticateResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // The result tells how the SOAP call went; what the server answered is in the response.
    return soap_call_auth__authenticate(soap, endpoint, nullptr, in0, response);
}

int AuthenticationWSSoapBinding::auth__getConfigSetting(auth__UserDetail* userDetail,
    const std::string& configName, auth__getConfigSettingResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // configName is passed on unchecked, so an empty name is sent as well.
    return soap_call_auth__getConfigSetting(soap, endpoint, nullptr, userDetail, configName,
        response);
}
