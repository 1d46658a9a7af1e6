/*
 * Fills and refreshes the shared attribute tree model from the server's lists and from groups made
 * locally. getRoot builds the branches once; nodeExpanded then picks a loader from the node's
 * path, type and identifier, and most loaders wrap their answer in a group detail for
 * setTreeModel, which writes it over the nodes already there. A loader tests for failure before it
 * touches the model, so a failed call leaves the node as it was. Positions carry meaning: the
 * first index of a path names the branch, and among siblings groups come before attributes. A
 * connection or workspace change runs update, which drops the tree and the server data kept here
 * before the views rebuild.
 */
#include "generic/ui/dtpAttrTreeController.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "generic/ui/dtpTreeView.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>
#include <map>

namespace {

// Null until the constructor has run and again after the destructor, so forgetView still works for
// a view that outlives the controller.
dtpAttrTreeController* sAttrTreeController = nullptr;

std::wstring attrLocalised(const char* key) { return dtpKARNStringSupport::getLocalisedString(key); }

bool attrSameID(const dtpAttribID& a, const dtpAttribID& b) { return a.attribIDCompare(b) == 0; }

// The sort is stable, so equal names keep their incoming order and a reload gives the same
// positions. Names compare by character code, not by language rules: "Zebra" comes before "apple".
void attrSortByName(std::vector<dtpAttributeDetail>& attributes) {
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const dtpAttributeDetail& a, const dtpAttributeDetail& b) { return a.name < b.name; });
}

void attrSortByName(std::vector<dtpAttributeGroupDetail>& groups) {
    std::stable_sort(groups.begin(), groups.end(),
                     [](const dtpAttributeGroupDetail& a, const dtpAttributeGroupDetail& b) { return a.name < b.name; });
}

// Makes a group with no server answer behind it, so the status is filled in by hand. Both child
// lists start empty and the caller adds to them.
dtpAttributeGroupDetail attrMakeGroup(const dtpAttribID& id, const std::wstring& name) {
    dtpAttributeGroupDetail group;
    group.status = L"OK";
    group.attribID = id;
    group.name = name;
    return group;
}

dtpAttrTreeModel& attrModel() { return dtpAttrTreeModel::it(); }

}  // namespace

// ---- The controller, its views and its notifications ----

dtpAttrTreeController* dtpAttrTreeController::it() { return &dtpProcessSingleton<dtpAttrTreeController>::get(); }

// Subscribes to the two subjects that update accepts. A further subject needs a line here and a
// term in the first test of update, which returns for those it does not know.
dtpAttrTreeController::dtpAttrTreeController() {
    sAttrTreeController = this;
    addSubject(&DbConnectionChange::it);
    addSubject(&DbContextWorkspaceChange::it);
    attrModel().fGenericTransformationsStale = true;
}

dtpAttrTreeController::~dtpAttrTreeController() {
    if (sAttrTreeController == this) sAttrTreeController = nullptr;
}

void dtpAttrTreeController::forgetView(dtpTreeView* view) {
    if (sAttrTreeController) sAttrTreeController->removeView(view);
}

// The order matters: the views let go of the old tree first, then the tree and the kept answers
// go, and the rebuild comes last. A view that rebuilt earlier would find the old root still in the
// model, and getRoot would return it without loading anything.
void dtpAttrTreeController::update(Subject* subject) {
    if (subject != &DbConnectionChange::it && subject != &DbContextWorkspaceChange::it) return;
    dtpAttrTreeModel& tree = attrModel();
    // Views may unregister while they are told: each is told from a copy of the set.
    if (tree.contains(tree.getRootPath())) {
        // The copy may still list a view that has unregistered during the loop, so the live set is
        // asked again before the pointer is used.
        for (dtpTreeView* view : std::set<dtpTreeView*>(fViews))
            if (fViews.count(view)) view->emptyTree();
        tree.deleteChild(tree.getRootPath());
    }
    tree.fGenericTransformationsStale = true;
    tree.fSpecificTransformations.clear();
    tree.fGenericTransformations.clear();
    // The remembered lookup names a position in the tree just dropped; after a rebuild the same
    // indices can stand for another attribute.
    fLastPath.clear();
    fLastKey = dtpAttribID();
    // Price terms and attribute metadata come from the server and must be fetched again. The
    // object and table pseudo groups hold nothing but factory identifiers and localised names, so
    // they are kept.
    fPriceGroupValid = false;
    fAttributeMetadataValid = false;
    for (dtpTreeView* view : std::set<dtpTreeView*>(fViews))
        if (fViews.count(view)) view->buildTree();
}

