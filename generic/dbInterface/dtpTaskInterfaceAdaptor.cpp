/*
 * Translates between the SOAP records of the workflow service and the program's own task types.
 * Replies go through convert, which copies a task record field by field and hands its variables to
 * vectorConvert; requests go the other way, with VariableSoapArrayHolder making one adaptor per
 * variable and buildData producing the record to send. Null pointers in a reply are taken as
 * absent values and become empty texts, zero dates or skipped entries.
 */
#include "generic/dbInterface/dtpTaskInterfaceAdaptor.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNStringUtils.h"

#include "karnWSH.h"

namespace {

// 'D'
constexpr std::int32_t kUnmarked = 68;

// For the fields a record holds by pointer: an absent text and an empty one both come out empty.
std::wstring textOf(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

// Example: d 5, m 3, y 2024 gives tm_mday 5, tm_mon 2, tm_year 124. The weekday, day of the year
// and daylight saving fields stay 0.
std::tm timeOf(const wfm__Date* date) {
    std::tm time{};
    if (date == nullptr) return time;
    time.tm_mday = date->d;
    // A month of 0 stays 0 instead of becoming -1, so it reads the same as January.
    time.tm_mon = date->m > 0 ? date->m - 1 : date->m;
    time.tm_year = date->y - 1900 > 0 ? date->y - 1900 : 0;
    time.tm_hour = date->h;
    time.tm_min = date->tm;
    time.tm_sec = date->s;
    return time;
}

}  // namespace

dtpTaskInfo dtpTaskInterfaceAdaptor::convert(const wfm__TaskInfo* record, const std::string* status) {
    dtpTaskInfo task(status != nullptr ? dtpKARNStringUtils::fromUTF8(*status) : dtpDBInterface::getOKString());
    if (record == nullptr) return task;
    task.id = dtpTaskInfo::ID(dtpKARNStringUtils::fromUTF8(record->taskID));
    task.procDescription = dtpKARNStringUtils::fromUTF8(record->procDescription);
    task.description = dtpKARNStringUtils::fromUTF8(record->description);
    task.karnDescription = dtpKARNStringUtils::fromUTF8(record->karnDescription);
    task.startedBy = dtpKARNStringUtils::fromUTF8(record->startedBy);
    task.lockedBy = textOf(record->lockedBy);
    task.startDate = timeOf(record->startDate);
    task.deadline = timeOf(record->deadline);
    task.priority = record->priority;
    task.variables = vectorConvert(record->variables);
    task.karnFlowSpecifics = record->karnFlowSpecifics;
    task.canRelease = record->canRelease;
    task.nodeURL = textOf(record->nodeURL);
    task.nodeName = textOf(record->nodeName);
    task.nodeUserObjectType = textOf(record->nodeUserObjectType);
    task.publicationName = textOf(record->publicationName);
    // Without a number from the server the task keeps the value it was constructed with.
    if (record->plannedPageNumber != nullptr) task.plannedPageNumber = *record->plannedPageNumber;
    return task;
}

// A marking of -1 becomes 68, while 0 and above pass through unchanged.
dtpTaskInfo::Variable dtpTaskInterfaceAdaptor::convert(const wfm__Variable* record) {
    if (record == nullptr) return dtpTaskInfo::Variable();
    return dtpTaskInfo::Variable(dtpKARNStringUtils::fromUTF8(record->name), record->type,
                                 dtpKARNStringUtils::fromUTF8(record->value),
                                 dtpKARNStringUtils::fromUTF8(record->description),
                                 record->marking < 0 ? kUnmarked : record->marking);
}

std::vector<dtpTaskInfo::Variable> dtpTaskInterfaceAdaptor::vectorConvert(const std::vector<wfm__Variable*>& records) {
    std::vector<dtpTaskInfo::Variable> variables;
    variables.reserve(records.size());
    for (const wfm__Variable* record : records) {
        // Tested here because convert would turn a null record into an empty variable, which would
        // then stand in the list.
        if (record != nullptr) variables.push_back(convert(record));
    }
    return variables;
}

VariableSoapDataAdaptor::~VariableSoapDataAdaptor() = default;

// Description and marking are deliberately left as the new record has them.
std::unique_ptr<wfm__Variable> VariableSoapDataAdaptor::buildData() {
    auto record = std::make_unique<wfm__Variable>();
    record->name = dtpKARNStringUtils::toUTF8(fSource.name);
    record->type = fSource.type;
    record->value = dtpKARNStringUtils::toUTF8(fSource.value);
    return record;
}

VariableSoapArrayHolder::VariableSoapArrayHolder(const std::vector<dtpTaskInfo::Variable>& variables) {
    fAdaptors.reserve(variables.size());
    for (const dtpTaskInfo::Variable& variable : variables) {
        // Each adaptor refers to an element of the caller's vector, so resizing that vector while
        // the holder is in use would leave it dangling.
        fAdaptors.add(std::make_unique<VariableSoapDataAdaptor>(variable));
    }
}
