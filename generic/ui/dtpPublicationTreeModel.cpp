/*
 * Keeps the nodes of a publication tree in one ordered map keyed by path, and tells a tree widget
 * what a node is and whether it can be opened. Nodes enter through setRootNode and setNode and
 * leave through deleteChild or clear; a record's childCount bounds the child indexes, 0 to count -
 * 1, that deletion and version counting visit, whether or not those children are in the map.
 * Whatever may change a record also drops the remembered version count. DialogState publishes one
 * dialog's inputs in statics, and its version flag decides which of the two trees it() answers.
 */
#include "generic/ui/dtpPublicationTreeModel.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpProcessSingleton.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kVersionKind = 8;
const std::wstring kPublicationType = L"Publication";

// Runs before a dialog state is set up and again when it is destroyed, so a pointer meant for one
// kind of dialog is not left beside those of another. A static added to DialogState has to be
// cleared here too.
void clearDialogState() {
    dtpPublicationTreeModel::DialogState::sPlaceData = nullptr;
    dtpPublicationTreeModel::DialogState::sSelList = nullptr;
    dtpPublicationTreeModel::DialogState::sChosenPublication = nullptr;
    dtpPublicationTreeModel::DialogState::sPagePlanState = nullptr;
    dtpPublicationTreeModel::DialogState::sIsVersionSelect = false;
}
const dtpProcessReset::Registration kResetDialogState(&clearDialogState);
}  // namespace

// The panels' tree and the tree of a version choice, made together on first use.
class dtpPublicationTreeModel::Instances {
public:
    dtpPublicationTreeModel panels;
    dtpPublicationTreeModel versionSelect;

private:
    friend class dtpProcessSingleton<Instances>;
    Instances() = default;
};

dtpPlaceData* dtpPublicationTreeModel::DialogState::sPlaceData = nullptr;
const std::vector<dtpIntPath>* dtpPublicationTreeModel::DialogState::sSelList = nullptr;
dtpObjectDetail* dtpPublicationTreeModel::DialogState::sChosenPublication = nullptr;
dtpPagePlanState* dtpPublicationTreeModel::DialogState::sPagePlanState = nullptr;
bool dtpPublicationTreeModel::DialogState::sIsVersionSelect = false;

// Both arguments are kept by address, so they must outlive this object.
dtpPublicationTreeModel::DialogState::DialogState(dtpPlaceData& placeData, const std::vector<dtpIntPath>& initialPaths) {
    clearDialogState();
    sPlaceData = &placeData;
    sSelList = &initialPaths;
}

dtpPublicationTreeModel::DialogState::DialogState(bool versionSelect, dtpIntPath initialPath,
                                                  dtpObjectDetail* chosenPublication) {
    clearDialogState();
    sChosenPublication = chosenPublication;
    sIsVersionSelect = versionSelect;
    selectInitially(std::move(initialPath));
}

dtpPublicationTreeModel::DialogState::DialogState(dtpIntPath initialPath, dtpPagePlanState& planState) {
    clearDialogState();
    sPagePlanState = &planState;
    selectInitially(std::move(initialPath));
}

// Two states must not be open at once: destroying either one clears the statics for both.
dtpPublicationTreeModel::DialogState::~DialogState() { clearDialogState(); }

// sSelList points into this object's own vector, so it holds only while the object lives. An empty
// path leaves sSelList null, which readers must expect; the root's path is empty as well and so
// cannot be preselected this way.
void dtpPublicationTreeModel::DialogState::selectInitially(dtpIntPath initialPath) {
    if (initialPath.empty()) return;
    fSelList.push_back(std::move(initialPath));
    sSelList = &fSelList;
}

dtpPublicationTreeModel& dtpPublicationTreeModel::it() {
    // The answer follows the dialog state: a reference taken before a version dialog opens still
    // names the panels' tree while it() already answers the other one.
    return DialogState::sIsVersionSelect ? versionSelectTree() : panelsTree();
}

dtpPublicationTreeModel& dtpPublicationTreeModel::panelsTree() { return dtpProcessSingleton<Instances>::get().panels; }

dtpPublicationTreeModel& dtpPublicationTreeModel::versionSelectTree() {
    return dtpProcessSingleton<Instances>::get().versionSelect;
}

void dtpPublicationTreeModel::setNode(const dtpIntPath& path, const dtpPublicationTreeNodeValue& value) {
    fVersionCount.known = false;
    const auto found = fNodes.find(path);
    if (found == fNodes.end()) {
        fNodes.emplace(path, value);
        return;
    }
    found->second = value;
    // The descendants follow the node directly in the map's depth-first order.
    auto below = std::next(found);
    auto end = below;
    while (end != fNodes.end() && end->first.size() > path.size() &&
           std::equal(path.indices().begin(), path.indices().end(), end->first.indices().begin()))
        ++end;
    fNodes.erase(below, end);
}

void dtpPublicationTreeModel::clear() {
    fVersionCount.known = false;
    if (fNodes.contains(fRoot)) deleteChild(fRoot);
    fNodes.clear();
}

