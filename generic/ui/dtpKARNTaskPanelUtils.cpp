/*
 * Turns a workflow task into what the user interface needs: display texts, a lock state, the
 * visible variables and the server object the task points at. That object is found through the
 * task's links, either the node link or the GOTOURL and PAGEURL variables, which the server
 * resolves into a path ending in the object. The jumps to the two views use the node link when
 * there is one and otherwise that path, while opening the document takes the actual page from the
 * path's last entry. The detail dialog's task, mode, note and answer are static members, so
 * callers share one set until reset() restores the defaults.
 */
#include "generic/ui/dtpKARNTaskPanelUtils.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNURL.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpTaskTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"

#include <ctime>
#include <cwctype>

dtpTaskInfo dtpKARNTaskPanelUtils::sTaskInfo;
dtpKARNTaskPanelUtils::DetailsDialogMode dtpKARNTaskPanelUtils::sDetailsDialogMode = ShowDetails;
bool dtpKARNTaskPanelUtils::sDialogResult = false;
std::wstring dtpKARNTaskPanelUtils::sNote;

namespace {

// Stands below the four static members on purpose: objects in one source file are constructed in
// order, so the members exist before their reset is registered.
const dtpProcessReset::Registration kResetDialogState([] { dtpKARNTaskPanelUtils::reset(); });

const char* const kUnableToShowObjectKey = "0xa7b00kUnableToShowObjectKey";

std::wstring formatDate(const std::tm& date) {
    // The format gives 14 characters, as in "03/05/24 14:30", and the terminating null makes 15. A
    // longer format needs a larger buffer, because strftime leaves no usable text when the result
    // does not fit.
    char text[15] = {};
    std::strftime(text, sizeof text, "%d/%m/%y %H:%M", &date);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

bool isLinkVariable(const dtpTaskInfo::Variable& variable) {
    return variable.name == L"GOTOURL" || variable.name == L"PAGEURL";
}

bool isVisible(const dtpTaskInfo::Variable& variable) {
    // Only GOTOURL is barred by name. A PAGEURL variable is also a link, yet it is listed when it
    // has a description and is not marked 'H'.
    return variable.marking != 'H' && !variable.description.empty() && variable.name != L"GOTOURL";
}

// The index in the full list of the n-th visible variable; -1 when there is none.
int visibleIndex(const dtpTaskInfo& task, int n) {
    if (n < 0) return -1;
    for (std::size_t index = 0; index < task.variables.size(); ++index) {
        // The countdown moves only on visible variables, because && skips n-- for hidden ones.
        // With visible variables at 0, 2 and 5 and n = 1, index 0 lowers n to 0 and index 2 is
        // returned.
        if (isVisible(task.variables[index]) && n-- == 0) return static_cast<int>(index);
    }
    return -1;
}

// The first path the server answers for the request; empty when none.
std::vector<dtpObjectDetail> firstPath(const dtpObjectDetailRequest& request) {
    std::vector<std::vector<dtpObjectDetail>> paths = dtpUIDBInterface::getPathsToObject(request);
    return paths.empty() ? std::vector<dtpObjectDetail>() : std::move(paths.front());
}

dtpObjectDetailRequest requestFor(const dtpKARNURL& link, const dtpKARNObjectRef& object) {
    return dtpObjectDetailRequest(link.getWorkspaceID(), link.getContextID(), object,
                                  dtpUIDBFacade::it()->getDisplayContextID(), std::wstring(), std::wstring());
}

// Only the object ID is taken from the link; the reference is built anew as a planned page, so the
// caller must have checked that the link's item is "PlannedPage".
std::vector<dtpObjectDetail> plannedPagePath(const dtpKARNURL& link) {
    return firstPath(requestFor(
        link, dtpKARNObjectRef::Factory::createPlannedPageObjectRef(link.getObjectRef().objectID)));
}

// A classification's path, ending in the document child named by the link's page when the
// classification has it.
std::vector<dtpObjectDetail> classificationPath(const dtpKARNURL& link, const std::wstring& page) {
    std::vector<dtpObjectDetail> path = firstPath(requestFor(link, link.getObjectRef()));
    // Without a page there is no document to look for, and without a path there is no last entry
    // to read, so this test must stay ahead of back().
    if (path.empty() || page.empty()) return path;
    const dtpObjectDetail& last = path.back();
    dtpObjectDetailRequest request(last.workspace, last.context, last.object, dtpUIDBFacade::it()->getDisplayContextID(),
                                   std::wstring(), std::wstring());
    // The children have to be requested explicitly, since the document is searched for among them.
    request.setGetChildren();
    const dtpObjectDetail detail = dtpUIDBFacade::it()->getObjectDetail(request);
    // When the classification's details cannot be had, its own path is still a usable target, as
    // it is when no child matches the page.
    if (!dtpUIDBInterface::isOK(detail)) return path;
    const dtpKARNObjectRef document =
        dtpKARNObjectRef::Factory::createAssetObjectRef(page, dtpKARNObjectRef::Factory::DTPDocument);
    for (const dtpObjectDetail& child : detail.getChildren()) {
        if (child.object == document) {
            path.push_back(child);
            break;
        }
    }
    return path;
}

bool hasNodeLink(const dtpTaskInfo& task) { return task.karnFlowSpecifics && !task.nodeURL.empty(); }

// Goes to the node link's object in the editor the link names, else in the given one.
void gotoNodeLink(const dtpTaskInfo& task, const std::wstring& editor) {
    const dtpKARNURL nodeLink(task.nodeURL);
    // The editor's present selection and version become the point of comparison. applyChanges does
    // nothing when the link names the same version and object, and uses the given editor when the
    // link names neither known editor.
    dtpKARNURL current(L"");
    current.setDTPUrl(editor);
    nodeLink.applyChanges(current, editor);
}

}  // namespace

void dtpKARNTaskPanelUtils::reset() {
    sTaskInfo = dtpTaskInfo();
    sDetailsDialogMode = ShowDetails;
    sDialogResult = false;
    sNote.clear();
}

// Tries the links in order of preference and returns the first path that is not empty. A node link
// counts here only if it names a planned page; if it names something else or finds nothing, the
// variables are tried in their stored order. A link that leads nowhere does not end the search, so
// a PAGEURL after a failed GOTOURL still gets its turn. Empty means that no link could be
// resolved.
std::vector<dtpObjectDetail> dtpKARNTaskPanelUtils::getObjectPathForTask(const dtpTaskInfo& task) {
    if (hasNodeLink(task)) {
        const dtpKARNURL link(task.nodeURL);
        if (link.getItem() == L"PlannedPage") {
            std::vector<dtpObjectDetail> path = plannedPagePath(link);
            if (!path.empty()) return path;
        }
    }
    for (const dtpTaskInfo::Variable& variable : task.variables) {
        if (!isLinkVariable(variable)) continue;
        const dtpKARNURL link(variable.value);
        const std::wstring page = link.getValue(L"page");
        std::vector<dtpObjectDetail> path;
        if (link.getItem() == L"PlannedPage") {
            path = plannedPagePath(link);
        } else if (link.getItem() == L"version") {
            // For a version link the target is the document named by the page parameter, not the
            // version itself.
            path = firstPath(
                requestFor(link, dtpKARNObjectRef::Factory::createAssetObjectRef(page, dtpKARNObjectRef::Factory::DTPDocument)));
        } else if (link.getItem() == L"classification") {
            path = classificationPath(link, page);
        }
        if (!path.empty()) return path;
    }
    return {};
}

void dtpKARNTaskPanelUtils::gotoInStructureView(const dtpTaskInfo& task) {
    // The node link is tested before the task ID, so a task with an empty ID can still be shown
    // through it. Once it is taken, the variables are not used as a second attempt.
    if (hasNodeLink(task)) {
        gotoNodeLink(task, dtpKARNURL::STRUCTURE_EDITOR);
        return;
    }
    if (task.id.id.empty()) return;
    const std::vector<dtpObjectDetail> path = getObjectPathForTask(task);
    if (path.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kUnableToShowObjectKey, dtpLog::Error);
        return;
    }
    dtpKARNTreeViewUtils::gotoObject(path);
}

