#pragma once

// Fills the publication tree from the server as its nodes are opened and answers what the
// publication trees on screen ask of it: children counts under a depth limit, the translation
// between the paths of a shown tree (view paths, which leave a publication's versions out
// unless versions are chosen) and the model's paths, where an object or version sits, and what
// a confirmed choose-version dialog writes back. A login or a new context or workspace throws
// the tree away and rebuilds the publication view.

#include "generic/dtpContextID.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/ui/dtpIntPath.h"
#include "generic/ui/dtpPublicationTreeModel.h"

#include <string>
#include <vector>

class dtpKARNObjectRef;
class dtpObjectDetail;
class dtpPagePlanState;
class dtpPlaceData;
template <class T>
class dtpProcessSingleton;

class dtpPublicationTreeController : public Observer {
public:
    // The kind of node a dialog may accept; any other value accepts every node.
    enum RequestType { PublicationRequest = 0, VersionRequest = 1, PlanRequest = 2 };
    using DepthLimit = dtpPublicationTreeModel::DepthLimit;

    static dtpPublicationTreeController& it();
    ~dtpPublicationTreeController() override;

    // The model's root path, the root fetched first when connected and not yet built.
    const dtpIntPath& getRoot();
    // The node's detail with its children; for the root (or a path naming nothing) the top
    // publication group. A reply the server refused gives a detail with an empty status.
    dtpObjectDetail getObjectDetail(const dtpIntPath& path) const;
    // Merges a fetched detail into the model; false, with nothing changed, when the detail
    // carries no status.
    bool setTreeModel(const dtpIntPath& path, const dtpPublicationTreeNodeValue& node, const dtpObjectDetail& detail);
    // Stores or refreshes one node (count -1: a child refreshed from its parent's reply); true
    // when it changed.
    bool setNode(const dtpIntPath& path, const dtpKARNObjectRef& ref, const std::wstring& name,
                 const std::wstring& userType, const dtpObjectDetail& detail, int count);
    // Loads the node's children afresh when it has an expander; true when they were merged.
    bool nodeExpanded(const dtpIntPath& path, DepthLimit limit);
    int getNumChildren(const dtpIntPath& path, DepthLimit limit);
    // View path to model path; whether the result names a node.
    bool adaptPath(dtpIntPath& path, DepthLimit limit) const;
    void makeViewPath(dtpIntPath& path, DepthLimit limit) const;
    dtpIntPath getPathToVersion(const std::wstring& versionObjectID);
    dtpIntPath getPathToObject(const dtpKARNObjectRef& ref);
    // Walks the list (from the top of the structure down to the target) through the tree,
    // opening each node found; levels the tree does not show are skipped.
    dtpIntPath getPathTo(const std::vector<dtpObjectDetail>& path, const dtpKARNObjectRef& target);

    // A confirmed version, publication or mount-version choice; true when applied.
    bool applyDialogSelection(const std::vector<dtpIntPath>& paths, const dtpContextID& context,
                              dtpObjectDetail* publication, dtpPlaceData* placeData) const;
    // A confirmed plan choice.
    bool applyDialogSelection(const std::vector<dtpIntPath>& paths, dtpPagePlanState& planState) const;
    bool canApplyDialogSelection(const dtpIntPath& path, int request) const;

    void update(Subject* subject) override;
    void refreshTree();

private:
    friend class dtpProcessSingleton<dtpPublicationTreeController>;
    dtpPublicationTreeController();

    // How many of a publication's loaded children are versions.
    static int versionChildren(const dtpPublicationTreeModel& model, const dtpIntPath& publication);
};
