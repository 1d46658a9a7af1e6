/*
 * Asks the server for its context list through a SOAP context that lives as long as the binding.
 */
#include "generic/dbInterface/WebServiceImpl/ContextWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ContextWSSoapBinding::ContextWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::contextWS)
{
}

ContextWSSoapBinding::~ContextWSSoapBinding()
{
    karnWSContext::release(soap);
}

int ContextWSSoapBinding::context__getContextList(context__UserDetail* in0,
    context__getContextListResponse& response)
{
    // Without a context there is no soap->error to read, hence the fixed code.
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_context__getContextList(soap, endpoint, nullptr, in0, response);
}
