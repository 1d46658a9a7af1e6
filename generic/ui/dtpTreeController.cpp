/*
 * Fills the object tree level by level from the server and answers what the view asks about its
 * rows. getRoot stores the root and nodeExpanded the level below an object, both fetching with
 * getObjectDetail and storing with setTreeModel. The nodes live in one shared model keyed by path,
 * where a level holds attribute values, then tables, assets and objects. Display texts, place data
 * and asset paths are read from these nodes, so a row has to be stored before it can be asked
 * about. A change of connection or workspace drops the tree and rebuilds the view.
 */
#include "generic/ui/dtpTreeController.h"

#include "generic/ui/dtpShownText.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <map>
#include <set>

namespace {
const std::wstring kRuzodeViredurConfig = L"varel.RuzodeViredurConfig";

// Read by the preview and by the read of a product's rows, which both go on with the type: a
// refused read is asked again by its own reader, or the default would stand for a type the
// server names otherwise (its picture then never found among the rows) with nothing told.
std::wstring getImageReferenceType() {
    std::wstring type;
    dtpUIDBInterface::readAskingAgainOnce([&] { type = dtpUIDBInterface::getConfigValue(L"PrimaryImage"); });
    return type.empty() ? L"Primary Image" : type;
}

// Plain attributes by their display names, then price terms by identifier, price number and
// term property (the last key only makes the order total).
bool attribValueCmp(const dtpAttributeValue& a, const dtpAttributeValue& b) {
    // A termProperty of 0 marks a plain attribute, any other value a row of a price term;
    // getDisplayString draws the same line.
    const bool plainA = a.attribID.termProperty == 0;
    const bool plainB = b.attribID.termProperty == 0;
    if (plainA && plainB) {
        const dtpUIDBFacade* facade = dtpUIDBFacade::it();
        // Two attributes with equal display names compare as equal, and the stable sort in
        // storeChildren then keeps them in the order of the detail.
        return facade->getAttributeName(a.attribID) < facade->getAttributeName(b.attribID);
    }
    if (plainA != plainB) return plainA;
    if (a.attribID.id != b.attribID.id) return a.attribID.id < b.attribID.id;
    if (a.attribID.priceNumber != b.attribID.priceNumber) return a.attribID.priceNumber < b.attribID.priceNumber;
    return a.attribID.termProperty < b.attribID.termProperty;
}

// The asset's identifier in the tree: its reference type, numbered among the assets of that
// type that follow one another.
class OccurrenceNumbering {
public:
    dtpAttribID next(const dtpAssetDetail& asset) {
        // Counts a run, not a total: the types A, A, B, A are numbered 1, 2, 1, 1, because B ends
        // the first run of A.
        fCount = asset.referenceType.id == fLastType ? fCount + 1 : 1;
        fLastType = asset.referenceType.id;
        dtpAttribID id = asset.referenceType;
        id.setPriceNumber(fCount);
        return id;
    }

private:
    std::wstring fLastType;
    int fCount = 0;
};

bool isPublicationType(const dtpKARNObjectRef& object) {
    // Compares type ids alone, so a publication group counts as a publication and it does not
    // matter which object is meant.
    return object.objectTypeID == dtpKARNObjectRef::Factory::createPublication(L"").objectTypeID ||
           object.objectTypeID == dtpKARNObjectRef::Factory::createPublicationGroup().objectTypeID;
}
}  // namespace

dtpTreeController* dtpTreeController::it() { return &dtpProcessSingleton<dtpTreeController>::get(); }

dtpTreeController::dtpTreeController() {
    // These are the two subjects that update acts on; another one added here would be ignored
    // there until it gets its own test.
    addSubject(&DbConnectionChange::it);
    addSubject(&DbContextWorkspaceChange::it);
}

dtpTreeController::~dtpTreeController() = default;