// ---- Building the tree ----

dtpAttributeGroupDetail dtpAttrTreeController::getAttributeGroupDetail(const dtpAttribID& group, bool full) const {
    // Sorts one level, on a local copy. Inside nested groups setTreeModel sorts the attributes
    // again, but it leaves groups in the order it is given, so a list of groups that needs sorting
    // must be sorted before it gets there.
    dtpAttributeGroupDetail detail = dtpUIDBFacade::it()->getAttributeGroupDetail(group, full);
    attrSortByName(detail.groups);
    attrSortByName(detail.attributes);
    return detail;
}

// Returns the root path whether or not a tree could be built, so the path alone does not prove
// that the model has content. Without a connection or a good answer nothing is written, and the
// next call tries again.
dtpIntPath dtpAttrTreeController::getRoot() {
    dtpAttrTreeModel& tree = attrModel();
    const dtpIntPath root = tree.getRootPath();
    if (tree.contains(root) || !dtpUIDBInterface::isConnected()) return root;
    // The top group is fetched before anything is written, so a failed answer cannot leave a root
    // with some of its branches missing.
    const dtpAttributeGroupDetail top = getAttributeGroupDetail(dtpAttribID(), false);
    if (!dtpUIDBInterface::isAnsweredOK(top)) return root;
    // The count covers the branch indices 0 to 5. The root has to exist before the calls below,
    // since each of them returns at once when the model has no root.
    tree.setRootNode(6);
    setTreeModel(root.getChild(ATTRIBUTEGROUPS_ROOT), dtpAttrTreeNodeValue(), top);
    addObjectPseudoAttr(OBJECTPSEUDO_ROOT);
    addPricePseudoAttr(PRICETERMS_ROOT);
    addTableTypes(TABLETYPES_ROOT);
    addReferenceTypesInfo(REFERENCETYPES_ROOT);
    addTablePseudoAttr(TABLEPSEUDO_ROOT);
    return root;
}

void dtpAttrTreeController::addObjectPseudoAttr(int branch) {
    if (!attrModel().contains(attrModel().getRootPath())) return;
    if (!fObjectPseudoGroupValid) {
        fObjectPseudoGroupValid = true;
        fObjectPseudoGroup = attrMakeGroup(dtpAttribID::Factory::createObjectGroup(), attrLocalised("0xa7a00kinKARNObjectAttrGroupKey"));
        // The order of this table does not fix the order in the tree: setTreeModel sorts its own
        // copy by name, so positions depend on the localised texts.
        const std::pair<dtpAttribID, const char*> entries[] = {
            {dtpAttribID::Factory::createObjectID(), "0xa7a00kinKARNObjIDPseudoAttrKey"},
            {dtpAttribID::Factory::createObjectName(), "0xa7a00kinKARNObjNamePseudoAttrKey"},
            {dtpAttribID::Factory::createKeyletter(), "0xa7a00kKARNKeyletterPseudoAttrKey"},
            {dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()), "0xa7a00kKARNAssetContentAttrKey"},
            {dtpAttribID::Factory::createAttrValue(), "0xa7a00kKARNAttrValueAttrKey"},
            {dtpAttribID::Factory::createVariantInfo(), "0xa7a00kKARNVariantInfoPseudoAttrKey"},
            {dtpAttribID::Factory::createExportData(), "0xa7a00kKARNExportDataPseudoAttrKey"},
        };
        for (const auto& [id, key] : entries) fObjectPseudoGroup.attributes.emplace_back(id, attrLocalised(key));
    }
    setTreeModel(attrModel().getRootPath().getChild(branch), dtpAttrTreeNodeValue(), fObjectPseudoGroup);
}

