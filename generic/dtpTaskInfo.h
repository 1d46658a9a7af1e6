#pragma once

// One workflow task of the server: what it is about, who started and holds it, its dates,
// priority and flags, the object it concerns and the variables the user fills in when the
// task is completed. The status is "OK" for every task of a task list and the server's own
// status text for the answer to a lock or release; a new task has an empty status, so it
// never counts as "OK".

#include "generic/dtpDB_ID.h"
#include "generic/dtpServiceResult.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class dtpTaskInfo : public dtpServiceResult {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
    };

    // One value of the task. marking is a character code: the user interface hides variables
    // marked 'H' and sends back those marked 'O' or 'R'; the server's -1 arrives as 'D'.
    class Variable {
    public:
        Variable() = default;
        Variable(const std::wstring& variableName, std::int32_t variableType, const std::wstring& variableValue,
                 const std::wstring& variableDescription, std::int32_t variableMarking)
            : name(variableName), type(variableType), value(variableValue), description(variableDescription),
              marking(variableMarking) {}

        std::wstring name;
        std::int32_t type = 0;
        std::wstring value;
        std::wstring description;
        std::int32_t marking = 0;
    };

    // The given status, empty texts, all-zero dates, no variables, false flags, numbers 0.
    explicit dtpTaskInfo(const std::wstring& statusText = std::wstring()) : dtpServiceResult(statusText) {}

    // Replaces the value of the variable at that index; an index past the list changes nothing.
    void setNthVariableValue(std::size_t index, const std::wstring& newValue);

    ID id;
    std::wstring procDescription;
    std::wstring description;
    // The description of the task's stage: the text the task list shows.
    std::wstring karnDescription;
    std::wstring startedBy;
    // Empty while the task is free.
    std::wstring lockedBy;
    // Broken-down times: month 0 to 11, years since 1900; all zero when the server sent none.
    std::tm startDate{};
    std::tm deadline{};
    std::int32_t priority = 0;
    std::vector<Variable> variables;
    // Set only in the answer to a lock that reached the server, whatever its status.
    bool lockAnswered = false;
    bool karnFlowSpecifics = false;
    bool canRelease = false;
    std::wstring nodeURL;
    std::wstring nodeName;
    // The user type of the task's object; the task list shows its icon.
    std::wstring nodeUserObjectType;
    std::wstring publicationName;
    std::int32_t plannedPageNumber = 0;
};