const dtpIntPath& dtpTreeController::getRoot() {
    dtpTreeModel* model = dtpTreeModel::it();
    if (model->isValid(model->rootPath)) return model->rootPath;
    dtpObjectDetail detail = getObjectDetail(model->rootPath);
    // A failed fetch stores no node, so the path comes back without a root behind it and the next
    // call fetches again.
    if (detail.status.empty()) return model->rootPath;
    // A provisional count of the child objects alone; setTreeModel puts in the total that includes
    // attribute values, tables and assets.
    model->setRootNode(static_cast<std::int32_t>(detail.getChildren().size()));
    dtpNodeValue& root = model->getNodeData(model->rootPath);
    root.expanded = true;
    // A copy, since setTreeModel changes the value stored at this path while it works from the
    // node handed to it.
    const dtpNodeValue node = root;
    setTreeModel(model->rootPath, node, std::move(detail));
    return model->rootPath;
}

dtpObjectDetail dtpTreeController::getObjectDetail(const dtpIntPath& path) {
    dtpTreeModel* model = dtpTreeModel::it();
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    const bool valid = model->isValid(path);
    const dtpNodeValue* node = valid ? &model->getNodeData(path) : nullptr;
    const bool isObject = node && node->type == dtpNodeValue::kObject;
    // The root and a path not in the tree ask with an empty reference, and the test of valid keeps
    // the null node from being read. An object of kind 1, or one with no publication on its path,
    // gets the ordinary request. The rest get the publication request, whose workspace can differ
    // from the current one; the filter after the fetch looks for that difference.
    dtpObjectDetailRequest request =
        valid && !model->isRoot(path)
            ? (dtpUIDBInterface::getObjectTypeKind(node->objectRef) == 1 || !isPublicationChild(path)
                   ? facade->createObjectDetailRequest(node->objectRef)
                   : facade->createPublicationObjectDetailRequest(node->objectRef))
            : facade->createObjectDetailRequest(dtpKARNObjectRef());
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->getAllAttr = preferences.showAttributes != dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES;
    if (preferences.showImages) {
        selector->getAllAsset = true;
        selector->assetForm = 5;
    } else if (isObject) {
        // With images switched off, an object still asks for its assets of the configured
        // reference type, so that getAssetPath can find a picture among its rows.
        selector->assetSelectors.insert(dtpAssetSelector(dtpAttribID(getImageReferenceType()), dtpKARNObjectRef(), L""));
        selector->assetForm = 5;
    } else {
        selector->getAllAsset = false;
        selector->assetForm = 0;
    }
    selector->tableForm = preferences.showTables ? 1 : 0;
    if (!request.objectRef.empty()) request.setGetChildren();

    dtpObjectDetail detail = facade->getObjectDetail(request);
    if (facade->getCurrentVersion().workspace.compare(request.workspace) != 0) {
        // A publication's children came from the main workspace: products that the current
        // workspace does not hold are left out.
        const auto found = detail.relatedObjects.find(dtpAttribID::Factory::createChildrenSource(L"").sourceRef);
        if (found != detail.relatedObjects.end()) {
            std::vector<dtpObjectDetail>& children = found->second;
            for (std::size_t i = 0; i < children.size();) {
                // The check costs a request for each child of kind 1; children of other kinds stay
                // without being asked for.
                if (dtpUIDBInterface::getObjectTypeKind(children[i].object) == 1) {
                    const dtpObjectDetail own =
                        facade->getObjectDetail(facade->createObjectDetailRequest(children[i].object));
                    if (own.status != L"OK") {
                        // Erasing moves the next child to index i, so i must not advance: with a,
                        // b, c and b dropped at 1, c is looked at next, again at 1.
                        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
                        continue;
                    }
                }
                ++i;
            }
        }
    }
    // A reply that never came was reported where it failed; a status the server sent is
    // reported here.
    if (!detail.status.empty() && dtpUIDBInterface::isOK(detail)) return detail;
    // An empty status is the sign of failure that getRoot and storeChildren test for. It is
    // cleared here explicitly, and nothing of a refused reply is passed on.
    dtpObjectDetail failed;
    failed.status.clear();
    return failed;
}