// Turns the commercial terms into one group per term with four attributes in each: three terms
// give three groups and twelve attributes.
void dtpAttrTreeController::buildPricePseudoGroup() {
    if (fPriceGroupValid) return;
    fPriceGroupValid = true;
    // Starting from an empty group keeps the terms of an earlier connection from staying beside
    // the new ones.
    fPricePseudoGroup = dtpAttributeGroupDetail();
    const dtpUserTypeDetail terms =
        dtpUIDBFacade::it()->getUserTypeDetail(dtpUserTypeDetail::ID::createCommercialTermRoot());
    if (!dtpUIDBInterface::isAnsweredOK(terms)) return;
    fPricePseudoGroup = attrMakeGroup(dtpAttribID::Factory::createPriceGroup(), terms.info.name);
    for (const dtpUserTypeDetail::Info& term : terms.children) {
        // The term groups all share one identifier, the same as their parent's. What tells the
        // terms apart is the term id inside the four attributes.
        dtpAttributeGroupDetail group = attrMakeGroup(dtpAttribID::Factory::createPriceGroup(), term.name);
        group.attributes.emplace_back(dtpAttribID::Factory::createPriceCurrency(term.id),
                                      attrLocalised("0xa7a00kKARNPriceCurrencyPseudoAttrKey"));
        group.attributes.emplace_back(dtpAttribID::Factory::createPriceValue(term.id),
                                      attrLocalised("0xa7a00kKARNPriceValuePseudoAttrKey"));
        group.attributes.emplace_back(dtpAttribID::Factory::createPriceMinQuantity(term.id),
                                      attrLocalised("0xa7a00kKARNPriceMinQuantityPseudoAttrKey"));
        group.attributes.emplace_back(dtpAttribID::Factory::createPriceMaxQuantity(term.id),
                                      attrLocalised("0xa7a00kKARNPriceMaxQuantityPseudoAttrKey"));
        fPricePseudoGroup.groups.push_back(std::move(group));
    }
}

void dtpAttrTreeController::addPricePseudoAttr(int branch) {
    if (!attrModel().contains(attrModel().getRootPath())) return;
    buildPricePseudoGroup();
    setTreeModel(attrModel().getRootPath().getChild(branch), dtpAttrTreeNodeValue(), fPricePseudoGroup);
}

void dtpAttrTreeController::addTableTypes(int branch) {
    if (!attrModel().contains(attrModel().getRootPath())) return;
    // The branch is written without children. It can still be opened, because isExpandable accepts
    // a group whatever its child count, and addTableTypeInfo then fetches the content.
    setTreeModel(attrModel().getRootPath().getChild(branch), dtpAttrTreeNodeValue(),
                 attrMakeGroup(dtpAttribID::Factory::createTableTypeGroup(), attrLocalised("0xa7a00kinKARNTableTypePseudoAttrKey")));
}

void dtpAttrTreeController::addReferenceTypesInfo(int branch) {
    const dtpIntPath path = attrModel().getRootPath().getChild(branch);
    // A branch that is already there is left alone, since writing the four bare groups again would
    // rename those that have been opened.
    if (!attrModel().contains(attrModel().getRootPath()) || !dtpUIDBInterface::isConnected() || attrModel().contains(path)) return;
    dtpAttributeGroupDetail group =
        attrMakeGroup(dtpAttribID::Factory::createReferenceTypesGroup(), attrLocalised("0xa7a00kKARNReferenceTypesGroupKey"));
    // The order of these four groups is fixed: setTreeModel numbers groups as listed, and
    // getIconFileName reads that number as asset 0, product 1, classification 2 and entity 3.
    // Sorting them by name would give references the wrong icons.
    group.groups.push_back(attrMakeGroup(dtpAttribID::Factory::createAssetRefGroup(), attrLocalised("0xa7a00kKARNAssetReferencesKey")));
    group.groups.push_back(attrMakeGroup(dtpAttribID::Factory::createProductRefGroup(), attrLocalised("0xa7a00kKARNProductReferencesKey")));
    group.groups.push_back(
        attrMakeGroup(dtpAttribID::Factory::createClassificationRefGroup(), attrLocalised("0xa7a00kKARNClassificationReferencesKey")));
    group.groups.push_back(attrMakeGroup(dtpAttribID::Factory::createEntityRefGroup(), attrLocalised("0xa7a00kKARNEntityReferencesKey")));
    setTreeModel(path, dtpAttrTreeNodeValue(), group);
}

void dtpAttrTreeController::addTablePseudoAttr(int branch) {
    if (!attrModel().contains(attrModel().getRootPath())) return;
    if (!fTablePseudoGroupValid) {
        fTablePseudoGroupValid = true;
        fTablePseudoGroup = attrMakeGroup(dtpAttribID::Factory::createTableGroup(), attrLocalised("0xa7a00kinKARNTableAttrGroupKey"));
        fTablePseudoGroup.attributes.emplace_back(dtpAttribID::Factory::createTableText(),
                                                  attrLocalised("0xa7a00kKARNTableTextPseudoAttrKey"));
    }
    setTreeModel(attrModel().getRootPath().getChild(branch), dtpAttrTreeNodeValue(), fTablePseudoGroup);
}

