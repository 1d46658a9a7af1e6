/*
 * Keeps the differences between a document's placed content and the server as a flat list of
 * entries, shows them as a tree and writes the chosen ones back. setUpdateData fills the list, and
 * buildTree arranges it by frame or by object; the nodes refer to entries by index, so any change
 * to the list's order or size needs a new tree. Selection lives in the entries and survives a
 * change of perspective. writeUpdatesToDB merges the chosen value edits into one record per
 * object, context and workspace, and leaves the outcome in sWriteResults until the next write or
 * reset.
 */
#include "generic/ui/dtpDBUpdateModel.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <type_traits>
#include <utility>

namespace dtpDBUpdateModel {

// Entries and nodes grow their vectors by moving: a node copied would copy its whole subtree.
static_assert(std::is_nothrow_move_constructible_v<dtpDBUpdateData>);
static_assert(std::is_nothrow_move_constructible_v<dtpDBUpdateItem>);

namespace {

dtpFrameUpdateData::ObjectData emptyKey() {
    return dtpFrameUpdateData::ObjectData(dtpContextID(), dtpWorkspaceID(), dtpKARNObjectRef(), L"");
}

std::vector<dtpDBUpdateData> sUpdateData;
// The edits of values their frames' versions hold of their own: a write names no version, so
// they are never offered, and each write names them.
std::vector<dtpDBUpdateData> sVersionValueEdits;
// The edits of values the server derives (a price in a currency, a price entry): no write can
// store them, so they are never offered, and each write names them.
std::vector<dtpDBUpdateData> sDerivedValueEdits;
// Path look-ups start here, and getUpdateItem falls back to it for a path that leads nowhere, so
// its reference is good even then.
dtpDBUpdateItem sTreeRoot(dtpDBUpdateItem::Root);
Perspective sPerspective = ByFrame;
bool sHideMatchingNoChangeTables = false;
WriteResults sWriteResults;
// The entries of each page item, in list order: a frame row's names without a walk of all entries.
std::map<dtpPageItemIDData, std::vector<std::size_t>> sEntriesOfPageItem;

std::wstring text(const char* key) { return dtpKARNStringSupport::getLocalisedString(key); }

std::wstring attributeName(const dtpAttribID& attribute) { return dtpUIDBFacade::it()->getAttributeName(attribute); }

// A table that still has the server's structure and no changed attribute has nothing to update.
// This is the one kind of record that hiding takes out of the tree.
bool isMatchingTableWithoutChange(const dtpFrameUpdateData::UpdateData& record) {
    return record.fType == dtpFrameUpdateData::TableUpdate && record.fTableStructureMatch &&
           record.fAttribChanges.empty();
}

}  // namespace

// Reaches the node's private indexes for the tree building of this file.
struct TreeAccess {
    static void addEntry(dtpDBUpdateItem& node, std::size_t entry) {
        // buildTree hands in rising indexes, so a comparison with the last one is enough to keep
        // the list sorted and free of duplicates.
        if (node.fEntries.empty() || node.fEntries.back() != entry) node.fEntries.push_back(entry);
    }
    static const std::vector<std::size_t>& entries(const dtpDBUpdateItem& node) { return node.fEntries; }

    // Visibility of the whole tree, bottom up, and each node's visible children in order.
    static bool refresh(dtpDBUpdateItem& node) {
        node.fVisibleChildren.clear();
        // The children come first, because a frame, object or group row depends on theirs.
        // fVisibleChildren holds positions in children: of three children with the middle one
        // hidden, it reads 0, 2, and view index 1 then means child 2.
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (refresh(node.children[i])) node.fVisibleChildren.push_back(i);
        }
        if (!sHideMatchingNoChangeTables) {
            node.fVisible = true;
        } else {
            switch (node.nodeKind) {
            case dtpDBUpdateItem::Frame:
            case dtpDBUpdateItem::Object:
            case dtpDBUpdateItem::Group:
                node.fVisible = !node.fVisibleChildren.empty();
                break;
            case dtpDBUpdateItem::Update:
                // An update row decides by its own record and not by its children, so a row
                // without children can still show.
                node.fVisible = !isMatchingTableWithoutChange(node.updateData);
                break;
            default:
                node.fVisible = true;
            }
        }
        return node.fVisible;
    }

    // The index maps go together with the children: they hold positions in that vector, and a
    // position left behind would lead to a child that is gone.
    static void clear(dtpDBUpdateItem& node) {
        node.children.clear();
        node.fPageItemChildren.clear();
        node.fObjectChildren.clear();
        node.fRecordChildren.clear();
        node.fGroupChildren.clear();
        node.fEntries.clear();
        node.fVisibleChildren.clear();
        node.fVisible = true;
    }
};