dtpPublicationTreeModel::~dtpPublicationTreeModel() {
    if (!fNodes.empty() && fNodes.contains(fRoot)) deleteChild(fRoot);
    fNodes.clear();
}

bool dtpPublicationTreeModel::isValid(const dtpIntPath& path) const {
    if (fNodes.empty()) {
        DTP_TRACE_FLOW("dtpTreeModel", "Path %s invalid - tree is empty\n", path.toString().c_str());
        return false;
    }
    return fNodes.contains(path);
}

// Works depth first: the children go before the node itself, because each child's call looks this
// node up as its parent.
void dtpPublicationTreeModel::deleteChild(const dtpIntPath& path) {
    fVersionCount.known = false;
    const auto found = fNodes.find(path);
    // The model's own consistency, nothing a user did or can mend: the log's, never an alert.
    if (found == fNodes.end()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "delete called for invalid key\n");
        return;
    }
    if (!(path == fRoot)) {
        const auto parent = fNodes.find(path.getParent());
        if (parent != fNodes.end()) --parent->second.childCount;
    }
    // Copied because each recursive call lowers this node's own childCount. Testing the live value
    // with three loaded children would stop after indexes 0 and 1 and leave the third in the map.
    const std::int32_t count = found->second.childCount;
    for (std::int32_t child = 0; child < count; ++child) {
        const dtpIntPath childPath = path.getChild(child);
        // A child the map does not hold (never loaded) has nothing below it to remove.
        if (fNodes.contains(childPath)) deleteChild(childPath);
    }
    fNodes.erase(path);
}

// Throws std::out_of_range for a path the map does not hold. The remembered count is dropped at
// this call, not when the record is written, so a reference held across a versionChildren call
// must be fetched again before it is used for a change.
dtpPublicationTreeNodeValue& dtpPublicationTreeModel::getNodeData(const dtpIntPath& path) {
    // The caller may change the record: its count or reference.
    fVersionCount.known = false;
    return fNodes.at(path);
}

const dtpPublicationTreeNodeValue& dtpPublicationTreeModel::getNodeData(const dtpIntPath& path) const {
    return fNodes.at(path);
}

bool dtpPublicationTreeModel::isRoot(const dtpIntPath& path) const {
    return path == fRoot && fNodes.contains(fRoot);
}

// A root already present is logged but still replaced, and the nodes below it stay in the map. The
// new record has childrenLoaded false, so the root offers an expander even with a child count of
// 0.
void dtpPublicationTreeModel::setRootNode(int childCount) {
    fVersionCount.known = false;
    if (fNodes.contains(fRoot))
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "root node not null when setRootNode called\n");
    fNodes[fRoot] = dtpPublicationTreeNodeValue(dtpKARNObjectRef(), std::wstring(), std::wstring(),
                                                dtpPublicationTreeNodeValue::ObjectNode, dtpObjectDetail(), childCount);
}

bool dtpPublicationTreeModel::hasOpenClose(const dtpIntPath& path, DepthLimit limit) const {
    const auto found = fNodes.find(path);
    if (found == fNodes.end()) return false;
    if (limit == PublicationLeaves && isPublication(path)) return false;
    if (limit == VersionLeaves && isVersion(path)) return false;
    const dtpPublicationTreeNodeValue& node = found->second;
    // A node not yet loaded gets an expander even with a count of 0, since opening it is what
    // loads its children; once loaded, a count of 0 takes the expander away. Planned pages have
    // none.
    return node.type == dtpPublicationTreeNodeValue::ObjectNode && (!node.childrenLoaded || node.childCount > 0);
}

bool dtpPublicationTreeModel::isPublication(const dtpIntPath& path) const {
    const auto found = fNodes.find(path);
    return found != fNodes.end() && found->second.objectRef.objectTypeID == kPublicationType;
}

bool dtpPublicationTreeModel::isVersion(const dtpIntPath& path) const {
    const auto found = fNodes.find(path);
    return found != fNodes.end() && dtpUIDBInterface::getObjectTypeKind(found->second.objectRef) == kVersionKind;
}

// The factory's reference is built only to read the type ID it gives planned pages.
bool dtpPublicationTreeModel::isPlan(const dtpIntPath& path) const {
    const auto found = fNodes.find(path);
    return found != fNodes.end() &&
           found->second.objectRef.objectTypeID ==
               dtpKARNObjectRef::Factory::createPlannedPageObjectRef(std::wstring()).objectTypeID;
}

int dtpPublicationTreeModel::versionChildren(const dtpIntPath& publication) const {
    // Only the last publication asked for is remembered, so alternating between two publications
    // counts afresh each time.
    if (fVersionCount.known && fVersionCount.publication == publication) return fVersionCount.count;
    const auto found = fNodes.find(publication);
    int versions = 0;
    // A path naming no node counts 0, and a child missing from the map is not counted, since
    // isVersion is false for it. With childCount 4 and versions at indexes 0 and 2 the result is
    // 2.
    const std::int32_t count = found != fNodes.end() ? found->second.childCount : 0;
    for (std::int32_t index = 0; index < count; ++index)
        if (isVersion(publication.getChild(index))) ++versions;
    fVersionCount = VersionCount{true, publication, versions};
    return versions;
}