// Prepares the one list of metadata shown below an attribute. The object name takes index 0, and
// the valid attributes of the attribute type follow in identifier order, since
// addAttributeMetadataInfo writes the list unsorted.
void dtpAttrTreeController::buildAttributeMetadata() {
    if (fAttributeMetadataValid) return;
    fAttributeMetadataValid = true;
    fAttributeMetadata = dtpAttributeGroupDetail();
    // After a failed answer this entry stays behind alone, but the cleared flag keeps
    // addAttributeMetadataInfo from using it.
    fAttributeMetadata.attributes.emplace_back(dtpAttribID::Factory::createObjectName(),
                                               attrLocalised("0xa7a00kinKARNObjNamePseudoAttrKey"));
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    const dtpUserTypeDetail type = facade->getUserTypeDetail(dtpUserTypeDetail::ID::createAttributeType());
    if (!dtpUIDBInterface::isAnsweredOK(type)) {
        // Not kept: the next attribute opened asks again.
        fAttributeMetadataValid = false;
        return;
    }
    // The set drops repeated identifiers, so an attribute listed twice gets one node.
    const std::set<dtpAttribID> valid(type.validAttributes.begin(), type.validAttributes.end());
    facade->cacheAttributeNames(valid);
    for (const dtpAttribID& attribute : valid) fAttributeMetadata.attributes.emplace_back(attribute, facade->getAttributeName(attribute));
}

// Makes the node at the path and its children agree with the group, and tells whether anything
// changed. Groups take the first indices and attributes follow, sorted: with two groups and three
// attributes the count is 5 and the attributes sit at 2, 3 and 4. The value is the node's state
// before the call; pass a copy, not a reference into the model, because it is still read after the
// model has been changed.
bool dtpAttrTreeController::setTreeModel(const dtpIntPath& path, const dtpAttrTreeNodeValue& value,
                                         const dtpAttributeGroupDetail& group) {
    dtpAttrTreeModel& tree = attrModel();
    const int groups = static_cast<int>(group.groups.size());
    const int count = groups + static_cast<int>(group.attributes.size());
    std::vector<dtpAttributeDetail> attributes = group.attributes;
    attrSortByName(attributes);
    bool changed = false;
    // A child is the attribute or group it stands for, wherever the server's list now puts it
    // and whatever it is called now: its tick and what was loaded below it go with it.
    if (value.fChildCount > 0) {
        std::vector<const dtpAttribID*> ids;
        ids.reserve(static_cast<std::size_t>(count));
        for (const dtpAttributeGroupDetail& inner : group.groups) ids.push_back(&inner.attribID);
        for (const dtpAttributeDetail& attribute : attributes) ids.push_back(&attribute.attribID);
        // A first pass looks for a child that has moved, so an unchanged list costs no
        // rearranging. Just the indices present in both lists are compared, and a child not in the
        // model counts as in place. From A, B, C to A, B nothing has moved and the surplus is cut
        // below; from A, B, C to A, C index 1 differs.
        bool inPlace = true;
        for (int index = 0; inPlace && index < count && index < value.fChildCount; ++index) {
            const dtpAttrTreeNodeValue* child = tree.findNode(path.getChild(index));
            inPlace = !child || attrSameID(child->fAttribID, *ids[static_cast<std::size_t>(index)]);
        }
        if (!inPlace) {
            std::map<dtpAttribID, std::vector<int>> byID;
            // Siblings may share an identifier, so each one maps to a list of positions. Filling
            // it from the highest index down lets the last element give the lowest: a repeated
            // identifier at 1 and 4 is stored as 4, 1 and handed out as 1, then 4.
            for (int index = value.fChildCount - 1; index >= 0; --index)
                if (const dtpAttrTreeNodeValue* child = tree.findNode(path.getChild(index)))
                    byID[child->fAttribID].push_back(index);
            // Holds, for each new position, the index the child had before, or -1 for a child that
            // was not there. Going from A, B, C to A, C, D gives 0, 2, -1.
            std::vector<int> from(static_cast<std::size_t>(count), -1);
            for (int index = 0; index < count; ++index) {
                auto found = byID.find(*ids[static_cast<std::size_t>(index)]);
                if (found == byID.end() || found->second.empty()) continue;
                from[static_cast<std::size_t>(index)] = found->second.back();
                found->second.pop_back();
            }
            tree.arrangeChildren(path, from);
            changed = true;
        }
    }
    // Children the server no longer lists go: the count changed, whatever the node says now.
    if (count != value.fChildCount) changed = true;
    // Runs when the list has become shorter: with seven children before and five now, indices 5
    // and 6 go. Positions that hold no node are skipped.
    for (int index = count; index < value.fChildCount; ++index) {
        const dtpIntPath surplus = path.getChild(index);
        if (tree.contains(surplus)) tree.deleteChild(surplus);
    }
    // Reference types keep the name and type they were listed with; everything else is the
    // group the server gave.
    const bool referenceType = path.size() == 3 && path[0] == REFERENCETYPES_ROOT;
    // A path such as 4, 0, 2 is a reference type, an attribute that has children. It must stay an
    // ATTRIBUTE: as a GROUP, expandNode would send it to a group loader and getIconFileName would
    // give it the group icon.
    const std::wstring& name = referenceType ? value.getStoredName() : group.name;
    changed |= tree.setNode(path, group.attribID, name, referenceType ? dtpAttrTreeNodeValue::ATTRIBUTE : dtpAttrTreeNodeValue::GROUP,
                            count);
    for (int index = 0; index < groups; ++index) {
        const dtpAttributeGroupDetail& inner = group.groups[index];
        const dtpIntPath child = path.getChild(index);
        changed |= tree.setNode(child, inner.attribID, inner.name, dtpAttrTreeNodeValue::GROUP, -1);
        // An inner group listed without content is not descended into. Its count of zero would
        // remove everything that had been loaded below it.
        if ((!inner.groups.empty() || !inner.attributes.empty()) && tree.contains(child))
            changed |= setTreeModel(child, dtpAttrTreeNodeValue(tree.getNodeData(child)), inner);
    }
    for (int index = 0; index < static_cast<int>(attributes.size()); ++index)
        changed |= tree.setNode(path.getChild(groups + index), attributes[index].attribID, attributes[index].name,
                                dtpAttrTreeNodeValue::ATTRIBUTE, 0);
    return changed;
}

