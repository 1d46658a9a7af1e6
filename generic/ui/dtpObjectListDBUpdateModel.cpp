/*
 * Keeps the object lists that differ from the server in one static tree of four levels: root, one
 * group for each kind, the lists, and below a list its additions and deletions. addObjectList
 * builds it entry by entry, and clear empties it. The dialog addresses nodes by paths of child
 * indices, which nodeAt resolves from the root. The selection is held in the flags of the list
 * nodes alone; group states and totals are worked out from them on request, and getUpdateData
 * collects the records of the selected lists.
 */
#include "generic/ui/dtpObjectListDBUpdateModel.h"

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNStringSupport.h"

#include <algorithm>
#include <iterator>

namespace dtpObjectListDBUpdateModel {

namespace {

// Key with empty parts for nodes that do not come from an entry: the root, groups, additions and
// deletions.
dtpFrameUpdateData::ObjectData emptyKey() {
    return dtpFrameUpdateData::ObjectData(dtpContextID(), dtpWorkspaceID(), dtpKARNObjectRef(), L"");
}

// The root object itself outlives clear, which drops only its children, so a reference to it stays
// valid where references to other nodes do not.
dtpObjectListDBUpdateItem sTreeRoot(dtpObjectListDBUpdateItem::Root);

std::wstring text(const char* key) { return dtpKARNStringSupport::getLocalisedString(key); }

dtpObjectListDBUpdateItem::TYPE listTypeOf(std::int32_t kind) {
    switch (kind) {
    case dtpFrameUpdateData::TemplateSectionUpdate:
        return dtpObjectListDBUpdateItem::SectionTemplate;
    case dtpFrameUpdateData::RepeatAreaUpdate:
        return dtpObjectListDBUpdateItem::RepeatArea;
    case dtpFrameUpdateData::AttributeGroupUpdate:
        return dtpObjectListDBUpdateItem::AttributeGroup;
    default:
        return dtpObjectListDBUpdateItem::Root;
    }
}

// Has to know the same kinds as listTypeOf. A kind handled only here would place a Root node
// inside a group, and that node would be neither counted nor selectable.
dtpObjectListDBUpdateItem::TYPE groupTypeOf(std::int32_t kind) {
    switch (kind) {
    case dtpFrameUpdateData::TemplateSectionUpdate:
        return dtpObjectListDBUpdateItem::SectionTemplates;
    case dtpFrameUpdateData::RepeatAreaUpdate:
        return dtpObjectListDBUpdateItem::RepeatAreas;
    case dtpFrameUpdateData::AttributeGroupUpdate:
        return dtpObjectListDBUpdateItem::AttributeGroups;
    default:
        return dtpObjectListDBUpdateItem::Root;
    }
}

// std::set_difference needs both inputs sorted by the same order, which the sets provide. {A, B,
// C} without {B} gives {A, C}.
std::set<dtpKARNObjectRef> difference(const std::set<dtpKARNObjectRef>& from, const std::set<dtpKARNObjectRef>& without) {
    std::set<dtpKARNObjectRef> result;
    std::set_difference(from.begin(), from.end(), without.begin(), without.end(), std::inserter(result, result.end()));
    return result;
}

// An empty path yields the root, an index outside the children yields null. The pointer is good
// only until the tree changes, because nodes lie by value in vectors that may move them.
dtpObjectListDBUpdateItem* nodeAt(const dtpIntPath& path) {
    dtpObjectListDBUpdateItem* node = &sTreeRoot;
    for (std::size_t level = 0; level < path.size(); ++level) {
        const std::int32_t index = path[level];
        if (index < 0 || static_cast<std::size_t>(index) >= node->children.size()) return nullptr;
        node = &node->children[static_cast<std::size_t>(index)];
    }
    return node;
}

std::wstring objectPart(const dtpFrameUpdateData::ObjectData& key) {
    return text("0xa7b00kinKARNUIDBUContextKey") + key.fContext.id + text("0xa7b00kinKARNUIDBUWorkspaceKey") +
           key.fWorkspace.id + text("0xa7b00kinKARNUIDBUObjecttKey") + key.fObjectRef.objectID +
           text("0xa7b00kinKARNUIDBUObjectTypeKey") + key.fObjectRef.objectTypeID;
}

std::wstring sourcePart(const dtpFrameUpdateData::ObjectData& key) {
    std::wstring part = text("0xa7b00kKARNOLDBUSourceKey");
    // Built once, on the first call, as the reference against which a key's source is compared. A
    // source that is neither empty nor this one is shown by its raw id.
    static const dtpAttribID::SourceRefID children = dtpAttribID::Factory::createChildrenSource(L"").sourceRef;
    if (key.fSourceRef.id.empty()) {
        part += text("0xa7b00kKARNOLDBUSourceObjectKey");
    } else if (key.fSourceRef.refIDCompare(children) == 0) {
        part += text("0xa7b00kKARNOLDBUSourceKeyChildrenKey");
    } else {
        part += key.fSourceRef.id;
    }
    return part;
}

std::wstring objectIDs(const std::set<dtpKARNObjectRef>& objects) {
    std::wstring ids;
    for (const dtpKARNObjectRef& object : objects) {
        if (!ids.empty()) ids += L",";
        ids += object.objectID;
    }
    return ids;
}

}  // namespace

dtpObjectListDBUpdateItem::dtpObjectListDBUpdateItem() : objectKey(emptyKey()) {}

dtpObjectListDBUpdateItem::dtpObjectListDBUpdateItem(TYPE nodeType) : type(nodeType), objectKey(emptyKey()) {}

// The node starts with the entry's own selection, so a list can be selected before the user
// touches the tree.
dtpObjectListDBUpdateItem::dtpObjectListDBUpdateItem(const dtpDBUpdateModel::dtpDBUpdateData& entry)
    : type(listTypeOf(entry.updateData.fType)),
      selected(entry.selected),
      pageItem(entry.pageItem),
      objectKey(entry.objectKey),
      updateData(entry.updateData) {}

// The reference points into the children vector and is good only until another child is added to
// this node.
dtpObjectListDBUpdateItem& dtpObjectListDBUpdateItem::getGroupingItem(TYPE groupType) {
    for (dtpObjectListDBUpdateItem& child : children) {
        if (child.type == groupType) return child;
    }
    children.emplace_back(groupType);
    return children.back();
}

void dtpObjectListDBUpdateItem::select(bool value) {
    if (isGroup()) {
        // The group's own flag is left alone: getUpdateData adds any node whose flag is set
        // without asking for its type, so a flagged group would put its empty key into the map.
        for (dtpObjectListDBUpdateItem& child : children) child.selected = value;
    } else if (isList()) {
        selected = value;
    }
}

long dtpObjectListDBUpdateItem::getNumSelectedChildren() const {
    // A list ends the descent and counts once, whatever additions and deletions hang below it.
    if (isList()) return selected ? 1 : 0;
    long count = 0;
    for (const dtpObjectListDBUpdateItem& child : children) count += child.getNumSelectedChildren();
    return count;
}

long dtpObjectListDBUpdateItem::getTotalNumChildren() const {
    // Same rule as for the selected count: a group of 3 section templates and one of 2 repeat
    // areas make 5 at the root.
    if (isList()) return 1;
    long count = 0;
    for (const dtpObjectListDBUpdateItem& child : children) count += child.getTotalNumChildren();
    return count;
}

void dtpObjectListDBUpdateItem::getUpdateData(dtpDBUpdateModel::UpdateMap& updates) const {
    // Selected lists on the same page item are gathered under one map entry.
    if (selected) updates[pageItem].add(objectKey, updateData);
    for (const dtpObjectListDBUpdateItem& child : children) child.getUpdateData(updates);
}

std::wstring dtpObjectListDBUpdateItem::getDisplayString() const {
    switch (type) {
    case SectionTemplates:
        return text("0xa7b00kinKARNUIOLDBUSectionTemplatesKey");
    case SectionTemplate:
        // Section templates alone also show their source; the other list kinds show just the
        // object.
        return text("0xa7b00kinKARNUIOLDBUSectionTemplateKey") + objectPart(objectKey) + sourcePart(objectKey);
    case Additions:
        return text("0xa7b00kinKARNUIOLDBUAdditionsKey") + objectIDs(objects);
    case Deletions:
        return text("0xa7b00kinKARNUIOLDBUDeletionsKey") + objectIDs(objects);
    case RepeatAreas:
        return text("0xa7b00kinKARNUIOLDBURepeatAreasKey");
    case RepeatArea:
        return text("0xa7b00kinKARNUIOLDBURepeatAreaKey") + objectPart(objectKey);
    case AttributeGroups:
        return text("0xa7b00kinKARNUIOLDBUAttributeGroupsKey");
    case AttributeGroup:
        return text("0xa7b00kinKARNUIOLDBUAttributeGroupKey") + objectPart(objectKey);
    default:
        return {};
    }
}

void clear() { sTreeRoot.children.clear(); }

void addObjectList(const dtpDBUpdateModel::dtpDBUpdateData& entry) {
    const dtpObjectListDBUpdateItem::TYPE groupType = groupTypeOf(entry.updateData.fType);
    // Leaves before getGroupingItem, which would otherwise create a group for a kind the tree does
    // not show.
    if (groupType == dtpObjectListDBUpdateItem::Root) return;
    dtpObjectListDBUpdateItem& group = sTreeRoot.getGroupingItem(groupType);
    group.children.emplace_back(entry);
    dtpObjectListDBUpdateItem& list = group.children.back();
    const std::set<dtpKARNObjectRef>& placed = entry.updateData.fPlacedObjects;
    const std::set<dtpKARNObjectRef>& server = entry.updateData.fDatabaseObjects;
    // Placed {A, B} against server {B, C} gives the addition C and the deletion A. An empty
    // difference gets no node, so a list has at most two children.
    std::set<dtpKARNObjectRef> additions = difference(server, placed);
    std::set<dtpKARNObjectRef> deletions = difference(placed, server);
    if (!additions.empty()) {
        list.children.emplace_back(dtpObjectListDBUpdateItem::Additions);
        list.children.back().objects = std::move(additions);
    }
    if (!deletions.empty()) {
        list.children.emplace_back(dtpObjectListDBUpdateItem::Deletions);
        list.children.back().objects = std::move(deletions);
    }
}

const dtpObjectListDBUpdateItem& getUpdateItem(const dtpIntPath& path) {
    const dtpObjectListDBUpdateItem* node = nodeAt(path);
    return node == nullptr ? sTreeRoot : *node;
}

long getNumChildren(const dtpIntPath& path) {
    const dtpObjectListDBUpdateItem* node = nodeAt(path);
    return node == nullptr ? 0 : static_cast<long>(node->children.size());
}

// Derived from the lists' flags at each call. A group with flags true, false, true reports 2, as
// the second differs from the first; an empty group reports 0 before its front child is read.
int getSelectionState(const dtpIntPath& path) {
    const dtpObjectListDBUpdateItem* node = nodeAt(path);
    if (node == nullptr) return 0;
    if (node->isList()) return node->selected ? 1 : 0;
    if (!node->isGroup() || node->children.empty()) return 0;
    const bool first = node->children.front().selected;
    for (const dtpObjectListDBUpdateItem& child : node->children) {
        if (child.selected != first) return 2;
    }
    return first ? 1 : 0;
}

bool isPathSelectable(const dtpIntPath& path) {
    const dtpObjectListDBUpdateItem* node = nodeAt(path);
    return node != nullptr && (node->isGroup() || node->isList());
}

void selectPath(const dtpIntPath& path, bool value) {
    if (dtpObjectListDBUpdateItem* node = nodeAt(path)) node->select(value);
}

// Goes through the groups because select does nothing on the root, which is neither a group nor a
// list.
void selectAll() {
    for (dtpObjectListDBUpdateItem& group : sTreeRoot.children) group.select(true);
}

void deselectAll() {
    for (dtpObjectListDBUpdateItem& group : sTreeRoot.children) group.select(false);
}

long getNumSelected() { return sTreeRoot.getNumSelectedChildren(); }

long getTotalNum() { return sTreeRoot.getTotalNumChildren(); }

void getUpdateData(dtpDBUpdateModel::UpdateMap& updates) { sTreeRoot.getUpdateData(updates); }

}  // namespace dtpObjectListDBUpdateModel
