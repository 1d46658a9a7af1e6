#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of AuthenticationWS: the login and the server's configuration values. It owns one
// SOAP context for one call: make it, let the call set-up point `endpoint` at the server and
// configure `soap`, call one operation, copy the reply out and let the binding go, which frees the
// context with every reply record in it.
class AuthenticationWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::authenticationWS; must outlive the call

    AuthenticationWSSoapBinding();
    AuthenticationWSSoapBinding(const AuthenticationWSSoapBinding&) = delete;
    AuthenticationWSSoapBinding& operator=(const AuthenticationWSSoapBinding&) = delete;
    virtual ~AuthenticationWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int auth__authenticate(auth__UserDetail* in0, auth__authenticateResponse& response);
    virtual int auth__getConfigSetting(auth__UserDetail* userDetail, const std::string& configName,
        auth__getConfigSettingResponse& response);
};