namespace {

// Only attribute values get info rows. Kind 2 is the placed value and kind 1 the server's, the
// numbers getDisplayString picks its label by; the placed value comes first.
void addUpdateInfo(dtpDBUpdateItem& node, const dtpFrameUpdateData::UpdateData& record) {
    if (record.fType != dtpFrameUpdateData::AttributeValueUpdate) return;
    // The document's value and the server's: sized once instead of grown twice per record.
    if (node.children.empty()) node.children.reserve(2);
    node.assignChild(dtpDBUpdateInfoData{2, record.fDataValue});
    node.assignChild(dtpDBUpdateInfoData{1, record.fDbValue});
}

// By object, the levels are object, update, frame, info; by frame, they are frame, object, group,
// update, info. The same change of one object in two frames gives one object row with one update
// and two frames below it in the first form, and two separate frame rows in the second.
void buildTree() {
    TreeAccess::clear(sTreeRoot);
    // By frame, the top rows are the entries' page items, known already.
    if (sPerspective == ByFrame) sTreeRoot.children.reserve(sEntriesOfPageItem.size());
    for (std::size_t i = 0; i < sUpdateData.size(); ++i) {
        const dtpDBUpdateData& entry = sUpdateData[i];
        TreeAccess::addEntry(sTreeRoot, i);
        if (sPerspective == ByObject) {
            // Each reference points into its parent's children vector. The steps that follow grow
            // only vectors further down, so it stays good until the next entry is added to the
            // root.
            dtpDBUpdateItem& object = sTreeRoot.assignChild(entry.objectKey);
            TreeAccess::addEntry(object, i);
            dtpDBUpdateItem& update = object.assignChild(entry.updateData);
            TreeAccess::addEntry(update, i);
            dtpDBUpdateItem& frame = update.assignChild(entry.pageItem);
            TreeAccess::addEntry(frame, i);
            addUpdateInfo(frame, entry.updateData);
        } else {
            dtpDBUpdateItem& frame = sTreeRoot.assignChild(entry.pageItem);
            TreeAccess::addEntry(frame, i);
            dtpDBUpdateItem& object = frame.assignChild(entry.objectKey);
            TreeAccess::addEntry(object, i);
            dtpDBUpdateItem& group = object.assignChild(dtpDBUpdateGroupData{groupOfKind(entry.updateData.fType)});
            TreeAccess::addEntry(group, i);
            dtpDBUpdateItem& update = group.assignChild(entry.updateData);
            // Makes updateDisplayString leave out the kind of update, which the group row above
            // already names.
            update.inFramePerspective = true;
            TreeAccess::addEntry(update, i);
            addUpdateInfo(update, entry.updateData);
        }
    }
    // Clearing emptied the lists of visible children, so no path leads below the root until they
    // are filled here.
    TreeAccess::refresh(sTreeRoot);
}

// The nodes on the path, the root first; empty when the path leads nowhere.
std::vector<const dtpDBUpdateItem*> nodesOn(const dtpIntPath& path) {
    // Path indexes count visible children only, so the same path can mean another row after hiding
    // is switched. The empty path gives just the root. The pointers hold until the tree is built
    // again.
    std::vector<const dtpDBUpdateItem*> nodes{&sTreeRoot};
    for (std::size_t level = 0; level < path.size(); ++level) {
        const dtpDBUpdateItem* child = nodes.back()->getVisibleChild(path[level]);
        if (child == nullptr) return {};
        nodes.push_back(child);
    }
    return nodes;
}

// The node whose entries the path's filter matches: an info row stands for its parent's.
const dtpDBUpdateItem* filterNode(const dtpIntPath& path) {
    const std::vector<const dtpDBUpdateItem*> nodes = nodesOn(path);
    // Goes from the row itself towards the root. Info rows have no children, so this takes one
    // step up at most, and null is left for a path that leads nowhere.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
        if ((*node)->nodeKind != dtpDBUpdateItem::Info) return *node;
    }
    return nullptr;
}

void addToMap(UpdateMap& updates, const dtpDBUpdateData& entry, bool keepTableMatch) {
    // Works on a copy, so clearing the table match below leaves the entry, and with it the tree's
    // hiding and texts, unchanged.
    dtpFrameUpdateData::UpdateData record = entry.updateData;
    if (!keepTableMatch) record.fTableStructureMatch = false;
    updates[entry.pageItem].add(entry.objectKey, record);
}

}  // namespace

dtpDBUpdateData::dtpDBUpdateData() : objectKey(emptyKey()) {}

dtpDBUpdateData::dtpDBUpdateData(const dtpPageItemIDData& item, const dtpFrameUpdateData::ObjectData& key,
                                 dtpFrameUpdateData::UpdateData record)
    : pageItem(item), objectKey(key), updateData(std::move(record)) {}

// A criterion that is not set lets everything through, and those set must all agree. A filter with
// group 2 alone matches every attribute value entry, in whatever frame or object.
bool dtpDBUpdateFilter::matches(const dtpDBUpdateData& entry) const {
    if (pageItem != nullptr && !(*pageItem == entry.pageItem)) return false;
    if (objectKey != nullptr && objectKey->compare(entry.objectKey) != 0) return false;
    if (group && *group != groupOfKind(entry.updateData.fType)) return false;
    if (updateData != nullptr && updateData->compare(entry.updateData) != 0) return false;
    return true;
}

// These numbers are the keys of the group rows, and getDisplayString chooses the caption by them,
// so both have to change together. 0 stands for a kind without a group and has no caption.
unsigned groupOfKind(std::int32_t kind) {
    switch (kind) {
    case dtpFrameUpdateData::AttributeValueUpdate:
        return 2;
    case dtpFrameUpdateData::AssetSetUpdate:
        return 1;
    case dtpFrameUpdateData::TableUpdate:
        return 3;
    case dtpFrameUpdateData::ConditionUpdate:
        return 4;
    default:
        return 0;
    }
}

dtpDBUpdateItem::dtpDBUpdateItem() : objectKey(emptyKey()) {}

dtpDBUpdateItem::dtpDBUpdateItem(unsigned kind) : nodeKind(kind), objectKey(emptyKey()) {}