namespace {
using NodeMap = std::map<dtpIntPath, dtpNodeValue>;

// Where the path's node is or would go (lower_bound(path)); after is a node known to come
// before the path, or the end: a level's children are stored one after another, so the place
// of the next is mostly the one after the last, and only otherwise looked up.
NodeMap::iterator placeOf(NodeMap& nodes, const dtpIntPath& path, NodeMap::iterator after) {
    // The shortcut holds only if the node after the known one is not before the path. If child 4
    // has a stored subtree, its first descendant follows it and sorts before child 5, so the place
    // of child 5 is looked up instead.
    if (after != nodes.end()) {
        const auto next = std::next(after);
        if (next == nodes.end() || !(next->first < path)) return next;
    }
    return nodes.lower_bound(path);
}

// Stores the value at path, where placeOf(path) found the place; the stored node.
NodeMap::iterator storeNode(NodeMap& nodes, NodeMap::iterator place, bool present, const dtpIntPath& path,
                            dtpNodeValue&& value) {
    // emplace_hint would leave an existing node as it is, so a present node is assigned instead.
    // The value is moved by just one of these two lines.
    const auto stored = present ? place : nodes.emplace_hint(place, path, std::move(value));
    if (present) stored->second = std::move(value);
    // A replaced value starts without the old node's counts.
    stored->second.updateNodeValue({}, 0, 0);
    return stored;
}

// The object's node at path; after as placeOf takes it; a new node takes the texts of a detail
// that is owned. Whether the model changed, and the node at path.
std::pair<bool, NodeMap::iterator> setObjectNode(const dtpIntPath& path, const dtpObjectDetail& detail,
                                                 std::int32_t childCount, NodeMap::iterator after,
                                                 dtpObjectDetail* owned = nullptr) {
    // Compares first and writes only on a difference, so an object that is still at its place
    // keeps its node and what was fetched below it.
    dtpTreeModel* model = dtpTreeModel::it();
    const auto place = placeOf(model->nodes, path, after);
    const bool present = place != model->nodes.end() && place->first == path;
    if (present && place->second.type == dtpNodeValue::kObject && place->second.objectRef == detail.object &&
        place->second.name == detail.name) {
        // A childCount of -1 means that the count is not known, as for objects listed by their
        // parent: the same object keeps its old count, and a new one starts with 0.
        if (childCount == -1 || childCount == place->second.childCount) return {false, place};
        place->second.childCount = childCount;
        return {true, place};
    }
    // Another object takes the path: what was fetched below the old one is no longer its.
    if (present) model->deleteDescendants(path);
    const std::int32_t count = childCount == -1 ? 0 : childCount;
    // Deleting the descendants leaves place valid, as erasing from a std::map only invalidates
    // iterators to the erased nodes. When owned is given it may be the same object as detail, so
    // detail's texts must not be read after this point.
    return {true, storeNode(model->nodes, place, present, path,
                            owned != nullptr ? dtpNodeValue(std::move(owned->object), std::move(owned->name),
                                                            std::move(owned->userTypeID), count)
                                             : dtpNodeValue(detail.object, detail.name, detail.userTypeID, count))};
}
}  // namespace

bool dtpTreeController::setTreeModel(const dtpIntPath& path, const dtpNodeValue& node, const dtpObjectDetail& detail) {
    return storeChildren(path, node, detail, nullptr);
}

// Lets new object nodes take the children's texts instead of copying them. The detail's children
// are spent afterwards, so this overload is for callers that are done with it, as getRoot and
// nodeExpanded are.
bool dtpTreeController::setTreeModel(const dtpIntPath& path, const dtpNodeValue& node, dtpObjectDetail&& detail) {
    const auto found = detail.relatedObjects.find(dtpAttribID::Factory::createChildrenSource(L"").sourceRef);
    return storeChildren(path, node, detail, found != detail.relatedObjects.end() ? &found->second : nullptr);
}