// Compares the node and its direct children, not deeper levels. Attributes are compared in the
// order the group lists them, while the tree holds them sorted, so an unsorted list does not match
// and mergeIntoModel then writes the level again.
bool dtpAttrTreeController::nodeValueMatches(const dtpIntPath& path, const dtpAttributeGroupDetail& group) const {
    const dtpAttrTreeModel& tree = attrModel();
    const dtpAttrTreeNodeValue* node = tree.findNode(path);
    const std::size_t groups = group.groups.size();
    if (!node || !attrSameID(node->fAttribID, group.attribID) || node->getStoredName() != group.name ||
        node->fChildCount != static_cast<int>(groups + group.attributes.size()))
        return false;
    for (std::size_t index = 0; index < groups; ++index) {
        const dtpAttrTreeNodeValue* child = tree.findNode(path.getChild(static_cast<int>(index)));
        if (!child || !attrSameID(child->fAttribID, group.groups[index].attribID) ||
            child->getStoredName() != group.groups[index].name)
            return false;
    }
    for (std::size_t index = 0; index < group.attributes.size(); ++index) {
        const dtpAttrTreeNodeValue* child = tree.findNode(path.getChild(static_cast<int>(groups + index)));
        if (!child || !attrSameID(child->fAttribID, group.attributes[index].attribID) ||
            child->getStoredName() != group.attributes[index].name)
            return false;
    }
    return true;
}

// Writes only where the tree differs. A matching level is kept and its groups are compared in
// turn; at the first level that differs setTreeModel takes over and handles the nested groups
// itself.
void dtpAttrTreeController::mergeIntoModel(const dtpIntPath& path, const dtpAttributeGroupDetail& group) {
    // An empty group carries no content to merge, and writing it would remove the children already
    // loaded.
    if (group.groups.empty() && group.attributes.empty()) return;
    if (nodeValueMatches(path, group)) {
        for (std::size_t index = 0; index < group.groups.size(); ++index)
            mergeIntoModel(path.getChild(static_cast<int>(index)), group.groups[index]);
        return;
    }
    const dtpAttrTreeNodeValue* node = attrModel().findNode(path);
    setTreeModel(path, node ? *node : dtpAttrTreeNodeValue(), group);
}

void dtpAttrTreeController::removeNodeAndChildren(const dtpIntPath& path) {
    // The model removes a node with its whole subtree at once.
    if (attrModel().contains(path)) attrModel().deleteChild(path);
}

// Keeps the children of the path and removes what lies below each of them, so a refreshed
// reference list does not carry attributes loaded for the former one.
void dtpAttrTreeController::removeAnyChildrenOfChildren(const dtpIntPath& path) {
    const dtpAttrTreeNodeValue* node = attrModel().findNode(path);
    if (!node) return;
    for (int index = 0; index < node->fChildCount; ++index) {
        const dtpIntPath child = path.getChild(index);
        const dtpAttrTreeNodeValue* inner = attrModel().findNode(child);
        if (!inner) continue;
        for (int grandchild = inner->fChildCount - 1; grandchild >= 0; --grandchild)
            removeNodeAndChildren(child.getChild(grandchild));
    }
}

