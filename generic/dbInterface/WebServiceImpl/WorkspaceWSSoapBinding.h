#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of WorkspaceWS: the server's workspaces. It owns one SOAP context for one call:
// make it, let the call set-up point `endpoint` at the server and configure `soap`, call one
// operation, copy the reply out and let the binding go, which frees the context with every reply
// record in it.
class WorkspaceWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::workspaceWS; must outlive the call

    WorkspaceWSSoapBinding();
    WorkspaceWSSoapBinding(const WorkspaceWSSoapBinding&) = delete;
    WorkspaceWSSoapBinding& operator=(const WorkspaceWSSoapBinding&) = delete;
    virtual ~WorkspaceWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int workspace__getWorkspaceList(workspace__UserDetail* in0,
        workspace__getWorkspaceListResponse& response);
};
