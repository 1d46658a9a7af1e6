/*
 * Runs the three workflow task calls: listing the tasks, locking one and releasing one. Each
 * follows the same path: check the login, configure a binding local to the call, convert the
 * arguments to UTF-8, send, then let dtpTaskInterfaceAdaptor turn the reply into dtpTaskInfo
 * values. Failures go through reportFault, which also tells dtpDBInterface, so the facade learns
 * of them although the caller gets just an empty list or an unfilled task. No state is kept here
 * between calls.
 */
#include "generic/dbInterface/dtpTaskInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpTaskInterfaceAdaptor.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/WfmWSSoapBinding.h"
#include "generic/dtpProcessSingleton.h"

namespace {

// Each call fetches this once and uses the same reference for the completeness check, the binding
// setup and the user record.
const dtpUserDetail& currentCredentials() {
    return dtpDBInterface::it()->getUserDetail();
}

// The server's text is printed as it is, "%" included.
// A writing call whose outcome is unknown is noted as such as well: its caller looks at the
// server before it tells the user.
void reportFault(WfmWSSoapBinding& binding, const char* operation, bool writing = false) {
    dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operation, binding.soap);
    dtpDBInterface::it()->noteFailedCall();
    // Locking and releasing pass writing as true, because the server may have carried them out
    // although no answer arrived. Listing leaves it false, so a lost answer there counts as a
    // failed call and nothing more.
    if (writing && dtpInterfaceUtils::outcomeUnknown(binding.soap)) dtpDBInterface::it()->noteLostAnswer();
}

}  // namespace

dtpTaskInterface* dtpTaskInterface::it() {
    return &dtpProcessSingleton<dtpTaskInterface>::get();
}

std::vector<dtpTaskInfo> dtpTaskInterface::getTaskList(const std::wstring& versionID) {
    std::vector<dtpTaskInfo> tasks;
    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return tasks;

    WfmWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getTaskList", std::wstring());
    SoapUserDetail<wfm__UserDetail> user(credentials);
    const std::string version = dtpKARNStringUtils::toUTF8(versionID);
    wfm__getTaskListResponse response;
    if (binding.wfm__getTaskList(&user.record, version, response) != SOAP_OK) {
        reportFault(binding, "getTaskList");
        return tasks;
    }
    // The list's own status is not looked at: every listed task counts as "OK".
    if (response._result == nullptr) return tasks;
    tasks.reserve(response._result->values.size());
    dtpTraceFlow::method(__FILE__, __LINE__, "getTaskList", "TASK", "getTaskList");
    for (const wfm__TaskInfo* record : response._result->values) {
        if (record == nullptr) continue;
        // The null status makes convert fill in the OK string; a pointer to an empty text would
        // leave the status empty instead.
        tasks.push_back(dtpTaskInterfaceAdaptor::convert(record, nullptr));
        // The task's text is passed as an argument, not as the format, so a "%" in a description
        // is printed and not interpreted.
        dtpTraceFlow::method(__FILE__, __LINE__, "getTaskList", "TASK", "%ls", tasks.back().toString().c_str());
    }
    return tasks;
}

dtpTaskInfo dtpTaskInterface::lockTask(const dtpTaskInfo::ID& taskID) {
    dtpTaskInfo task;
    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return task;

    WfmWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "lockTask", std::wstring());
    SoapUserDetail<wfm__UserDetail> user(credentials);
    const std::string id = dtpKARNStringUtils::toUTF8(taskID.id);
    wfm__lockTaskResponse response;
    if (binding.wfm__lockTask(&user.record, id, response) != SOAP_OK) {
        reportFault(binding, "lockTask", true);
        return task;
    }
    // Nothing is reported here, since the call itself succeeded; the task goes back as it was
    // created, without the answered mark.
    if (response._result == nullptr) return task;
    // The assignment replaces the whole task, so lockAnswered has to be set after it; set earlier,
    // it would be overwritten.
    task = dtpTaskInterfaceAdaptor::convert(response._result->taskInfo, &response._result->status);
    // A refusal is an answer too: the caller tells it by the status.
    task.lockAnswered = true;
    return task;
}

dtpTaskInfo dtpTaskInterface::releaseTask(const dtpTaskInfo::ID& taskID, bool cancel,
                                          const std::vector<dtpTaskInfo::Variable>& variables,
                                          const std::wstring& note) {
    dtpTaskInfo task;
    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return task;

    WfmWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "releaseTask", std::wstring());
    SoapUserDetail<wfm__UserDetail> user(credentials);
    const std::string id = dtpKARNStringUtils::toUTF8(taskID.id);
    // The request is filled from this holder and from noteText below, so both are locals that last
    // until the call has returned.
    VariableSoapArrayHolder records(variables);
    std::string noteText = dtpKARNStringUtils::toUTF8(note);
    wfm__VariableArray request;
    request.note = &noteText;
    request.array = records.getVector();
    wfm__releaseTaskResponse response;
    // The variables and the note go out whether cancel is true or false; the flag alone tells the
    // server which kind of release is meant.
    if (binding.wfm__releaseTask(&user.record, id, cancel, &request, response) != SOAP_OK) {
        reportFault(binding, "releaseTask", true);
        return task;
    }
    if (response._result == nullptr) return task;
    // Unlike lockTask, this sets no answered mark, so the status is what tells the caller how the
    // release went.
    return dtpTaskInterfaceAdaptor::convert(response._result->taskInfo, &response._result->status);
}