// Finds the child for the key or appends one, without a scan of the children. Except for groups,
// the key handed in is an address inside an entry, so the list must be complete and stay in place
// before the tree is built over it. The returned reference holds until this node gets another
// child.
template <class Key, class Index>
dtpDBUpdateItem& dtpDBUpdateItem::assignIndexed(Index& index, const Key& key, unsigned kind) {
    const auto found = index.find(key);
    if (found != index.end()) return children[found->second];
    // The size before the append is the new child's position: with two children present, the key
    // is stored with 2 and the child lands at children[2].
    index.emplace(key, children.size());
    children.emplace_back(kind);
    return children.back();
}

dtpDBUpdateItem& dtpDBUpdateItem::assignChild(const dtpPageItemIDData& item) {
    dtpDBUpdateItem& child = assignIndexed(fPageItemChildren, &item, Frame);
    child.pageItem = item;
    return child;
}

dtpDBUpdateItem& dtpDBUpdateItem::assignChild(const dtpFrameUpdateData::ObjectData& key) {
    dtpDBUpdateItem& child = assignIndexed(fObjectChildren, &key, Object);
    child.objectKey = key;
    return child;
}

dtpDBUpdateItem& dtpDBUpdateItem::assignChild(const dtpFrameUpdateData::UpdateData& record) {
    // A changed size tells a new child from a found one. The record is copied only for a new
    // child, so the node keeps the first of several records that compare equal.
    const std::size_t before = children.size();
    dtpDBUpdateItem& child = assignIndexed(fRecordChildren, &record, Update);
    if (children.size() != before) child.updateData = record;
    return child;
}

dtpDBUpdateItem& dtpDBUpdateItem::assignChild(dtpDBUpdateInfoData info) {
    // At most two per node: a scan is the index.
    for (dtpDBUpdateItem& child : children) {
        // The kind counts as well as the text, so a placed value and a server value that read the
        // same still make two rows.
        if (child.nodeKind == Info && child.infoKind == info.infoKind && child.infoText == info.text) return child;
    }
    children.emplace_back(Info);
    children.back().infoKind = info.infoKind;
    children.back().infoText = std::move(info.text);
    return children.back();
}

dtpDBUpdateItem& dtpDBUpdateItem::assignChild(const dtpDBUpdateGroupData& data) {
    dtpDBUpdateItem& child = assignIndexed(fGroupChildren, data.group, Group);
    child.group = data.group;
    return child;
}

// Counts as the view does, without hidden children. Null for a negative index or one past the end
// is what ends the walk in nodesOn.
const dtpDBUpdateItem* dtpDBUpdateItem::getVisibleChild(long viewIndex) const {
    if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= fVisibleChildren.size()) return nullptr;
    return &children[fVisibleChildren[static_cast<std::size_t>(viewIndex)]];
}

std::wstring dtpDBUpdateItem::getChildPropertyNameList() const {
    std::wstring names;
    // Looks at all entries of the page item and not at the node's own. In the object perspective a
    // frame row below one update therefore still names everything that differs in that frame.
    const auto found = sEntriesOfPageItem.find(pageItem);
    if (found == sEntriesOfPageItem.end()) return names;
    auto append = [&names](const dtpAttribID& attribute) {
        if (!names.empty()) names += L"; ";
        names += attributeName(attribute);
    };
    for (const std::size_t index : found->second) {
        const dtpFrameUpdateData::UpdateData& record = sUpdateData[index].updateData;
        // A condition contributes each of its changed attributes; other records contribute their
        // one attribute. A name can appear twice, since nothing here removes repeats.
        if (record.fType == dtpFrameUpdateData::ConditionUpdate) {
            for (const dtpAttribID& attribute : record.fAttribChanges) append(attribute);
        } else {
            append(record.fAttribID);
        }
    }
    return names;
}

namespace {

std::wstring joinedNames(const std::set<dtpAttribID>& attributes) {
    std::wstring names;
    for (const dtpAttribID& attribute : attributes) {
        if (!names.empty()) names += L"; ";
        names += attributeName(attribute);
    }
    return names;
}

// Puts the line together from optional parts: the kind (by object only), the source and attribute
// references, the name, the identifier when the preferences ask for it, and a tail that depends on
// the kind. An attribute named Price with identifier P1 and price number 2 reads "Price [P1] (2)"
// in the frame perspective.
std::wstring updateDisplayString(const dtpDBUpdateItem& node) {
    const dtpFrameUpdateData::UpdateData& record = node.updateData;
    const dtpAttribID& attribute = record.fAttribID;
    std::wstring line;
    if (!node.inFramePerspective) {
        switch (record.fType) {
        case dtpFrameUpdateData::AttributeValueUpdate:
            line += text("0xa7b00kinKARNUIDBUAttribKey");
            break;
        case dtpFrameUpdateData::AssetSetUpdate:
            line += text("0xa7b00kinKARNUIDBUAssetKey");
            break;
        case dtpFrameUpdateData::TableUpdate:
            line += text("0xa7b00kinKARNUIDBUTableKey");
            break;
        case dtpFrameUpdateData::ConditionUpdate:
            line += text("0xa7b00kinKARNUIDBUCondRefGroupKey") + L":";
            break;
        default:
            break;
        }
    }
    if (!attribute.sourceRef.id.empty()) line += attribute.sourceRef.id + L" - ";
    if (!attribute.attributeRef.id.empty()) line += attribute.attributeRef.id + L" - ";
    // A condition's names come from its changed attributes, added further down, so its own
    // attribute is not named here.
    if (record.fType != dtpFrameUpdateData::ConditionUpdate) {
        line += attributeName(attribute);
        if (dtpKARNUtils::getKARNAppDataHolder(false).showIdAfterName) line += L" [" + attribute.id + L"]";
    } else if (node.inFramePerspective) {
        line += text("0xa7b00kinKARNUIDBUCondRefAttribsKey");
    }
    switch (record.fType) {
    case dtpFrameUpdateData::ConditionUpdate:
        line += joinedNames(record.fAttribChanges);
        break;
    case dtpFrameUpdateData::TableUpdate:
        line += L": ";
        // Changed attributes are listed only while the structures match; otherwise the line just
        // says that they differ.
        if (record.fTableStructureMatch) {
            line += text("0xa7b00kinKARNDBUTableStructureMatchKey") + joinedNames(record.fAttribChanges);
        } else {
            line += text("0xa7b00kinKARNDBUTableStructureDiffKey");
        }
        break;
    case dtpFrameUpdateData::AttributeValueUpdate:
        // Tells apart rows of the same attribute that differ in their price number; zero or less
        // adds nothing.
        if (attribute.priceNumber > 0) line += L" (" + std::to_wstring(attribute.priceNumber) + L")";
        break;
    default:
        break;
    }
    return line;
}

}  // namespace

