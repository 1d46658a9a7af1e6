#pragma once

// Fills the task panel's tree from the server's task list of the logged-in user, with the
// task filter's hidden names left out, and carries out the panel's four task operations
// around the task detail dialog. A login or reload fetches the list anew.

#include "generic/dtpSubjectObserver.h"
#include "generic/ui/dtpIntPath.h"
#include "generic/ui/dtpTaskTreeModel.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpTaskTreeController : public Observer {
public:
    static dtpTaskTreeController& it();
    ~dtpTaskTreeController() override = default;

    // Fetches the list first when the last fetch did not reach a connected server.
    dtpTaskTreeModel& getTaskTreeModel();
    // Makes the root when connected and there is none.
    const dtpIntPath& getRoot();
    void updateTasks();
    // The last fetch of the list got no answer from the server: the tree shows what it showed
    // before, and the panel says that the list could not be read.
    bool listNotRead() const { return fListNotRead; }
    // Rebuilds the tree from the last list (after the filter changed) and refreshes the panel.
    void updateModel();
    bool isExpandable(const dtpIntPath& path);
    // "free/all" of a group or the root; empty for a path not in the tree.
    std::wstring getSummaryText(const dtpIntPath& path);

    void acceptTask(const dtpIntPath& path);
    void returnTask(const dtpIntPath& path) { releaseTask(path, true); }
    void taskCompleted(const dtpIntPath& path) { releaseTask(path, false); }
    void taskDetails(const dtpIntPath& path);
    void releaseTask(const dtpIntPath& path, bool isReturn);

    void update(Subject* subject) override;

private:
    friend class dtpProcessSingleton<dtpTaskTreeController>;
    dtpTaskTreeController();

    // Fetches the list and rebuilds the tree; with keepOnFailure a list that could not be
    // fetched leaves the tree as it was, and the answer is false. A list refused once is asked
    // again, and a list answered then tells nothing of the first refusal.
    bool fetchTasks(bool keepOnFailure);
    // The tree after an operation on the task; gone: the change took the task out of the
    // user's list; took: the server answered that it made the change, so that a list that
    // cannot be read then is no failure of the action, only a warning.
    void refreshAfterChange(const dtpTaskInfo& changed, bool gone, bool took);
    // The list read again and the task as the server holds it now; none when the list no
    // longer holds it or could not be read (read false).
    std::optional<dtpTaskInfo> taskOnServer(const dtpTaskInfo::ID& id, bool& read);
    // The task locked by the user for a change: asked for, or found so on the server after a
    // lock whose answer was lost. None when the change cannot go on: the user was told, or the
    // panel shows the task as the server holds it.
    std::optional<dtpTaskInfo> lockForUser(const dtpTaskInfo& before);
    // Lets go of a lock taken only for the dialog (details read, an accept cancelled); a release
    // whose answer was lost is looked up on the server, and told when the task is not free.
    void releaseBack(const dtpTaskInfo& locked);
    // A lock or release whose answer never came and which the server does not show: the user
    // reads that it may have been done, and the next change of the task looks first.
    void tellUnconfirmed(const dtpTaskInfo& task);

    std::vector<dtpTaskTreeNodeValue> fNodes;
    bool fNeedsUpdate = true;
    bool fListNotRead = false;
    // Tasks whose last lock or release got no answer and was not found done on the server.
    std::set<std::wstring> fUnconfirmed;
};
