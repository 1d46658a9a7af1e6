// The attribute tree's check states, and the update options they stand for.

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

namespace {

// Every attribute of the group and of its groups, as far as the server answered OK.
void addAllGroupAttributes(const dtpAttributeGroupDetail& group, std::set<dtpAttribID>& attributes,
                           std::size_t depth = 0) {
    // The depth is tested before the group's own attributes are taken, so a group at exactly
    // kMaxWalkDepth still adds its attributes and the one below it adds nothing. That also ends
    // the recursion if groups contain each other.
    if (!group.isOK() || depth > dtpAttrTreeController::kMaxWalkDepth) return;
    for (const dtpAttributeDetail& attribute : group.attributes) attributes.insert(attribute.attribID);
    for (const dtpAttributeGroupDetail& inner : group.groups) addAllGroupAttributes(inner, attributes, depth + 1);
}

}  // namespace

// Writes the state into every node the model holds below path, but not into path itself, which
// setCheckedState does first.
void dtpAttrTreeController::setSubtreeState(const dtpIntPath& path, int state) {
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    if (!node) return;
    const int count = node->fChildCount;
    for (int index = 0; index < count; ++index) {
        const dtpIntPath child = path.getChild(index);
        // fChildCount can be larger than the number of children loaded so far, so each child is
        // looked up before getNodeData is called on it.
        if (!dtpAttrTreeModel::it().contains(child)) continue;
        dtpAttrTreeModel::it().getNodeData(child).fCheckState = state;
        setSubtreeState(child, state);
    }
}

void dtpAttrTreeController::selectAllBelowNode(const dtpIntPath& path) { setSubtreeState(path, dtpAttrTreeNodeValue::CHECKED); }

void dtpAttrTreeController::deselectAllBelowNode(const dtpIntPath& path) {
    setSubtreeState(path, dtpAttrTreeNodeValue::UNCHECKED);
}

// The order matters: the node itself first, then everything below it, then the nodes above. A path
// the model does not hold changes nothing.
void dtpAttrTreeController::setCheckedState(const dtpIntPath& path, bool checked) {
    if (!dtpAttrTreeModel::it().contains(path)) return;
    dtpAttrTreeModel::it().getNodeData(path).fCheckState = checked ? dtpAttrTreeNodeValue::CHECKED : dtpAttrTreeNodeValue::UNCHECKED;
    if (checked)
        selectAllBelowNode(path);
    else
        deselectAllBelowNode(path);
    // This must come last, because the parent's state is worked out from the fCheckState just
    // written to this node.
    recalcParentState(path);
}

// Climbs from path to the root and derives each parent's state from its direct children alone.
// That is enough because the level below was settled in the step before. Children CHECKED,
// CHECKED, UNCHECKED give MIXED at the third child; three CHECKED children give CHECKED.
void dtpAttrTreeController::recalcParentState(const dtpIntPath& path) {
    dtpIntPath current = path;
    while (!dtpAttrTreeModel::it().isRoot(current) && !current.empty()) {
        const dtpIntPath parentPath = current.getParent();
        if (!dtpAttrTreeModel::it().contains(parentPath)) return;
        dtpAttrTreeNodeValue& parent = dtpAttrTreeModel::it().getNodeData(parentPath);
        int state = dtpAttrTreeNodeValue::UNCHECKED;
        // Without this flag the starting value UNCHECKED would count as a sibling's state, and a
        // parent whose only child is CHECKED would come out MIXED.
        bool first = true;
        for (int index = 0; index < parent.fChildCount; ++index) {
            const dtpAttrTreeNodeValue* child = dtpAttrTreeModel::it().findNode(parentPath.getChild(index));
            // Children that are not loaded have no say in the parent's state. If none is loaded,
            // the parent becomes UNCHECKED.
            if (!child) continue;
            // One MIXED child settles the result whatever its siblings are, so the loop can stop
            // here.
            if (child->fCheckState == dtpAttrTreeNodeValue::MIXED || (!first && child->fCheckState != state)) {
                state = dtpAttrTreeNodeValue::MIXED;
                break;
            }
            state = child->fCheckState;
            first = false;
        }
        parent.fCheckState = state;
        current = parentPath;
    }
}

