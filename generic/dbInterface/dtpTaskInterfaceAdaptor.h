#pragma once

// WfmWS records and the program's tasks: replies into dtpTaskInfo and its variables, and the
// variables a release sends back into request records.

#include "generic/dbInterface/SoapDataAdaptor.h"
#include "generic/dtpTaskInfo.h"

#include "karnWSStub.h"

#include <memory>
#include <string>
#include <vector>

class dtpTaskInterfaceAdaptor {
public:
    dtpTaskInterfaceAdaptor() = delete;

    // The status is the given text (an empty one stays empty), or "OK" without one. Without a
    // record, a task with that status and nothing else. Dates: month counted from 0, years since
    // 1900 and never below 0; an absent date is all zero. Absent variables are skipped.
    static dtpTaskInfo convert(const wfm__TaskInfo* record, const std::string* status);
    // A negative marking arrives as 'D' (68). A null record gives the empty variable.
    static dtpTaskInfo::Variable convert(const wfm__Variable* record);
    // In record order, absent entries skipped.
    static std::vector<dtpTaskInfo::Variable> vectorConvert(const std::vector<wfm__Variable*>& records);
};

// One variable sent back with a release: name, type and value only; the description goes out
// empty and the marking 0, whatever the variable holds.
class VariableSoapDataAdaptor : public SoapDataAdaptor<dtpTaskInfo::Variable, wfm__Variable> {
public:
    explicit VariableSoapDataAdaptor(const dtpTaskInfo::Variable& variable) : SoapDataAdaptor(variable) {}
    ~VariableSoapDataAdaptor() override;

protected:
    std::unique_ptr<wfm__Variable> buildData() override;
};

// The records of a list of variables, in list order.
class VariableSoapArrayHolder : public SoapPointerArrayHolder<dtpTaskInfo::Variable, wfm__Variable> {
public:
    // Refers to the variables, which must outlive the holder unchanged.
    explicit VariableSoapArrayHolder(const std::vector<dtpTaskInfo::Variable>& variables);
    ~VariableSoapArrayHolder() override = default;
};