// ---- Expansion ----

bool dtpAttrTreeController::isExpandable(const dtpIntPath& path, bool withAttributeMetadata) const {
    const dtpAttrTreeNodeValue* node = attrModel().findNode(path);
    if (!node) return false;
    // A group is expandable even with a child count of zero, because its content may not have been
    // fetched yet.
    if (node->fNodeType == dtpAttrTreeNodeValue::GROUP) return true;
    if (path.size() == 3 && path[0] == REFERENCETYPES_ROOT) return true;
    // Metadata is offered below attributes of the first branch, and just where the parent is a
    // group. A metadata node has an attribute as its parent, so it cannot be opened in turn and
    // the descent ends there.
    if (!withAttributeMetadata || path.size() < 2 || path[0] != ATTRIBUTEGROUPS_ROOT) return false;
    const dtpAttrTreeNodeValue* parent = attrModel().findNode(path.getParent());
    return parent && parent->fNodeType == dtpAttrTreeNodeValue::GROUP;
}

bool dtpAttrTreeController::nodeExpanded(const dtpIntPath& path) {
    const dtpAttrTreeNodeValue* node = attrModel().findNode(path);
    if (!node) return false;
    // The value is copied because the expansion rewrites the very node it describes.
    return nodeExpanded(path, dtpAttrTreeNodeValue(*node));
}

bool dtpAttrTreeController::nodeExpanded(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    // A list that could not be fetched reads like an empty one: the count of failed calls
    // tells them apart, and a failure leaves the node, its identity and its content as they were.
    dtpUIDBFacade::it()->rowsOpened();
    const dtpUIDBInterface::FailureMark mark;
    // Cleared before the loaders run, because addGroupInfo and addAttributeMetadataInfo also set
    // it themselves when an answer is not usable. The mark covers failed calls in the others.
    fExpansionFailed = false;
    const bool changed = expandNode(path, value);
    if (mark.failedSince()) fExpansionFailed = true;
    // A failure outweighs a change: the caller gets false and can ask lastExpansionFailed for the
    // reason.
    return changed && !fExpansionFailed;
}

// Chooses the loader. The tests run from the special to the general, and what passes them all is
// an attribute of the first branch that can show metadata. False also means that there was nothing
// to load.
bool dtpAttrTreeController::expandNode(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    if (!isExpandable(path, true) || path.empty()) return false;
    const int branch = path[0];
    // These branches were filled in full by getRoot, as were the four groups directly below the
    // reference branch.
    if (branch == OBJECTPSEUDO_ROOT || branch == PRICETERMS_ROOT || branch == TABLEPSEUDO_ROOT ||
        (branch == REFERENCETYPES_ROOT && path.size() == 1))
        return false;
    // Has to come before the group test, which would otherwise ask for table type groups as if
    // they were attribute groups. Just groups get here, since isExpandable refuses the attributes
    // of this branch.
    if (branch == TABLETYPES_ROOT) return addTableTypeInfo(path, value);
    if (value.fNodeType == dtpAttrTreeNodeValue::GROUP) {
        // The four reference groups are known by their identifiers, not by their position; any
        // other group is loaded as an ordinary attribute group.
        if (attrSameID(value.fAttribID, dtpAttribID::Factory::createAssetRefGroup())) return addAssetInfo(path, value);
        if (attrSameID(value.fAttribID, dtpAttribID::Factory::createProductRefGroup())) return addProductInfo(path, value);
        if (attrSameID(value.fAttribID, dtpAttribID::Factory::createClassificationRefGroup()))
            return addClassificationInfo(path, value);
        if (attrSameID(value.fAttribID, dtpAttribID::Factory::createEntityRefGroup())) return addEntityInfo(path, value);
        return addGroupInfo(path, value);
    }
    if (path.size() == 3 && branch == REFERENCETYPES_ROOT) return addReferenceAttributeInfo(path, value);
    return addAttributeMetadataInfo(path, value);
}

