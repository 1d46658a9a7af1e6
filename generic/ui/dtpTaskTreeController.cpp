#include "generic/ui/dtpTaskTreeController.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpTaskFilterModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <map>
#include <optional>

namespace {
// Plan tasks name their publication inside the description: "... in 'Publication'".
void splitPlanDescription(std::wstring& description, std::wstring& publication) {
    const std::wstring marker = L" in '";
    const std::size_t start = description.find(marker);
    if (start == std::wstring::npos) return;
    const std::size_t close = description.find(L'\'', start + marker.size());
    if (close == std::wstring::npos) return;
    publication = description.substr(start + marker.size(), close - start - marker.size());
    description.erase(start);
}
}  // namespace

dtpTaskTreeController& dtpTaskTreeController::it() { return dtpProcessSingleton<dtpTaskTreeController>::get(); }

dtpTaskTreeController::dtpTaskTreeController() {
    // Made before the controller, so that a process reset destroys the controller first.
    dtpTaskTreeModel::it();
    dtpTaskFilterModel::it();
    addSubject(&DbConnectionChange::it);
}

dtpTaskTreeModel& dtpTaskTreeController::getTaskTreeModel() {
    if (fNeedsUpdate && dtpUIDBInterface::isConnected()) updateTasks();
    return dtpTaskTreeModel::it();
}

const dtpIntPath& dtpTaskTreeController::getRoot() {
    dtpTaskTreeModel& model = dtpTaskTreeModel::it();
    if (!model.contains(model.getRootPath()) && dtpUIDBInterface::isConnected()) model.setRootNode();
    return model.getRootPath();
}

void dtpTaskTreeController::updateTasks() { fetchTasks(false); }

bool dtpTaskTreeController::fetchTasks(bool keepOnFailure) {
    const dtpUIDBInterface::FailureMark mark;
    std::vector<dtpTaskInfo> tasks;
    const bool connected = dtpUIDBInterface::isConnected();
    if (connected) {
        const bool currentVersionOnly = dtpKARNUtils::getKARNAppDataHolder(false).showTasksForCurrentPub;
        const std::wstring version =
            currentVersionOnly ? dtpUIDBFacade::it()->getCurrentVersion().versionID : std::wstring();
        // A list refused once is asked again, and told (once) only when the second ask is refused
        // too. The panel reads its list while its rows are drawn, outside any action, so the read
        // collects its own failures; inside an action, the action's scope has them, and the
        // read answered takes back only its own.
        dtpUIDBInterface::FailureScope failures(nullptr);
        dtpUIDBInterface::readAskingAgainOnce([&] { tasks = dtpUIDBInterface::getTaskList(version); });
        if (!failures.failedSoFar()) failures.completed();
    }
    if (mark.failedSince()) {
        if (keepOnFailure) return false;
        // Nothing the user had is dropped for a list that never came; Refresh asks again, and
        // until then no drawing of the panel does.
        fListNotRead = true;
        fNeedsUpdate = false;
        updateModel();
        return false;
    }
    fListNotRead = false;
    fNodes.clear();
    fNeedsUpdate = !connected;
    fNodes.reserve(tasks.size());
    for (const dtpTaskInfo& task : tasks) {
        std::wstring description = task.description;
        std::wstring publication = task.publicationName;
        if (!task.karnFlowSpecifics && (task.procDescription == L"Mount plan" || task.procDescription == L"Flat Planning"))
            splitPlanDescription(description, publication);
        fNodes.emplace_back(task, task.karnDescription, description, publication);
    }
    updateModel();
    return true;
}

void dtpTaskTreeController::refreshAfterChange(const dtpTaskInfo& changed, bool gone, bool took) {
    dtpUIDBInterface::Recoverable refresh;
    if (fetchTasks(true)) return;
    // The server took the change, but its list could not be read: the panel keeps its tasks,
    // the changed one as the server now holds it (a completed one no longer the user's), and
    // says that the list is not fresh. The action went through: the failed read stays in the
    // log, and what the panel could not do is a warning.
    if (took) refresh.recovered();
    for (auto node = fNodes.begin(); node != fNodes.end(); ++node)
        if (node->task.id.compare(changed.id) == 0) {
            if (gone)
                fNodes.erase(node);
            else
                node->task = changed;
            break;
        }
    updateModel();
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUITaskListNotRefreshedKey",
                         took ? dtpLog::Warning : dtpLog::Error);
}