std::wstring dtpDBUpdateItem::getDisplayString() const {
    switch (nodeKind) {
    case Frame:
        return text("0xa7b00kinKARNUIDBUFrameKey") + getChildPropertyNameList();
    case Object:
        return text("0xa7b00kinKARNUIDBUContextKey") + objectKey.fContext.id + L" " +
               text("0xa7b00kinKARNUIDBUWorkspaceKey") + objectKey.fWorkspace.id + L" " +
               text("0xa7b00kinKARNUIDBUObjecttKey") + objectKey.fObjectRef.objectID + L" " +
               text("0xa7b00kinKARNUIDBUObjectTypeKey") + objectKey.fObjectRef.objectTypeID;
    case Update:
        return updateDisplayString(*this);
    case Info:
        if (infoKind == 1) return text("0xa7b00kinKARNUIDBUDBKey") + infoText;
        if (infoKind == 2) return text("0xa7b00kinKARNUIDBUPlacedKey") + infoText;
        return {};
    case Group:
        switch (group) {
        case 1:
            return text("0xa7b00kinKARNUIDBUAssetGroupKey");
        case 2:
            return text("0xa7b00kinKARNUIDBUAttribGroupKey");
        case 3:
            return text("0xa7b00kinKARNUIDBUTableGroupKey");
        case 4:
            return text("0xa7b00kinKARNUIDBUCondRefGroupKey");
        default:
            return {};
        }
    default:
        return {};
    }
}

std::wstring dtpDBUpdateItem::getIconName() const {
    switch (nodeKind) {
    case Frame:
    case Group:
        return L"AttributeGroup.gif";
    case Object:
        // For an object the icon name is its user type, so it varies with the object, unlike the
        // fixed names of the other rows.
        return dtpUIDBInterface::getPrefetchedObjectUserType(objectKey.fObjectRef);
    case Update:
        switch (updateData.fType) {
        case dtpFrameUpdateData::AttributeValueUpdate:
            return L"Attribute.gif";
        case dtpFrameUpdateData::AssetSetUpdate:
            return L"Asset.gif";
        case dtpFrameUpdateData::TableUpdate:
            return L"TableTypes.gif";
        default:
            return {};
        }
    default:
        return {};
    }
}

// Sorts the records into four places: the object list model, the two lists of edits that cannot be
// written, and the list offered to the user. The map is taken by value so that the records can be
// moved out of it. Results of an earlier write stay readable.
void setUpdateData(UpdateMap updates) {
    sUpdateData.clear();
    sVersionValueEdits.clear();
    sDerivedValueEdits.clear();
    sEntriesOfPageItem.clear();
    dtpObjectListDBUpdateModel::clear();
    // Counted beforehand so that the list is allocated once. The count is an upper bound, as some
    // records go elsewhere.
    std::size_t count = 0;
    for (const auto& [pageItem, frameData] : updates) {
        for (const auto& [key, records] : frameData.fObjectMap) count += records.size();
    }
    sUpdateData.reserve(count);
    for (auto& [pageItem, frameData] : updates) {
        // Set at the page item's first offered entry. A page item without one gets no place in the
        // map, so the map's size is the number of frame rows that buildTree reserves.
        std::vector<std::size_t>* entriesOfPageItem = nullptr;
        for (auto& [key, records] : frameData.fObjectMap) {
            for (dtpFrameUpdateData::UpdateData& record : records) {
                dtpDBUpdateData entry(pageItem, key, std::move(record));
                switch (entry.updateData.fType) {
                case dtpFrameUpdateData::TemplateSectionUpdate:
                case dtpFrameUpdateData::RepeatAreaUpdate:
                case dtpFrameUpdateData::AttributeGroupUpdate:
                    dtpObjectListDBUpdateModel::addObjectList(entry);
                    break;
                case dtpFrameUpdateData::AttributeValueUpdate:
                    // Tested before the version, so a value that is derived and also a version's
                    // own is named once, as derived.
                    if (entry.updateData.fDerivedValue) {
                        sDerivedValueEdits.push_back(std::move(entry));
                        break;
                    }
                    if (!entry.updateData.fOwnValueOfVersion.empty()) {
                        sVersionValueEdits.push_back(std::move(entry));
                        break;
                    }
                    [[fallthrough]];
                default:
                    if (entriesOfPageItem == nullptr) entriesOfPageItem = &sEntriesOfPageItem[pageItem];
                    // The size before the push is the index the entry is about to get, so this has
                    // to come before the entry is added.
                    entriesOfPageItem->push_back(sUpdateData.size());
                    sUpdateData.push_back(std::move(entry));
                }
            }
        }
    }
    // Comes last, because the tree takes indexes and addresses of entries, and both are settled
    // only when the list is complete.
    buildTree();
}