// Lays the level out by index and tells whether the model changed. With 3 attribute values, 1
// table, 2 assets and 4 objects the total is 10: the values take 0 to 2, the table 3, the assets 4
// and 5, the objects 6 to 9. A detail with an empty status changes nothing.
bool dtpTreeController::storeChildren(const dtpIntPath& path, const dtpNodeValue& node, const dtpObjectDetail& detail,
                                      std::vector<dtpObjectDetail>* ownChildren) {
    if (detail.status.empty()) return false;
    dtpTreeModel* model = dtpTreeModel::it();
    const std::vector<dtpObjectDetail>& children = detail.getChildren();
    const auto values = static_cast<std::int32_t>(detail.attributeValues.size());
    const auto assets = static_cast<std::int32_t>(detail.assets.size());
    const auto tables = static_cast<std::int32_t>(detail.tables.size());
    const auto objects = static_cast<std::int32_t>(children.size());
    const std::int32_t total = values + tables + assets + objects;
    // node holds the count from before this load. Had it been 12 against a total of 10, the loop
    // below would delete child 11 and then child 10.
    bool changed = total != node.childCount;
    // Surplus old children go with their subtrees, last first so that each deletion finds
    // its parent's count as it was left.
    for (std::int32_t index = node.childCount - 1; index >= total; --index) {
        const dtpIntPath child = path.getChild(index);
        if (model->nodes.contains(child)) model->deleteChild(child);
    }
    // setNode stands before the || here and below, because the other order would skip the storing
    // once changed is true. The parent also has to come before its children: if another object
    // takes the path, setNode deletes what lies below it.
    changed = setNode(path, detail, total) || changed;
    // Comes before the sort, since attribValueCmp asks the facade for two names whenever it
    // compares two plain attributes.
    cacheNames(detail);

    std::vector<dtpAttributeValue> sorted = detail.attributeValues;
    std::stable_sort(sorted.begin(), sorted.end(), attribValueCmp);
    for (std::int32_t i = 0; i < values; ++i) {
        const dtpAttributeValue& value = sorted[static_cast<std::size_t>(i)];
        changed = setNode(path.getChild(i), detail.object, value.attribID, value.getValueString(L", "),
                          dtpNodeValue::kAttributeValue, std::wstring()) ||
                  changed;
    }
    // Has to follow the parent's setNode, because storeNode clears these counts in a replaced
    // value. It runs for an unchanged parent too, whose values and counts may still be new.
    model->getNodeData(path).updateNodeValue(sorted, static_cast<std::uint64_t>(tables),
                                             static_cast<std::uint64_t>(assets));
    for (std::int32_t j = 0; j < tables; ++j)
        changed = setNode(path.getChild(values + j), detail.object, detail.tables[static_cast<std::size_t>(j)].tableType,
                          std::wstring(), dtpNodeValue::kTable, std::wstring()) ||
                  changed;

    // The names of all asset objects in one request.
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(detail.assets.size());
    for (const dtpAssetDetail& asset : detail.assets)
        requests.push_back(dtpUIDBFacade::it()->createObjectDetailRequest(asset.object));
    // Keyed by object id, so that two assets showing the same object share one name.
    std::map<std::wstring, std::wstring> names;
    if (!requests.empty())
        for (const dtpObjectDetail& named : dtpUIDBFacade::it()->getObjectList(requests))
            if (named.status == L"OK") names[named.object.objectID] = named.name;
    OccurrenceNumbering numbering;
    for (std::int32_t k = 0; k < assets; ++k) {
        const dtpAssetDetail& asset = detail.assets[static_cast<std::size_t>(k)];
        const dtpAttribID id = numbering.next(asset);
        // The asset's own name stands when its object could not be read or has an empty name.
        std::wstring text = asset.name;
        if (const auto found = names.find(asset.object.objectID); found != names.end() && !found->second.empty())
            text = found->second;
        changed = setNode(path.getChild(values + tables + k), detail.object, id, text, dtpNodeValue::kAsset,
                          std::wstring()) ||
                  changed;
    }
    // The end means that no earlier sibling is known: the first object's place is looked up, and
    // the later ones start from the node stored just before them.
    auto previous = model->nodes.end();
    for (std::int32_t m = 0; m < objects; ++m) {
        const auto at = static_cast<std::size_t>(m);
        const auto [set, stored] = setObjectNode(path.getChild(values + tables + assets + m), children[at], -1, previous,
                                                 ownChildren != nullptr ? &(*ownChildren)[at] : nullptr);
        changed = set || changed;
        previous = stored;
    }
    return changed;
}