void dtpTaskTreeController::updateModel() {
    dtpTaskTreeModel& model = dtpTaskTreeModel::it();
    model.clear();
    const dtpIntPath root = getRoot();
    model[root] = dtpTaskTreeNodeValue();
    dtpTaskFilterModel& filter = dtpTaskFilterModel::it();
    std::map<std::wstring, dtpIntPath> groups;
    std::vector<const dtpTaskTreeNodeValue*> withoutPublication;
    for (const dtpTaskTreeNodeValue& value : fNodes) {
        if (!filter.isEnabled(value.taskName)) continue;
        if (value.name.empty()) {
            withoutPublication.push_back(&value);
            continue;
        }
        auto group = groups.find(value.name);
        if (group == groups.end())
            group = groups.emplace(value.name, model.addChild(root, dtpTaskTreeNodeValue::group(value.name))).first;
        model.addChild(group->second, value);
    }
    if (!withoutPublication.empty()) {
        const dtpIntPath group = model.addChild(root, dtpTaskTreeNodeValue::group(std::wstring()));
        for (const dtpTaskTreeNodeValue* value : withoutPublication) model.addChild(group, *value);
    }
    dtpKARNTaskPanelUtils::updateTreeView();
}

bool dtpTaskTreeController::isExpandable(const dtpIntPath& path) {
    return dtpTaskTreeModel::it().getNodeData(path).childCount > 0;
}

std::wstring dtpTaskTreeController::getSummaryText(const dtpIntPath& path) {
    if (fNeedsUpdate && dtpUIDBInterface::isConnected()) updateTasks();
    dtpTaskTreeModel& model = dtpTaskTreeModel::it();
    const auto node = model.find(path);
    if (node == model.end()) return std::wstring();
    if (node->second.summary.empty()) {
        int all = 0, free = 0;
        // Tasks directly below, or for the root the tasks of its groups.
        const auto countTasksBelow = [&](const dtpIntPath& parent) {
            const std::int32_t children = model.getNodeData(parent).childCount;
            for (std::int32_t index = 0; index < children; ++index) {
                const auto child = model.find(parent.getChild(index));
                if (child == model.end() || child->second.type != dtpTaskTreeNodeValue::Task) continue;
                ++all;
                if (dtpKARNTaskPanelUtils::getTaskLockState(child->second.task) == dtpKARNTaskPanelUtils::Free) ++free;
            }
        };
        if (model.isRoot(path)) {
            for (std::int32_t index = 0; index < node->second.childCount; ++index) countTasksBelow(path.getChild(index));
        } else {
            countTasksBelow(path);
        }
        node->second.summary = std::to_wstring(free) + L"/" + std::to_wstring(all);
    }
    return node->second.summary;
}

std::optional<dtpTaskInfo> dtpTaskTreeController::taskOnServer(const dtpTaskInfo::ID& id, bool& read) {
    read = fetchTasks(true);
    if (!read) return std::nullopt;
    for (const dtpTaskTreeNodeValue& node : fNodes)
        if (node.task.id.compare(id) == 0) {
            dtpTaskInfo task = node.task;
            task.status = L"OK";
            return task;
        }
    return std::nullopt;
}

void dtpTaskTreeController::tellUnconfirmed(const dtpTaskInfo& task) {
    fUnconfirmed.insert(task.id.id);
    const std::wstring item = task.karnDescription.empty() ? task.id.id : task.karnDescription + L" (" + task.id.id + L")";
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUITaskUnconfirmedKey", item, dtpLog::Error);
}

std::optional<dtpTaskInfo> dtpTaskTreeController::lockForUser(const dtpTaskInfo& before) {
    // A lock or release sent before without an answer: the server says first what it holds,
    // so that nothing it already did is sent a second time.
    if (fUnconfirmed.erase(before.id.id) > 0) {
        bool read = false;
        const std::optional<dtpTaskInfo> now = taskOnServer(before.id, read);
        if (read && (!now || dtpKARNTaskPanelUtils::getTaskLockState(*now) == dtpKARNTaskPanelUtils::LockedByOther)) {
            // No longer the user's to change: the panel shows it as the server holds it.
            return std::nullopt;
        }
        if (now && dtpKARNTaskPanelUtils::getTaskLockState(*now) == dtpKARNTaskPanelUtils::LockedByUser) return now;
    }
    dtpUIDBInterface::Recoverable recoverable;
    const dtpUIDBInterface::LostAnswerMark lost;
    const dtpTaskInfo reply = dtpUIDBInterface::lockTask(before.id);
    if (reply.status == L"OK") return reply;
    if (lost.lostSince()) {
        // The server may have locked it: its list tells, and the panel shows what it holds.
        // Found locked, the lock was taken: only the log keeps the lost answer.
        bool read = false;
        const std::optional<dtpTaskInfo> now = taskOnServer(before.id, read);
        if (now && dtpKARNTaskPanelUtils::getTaskLockState(*now) == dtpKARNTaskPanelUtils::LockedByUser) {
            recoverable.recovered();
            return now;
        }
        tellUnconfirmed(before);
        return std::nullopt;
    }
    if (!dtpUIDBInterface::isAnsweredOK(reply)) fetchTasks(false);
    return std::nullopt;
}

