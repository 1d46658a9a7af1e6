/*
 * Fetches the workspace list over a context that lives as long as the binding.
 */
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

WorkspaceWSSoapBinding::WorkspaceWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::workspaceWS)
{
}

WorkspaceWSSoapBinding::~WorkspaceWSSoapBinding()
{
    karnWSContext::release(soap);
}

int WorkspaceWSSoapBinding::workspace__getWorkspaceList(workspace__UserDetail* in0,
    workspace__getWorkspaceListResponse& response)
{
    // Without a context there is no soap->error to read, so the code returned is the constant
    // SOAP_EOM, 20.
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_workspace__getWorkspaceList(soap, endpoint, nullptr, in0, response);
}