// Loads the level below an object and returns whether the model changed. Rows of other types have
// no level of their own and are marked as not expanded.
bool dtpTreeController::nodeExpanded(const dtpIntPath& path) {
    dtpTreeModel* model = dtpTreeModel::it();
    if (!model->isValid(path)) return false;
    dtpNodeValue& node = model->getNodeData(path);
    if (node.type != dtpNodeValue::kObject) {
        node.expanded = false;
        return false;
    }
    node.expanded = true;
    dtpUIDBFacade::it()->rowsOpened();
    // The level opens whole or not at all: a call that fails on the way (the level, its names,
    // its assets' names) leaves the node and what was below it as they were, to be asked for
    // again on the next opening.
    const dtpUIDBInterface::FailureMark mark;
    dtpObjectDetail detail = getObjectDetail(path);
    // The node may have been replaced while the detail was fetched: read it again.
    if (!model->isValid(path)) return false;
    // A copy, because storing the level changes the node in the model while its old count is still
    // needed.
    const dtpNodeValue current = model->getNodeData(path);
    const auto below = std::as_const(model->nodes).find(path);
    // Taken after the fetch, so that a rollback brings back the state just before the storing. The
    // range begins at the node itself, so its own value is kept along with its subtree.
    std::vector<std::pair<dtpIntPath, dtpNodeValue>> kept(below, model->subtreeEnd(below));
    const bool changed = setTreeModel(path, current, std::move(detail));
    if (!mark.failedSince()) return changed;
    // Clearing first removes rows that the failed load added; writing the kept nodes back would
    // not touch those at new paths.
    model->deleteDescendants(path);
    for (auto& [keptPath, value] : kept) model->nodes[keptPath] = std::move(value);
    // The kept value was copied after expanded had been set, so restoring it brings the mark back
    // and it has to be cleared here.
    if (model->isValid(path)) model->getNodeData(path).expanded = false;
    return false;
}

// The cast relies on both enums giving these three kinds the same numbers; renumbering one of them
// would compile and yet place the wrong kind. Other types become 0.
dtpPlaceData::TextType dtpTreeController::convertToTextType(dtpNodeValue::Type type) {
    switch (type) {
    case dtpNodeValue::kAttributeValue:
    case dtpNodeValue::kAsset:
    case dtpNodeValue::kTable: return static_cast<dtpPlaceData::TextType>(type);
    default: return static_cast<dtpPlaceData::TextType>(0);
    }
}

// Appends to the place data without clearing it, so it can be called for several paths in turn; a
// path not in the tree adds nothing.
void dtpTreeController::assignPlaceData(dtpPlaceData& placeData, const dtpIntPath& path) const {
    dtpTreeModel* model = dtpTreeModel::it();
    if (!model->isValid(path)) return;
    const dtpNodeValue& node = model->getNodeData(path);
    switch (node.type) {
    case dtpNodeValue::kAttributeValue:
    case dtpNodeValue::kAsset:
    case dtpNodeValue::kTable:
        placeData.appendItem(node.objectRef, node.attribID, convertToTextType(node.type));
        break;
    case dtpNodeValue::kObject:
        placeData.appendItem(node.objectRef);
        // Set but not reset here, so one such object among several appended paths is enough to
        // mark the whole place data.
        if (node.userType == kRuzodeViredurConfig) placeData.placeExportConfiguration = true;
        break;
    default: break;
    }
}

// Walks from the path itself upwards, so a publication counts as its own child. The empty path
// ends the walk without being looked at, and a path missing from the tree gives false.
bool dtpTreeController::isPublicationChild(const dtpIntPath& path) const {
    const dtpTreeModel* model = dtpTreeModel::it();
    dtpIntPath current = path;
    while (!current.empty()) {
        const auto found = model->nodes.find(current);
        if (found == model->nodes.end()) return false;
        if (isPublicationType(found->second.objectRef)) return true;
        current = current.getParent();
    }
    return false;
}

