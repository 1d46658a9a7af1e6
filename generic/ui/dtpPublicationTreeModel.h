#pragma once

// The publication tree: every node under its path from the root. Two instances exist, the
// panels' tree and the tree the choose-version dialog fills while it chooses a version;
// `it()` answers the one in use. Only the publication tree controller fills and empties it.

#include "generic/ui/dtpIntPath.h"
#include "generic/ui/dtpPublicationTreeNodeValue.h"

#include <cstdint>
#include <map>
#include <vector>

class dtpObjectDetail;
class dtpPagePlanState;
class dtpPlaceData;

class dtpPublicationTreeModel {
public:
    // How deep a tree shows the model (one 16-bit value per tree widget); any other value
    // behaves as FullDepth.
    enum DepthLimit : std::int16_t {
        // Everything, but a publication's versions are not shown.
        FullDepth = 0,
        // Publications are leaves: a publication is to be chosen.
        PublicationLeaves = 1,
        // Below a publication only its versions, which are leaves: a version is to be chosen.
        VersionLeaves = 2
    };

    // The inputs and outputs of one choose-version dialog, published in statics for the time
    // the dialog is open; the destructor clears them.
    class DialogState {
    public:
        // Choosing the versions to mount: chosen versions go into the place data.
        DialogState(dtpPlaceData& placeData, const std::vector<dtpIntPath>& initialPaths);
        // Choosing the current version (versionSelect true) or a publication (the detail
        // receives it); an empty initial path selects nothing.
        DialogState(bool versionSelect, dtpIntPath initialPath, dtpObjectDetail* chosenPublication);
        // Choosing a plan.
        DialogState(dtpIntPath initialPath, dtpPagePlanState& planState);
        DialogState(const DialogState&) = delete;
        DialogState& operator=(const DialogState&) = delete;
        ~DialogState();

        static dtpPlaceData* sPlaceData;
        static const std::vector<dtpIntPath>* sSelList;
        static dtpObjectDetail* sChosenPublication;
        static dtpPagePlanState* sPagePlanState;
        static bool sIsVersionSelect;

    private:
        void selectInitially(dtpIntPath initialPath);
        std::vector<dtpIntPath> fSelList;
    };

    using Nodes = std::map<dtpIntPath, dtpPublicationTreeNodeValue>;

    static dtpPublicationTreeModel& it();
    // The two instances by name, whatever the dialog state.
    static dtpPublicationTreeModel& panelsTree();
    static dtpPublicationTreeModel& versionSelectTree();
    ~dtpPublicationTreeModel();

    const dtpIntPath& getRoot() const { return fRoot; }
    bool isValid(const dtpIntPath& path) const;
    // Removes the node with its subtree and lowers its parent's child count.
    void deleteChild(const dtpIntPath& path);
    // The path must name a node: callers test isValid first.
    dtpPublicationTreeNodeValue& getNodeData(const dtpIntPath& path);
    const dtpPublicationTreeNodeValue& getNodeData(const dtpIntPath& path) const;
    bool isRoot(const dtpIntPath& path) const;
    void setRootNode(int childCount);
    bool hasOpenClose(const dtpIntPath& path, DepthLimit limit) const;
    bool isPublication(const dtpIntPath& path) const;
    bool isVersion(const dtpIntPath& path) const;
    bool isPlan(const dtpIntPath& path) const;
    // How many of the publication's children 0 .. child count - 1 are versions, wherever they
    // stand. Every row of a section asks it: kept until the tree changes.
    int versionChildren(const dtpIntPath& publication) const;

    // Stores the record at the path, replacing any there; the nodes below a replaced record
    // belonged to another object and go with it.
    void setNode(const dtpIntPath& path, const dtpPublicationTreeNodeValue& value);
    // Removes the root with every node.
    void clear();
    const Nodes& nodes() const { return fNodes; }

private:
    friend class Instances;
    dtpPublicationTreeModel() = default;
    class Instances;

    const dtpIntPath fRoot{};
    Nodes fNodes;
    struct VersionCount {
        bool known = false;
        dtpIntPath publication;
        int count = 0;
    };
    mutable VersionCount fVersionCount;
};