// Collects the selected entries, whether or not their rows are hidden, and lets the object list
// model add its own. Without keepTableMatch the table records go out marked as not matching in
// structure.
UpdateMap getUpdateData(bool keepTableMatch) {
    UpdateMap updates;
    for (const dtpDBUpdateData& entry : sUpdateData) {
        if (entry.selected) addToMap(updates, entry, keepTableMatch);
    }
    dtpObjectListDBUpdateModel::getUpdateData(updates);
    return updates;
}

Perspective getPerspective() { return sPerspective; }

void setPerspective(Perspective perspective) {
    // Any value other than ByObject counts as ByFrame. The rebuild replaces every node, so paths
    // and node pointers taken earlier no longer hold.
    sPerspective = perspective == ByObject ? ByObject : ByFrame;
    buildTree();
}

// The answer tells whether anything changed. Nodes stay and only visibility is worked out again,
// but the view indexes shift. Entries of hidden rows keep their selection and still count in
// getNumSelected.
bool setHideMatchNoChangeTables(bool hide) {
    if (hide == sHideMatchingNoChangeTables) return false;
    sHideMatchingNoChangeTables = hide;
    TreeAccess::refresh(sTreeRoot);
    return true;
}

bool getHideMatchNoChangeTables() { return sHideMatchingNoChangeTables; }

long getNumChildren(const dtpIntPath& path) {
    const std::vector<const dtpDBUpdateItem*> nodes = nodesOn(path);
    return nodes.empty() ? 0 : nodes.back()->getNumChildren();
}

const dtpDBUpdateItem& getUpdateItem(const dtpIntPath& path) {
    const std::vector<const dtpDBUpdateItem*> nodes = nodesOn(path);
    return nodes.empty() ? sTreeRoot : *nodes.back();
}

// Gives 0 when no entry below the row is selected, 1 when all are, and 2 for a mixture: of three
// entries with two selected, the answer is 2. A path that leads nowhere, or a row without entries,
// also gives 2.
int getSelectionState(const dtpIntPath& path) {
    const dtpDBUpdateItem* node = filterNode(path);
    if (node == nullptr) return 2;
    const std::vector<std::size_t>& entries = TreeAccess::entries(*node);
    if (entries.empty()) return 2;
    const bool first = sUpdateData[entries.front()].selected;
    for (const std::size_t index : entries) {
        if (sUpdateData[index].selected != first) return 2;
    }
    return first ? 1 : 0;
}

// The root and the info rows are not selectable by themselves, although selectPath and
// getSelectionState take an info row to mean its parent.
bool isPathSelectable(const dtpIntPath& path) {
    const std::vector<const dtpDBUpdateItem*> nodes = nodesOn(path);
    if (nodes.empty()) return false;
    const unsigned kind = nodes.back()->nodeKind;
    return kind == dtpDBUpdateItem::Frame || kind == dtpDBUpdateItem::Object || kind == dtpDBUpdateItem::Update ||
           kind == dtpDBUpdateItem::Group;
}

// Sets every entry below the row, hidden ones included. In the object perspective an update row
// thus selects the change in each frame that shows it.
void selectPath(const dtpIntPath& path, bool value) {
    const dtpDBUpdateItem* node = filterNode(path);
    if (node == nullptr) return;
    for (const std::size_t index : TreeAccess::entries(*node)) sUpdateData[index].selected = value;
}

void selectAll() {
    for (dtpDBUpdateData& entry : sUpdateData) entry.selected = true;
}

void deselectAll() {
    for (dtpDBUpdateData& entry : sUpdateData) entry.selected = false;
}

long getNumSelected() {
    long count = 0;
    for (const dtpDBUpdateData& entry : sUpdateData) count += entry.selected ? 1 : 0;
    return count;
}

long getTotalNum() { return static_cast<long>(sUpdateData.size()); }

// The reference is to the live list, so its contents change with the next setUpdateData or reset.
const std::vector<dtpDBUpdateData>& getEntries() { return sUpdateData; }

// With the separator ";", "a;b" gives a and b, "a;;b" gives a, an empty value and b, and "a;b;"
// gives just a and b, because an end right after a separator adds nothing. An empty text gives no
// values at all.
std::vector<std::wstring> splitValues(const std::wstring& value, const std::wstring& separator) {
    std::vector<std::wstring> values;
    if (value.empty()) return values;
    // An empty separator would be found at every position without moving start on, and the loop
    // below would not end.
    if (separator.empty()) return {value};
    std::size_t start = 0;
    for (std::size_t at = value.find(separator); at != std::wstring::npos; at = value.find(separator, start)) {
        values.push_back(value.substr(start, at - start));
        start = at + separator.size();
    }
    if (start < value.size()) values.push_back(value.substr(start));
    return values;
}