std::wstring dtpTreeController::getDisplayString(const dtpIntPath& path) const {
    const dtpNodeValue& node = dtpTreeModel::it()->getNodeData(path);
    const bool showID = dtpKARNUtils::getKARNAppDataHolder(false).showIdAfterName;
    const dtpUIDBFacade* facade = dtpUIDBFacade::it();
    switch (node.type) {
    case dtpNodeValue::kObject:
        return dtpShownText::row(showID ? node.name + L" [" + node.objectRef.objectID + L"]" : node.name);
    case dtpNodeValue::kAttributeValue:
    case dtpNodeValue::kAsset:
    case dtpNodeValue::kTable: {
        std::wstring label;
        if (node.attribID.termProperty != 0) {
            // A failed answer is kept nowhere: asked as a row's call, so that the action's other
            // term rows do not ask and tell again.
            dtpUserTypeDetail terms;
            facade->askForRow(
                [&] { terms = facade->getUserTypeDetail(dtpUserTypeDetail::ID::createCommercialTermRoot()); });
            // A term that is not found leaves the label empty, and the row then starts with the
            // parts added below.
            for (const dtpUserTypeDetail::Info& child : terms.children)
                if (child.id.id == node.attribID.id) {
                    label = child.name;
                    break;
                }
            static const char* const kTermKeys[] = {
                "0xa7a00kKARNPriceValuePseudoAttrKey", "0xa7a00kKARNPriceMinQuantityPseudoAttrKey",
                "0xa7a00kKARNPriceMaxQuantityPseudoAttrKey", "0xa7a00kKARNPriceCurrencyPseudoAttrKey"};
            // The range test guards the array of four keys: termProperty 1 reads index 0 and 4
            // reads index 3. With termProperty 1 and price number 2 the label is the term's name,
            // a slash, the first key's text and "(2)".
            if (node.attribID.termProperty >= 1 && node.attribID.termProperty <= 4)
                label += L" / " + dtpKARNStringSupport::getLocalisedString(kTermKeys[node.attribID.termProperty - 1]);
            if (node.attribID.priceNumber > 0) label += L" (" + std::to_wstring(node.attribID.priceNumber) + L")";
        } else {
            label = facade->getAttributeName(dtpAttribID::Factory::createStandardTermProperty(node.attribID));
            if (showID) label += L" [" + node.attribID.id + L"]";
        }
        return dtpShownText::row(label + L" - " + dtpShownText::plain(node.text));
    }
    default: return dtpKARNStringSupport::getLocalisedString("0xa7b00kinKARNUINameNotFoundKey");
    }
}

bool dtpTreeController::setNode(const dtpIntPath& path, const dtpObjectDetail& detail, std::int32_t childCount) {
    // The end as the known node makes placeOf look the path up, since no sibling is at hand here.
    return setObjectNode(path, detail, childCount, dtpTreeModel::it()->nodes.end()).first;
}

bool dtpTreeController::setNode(const dtpIntPath& path, const dtpKARNObjectRef& objectRef, const dtpAttribID& attribID,
                                const std::wstring& text, dtpNodeValue::Type type, const std::wstring& assetPath) {
    dtpTreeModel* model = dtpTreeModel::it();
    const auto place = model->nodes.lower_bound(path);
    const bool present = place != model->nodes.end() && place->first == path;
    if (present) {
        // The asset path is part of the comparison. storeChildren passes an empty one, so an asset
        // row whose path getAssetPath has filled in counts as changed on the next load and loses
        // that path, which is then fetched anew when asked for.
        const dtpNodeValue& old = place->second;
        if (old.objectRef == objectRef && old.attribID.attribIDCompare(attribID) == 0 && old.text == text &&
            old.type == type && old.assetPath == assetPath)
            return false;
        // The row's index may have belonged to an object before, for instance when the level
        // gained attribute values; that object's subtree must not stay below a row.
        model->deleteDescendants(path);
    }
    storeNode(model->nodes, place, present, path, dtpNodeValue(objectRef, attribID, text, type, assetPath));
    return true;
}

void dtpTreeController::cacheNames(const dtpObjectDetail& detail) {
    // A set, so that an attribute used by several values, tables or assets is passed on once, and
    // the names are asked for in a single call.
    std::set<dtpAttribID> attributes;
    for (const dtpAttributeValue& value : detail.attributeValues) attributes.insert(value.attribID);
    for (const dtpTable& table : detail.tables) attributes.insert(table.tableType);
    for (const dtpAssetDetail& asset : detail.assets) attributes.insert(asset.referenceType);
    if (!attributes.empty()) dtpUIDBFacade::it()->cacheAttributeNames(attributes);
}