// Switches the check box of the node and of all loaded nodes below it. The check states stay as
// they are, and children missing from the model end the recursion at the null test.
void dtpAttrTreeController::enableCheckBox(const dtpIntPath& path, bool enabled) {
    dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().contains(path) ? &dtpAttrTreeModel::it().getNodeData(path) : nullptr;
    if (!node) return;
    node->fCheckBoxEnabled = enabled;
    for (int index = 0; index < node->fChildCount; ++index) enableCheckBox(path.getChild(index), enabled);
}

// Counts checked leaves, not checked groups: a node with children only passes on the sum of its
// children. A group with two CHECKED leaves and one UNCHECKED leaf gives 2, whatever its own state
// says. Children not in the model add 0.
int dtpAttrTreeController::getNumSelected(const dtpIntPath& path) const {
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    if (!node) return 0;
    if (node->fChildCount == 0) return node->fCheckState == dtpAttrTreeNodeValue::CHECKED ? 1 : 0;
    int selected = 0;
    for (int index = 0; index < node->fChildCount; ++index) selected += getNumSelected(path.getChild(index));
    return selected;
}

int dtpAttrTreeController::getTotalNumAttrs(const dtpIntPath& path) const {
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    if (!node) return 0;
    // A node without children counts as one whatever its type or check state, so this total uses
    // the same leaves as getNumSelected and the two numbers can be compared.
    if (node->fChildCount == 0) return 1;
    int total = 0;
    for (int index = 0; index < node->fChildCount; ++index) total += getTotalNumAttrs(path.getChild(index));
    return total;
}

// The options are rebuilt from the check states on each call. The reference leads to the member,
// so the next call overwrites what an earlier caller still holds.
dtpUpdateOptions& dtpAttrTreeController::getUpdateOptions() {
    fUpdateOptions = dtpUpdateOptions();
    const dtpIntPath root = getRoot();
    getAttrList(root, fUpdateOptions);
    return fUpdateOptions;
}

// Goes down the tree until it meets a CHECKED node and then takes that node as a whole. For most
// branches a checked group is turned into identifiers without looking at its child nodes, so it
// counts in full even if it was never expanded.
void dtpAttrTreeController::getAttrList(const dtpIntPath& path, dtpUpdateOptions& options) const {
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    if (!node) return;
    for (int index = 0; index < node->fChildCount; ++index) {
        const dtpIntPath childPath = path.getChild(index);
        const dtpAttrTreeNodeValue* child = dtpAttrTreeModel::it().findNode(childPath);
        if (!child) continue;
        // MIXED and UNCHECKED nodes add nothing themselves, but a checked node may lie below them,
        // so the search goes on there.
        if (child->fCheckState != dtpAttrTreeNodeValue::CHECKED) {
            getAttrList(childPath, options);
            continue;
        }
        const int branch = childPath[0];
        // Only the table types branch itself, directly below the root, is replaced by the flag. A
        // checked group further down in it is resolved by addTableChildren instead.
        if (path.empty() && branch == TABLETYPES_ROOT) {
            options.fAllTable = true;
            continue;
        }
        if (child->fNodeType == dtpAttrTreeNodeValue::ATTRIBUTE) {
            if (branch == TABLETYPES_ROOT) {
                // A table type goes in twice, once under its identifier and once under its stored
                // name.
                options.fTables.insert(child->fAttribID);
                // The stored name, never the display name: the marks shown after a name are
                // part of no server identifier.
                options.fTables.insert(dtpAttribID(child->getStoredName()));
            } else if (isAssetPath(childPath)) {
                options.fAssets.insert(child->fAttribID);
            } else {
                options.fAttributes.insert(child->fAttribID);
            }
            continue;
        }
        // Only checked nodes that are not attributes get here. The first element of the path
        // decides how such a node is turned into identifiers.
        switch (branch) {
        case TABLETYPES_ROOT:
            addTableChildren(child->fAttribID, options);
            break;
        case PRICETERMS_ROOT:
            // Price terms are read from the model, not from the server, so only nodes already
            // loaded below this one are added.
            addAttrFromModel(childPath, options);
            break;
        case OBJECTPSEUDO_ROOT:
            options.fAttributes.insert(dtpAttribID::Factory::createObjectID());
            options.fAttributes.insert(dtpAttribID::Factory::createObjectName());
            break;
        case TABLEPSEUDO_ROOT:
            options.fAttributes.insert(dtpAttribID::Factory::createTableText());
            options.fAttributes.insert(dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()));
            break;
        case REFERENCETYPES_ROOT:
            for (const dtpAttributeDetail& reference :
                 dtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::it()->getDisplayContextID()))
                options.fAssets.insert(reference.attribID);
            break;
        case ATTRIBUTEGROUPS_ROOT: {
            const dtpAttributeGroupDetail group = dtpUIDBFacade::it()->getAttributeGroupDetail(child->fAttribID, true);
            // The outer answer is tested here; addAllGroupAttributes tests each nested group again
            // and leaves out those that are not OK.
            if (dtpUIDBInterface::isOK(group)) addAllGroupAttributes(group, options.fAttributes);
            break;
        }
        default:
            break;
        }
    }
}