bool dtpAttrTreeController::addGroupInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    const dtpAttributeGroupDetail detail = getAttributeGroupDetail(value.fAttribID, false);
    if (!dtpUIDBInterface::isAnsweredOK(detail)) {
        fExpansionFailed = true;
        return false;
    }
    // Children the server still lists keep their ticks and what was loaded below them;
    // setTreeModel replaces the others with their subtrees. The group's own box then follows
    // its children.
    const bool changed = setTreeModel(path, value, detail);
    // The recalculation starts from a child, so a group that turned out empty has nothing to start
    // from and is skipped.
    if (attrModel().contains(path.getChild(0))) recalcParentState(path.getChild(0));
    return changed;
}

bool dtpAttrTreeController::addTableTypeInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    const dtpUIDBInterface::FailureMark mark;
    // The branch itself, a path of length one, has an identifier made locally, so that one is not
    // sent. Groups further down are asked for by their own id.
    std::vector<dtpTableTypeDetail> entries =
        dtpUIDBFacade::it()->getTableTypeDetail(path.size() == 1 ? std::wstring() : value.fAttribID.id);
    if (mark.failedSince()) return false;
    // Groups first, then names. The split below keeps this order, and for the groups it is final,
    // since setTreeModel sorts attributes alone.
    std::stable_sort(entries.begin(), entries.end(), [](const dtpTableTypeDetail& a, const dtpTableTypeDetail& b) {
        if (a.isGroup != b.isGroup) return a.isGroup;
        return a.name < b.name;
    });
    // setTreeModel writes the group's identifier and name onto the node, so the node's own are
    // handed back to keep them unchanged.
    dtpAttributeGroupDetail group = attrMakeGroup(value.fAttribID, value.getStoredName());
    for (const dtpTableTypeDetail& entry : entries) {
        if (entry.isGroup)
            group.groups.push_back(attrMakeGroup(entry.id, entry.name));
        else
            group.attributes.emplace_back(entry.id, entry.name);
    }
    return setTreeModel(path, value, group);
}

// Shared last step of the four reference loaders: adds the fetched list to the prepared group,
// clears what was loaded below the old references and writes the new list. It removes nodes first,
// so it must not be called after a failed fetch.
bool dtpAttrTreeController::addRefListInfo(const std::vector<dtpAttributeDetail>& references,
                                           dtpAttributeGroupDetail& group, const dtpIntPath& path,
                                           const dtpAttrTreeNodeValue& value) {
    group.attributes.insert(group.attributes.end(), references.begin(), references.end());
    attrSortByName(group.attributes);
    removeAnyChildrenOfChildren(path);
    // The node is read again because the removal has just changed the model below it; the caller's
    // value serves when the node is not there.
    const dtpAttrTreeNodeValue* node = attrModel().findNode(path);
    return setTreeModel(path, node ? dtpAttrTreeNodeValue(*node) : value, group);
}

bool dtpAttrTreeController::addAssetInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    // This name replaces the label that addReferenceTypesInfo gave the node, because setTreeModel
    // keeps the stored name for reference types one level deeper, not for their groups.
    dtpAttributeGroupDetail group = attrMakeGroup(value.fAttribID, attrLocalised("0xa7a00kKARNAssetRefPseudoAttrKey"));
    // The mark has to be taken before the call it watches, as it reports failures since its own
    // creation. The other reference loaders follow the same steps with their own list.
    const dtpUIDBInterface::FailureMark mark;
    const std::vector<dtpAttributeDetail> list =
        dtpUIDBInterface::getAssetReferenceList(dtpUIDBFacade::it()->getDisplayContextID());
    if (mark.failedSince()) return false;
    return addRefListInfo(list, group, path, value);
}

bool dtpAttrTreeController::addProductInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    dtpAttributeGroupDetail group = attrMakeGroup(value.fAttribID, attrLocalised("0xa7a00kKARNProductRefPseudoAttrKey"));
    const dtpUIDBInterface::FailureMark mark;
    const std::vector<dtpAttributeDetail> list =
        dtpUIDBInterface::getProductReferenceList(dtpUIDBFacade::it()->getDisplayContextID());
    if (mark.failedSince()) return false;
    return addRefListInfo(list, group, path, value);
}

bool dtpAttrTreeController::addClassificationInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    dtpAttributeGroupDetail group = attrMakeGroup(value.fAttribID, attrLocalised("0xa7a00kKARNClassificationRefPseudoAttrKey"));
    const dtpUIDBInterface::FailureMark mark;
    const std::vector<dtpAttributeDetail> list =
        dtpUIDBInterface::getClassificationReferenceList(dtpUIDBFacade::it()->getDisplayContextID());
    if (mark.failedSince()) return false;
    return addRefListInfo(list, group, path, value);
}