void dtpTreeController::update(Subject* subject) {
    if (subject != &DbConnectionChange::it && subject != &DbContextWorkspaceChange::it) return;
    dtpTreeModel* model = dtpTreeModel::it();
    if (model->nodes.contains(model->rootPath)) {
        // The view is emptied while its nodes still exist. Deleting the root then takes the whole
        // tree with it, so that getRoot fetches anew.
        dtpKARNTreeViewUtils::emptyTree();
        model->deleteChild(model->rootPath);
    }
    dtpKARNTreeViewUtils::createView();
}

void dtpTreeController::toggleMarkingMountedItems() {
    dtpTreeModel* model = dtpTreeModel::it();
    model->markMountedItems = !model->markMountedItems;
    // Switching the marking on leaves the view as it is; setMountedItems rebuilds it once the
    // items to be marked are in the model.
    if (!model->markMountedItems) dtpKARNTreeViewUtils::createView();
}

void dtpTreeController::setMountedItems(const std::vector<dtpObjectDetailRequest>& requests) {
    dtpTreeModel::it()->setMountedItems(requests);
    dtpKARNTreeViewUtils::createView();
}

// For an object, finds its first asset row of the configured reference type and calls itself for
// that row. For an asset, returns the path kept in the node or fetches it. Other rows and failures
// give an empty string.
std::wstring dtpTreeController::getAssetPath(const dtpIntPath& path) {
    dtpTreeModel* model = dtpTreeModel::it();
    if (!model->isValid(path)) return std::wstring();
    const dtpNodeValue::Type type = model->getNodeData(path).type;
    if (type == dtpNodeValue::kObject) {
        const std::wstring imageType = getImageReferenceType();
        // A count of 0 can mean that the level has not been loaded yet. Loading it may replace or
        // remove the node, hence the new validity test and the count read afterwards.
        if (model->getNodeData(path).childCount == 0) nodeExpanded(path);
        if (!model->isValid(path)) return std::wstring();
        const std::int32_t count = model->getNodeData(path).childCount;
        for (std::int32_t i = 0; i < count; ++i) {
            const dtpIntPath child = path.getChild(i);
            const auto found = model->nodes.find(child);
            if (found != model->nodes.end() && found->second.type == dtpNodeValue::kAsset &&
                found->second.attribID.id == imageType)
                return getAssetPath(child);
        }
        return std::wstring();
    }
    if (type != dtpNodeValue::kAsset || path.empty()) return std::wstring();
    if (!model->getNodeData(path).assetPath.empty()) return model->getNodeData(path).assetPath;

    // A copy, so that the request does not depend on a reference into a model that can change
    // during the calls.
    const dtpNodeValue node = model->getNodeData(path);
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    dtpObjectDetailRequest request = facade->createObjectDetailRequest(node.objectRef);
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = 1;
    selector->assetSelectors.insert(dtpAssetSelector(node.attribID, dtpKARNObjectRef(), L""));
    const dtpObjectDetail detail = facade->getObjectDetail(request);
    if (detail.status.empty() || !dtpUIDBInterface::isOK(detail)) return std::wstring();

    const dtpIntPath parent = path.getParent();
    const auto parentNode = model->nodes.find(parent);
    const std::int32_t siblings = parentNode != model->nodes.end() ? parentNode->second.childCount : 0;
    // scan is not reset between assets: the rows and the reply are walked side by side, which
    // needs both in the same order. An asset without a matching row uses up the remaining
    // siblings, and those after it get no path.
    std::int32_t scan = 0;
    // Numbers the reply's assets by the same rule as storeChildren, because the rows are matched
    // by these ids.
    OccurrenceNumbering numbering;
    for (const dtpAssetDetail& asset : detail.assets) {
        const dtpAttribID id = numbering.next(asset);
        for (; scan < siblings; ++scan) {
            const auto sibling = model->nodes.find(parent.getChild(scan));
            if (sibling == model->nodes.end() || sibling->second.attribID.attribIDCompare(id) != 0) continue;
            // Fills in the path of each matched sibling, not just the one asked for, so a later
            // call for those rows can answer from the node.
            sibling->second.assetPath =
                dtpKARNAssetUtils::getAssetDetailIncID(detail.context, detail.workspace, asset, true);
            break;
        }
    }
    // Read from the model again, since the loop wrote the path there; it is still empty when no
    // asset of the reply matched this row.
    return model->isValid(path) ? model->getNodeData(path).assetPath : std::wstring();
}