void dtpTaskTreeController::acceptTask(const dtpIntPath& path) {
    if (path.empty()) return;
    const dtpTaskInfo before = dtpTaskTreeModel::it()[path].task;
    const std::optional<dtpTaskInfo> locked = lockForUser(before);
    if (!locked) return;
    const dtpTaskInfo reply = *locked;
    if (dtpKARNTaskPanelUtils::showDetailsDialog(dtpKARNTaskPanelUtils::AcceptTask, reply)) {
        refreshAfterChange(reply, false, true);
        return;
    }
    releaseBack(reply);
    refreshAfterChange(before, false, false);
}

void dtpTaskTreeController::releaseBack(const dtpTaskInfo& locked) {
    dtpUIDBInterface::Recoverable recoverable;
    const dtpUIDBInterface::LostAnswerMark lost;
    const dtpTaskInfo released = dtpUIDBInterface::releaseTask(locked.id, true, {}, std::wstring());
    if (released.status == L"OK" || !lost.lostSince()) return;
    // The server may have let the lock go: its list tells.
    bool read = false;
    const std::optional<dtpTaskInfo> now = taskOnServer(locked.id, read);
    if (now && dtpKARNTaskPanelUtils::getTaskLockState(*now) == dtpKARNTaskPanelUtils::Free)
        recoverable.recovered();
    else
        tellUnconfirmed(locked);
}

void dtpTaskTreeController::releaseTask(const dtpIntPath& path, bool isReturn) {
    if (path.empty()) return;
    dtpTaskTreeModel& model = dtpTaskTreeModel::it();
    const std::vector<dtpTaskInfo::Variable> kept = model[path].task.variables;
    const dtpTaskInfo before = model[path].task;
    const std::optional<dtpTaskInfo> lockedNow = lockForUser(before);
    if (!lockedNow) return;
    dtpTaskTreeModel& current = dtpTaskTreeModel::it();
    if (current.contains(path) && current[path].task.id.compare(before.id) == 0) current[path].task = *lockedNow;
    const dtpTaskInfo locked = *lockedNow;
    if (dtpKARNTaskPanelUtils::showDetailsDialog(
            isReturn ? dtpKARNTaskPanelUtils::ReturnTask : dtpKARNTaskPanelUtils::CompleteTask, locked)) {
        std::vector<dtpTaskInfo::Variable> sent;
        for (const dtpTaskInfo::Variable& variable : dtpKARNTaskPanelUtils::getDetailsDialogTask().variables)
            if (!variable.value.empty() && (variable.marking == 'O' || variable.marking == 'R')) sent.push_back(variable);
        dtpUIDBInterface::Recoverable recoverable;
        const dtpUIDBInterface::LostAnswerMark lost;
        const dtpTaskInfo released =
            dtpUIDBInterface::releaseTask(locked.id, isReturn, sent, dtpKARNTaskPanelUtils::getNote());
        const bool answered = released.status == L"OK";
        if (!answered && lost.lostSince()) {
            // The server may have released it: its list tells (a completed task is no longer
            // listed, a returned one is free again), and the panel shows what it holds.
            bool read = false;
            const std::optional<dtpTaskInfo> now = taskOnServer(locked.id, read);
            const bool done = read && (isReturn ? now && dtpKARNTaskPanelUtils::getTaskLockState(*now) ==
                                                             dtpKARNTaskPanelUtils::Free
                                                : !now);
            if (done)
                recoverable.recovered();
            else
                tellUnconfirmed(locked);
            return;
        }
        refreshAfterChange(answered ? released : locked, answered && !isReturn, answered);
        return;
    }
    // The dialog may have edited the values: the node gets back what it had.
    if (!current.contains(path)) return;
    dtpTaskInfo& task = current[path].task;
    if (!kept.empty() && task.variables.size() == kept.size())
        for (std::size_t index = 0; index < kept.size(); ++index) task.setNthVariableValue(index, kept[index].value);
}

void dtpTaskTreeController::taskDetails(const dtpIntPath& path) {
    if (path.empty()) return;
    dtpTaskTreeModel& model = dtpTaskTreeModel::it();
    const dtpTaskInfo before = model[path].task;
    const bool held = dtpKARNTaskPanelUtils::getTaskLockState(before) == dtpKARNTaskPanelUtils::LockedByUser;
    const std::optional<dtpTaskInfo> lockedNow = lockForUser(before);
    if (!lockedNow) return;
    const dtpTaskInfo locked = *lockedNow;
    if (model.contains(path) && model[path].task.id.compare(before.id) == 0) model[path].task = locked;
    dtpKARNTaskPanelUtils::showDetailsDialog(dtpKARNTaskPanelUtils::ShowDetails, locked);
    if (held) return;
    // The lock was taken only to read the task: a task the user did not hold is free again
    // for everybody once the details close.
    releaseBack(locked);
    dtpTaskTreeModel& after = dtpTaskTreeModel::it();
    if (after.contains(path) && after.getNodeData(path).task.id.compare(before.id) == 0 &&
        fUnconfirmed.count(before.id.id) == 0)
        after[path].task = before;
}

void dtpTaskTreeController::update(Subject* subject) {
    if (subject == &DbConnectionChange::it) updateTasks();
}
