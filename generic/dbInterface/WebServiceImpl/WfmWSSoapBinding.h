#pragma once

#include "karnWSH.h"

#include "generic/dbInterface/WebServiceImpl/karnWSEndpoints.h"

// Client binding of WfmWS: workflow tasks. It owns one SOAP context for one call: make it, let the
// call set-up point `endpoint` at the server and configure `soap`, call one operation, copy the
// reply out and let the binding go, which frees the context with every reply record in it.
class WfmWSSoapBinding {
public:
    struct soap* soap;     // owned; null when the runtime could not make a context
    const char* endpoint;  // at first karnWSEndpoints::wfmWS; must outlive the call

    WfmWSSoapBinding();
    WfmWSSoapBinding(const WfmWSSoapBinding&) = delete;
    WfmWSSoapBinding& operator=(const WfmWSSoapBinding&) = delete;
    virtual ~WfmWSSoapBinding();

    // One method per operation, in the service's order. Each calls the operation's client call
    // with this context, this endpoint and the empty SOAPAction and returns its result: 0 on
    // success, else the runtime's code; 20 without a context, and then nothing is sent.
    virtual int wfm__getTaskList(wfm__UserDetail* userDetail, const std::string& versionID,
        wfm__getTaskListResponse& response);
    virtual int wfm__lockTask(wfm__UserDetail* userDetail, const std::string& taskID,
        wfm__lockTaskResponse& response);
    virtual int wfm__releaseTask(wfm__UserDetail* userDetail, const std::string& taskID,
        bool isCancel, wfm__VariableArray* variables, wfm__releaseTaskResponse& response);
};