void dtpKARNTaskPanelUtils::gotoInPublicationView(const dtpTaskInfo& task) {
    if (hasNodeLink(task)) {
        gotoNodeLink(task, dtpKARNURL::PUBLICATION_EDITOR);
        return;
    }
    if (task.id.id.empty()) return;
    const std::vector<dtpObjectDetail> path = getObjectPathForTask(task);
    // The first entry is dropped below, so a path of one entry would leave nothing to go to and is
    // reported like an empty one.
    if (path.size() < 2) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kUnableToShowObjectKey, dtpLog::Error);
        return;
    }
    // The publication view gets the path without its first entry: root, publication, page becomes
    // publication, page. The structure view is given the whole path.
    dtpKARNPublicationViewUtils::gotoObject(std::vector<dtpObjectDetail>(path.begin() + 1, path.end()));
}

// Looks only for the presence of a link and does not resolve it, which avoids a path request to
// the server. A jump may therefore still end in the alert although this returned true.
bool dtpKARNTaskPanelUtils::canGotoUrl(const dtpTaskInfo& task) {
    if (!dtpUIDBInterface::isConnected()) return false;
    if (hasNodeLink(task)) return true;
    for (const dtpTaskInfo::Variable& variable : task.variables)
        if (isLinkVariable(variable)) return true;
    return false;
}

namespace {
// The actual page of the task's object; empty when there is none to open.
dtpKARNObjectRef actualPageOf(const dtpTaskInfo& task) {
    if (!dtpUIDBInterface::isConnected()) return dtpKARNObjectRef();
    const std::vector<dtpObjectDetail> path = dtpKARNTaskPanelUtils::getObjectPathForTask(task);
    // Uses the same minimum of two entries as the publication view. The page plan is read from the
    // last entry, which is the object the task's link led to.
    return path.size() >= 2 ? path.back().pagePlan.actualPage : dtpKARNObjectRef();
}
}  // namespace

