#pragma once

template <class T>
class dtpProcessSingleton;

// The client of the server's WfmWS service: the workflow tasks of the current user, locking
// one (to accept it or decide on it) and releasing it (returning or completing it) with the
// values of its variables and a note. Keeps nothing. The server's status texts are handed on
// in the results; callers test them with dtpDBInterface::isOK.

#include "generic/dtpTaskInfo.h"

#include <string>
#include <vector>

class dtpTaskInterface {
public:
    static dtpTaskInterface* it();

    dtpTaskInterface(const dtpTaskInterface&) = delete;
    dtpTaskInterface& operator=(const dtpTaskInterface&) = delete;

    // The tasks of the version (an empty id: those without a version) in the server's order,
    // each with the status "OK". Empty without a complete login or when the call failed.
    std::vector<dtpTaskInfo> getTaskList(const std::wstring& versionID);

    // The task as the server answered the lock, with the server's status and lockAnswered set.
    // Without a complete login, or when the call failed, a task with an empty status.
    dtpTaskInfo lockTask(const dtpTaskInfo::ID& taskID);

    // cancel returns the task to the open ones, otherwise it is completed with the variables'
    // values. The note is always sent, also when empty. The task as the server answered, with
    // its status; a task with an empty status without a complete login or when the call failed.
    dtpTaskInfo releaseTask(const dtpTaskInfo::ID& taskID, bool cancel, const std::vector<dtpTaskInfo::Variable>& variables,
                            const std::wstring& note);

private:
    friend class dtpProcessSingleton<dtpTaskInterface>;
    dtpTaskInterface() = default;
};