void dtpAttrTreeController::addTableChildren(const dtpAttribID& tableGroup, dtpUpdateOptions& options) const {
    // Every group is asked once: one that lists itself below itself, or a chain deeper than
    // any real one, would otherwise make a server call per level until the stack runs out.
    std::set<std::wstring> asked;
    // The set of asked groups and this flag are shared by the whole recursion, so one call logs at
    // most one warning however many groups were skipped.
    bool cut = false;
    addTableChildren(tableGroup, options, asked, 0, cut);
    if (cut)
        dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                               "table type group %ls: a group met again below itself or deeper than %zu levels "
                               "was not asked again\n",
                               tableGroup.id.c_str(), kMaxWalkDepth);
}

void dtpAttrTreeController::addTableChildren(const dtpAttribID& tableGroup, dtpUpdateOptions& options,
                                             std::set<std::wstring>& asked, std::size_t depth, bool& cut) const {
    // The identifier made by createTableTypeGroup is sent to the server as an empty id, and the
    // set of asked groups records it in that form too.
    const bool branch = tableGroup.attribIDCompare(dtpAttribID::Factory::createTableTypeGroup()) == 0;
    const std::wstring id = branch ? std::wstring() : tableGroup.id;
    // The depth is tested first, so a group refused for its depth is not recorded as asked and can
    // still be asked where it turns up higher. A group that lists itself is asked at depth 0 and
    // refused at depth 1, when insert finds its id already there.
    if (depth > kMaxWalkDepth || !asked.insert(id).second) {
        cut = true;
        return;
    }
    for (const dtpTableTypeDetail& entry : dtpUIDBFacade::it()->getTableTypeDetail(id)) {
        if (entry.isGroup)
            addTableChildren(entry.id, options, asked, depth + 1, cut);
        else
            options.fTables.insert(entry.id);
    }
}

// Adds the node itself if it is an attribute and then goes on below it in either case, since
// attributes can have children too. A child that is not loaded ends its line of the recursion.
void dtpAttrTreeController::addAttrFromModel(const dtpIntPath& path, dtpUpdateOptions& options) const {
    const dtpAttrTreeNodeValue* node = dtpAttrTreeModel::it().findNode(path);
    if (!node) return;
    if (node->fNodeType == dtpAttrTreeNodeValue::ATTRIBUTE) options.fAttributes.insert(node->fAttribID);
    for (int index = 0; index < node->fChildCount; ++index) addAttrFromModel(path.getChild(index), options);
}