namespace {

// A given workspace takes the place of the key's own. Grouping, look-up and result lines all go
// through here, so they agree on where a value is written. The result refers to one of the
// arguments and must not outlive it.
const dtpWorkspaceID& effectiveWorkspace(const dtpFrameUpdateData::ObjectData& key, const dtpWorkspaceID& given) {
    return given.id.empty() ? key.fWorkspace : given;
}

// Where a result line finds its placed value: the object, the workspace it is written into,
// the context and the attribute.
struct ResultKey {
    std::wstring objectID;
    std::wstring objectTypeID;
    std::wstring workspace;
    std::wstring context;
    dtpAttribID attribute;

    bool operator<(const ResultKey& other) const {
        const auto mine = std::tie(objectID, objectTypeID, workspace, context);
        const auto theirs = std::tie(other.objectID, other.objectTypeID, other.workspace, other.context);
        if (mine != theirs) return mine < theirs;
        // Attributes are ordered by attribIDCompare, the comparison that also decides equality in
        // makeResultString, so both ways find the same value.
        return attribute.attribIDCompare(other.attribute) < 0;
    }
};

// The version, when given, is the one whose own value the line's frame shows.
std::wstring resultLine(const dtpObjectWriteDetail& record, const dtpAttribID& attribute,
                        const std::wstring& placedValue, const std::wstring& version = std::wstring()) {
    // The identifiers come from the record and the value from the document. After the labelled
    // parts the line ends like ": P1 = 4.99"; the version part appears only when a version is
    // given.
    return text("0xa7b00kinKARNUIDBUContextKey") + record.context.id + text("0xa7b00kinKARNUIDBUWorkspaceKey") +
           record.workspace.id + text("0xa7b00kinKARNUIDBUObjecttKey") + record.object.objectID +
           text("0xa7b00kinKARNUIDBUObjectTypeKey") + record.object.objectTypeID +
           (version.empty() ? std::wstring() : text("0xa7b00kinKARNUIDBUVersionKey") + version) + L": " +
           attribute.id + L" = " + placedValue;
}

// The first placed value of every attribute of every object, in the map's order: one look-up
// per result line instead of a search of the whole map.
class PlacedValues {
public:
    // Keeps pointers to the values inside the given map, which therefore has to outlive this
    // object and stay unchanged.
    PlacedValues(const UpdateMap& updates, const dtpWorkspaceID& workspace) {
        for (const auto& [pageItem, frameData] : updates) {
            for (const auto& [key, records] : frameData.fObjectMap) {
                for (const dtpFrameUpdateData::UpdateData& record : records) {
                    if (record.fType != dtpFrameUpdateData::AttributeValueUpdate) continue;
                    // emplace leaves an existing key alone. writeUpdatesToDB walks the same map in
                    // the same order and also sends the first edit, so the value found here is the
                    // one that was sent.
                    fValues.emplace(ResultKey{key.fObjectRef.objectID, key.fObjectRef.objectTypeID,
                                              effectiveWorkspace(key, workspace).id, key.fContext.id,
                                              record.fAttribID},
                                    &record.fDataValue);
                }
            }
        }
    }

    std::wstring line(const dtpObjectWriteDetail& record, const dtpAttribID& attribute) const {
        const auto found = fValues.find(ResultKey{record.object.objectID, record.object.objectTypeID,
                                                  record.workspace.id, record.context.id, attribute});
        // Without a placed value the line is empty, not an error.
        return found == fValues.end() ? std::wstring() : resultLine(record, attribute, *found->second);
    }

private:
    std::map<ResultKey, const std::wstring*> fValues;
};

}  // namespace

// Answers for a single attribute with a walk through the map, where PlacedValues would first index
// all of it. The first match in map order wins, and the text is empty when the object, workspace,
// context or attribute is not found.
std::wstring makeResultString(const dtpObjectWriteDetail& record, const dtpAttribID& attribute,
                              const UpdateMap& updates, const dtpWorkspaceID& workspace) {
    for (const auto& [pageItem, frameData] : updates) {
        for (const auto& [key, records] : frameData.fObjectMap) {
            if (key.fObjectRef != record.object) continue;
            if (effectiveWorkspace(key, workspace).id != record.workspace.id) continue;
            if (key.fContext.id != record.context.id) continue;
            for (const dtpFrameUpdateData::UpdateData& placed : records) {
                if (placed.fType == dtpFrameUpdateData::AttributeValueUpdate &&
                    placed.fAttribID.attribIDCompare(attribute) == 0)
                    return resultLine(record, attribute, placed.fDataValue);
            }
        }
    }
    return {};
}

namespace {

// Whether the stored values are the written ones, one for one, each in whatever form the
// server keeps it.
bool storedAsWritten(const std::vector<std::wstring>& written, const std::vector<std::wstring>& stored) {
    // Values are compared by position, so their order matters, and a differing count settles it at
    // once. Two empty lists match, which is how an emptied attribute is confirmed.
    if (written.size() != stored.size()) return false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (!dtpUIDBInterface::storesAsWritten(written[i], stored[i])) return false;
    }
    return true;
}