bool dtpAttrTreeController::addEntityInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    dtpAttributeGroupDetail group = attrMakeGroup(value.fAttribID, attrLocalised("0xa7a00kKARNEntityRefPseudoAttrKey"));
    const dtpUIDBInterface::FailureMark mark;
    const std::vector<dtpAttributeDetail> list =
        dtpUIDBInterface::getEntityReferenceList(dtpUIDBFacade::it()->getDisplayContextID());
    if (mark.failedSince()) return false;
    return addRefListInfo(list, group, path, value);
}

// Loads the attributes of one reference type and ties each of the new nodes to that reference.
bool dtpAttrTreeController::addReferenceAttributeInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    const dtpUIDBInterface::FailureMark mark;
    std::vector<dtpAttributeDetail> references = dtpUIDBFacade::it()->getRefAttributes(value.fAttribID);
    if (mark.failedSince()) return false;
    // Cuts the name up to and including its first dot: "Logo.Size" becomes "Size", "A.B.C" becomes
    // "B.C", and a name without a dot stays whole.
    for (dtpAttributeDetail& reference : references) {
        const std::size_t dot = reference.name.find(L'.');
        if (dot != std::wstring::npos) reference.name.erase(0, dot + 1);
    }
    // Sorted after the cut, because the order of the full names can differ from that of the
    // shortened ones.
    attrSortByName(references);
    dtpAttributeGroupDetail group = attrMakeGroup(value.fAttribID, value.getStoredName());
    group.attributes = std::move(references);
    const bool changed = setTreeModel(path, value, group);
    if (changed) {
        // The reference's id is set on the nodes in the model, after setTreeModel has put them in
        // place. The count is read from the model so that it matches what was written, and
        // positions without a node are skipped.
        const int count = attrModel().getNodeData(path).fChildCount;
        for (int index = 0; index < count; ++index)
            if (attrModel().contains(path.getChild(index)))
                attrModel().getNodeData(path.getChild(index)).fAttribID.setAttributeRef(value.fAttribID.id);
    }
    return changed;
}

bool dtpAttrTreeController::addAttributeMetadataInfo(const dtpIntPath& path, const dtpAttrTreeNodeValue& value) {
    buildAttributeMetadata();
    if (!fAttributeMetadataValid) {
        fExpansionFailed = true;
        return false;
    }
    const int count = static_cast<int>(fAttributeMetadata.attributes.size());
    // An equal count is enough to tell that the metadata is loaded: every attribute gets the same
    // list, and update drops the tree together with that list.
    if (value.fChildCount == count) return false;
    // Identifier, name and type are written back as they were, so the attribute stays an attribute
    // and only its child count changes.
    attrModel().setNode(path, value.fAttribID, value.getStoredName(), value.fNodeType, count);
    for (int index = 0; index < count; ++index)
        attrModel().setNode(path.getChild(index), fAttributeMetadata.attributes[index].attribID,
                        fAttributeMetadata.attributes[index].name, dtpAttrTreeNodeValue::ATTRIBUTE, 0);
    return true;
}

// Picks the file from the node type and the branch; a path that is not in the model gives an empty
// name. The type is tested first, so groups in the reference branch show the ordinary group icon.
std::wstring dtpAttrTreeController::getIconFileName(const dtpIntPath& path) const {
    const dtpAttrTreeNodeValue* node = attrModel().findNode(path);
    if (!node) return std::wstring();
    const bool tables = !path.empty() && path[0] == TABLETYPES_ROOT;
    if (node->fNodeType == dtpAttrTreeNodeValue::GROUP) return tables ? L"TableTypesGroup.gif" : L"AttributeGroup.gif";
    if (tables) return L"TableTypes.gif";
    if (path.size() == 3 && path[0] == REFERENCETYPES_ROOT) {
        // The second index is the reference group the node belongs to, as numbered in
        // addReferenceTypesInfo. A new group there needs a case here, or its references get no
        // icon name.
        switch (path[1]) {
        case ASSETREFERENCETYPES_ROOT: return L"AssetReference.gif";
        case PRODUCTREFERENCETYPES_ROOT: return L"ProductReference.gif";
        case CLASSIFICATIONREFERENCETYPES_ROOT: return L"ClassificationReference.gif";
        case ENTITYREFERENCETYPES_ROOT: return L"EntityReference.gif";
        default: return std::wstring();
        }
    }
    // Reached after table types and reference types have been dealt with, so this test decides
    // between the two icons left for the other attributes.
    if (isAssetPath(path)) return L"ReferenceType.gif";
    return L"Attribute.gif";
}
