/*
 * Forwards three workflow task operations to their gSOAP client calls through one owned context,
 * each behind the same two tests. No task state is kept here: a lock is not remembered, so the
 * caller must hold on to taskID for the later release.
 */
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

WfmWSSoapBinding::WfmWSSoapBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::wfmWS)
{
}

WfmWSSoapBinding::~WfmWSSoapBinding()
{
    karnWSContext::release(soap);
}

int WfmWSSoapBinding::wfm__getTaskList(wfm__UserDetail* userDetail, const std::string& versionID,
    wfm__getTaskListResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    return soap_call_wfm__getTaskList(soap, endpoint, nullptr, userDetail, versionID, response);
}

int WfmWSSoapBinding::wfm__lockTask(wfm__UserDetail* userDetail, const std::string& taskID,
    wfm__lockTaskResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // endpoint is read at this moment, so a change made after construction still counts.
    return soap_call_wfm__lockTask(soap, endpoint, nullptr, userDetail, taskID, response);
}

int WfmWSSoapBinding::wfm__releaseTask(wfm__UserDetail* userDetail, const std::string& taskID,
    bool isCancel, wfm__VariableArray* variables, wfm__releaseTaskResponse& response)
{
    if (!soap)
        return SOAP_EOM;
    if (karnWSContext::refusesRequest(soap))
        return soap->error;
    // isCancel and variables are passed on together; a cancel does not drop the variables here.
    return soap_call_wfm__releaseTask(soap, endpoint, nullptr, userDetail, taskID, isCancel,
        variables, response);
}