// Whether the server now holds every value and the name of the record, read once, at once:
// a record whose answer was lost may have been stored all the same. The values are read as
// the server stores them, in the markup they were written in, not converted for a page.
bool storedOnServer(const dtpObjectWriteDetail& sent) {
    dtpObjectDetailRequest request(sent.workspace, sent.context, sent.object, dtpContextID(), L"", L"");
    for (const dtpObjectWriteDetail::Attrib& attribute : sent.attributes)
        request.setGetObjectDetails()->attribSelectors.insert(attribute.attribID);
    const dtpObjectDetail held = dtpUIDBInterface::getStoredObjectDetail(request);
    if (held.status != L"OK" || held.object != sent.object) return false;
    // The name counts only when the record was to rename the object; otherwise a differing name
    // says nothing about this write.
    if (sent.renameExisting && held.name != sent.name) return false;
    for (const dtpObjectWriteDetail::Attrib& attribute : sent.attributes) {
        const auto value = std::find_if(held.attributeValues.begin(), held.attributeValues.end(),
                                        [&](const dtpAttributeValue& value) {
                                            return value.attribID.attribIDCompare(attribute.attribID) == 0;
                                        });
        // An attribute missing from the answer is treated as having no values. That confirms a
        // write that emptied it and refuses one that set something.
        const std::vector<std::wstring> none;
        if (!storedAsWritten(attribute.values, value == held.attributeValues.end() ? none : value->values))
            return false;
    }
    return true;
}

}  // namespace

