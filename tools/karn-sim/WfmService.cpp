// WfmWS: the user's workflow tasks, locking a task and releasing it (completed or returned).

#include "tools/karn-sim/CatalogueWrites.h"
#include "tools/karn-sim/GeneratedService.h"
#include "tools/karn-sim/SoapRecords.h"
#include "tools/karn-sim/SoapServices.h"

#include "karnsrvWfmWSService.h"

namespace karnsim {

namespace {

using namespace karnsrv;

// Serves the task list from one catalogue read. The two writes, lockTask and releaseTask, share
// one path: the change runs inside catalogue.modify, taskAsKept looks the task up again if the
// change could not be saved, and statusRecord turns the outcome into the reply. Failures travel in
// the reply's status; the methods themselves return SOAP_OK.
class WfmService : public WfmWSService {
public:
    WfmService(struct soap* context, const SoapCall& call) : WfmWSService(context), fRequest(call) {}

    // The tasks of one version (those without a version for the empty id) that the user may
    // work on: open ones and those the user holds.
    int getTaskList(wfm__UserDetail*, const std::string& versionID, wfm__getTaskListResponse& response) override
    {
        response._result = soap_new_wfm__TaskInfoArray(soap);
        fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
            // The empty id is not looked up, because it stands for the tasks without a version. An
            // unknown id ends the read here, with the list still empty.
            if (!versionID.empty() && catalogue.findVersion(versionID) == nullptr) {
                response._result->status = "Unknown version " + versionID;
                return 0;
            }
            for (const Task& task : catalogue.tasks) {
                // A task without a version compares as the empty string: asked for "", it matches,
                // asked for "V1", it does not.
                if (task.versionID.value_or("") == versionID && taskListedFor(task, fRequest.userName)) {
                    response._result->values.push_back(taskRecord(task));
                }
            }
            response._result->status = "OK";
            return 0;
        });
        return SOAP_OK;
    }

    int lockTask(wfm__UserDetail*, const std::string& taskID, wfm__lockTaskResponse& response) override
    {
        // Filled in by the callback through its reference capture and read after modify has
        // returned.
        TaskOutcome outcome;
        std::string persistError;
        // The karnsim:: qualifier is needed: inside this class the plain name finds the member
        // function, which hides the catalogue function of the same name.
        fRequest.state.catalogue.modify(
            [&](Catalogue& catalogue) { outcome = karnsim::lockTask(catalogue, taskID, fRequest.userName); },
            &persistError);
        // The save error is used twice: taskAsKept needs it to decide which task to show,
        // statusRecord to form the status text.
        response._result = statusRecord(taskAsKept(outcome, taskID, persistError), persistError);
        return SOAP_OK;
    }

    int releaseTask(wfm__UserDetail*, const std::string& taskID, bool isCancel, wfm__VariableArray* variables,
                    wfm__releaseTaskResponse& response) override
    {
        // What the caller sent is copied into plain catalogue types before modify is entered.
        // Without a variable array, `sent` stays empty and `note` unset, and the release still
        // goes ahead.
        std::vector<TaskVariable> sent;
        std::optional<std::string> note;
        if (variables != nullptr) {
            for (const wfm__Variable* variable : variables->array) {
                // Null entries are skipped, so `sent` can be shorter than the array received.
                if (variable != nullptr) {
                    sent.push_back({variable->name, variable->type, variable->value, variable->description,
                                    variable->marking});
                }
            }
            // An absent note stays distinct from an empty one: the first leaves the optional
            // unset, the second sets it to an empty string.
            if (variables->note != nullptr) {
                note = *variables->note;
            }
        }
        TaskOutcome outcome;
        std::string persistError;
        fRequest.state.catalogue.modify(
            [&](Catalogue& catalogue) {
                outcome = karnsim::releaseTask(catalogue, taskID, fRequest.userName, isCancel, sent, note);
            },
            &persistError);
        response._result = statusRecord(taskAsKept(outcome, taskID, persistError), persistError);
        return SOAP_OK;
    }

private:
    // An unset date becomes a null pointer, so that the record does not show a date made of zeros.
    // In the reply type `m` is the month and `tm` the minute.
    wfm__Date* dateRecord(const std::optional<DateTime>& date)
    {
        if (!date) {
            return nullptr;
        }
        auto* record = soap_new_wfm__Date(soap);
        record->d = date->day;
        record->m = date->month;
        record->y = date->year;
        record->h = date->hour;
        record->tm = date->minute;
        record->s = date->second;
        return record;
    }

    // Used for the list and for the answers to lock and release, so a task looks the same in all
    // three. The record and its parts are allocated from the soap context, so they are not freed
    // here.
    wfm__TaskInfo* taskRecord(const Task& task)
    {
        auto* record = soap_new_wfm__TaskInfo(soap);
        record->priority = task.priority;
        record->karnFlowSpecifics = task.karnFlowSpecifics;
        record->canRelease = task.canRelease;
        record->nodeUserObjectType = newText(soap, task.nodeUserObjectType);
        record->plannedPageNumber = newInt(soap, task.plannedPageNumber);
        record->taskID = task.id;
        record->procDescription = task.procDescription;
        record->description = task.description;
        record->karnDescription = task.karnDescription;
        record->startedBy = task.startedBy;
        record->startDate = dateRecord(task.startDate);
        record->deadline = dateRecord(task.deadline);
        record->lockedBy = newText(soap, task.lockedBy);
        record->nodeURL = newText(soap, task.nodeURL);
        record->nodeName = newText(soap, task.nodeName);
        record->publicationName = newText(soap, task.publicationName);
        for (const TaskVariable& variable : task.variables) {
            auto* item = soap_new_wfm__Variable(soap);
            item->name = variable.name;
            item->type = variable.type;
            item->value = variable.value;
            item->description = variable.description;
            item->marking = variable.marking;
            record->variables.push_back(item);
        }
        return record;
    }

    // A change that was not kept was taken back: the answer shows the task as it is.
    TaskOutcome taskAsKept(TaskOutcome outcome, const std::string& taskID, const std::string& persistError)
    {
        // An empty error means the change was kept, and the outcome passes through as it came.
        // Otherwise just the task is replaced; the outcome's status is left for statusRecord to
        // combine with the error.
        if (!persistError.empty()) {
            outcome.task = fRequest.state.catalogue.read([&](const Catalogue& catalogue) {
                const Task* task = catalogue.findTask(taskID);
                // The task is copied while the read is still running, since the pointer leads into
                // the catalogue. If the id is not found, the outcome carries no task.
                return task != nullptr ? std::optional<Task>(*task) : std::nullopt;
            });
        }
        return outcome;
    }

    wfm__TaskInfoStatus* statusRecord(const TaskOutcome& outcome, const std::string& persistError)
    {
        auto* record = soap_new_wfm__TaskInfoStatus(soap);
        record->status = persistedStatus(outcome.status, persistError);
        // Without a task in the outcome, taskInfo stays unset and the status alone tells the
        // caller what happened.
        if (outcome.task) {
            record->taskInfo = taskRecord(*outcome.task);
        }
        return record;
    }

    ServiceRequest fRequest;
};

}  // namespace

SoapReply serveWfmService(const SoapCall& call) { return serveGenerated<WfmService>(call); }

}  // namespace karnsim