// Resolves the task's path on each call while connected, so it costs server requests, unlike
// canGotoUrl.
bool dtpKARNTaskPanelUtils::hasDocument(const dtpTaskInfo& task) { return !actualPageOf(task).empty(); }

void dtpKARNTaskPanelUtils::openDocument(const dtpTaskInfo& task) {
    if (task.id.id.empty()) return;
    // The page is looked up again here, not remembered from hasDocument, so no earlier call is
    // needed and a page that is gone by now simply opens nothing.
    const dtpKARNObjectRef actualPage = actualPageOf(task);
    if (actualPage.empty()) return;
    const dtpUIDBFacade* facade = dtpUIDBFacade::it();
    const dtpObjectDetail detail = facade->getObjectDetail(facade->createObjectDetailRequest(actualPage));
    if (dtpUIDBInterface::isOK(detail)) dtpUIDTPAdaptor::openDBDocumentForActualPage(detail);
}

std::wstring dtpKARNTaskPanelUtils::getDisplayName(const dtpTaskInfo& task) {
    std::wstring name = task.karnDescription;
    // mktime normalises the structure it is given, so it works on a copy and the text is formatted
    // from the task's own deadline. A deadline it cannot convert is left out: "Check page
    // (03/05/24 14:30) - 2" becomes "Check page - 2".
    std::tm deadline = task.deadline;
    if (std::mktime(&deadline) != static_cast<std::time_t>(-1)) name += L" (" + formatDate(task.deadline) + L")";
    return name + L" - " + std::to_wstring(task.priority);
}

std::wstring dtpKARNTaskPanelUtils::getDisplayDescription(const dtpTaskInfo& task) {
    return L"In " + task.procDescription + L" process '" + task.description + L"' started by " + task.startedBy +
           L" on " + formatDate(task.startDate);
}

int dtpKARNTaskPanelUtils::getTaskLockState(const dtpTaskInfo& task) {
    if (task.lockedBy.empty()) return Free;
    const std::wstring& user = dtpKARNUtils::getKARNAppDataHolder(false).userName;
    // Equal lengths are required first, so that one index is valid in both names. The comparison
    // then ignores case character by character: "ANNA" matches "anna", while "ann" is already
    // another user by its length.
    if (task.lockedBy.size() != user.size()) return LockedByOther;
    for (std::size_t index = 0; index < user.size(); ++index)
        if (std::towlower(task.lockedBy[index]) != std::towlower(user[index])) return LockedByOther;
    return LockedByUser;
}

// Counts hidden variables too, so this can be true while getVisibleVariableCount gives 0.
bool dtpKARNTaskPanelUtils::hasVariables(const dtpTaskInfo& task) {
    return dtpUIDBInterface::isConnected() && !task.variables.empty();
}

std::wstring dtpKARNTaskPanelUtils::getTaskComment(const dtpTaskInfo& task) {
    if (!dtpUIDBInterface::isConnected()) return std::wstring();
    // The comment is found by name whatever its marking, so a hidden one is returned as well; the
    // first match wins.
    for (const dtpTaskInfo::Variable& variable : task.variables)
        if (variable.name == L"COMMENT") return variable.value;
    return std::wstring();
}

int dtpKARNTaskPanelUtils::getVisibleVariableCount(const dtpTaskInfo& task) {
    int count = 0;
    for (const dtpTaskInfo::Variable& variable : task.variables)
        if (isVisible(variable)) ++count;
    return count;
}

// Null when n is negative or past the last visible variable. The pointer reaches into the given
// task's own list, so it must not outlive the task or a change to that list.
const dtpTaskInfo::Variable* dtpKARNTaskPanelUtils::getNthVisibleVariable(const dtpTaskInfo& task, int n) {
    const int index = visibleIndex(task, n);
    return index < 0 ? nullptr : &task.variables[static_cast<std::size_t>(index)];
}

void dtpKARNTaskPanelUtils::setNthVisibleVariableValue(dtpTaskInfo& task, int n, const std::wstring& value) {
    const int index = visibleIndex(task, n);
    // The position among visible variables is translated to the full list first, because the
    // setter counts hidden ones too. An n without a variable changes nothing.
    if (index >= 0) task.setNthVariableValue(static_cast<std::size_t>(index), value);
}

dtpTaskInfo dtpKARNTaskPanelUtils::getSelectedTaskInfo() {
    const dtpIntPath path = getSelectedTaskPath();
    // With no selection the caller gets a default task, whose empty ID makes the jumps and
    // openDocument do nothing.
    if (path.empty()) return dtpTaskInfo();
    return dtpTaskTreeModel::it().getNodeData(path).task;
}

// The dialog works on a copy, so edits made through getDetailsDialogTask() do not reach the
// caller's task and must be read back from there.
void dtpKARNTaskPanelUtils::setDetailsDialogTask(const dtpTaskInfo& task) { sTaskInfo = task; }

dtpTaskInfo& dtpKARNTaskPanelUtils::getDetailsDialogTask() { return sTaskInfo; }