void writeUpdatesToDB(dtpWorkspaceID workspace, bool canWriteInherited) {
    // Table, asset and condition entries are in this map too, but only attribute values are
    // written below. The map stays unchanged to the end, since the result lines point into it.
    const UpdateMap updates = getUpdateData(false);
    sWriteResults.clear();

    const dtpAttribID objectName = dtpAttribID::Factory::createObjectName();
    // One record to be sent, with what is needed to notice a second edit of the same value.
    struct Pending {
        dtpObjectWriteDetail record{L""};
        // Each attribute's place in the record.
        std::map<dtpAttribID, std::size_t> attributes;
        // The chosen edits of a value that another frame's different edit, chosen first, is
        // written in place of: the attribute and the placed value, each once.
        std::vector<std::pair<dtpAttribID, std::wstring>> notWritten;
        std::set<std::pair<dtpAttribID, std::vector<std::wstring>>> notWrittenValues;

        void notWrittenEdit(const dtpAttribID& attribute, const std::wstring& placed, std::vector<std::wstring> values) {
            // The split values decide what counts as the same edit. With the separator ";", "a;b"
            // and "a;b;" are one edit, named by whichever text came first.
            if (notWrittenValues.emplace(attribute, std::move(values)).second) notWritten.emplace_back(attribute, placed);
        }
    };
    // One record per value the server stores. A write names no version: it stores every edit as
    // the object's value without version, which is the value a frame shows on any version layer
    // whose version holds none of its own (the comparison kept the others out). The frames of
    // one object on the EUR and the GBP layers share one record, the first edit written and the
    // others named, as in frames of one layer.
    std::map<dtpFrameUpdateData::ObjectData, Pending> records;
    for (const auto& [pageItem, frameData] : updates) {
        for (const auto& [key, placed] : frameData.fObjectMap) {
            // With a workspace given, edits of one object from two workspaces get the same key and
            // end up in one record, where the first edit of each value wins.
            const dtpFrameUpdateData::ObjectData writeKey(key.fContext, effectiveWorkspace(key, workspace),
                                                          key.fObjectRef, L"");
            auto [at, isNew] = records.try_emplace(writeKey);
            Pending& pending = at->second;
            // Needed once only: later entries that reach this record have the same key, and so the
            // same workspace, context and object.
            if (isNew) {
                pending.record.workspace = writeKey.fWorkspace;
                pending.record.context = writeKey.fContext;
                pending.record.object = writeKey.fObjectRef;
                pending.record.canWriteInheritedAttribute = canWriteInherited;
            }
            for (const dtpFrameUpdateData::UpdateData& record : placed) {
                if (record.fType != dtpFrameUpdateData::AttributeValueUpdate) continue;
                // The object's name is sent as a rename and not as an attribute. renameExisting
                // also marks that a name has been taken: the next equal name is dropped, and a
                // different one is named as not written.
                if (record.fAttribID.id == dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR) {
                    if (!pending.record.renameExisting) {
                        pending.record.renameExisting = true;
                        pending.record.name = record.fDataValue;
                    } else if (record.fDataValue != pending.record.name) {
                        pending.notWrittenEdit(objectName, record.fDataValue, {record.fDataValue});
                    }
                    continue;
                }
                std::vector<std::wstring> values = splitValues(record.fDataValue, record.fTextSep);
                // The attribute's place is the number of attributes before it is appended below,
                // so the third one gets 2. For a repeated attribute try_emplace changes nothing
                // and returns the place of the first, whose values are then compared.
                const auto [written, isFirst] =
                    pending.attributes.try_emplace(record.fAttribID, pending.record.attributes.size());
                if (!isFirst) {
                    if (values != pending.record.attributes[written->second].values)
                        pending.notWrittenEdit(record.fAttribID, record.fDataValue, std::move(values));
                    continue;
                }
                dtpObjectWriteDetail::Attrib attribute;
                attribute.attribID = record.fAttribID;
                attribute.values = std::move(values);
                pending.record.attributes.push_back(std::move(attribute));
            }
        }
    }

    const PlacedValues placedValues(updates, workspace);
    using Result = dtpObjectWriteDetail::Attrib::WriteResult;
    // Each edit that has nowhere to be written (a version's own value, a value the server
    // derives) named once, whatever else is written.
    const auto nameOnce = [&](const std::vector<dtpDBUpdateData>& edits, Result result) {
        // The same edit placed in several frames gives the same text, and the set lets it through
        // once.
        std::set<std::wstring> lines;
        for (const dtpDBUpdateData& entry : edits) {
            // This record is never sent; it only carries the identifiers that resultLine reads.
            dtpObjectWriteDetail named(L"");
            named.context = entry.objectKey.fContext;
            named.workspace = effectiveWorkspace(entry.objectKey, workspace);
            named.object = entry.objectKey.fObjectRef;
            const dtpFrameUpdateData::UpdateData& record = entry.updateData;
            const std::wstring line =
                resultLine(named, record.fAttribID, record.fDataValue,
                           result == Result::NotWrittenVersionValue ? record.fOwnValueOfVersion : std::wstring());
            if (lines.insert(line).second) sWriteResults.emplace(result, line);
        }
    };
    // Both lists are named in full, without regard to selection, since their entries are never
    // offered for choosing.
    nameOnce(sVersionValueEdits, Result::NotWrittenVersionValue);
    nameOnce(sDerivedValueEdits, Result::NotWrittenDerivedValue);
    for (const auto& [key, pending] : records) {
        const dtpObjectWriteDetail& sent = pending.record;
        // A record is created before its entries' kinds are looked at, so an object with only
        // table, asset or condition entries chosen arrives here with nothing to send.
        if (sent.attributes.empty() && !sent.renameExisting) continue;
        // Only one edit of a value can be written; the others are named, whatever becomes of it.
        for (const auto& [attribute, placed] : pending.notWritten)
            sWriteResults.emplace(Result::NotWrittenOtherEdit, resultLine(sent, attribute, placed));
        dtpUIDBInterface::Recoverable recoverable;
        // Taken before the write, so that lostSince speaks of an answer lost during this call.
        const dtpUIDBInterface::LostAnswerMark lost;
        const dtpObjectWriteDetail reply = dtpUIDBInterface::writeObject(sent);
        // Only a failure with a lost answer leaves open what the server did. A failure that was
        // answered goes on to the system errors below.
        if (reply.status != L"OK" && lost.lostSince()) {
            // The server may have stored the record: its values on the server tell. A retry
            // compares the document with the server again, so what the server holds by then is
            // no longer offered for writing. Found stored, the write was made and the lost answer
            // is the log's; not found, the user reads in words that it may have been, and which.
            const Result outcome = storedOnServer(sent) ? Result::Written : Result::Unconfirmed;
            recoverable.recovered();
            if (outcome == Result::Unconfirmed) {
                // The alert shows one value of the record: its first attribute, or the object name
                // when the record only renames. The results below list them all.
                const dtpAttribID& named = sent.attributes.empty() ? objectName : sent.attributes.front().attribID;
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIMWRUnconfirmedKey",
                                     placedValues.line(sent, named), dtpLog::Error);
            }
            // storedOnServer judges the record as a whole, so all its values share one outcome; a
            // single value that differs makes every one of them unconfirmed.
            for (const dtpObjectWriteDetail::Attrib& attribute : sent.attributes)
                sWriteResults.emplace(outcome, placedValues.line(sent, attribute.attribID));
            if (sent.renameExisting) sWriteResults.emplace(outcome, placedValues.line(sent, objectName));
            continue;
        }
        if (dtpUIDBInterface::isOK(reply)) {
            // An accepted write can still have turned down single attributes, so each line goes
            // under the result the reply gives for it. The cast relies on the reply using the
            // numbers of WriteResult.
            for (const dtpObjectWriteDetail::Attrib& attribute : reply.attributes) {
                sWriteResults.emplace(static_cast<Result>(attribute.result),
                                      placedValues.line(reply, attribute.attribID));
            }
            if (reply.renameExisting) {
                // An empty name in the reply is reported as a rename that permissions did not
                // allow.
                sWriteResults.emplace(reply.name.empty() ? Result::PermissionError : Result::Written,
                                      placedValues.line(reply, objectName));
            }
        } else {
            // The lines are taken from what was sent and not from the failed reply, so every value
            // of the record is reported.
            for (const dtpObjectWriteDetail::Attrib& attribute : sent.attributes) {
                sWriteResults.emplace(Result::SystemError, placedValues.line(sent, attribute.attribID));
            }
            if (sent.renameExisting) sWriteResults.emplace(Result::SystemError, placedValues.line(sent, objectName));
        }
    }
}

const WriteResults& getWriteResults() { return sWriteResults; }

// Puts back the starting values, including the perspective, the hiding and the write results,
// which setUpdateData leaves alone. The tree is cleared together with the list, since its indexes
// would otherwise lead past the end.
void resetInstance() {
    sUpdateData.clear();
    sVersionValueEdits.clear();
    sDerivedValueEdits.clear();
    sEntriesOfPageItem.clear();
    TreeAccess::clear(sTreeRoot);
    sPerspective = ByFrame;
    sHideMatchingNoChangeTables = false;
    sWriteResults.clear();
    dtpObjectListDBUpdateModel::clear();
}

namespace {
// Constructed with the other statics at start-up, which registers resetInstance without a call
// from elsewhere.
const dtpProcessReset::Registration kResetDBUpdateModel(&resetInstance);
}

}  // namespace dtpDBUpdateModel
