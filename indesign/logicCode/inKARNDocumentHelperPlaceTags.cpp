// The place elements of a document: which frames show a server object or what a plan cell
// mounted, taking placements out again, and clearing elements whose content is gone.

#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpPlanMountRef.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/session/KeyboardUtils.h"
#include "host/text/IFrameList.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IStoryList.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPlaceElementIndex.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

#include <boost/container_hash/hash.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// The record is built from the attributes as they stand at the call. It is a copy, so a later
// write to the element or its deletion leaves it as it was.
dtpKARNPlaceDataHolder recordOf(const IIDXMLElement* placeElement) {
    return dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(placeElement));
}

// The place element the index finds; what the index does not know is walked for.
template <class Query>
IIDXMLElement* indexedPlaceElement(Database* database, UID& placeTag, Query query, bool& known) {
    // Three outcomes reach the caller. With known true, a null result is final and means no such
    // placement. With known false, nothing was learnt and the caller has to walk the root itself.
    known = false;
    // The tag is taken by reference, so a tag acquired here is also the one the caller's walk uses
    // afterwards, without acquiring it a second time.
    if (!placeTag.IsValid()) placeTag = acquireTag(database, dtpKARNPlaceDataHolder::getTagName());
    inKARNPlaceElementIndex* index = inKARNPlaceElementIndex::of(database, placeTag);
    if (index == nullptr) return nullptr;
    IIDXMLElement* element = nullptr;
    const inKARNPlaceElementIndex::Answer answer = query(*index, element);
    known = answer != inKARNPlaceElementIndex::Answer::Unknown;
    return element;
}

// The first place element under the root that the test accepts; null when there is none or
// the structure cannot be read, which readable then tells.
IIDXMLElement* findPlaceElement(Database* database, UID placeTag,
                                const std::function<bool(const dtpKARNPlaceDataHolder&)>& accepts,
                                bool* readable = nullptr) {
    // Stays false on the early returns, a match included. A caller therefore tests the returned
    // element first and reads this flag only when that is null.
    if (readable != nullptr) *readable = false;
    if (!placeTag.IsValid()) placeTag = acquireTag(database, dtpKARNPlaceDataHolder::getTagName());
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(database);
    if (!root) return nullptr;
    for (int32_t index = 0; index < root->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> element(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!element) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            return nullptr;
        }
        // The tag is compared first, so a record is built just for place elements and the test
        // does not see other children of the root. The reference is handed to the caller, who has
        // to release it.
        if (element->GetTagUID() == placeTag && accepts(recordOf(element))) return element.forget();
    }
    // Reached only after all children of the root were read and none was accepted, which is what
    // makes it sound to create a new element afterwards.
    if (readable != nullptr) *readable = true;
    return nullptr;
}

// A plan cell as placements of one mount share it: the plan and the cell's numbers and id.
using MountKey = std::tuple<std::wstring, double, double, double, double, std::wstring>;

// No key for a cell with a side that is no number: such a cell equals no other, not even itself.
bool mountKey(const dtpPlanMountRef& mount, MountKey& key) {
    const dtpCell& cell = mount.cell;
    // NaN compares unequal to itself, so a key holding one could be put into the hash map but not
    // found again. The key is left untouched here and the caller gives the cell a mount of its
    // own.
    if (std::isnan(cell.left) || std::isnan(cell.top) || std::isnan(cell.right) || std::isnan(cell.bottom))
        return false;
    // Zero of either sign is one side.
    key = MountKey(mount.planID, cell.left + 0.0, cell.top + 0.0, cell.right + 0.0, cell.bottom + 0.0, cell.cellID);
    return true;
}

// Deletes the frame that shows the item, adding the versions its data named.
void handleUnplaceItem(const UIDRef& item, std::set<std::wstring>& versionIDs) {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(inKARNLogicUtils::getSplineItem(item));
    if (!pageItem) return;
    const std::set<std::wstring>& versions = pageItem->getKARNPageItemData().versionSet;
    // Copied before destroy, because the set belongs to the page item's data. What the caller's
    // set already holds stays, so versions add up over several frames.
    versionIDs.insert(versions.begin(), versions.end());
    pageItem->destroy();
}

// Deletes this one element through its XML reference. Children it still has are not deleted with
// it but move up to its parent, so a caller who wants them gone deletes them first. False means
// that the commands were not available or the deletion failed.
bool deleteElement(const IIDXMLElement* element) {
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return false;
    }
    return inKARNLogicUtils::chkSuccess(commands->DeleteElement(element->GetXMLReference()),
                                        "Error deleting element %d\n");
}

bool startsWith(const std::wstring& text, const std::wstring& prefix) {
    // compare cuts the range at the end of the text, so a text shorter than the prefix is no
    // error: "KAR" against "KARN" compares unequal and gives false.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Deletes the element when what it stood for is gone; true when it was deleted.
bool tidyElement(InterfacePtr<IIDXMLElement>& element) {
    const std::wstring tag = inKARNStringUtils::toStdWstring(element->GetTagString());
    const WideString tableValueName(u"PV");
    // An element counts as a table by its tag or by a PV value that begins with "<table". The
    // attribute is tested for before its value is read.
    const bool isTable =
        startsWith(tag, L"KARNTABLE") ||
        (element->HasAttribute(tableValueName) &&
         startsWith(inKARNStringUtils::toStdWstring(element->GetAttributeValue(tableValueName)), L"<table"));
    // For a table the direct children decide together: one child with content keeps the whole
    // table, and none of its children is deleted singly. A table without children passes the loop
    // and is deleted.
    if (isTable) {
        for (int32_t index = element->GetChildCount() - 1; index >= 0; --index) {
            InterfacePtr<IIDXMLElement> child(element->GetNthChild(index), IID_IIDXMLELEMENT);
            if (!child) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "element");
                return false;
            }
            if (child->GetContent().kind != XMLContent::kNone) return false;
        }
        return deleteElement(element);
    }
    // An element that still has content stays, and its children are not looked at either.
    if (element->GetContent().kind != XMLContent::kNone) return false;
    bool childDeleted = false;
    // Runs from the last child to the first because the call below may delete the child, which
    // would shift the positions of those after it.
    for (int32_t index = element->GetChildCount() - 1; index >= 0; --index) {
        InterfacePtr<IIDXMLElement> child(element->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!child) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            return false;
        }
        if (tidyElement(child)) childDeleted = true;
    }
    // The count is read anew after the children were tidied. An element of another tag goes only
    // if this pass emptied it: one whose single child was a bare KARN element loses the child, has
    // count 0 and is deleted too, while one that had no children from the start stays.
    if (element->GetChildCount() == 0 && (startsWith(tag, L"KARN") || childDeleted)) return deleteElement(element);
    return false;
}

// Deletes the stories that no frame shows, other than the one that backs the structure.
void deleteEmptyStories(const UIDRef& document) {
    InterfacePtr<IStoryList> stories = Query<IStoryList>(document);
    if (!stories) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "storyList");
        return;
    }
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    const UIDRef backing = utils ? utils->GetBackingStory(document.GetDataBase()) : UIDRef();
    // The stories are collected first and deleted afterwards, so that the list is not changed
    // while it is being gone through.
    std::vector<UID> empty;
    for (const UID story : stories->GetStories()) {
        if (!backing.IsNull() && story == backing.GetUID()) continue;
        InterfacePtr<ITextModel> model = Query<ITextModel>(document.GetDataBase(), story);
        // A story whose text model cannot be had is left alone, since nothing tells whether a
        // frame shows it.
        if (!model) continue;
        InterfacePtr<IFrameList> frames(model->QueryFrameList());
        // A story without a frame list counts as shown by no frame, just like one whose list is
        // empty.
        if (!frames || frames->GetFrameCount() == 0) empty.push_back(story);
    }
    std::sort(empty.begin(), empty.end());
    for (const UID story : empty) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
        if (!command) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "uidDeleteCmd");
            // Ends the whole run; stories deleted in earlier rounds stay deleted.
            return;
        }
        command->SetItemList(UIDList(UIDRef(document.GetDataBase(), story)));
        inKARNLogicUtils::processCommand(command);
    }
}

// Puts the page items of the frames into the caller's set, which owns them then.
void addPageItems(Database* database, const std::set<UID>& frames, std::set<dtpPageItem*>& items) {
    for (const UID frame : frames) {
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(UIDRef(database, frame));
        // A frame that yields no page item is skipped. The set compares pointers, not frames, so a
        // frame already represented in the caller's set gets a second object.
        if (item) items.insert(item.release());
    }
}

}  // namespace

// Asks the index first and walks the root only if the index cannot tell. Here a placement matches
// by its object alone, whatever plan or cell it came from. The caller takes over the reference
// returned.
IIDXMLElement* inKARNDocumentHelper::queryPlaceElement(const dtpKARNObjectRef& object, UID placeTag) const {
    bool known = false;
    IIDXMLElement* element = indexedPlaceElement(
        fDocument.GetDataBase(), placeTag,
        [&object](const inKARNPlaceElementIndex& index, IIDXMLElement*& found) {
            return index.queryFirst(object, found);
        },
        known);
    // A null element is returned here as well: the index knows that there is none, and a walk
    // would find nothing more.
    if (known) return element;
    return findPlaceElement(fDocument.GetDataBase(), placeTag,
                            [&object](const dtpKARNPlaceDataHolder& record) { return record.objectMatch(object); });
}

IIDXMLElement* inKARNDocumentHelper::queryPlaceElement(const dtpPlanMountRef& mount, UID placeTag,
                                                       unsigned long index) const {
    // The index picks one object of the mount, and the record to look for is built from that
    // object, so a position past the end has to be turned away before.
    if (index >= mount.objects.size()) return nullptr;
    const dtpKARNPlaceDataHolder wanted(mount, index);
    bool known = false;
    IIDXMLElement* element = indexedPlaceElement(
        fDocument.GetDataBase(), placeTag,
        [&wanted](const inKARNPlaceElementIndex& placements, IIDXMLElement*& found) {
            // This form of the query also hands out the record it found, which is not needed here
            // and is dropped.
            dtpKARNPlaceDataHolder stored;
            return placements.queryFirst(wanted, found, stored);
        },
        known);
    if (known) return element;
    return findPlaceElement(fDocument.GetDataBase(), placeTag,
                            [&wanted](const dtpKARNPlaceDataHolder& record) { return record.placeMatch(wanted); });
}

// Finds the placement that matches the record and rewrites it, or appends a new one to the root.
// The record is both input and output: unless keepDeltas is set, it takes over the deltas of the
// element found. Null means that nothing could be found or made for certain.
IIDXMLElement* inKARNDocumentHelper::queryPlaceElement(UID placeTag, dtpKARNPlaceDataHolder& record,
                                                       bool keepDeltas) const {
    Database* database = fDocument.GetDataBase();
    // Holds the record of the element found as it was before the rewrite, filled by the index or
    // by the walk's test.
    dtpKARNPlaceDataHolder stored;
    bool readable = false;
    InterfacePtr<IIDXMLElement> element(indexedPlaceElement(
        database, placeTag,
        [&](const inKARNPlaceElementIndex& index, IIDXMLElement*& found) {
            return index.queryFirst(record, found, stored);
        },
        readable));
    // The index, when it answered, is in step until this function's own writes, which it
    // follows then.
    inKARNPlaceElementIndex* index = readable ? inKARNPlaceElementIndex::ifInStep(database, placeTag) : nullptr;
    // From here on the flag speaks for the walk instead of the index. If the walk finds a match
    // the flag stays false, which does no harm because the element is tested first.
    if (!readable) {
        element.reset(findPlaceElement(
            database, placeTag,
            [&](const dtpKARNPlaceDataHolder& candidate) {
                if (!candidate.placeMatch(record)) return false;
                // The walk returns the element alone, so the matching record is kept here for the
                // deltas.
                stored = candidate;
                return true;
            },
            &readable));
    }
    if (element) {
        // Has to come before the attributes are written. With keepDeltas false the stored deltas
        // survive the rewrite; with true those of the caller's record replace them.
        if (!keepDeltas) record.copyDeltas(stored);
        inKARNLogicUtils::setElementAttributes(element, record.toXMLElement());
        if (index != nullptr) {
            // The record is read back from the element, so the index holds what the attributes now
            // say. The index is told of the change first and then marked as in step with it.
            index->rewritten(element->GetXMLReference(), recordOf(element));
            index->keepInStep();
        }
        return element.forget();
    }
    // After a failed lookup a matching element may exist unseen, and creating one would give the
    // same placement twice. Without a valid tag the lookup could not recognise place elements at
    // all.
    if (!readable || !placeTag.IsValid()) return nullptr;
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(database);
    if (!root) return nullptr;
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return nullptr;
    }
    XMLReference created;
    // Position -1 puts the element behind the root's last child. The call to appended below relies
    // on that, since the index keeps its records in the root's order.
    if (!inKARNLogicUtils::chkSuccess(commands->CreateElement(inKARNStringUtils::toWideString(
                                                                  dtpKARNPlaceDataHolder::getTagName()),
                                                              root->GetXMLReference(), -1, &created),
                                      "Error creating element %d\n"))
        return nullptr;
    InterfacePtr<IIDXMLElement> made(created, IID_IIDXMLELEMENT);
    if (!made) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "element");
        return nullptr;
    }
    inKARNLogicUtils::setElementAttributes(made, record.toXMLElement());
    if (index != nullptr) {
        index->appended(made->GetXMLReference(), recordOf(made));
        index->keepInStep();
    }
    return made.forget();
}

// Deletes the frames first, then the emptied child elements, then the place element. The versions
// found are added to the caller's set. On false the place element is still there, but frames
// deleted before the failure stay deleted. Whoever needs the record has to read it before calling,
// as the element is gone afterwards.
bool inKARNDocumentHelper::unplaceElement(InterfacePtr<IIDXMLElement>& placeElement,
                                          std::set<std::wstring>& versionIDs) {
    if (!placeElement) return false;
    Database* database = fDocument.GetDataBase();
    const UID placeTag = placeElement->GetTagUID();
    // Asked before anything is deleted: only an index that matched the structure up to now can be
    // carried along by reporting a single removal.
    inKARNPlaceElementIndex* placements = inKARNPlaceElementIndex::ifInStep(database, placeTag);
    InterfacePtr<IIDXMLElement> root;
    if (placements != nullptr) root = queryRootXMLElement(database);
    // The count before the frames go, so that the comparison after the deletion also notices
    // changes that deleting the frames made to the root.
    const int32_t rootChildren = root ? root->GetChildCount() : 0;
    // Runs backwards, so that a child that disappears along with its frame does not shift the ones
    // still to be visited.
    for (int32_t index = placeElement->GetChildCount() - 1; index >= 0; --index) {
        InterfacePtr<IIDXMLElement> child(placeElement->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!child) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "childElem");
            return false;
        }
        // Children that do not stand for a page item or story have no frame to delete and are
        // passed over.
        if (child->GetContent().kind != XMLContent::kItem) continue;
        const UIDRef item(database, child->GetContentItem());
        InterfacePtr<IPMUnknown> object;
        if (database != nullptr) object = InterfacePtr<IPMUnknown>(item, IID_IUNKNOWN);
        if (!object) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "unknown");
            return false;
        }
        // Content that is not a story is taken as the frame itself. A story can run through
        // several frames, and these are gathered before the first of them is deleted.
        if (database->GetClass(item.GetUID()) != kTextStoryBoss) {
            handleUnplaceItem(item, versionIDs);
            continue;
        }
        std::vector<UID> frames;
        if (!getStoryFrames(object, frames)) return false;
        // The story goes with its last frame; the frames were read before.
        for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
            handleUnplaceItem(UIDRef(database, *frame), versionIDs);
    }
    // The host hands a deleted element's children to its parent: the elements of the deleted
    // frames go first, so that none is left under the root looking like a placement.
    for (int32_t index = placeElement->GetChildCount() - 1; index >= 0; --index) {
        InterfacePtr<IIDXMLElement> child(placeElement->GetNthChild(index), IID_IIDXMLELEMENT);
        // Tests the content again after the frames were deleted. A child that still has content is
        // kept and moves to the root together with the deletion below.
        if (child && child->GetContent().kind == XMLContent::kNone) deleteElement(child);
    }
    // The reference and the child count are taken now, because the element cannot be asked once it
    // is deleted.
    const XMLReference placeReference = placeElement->GetXMLReference();
    const int32_t handedToRoot = placeElement->GetChildCount();
    // The index follows the deletion when the root lost the element and gained its children
    // only, none of them a place element; otherwise it reads the structure again.
    const bool followable = root && !inKARNPlaceElementIndex::holdsPlaceTaggedChild(placeElement, placeTag);
    deleteElement(placeElement);
    // With 10 children under the root before and 2 left in the place element, 10 - 1 + 2 = 11 are
    // expected. With another count something else changed too, and the index is not told, so it
    // does not pass for being in step.
    if (followable && root->GetChildCount() == rootChildren - 1 + handedToRoot) {
        placements->removed(placeReference);
        placements->keepInStep();
    }
    return true;
}

// Takes out at most one placement: the objects are tried from the last to the first, and the first
// one that has an element ends the search. Its record and versions go into the request. With skip
// set, only the check at the end is made.
bool inKARNDocumentHelper::unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip,
                                       dtpPlaceData& request) {
    if (!skip) {
        for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
            InterfacePtr<IIDXMLElement> element(queryPlaceElement(*object, kInvalidUID));
            if (!element) continue;
            // Read before the element is deleted, and passed to the request only once the deletion
            // went through.
            const dtpKARNPlaceDataHolder record = recordOf(element);
            std::set<std::wstring> versionIDs;
            if (!unplaceElement(element, versionIDs)) return false;
            record.setPlaceData(request, versionIDs);
            break;
        }
    }
    // Tells whether the request still has an item to place, not whether something was taken out.
    // With 3 items a cursor of 2 gives true and a cursor of 3 gives false.
    return request.itemCursor < request.items.size();
}

// Takes out the placements of all objects of the mount, unlike the form for a list of objects,
// which stops at the first one found. Objects without an element are passed over, and true is
// returned even if none had one.
bool inKARNDocumentHelper::unplaceItem(const dtpPlanMountRef& mount) {
    // Acquired once for all lookups; passing an invalid tag would make each of them acquire it
    // again.
    const UID placeTag = acquireTag(fDocument.GetDataBase(), dtpKARNPlaceDataHolder::getTagName());
    for (unsigned long index = 0; index < mount.objects.size(); ++index) {
        InterfacePtr<IIDXMLElement> element(queryPlaceElement(mount, placeTag, index));
        if (!element) continue;
        std::set<std::wstring> unused;
        unplaceElement(element, unused);
    }
    return true;
}

// Takes out the placement of the request's one item, so that it can be placed anew with the data
// of the old one. A request with several items, without an object or meant for the galley is
// refused, and on false it is left unchanged.
bool inKARNDocumentHelper::unplaceItem(dtpPlaceData& request) {
    if (request.items.size() != 1 || request.items.front().objectRef.empty() || request.placeInGalley) return false;
    InterfacePtr<IIDXMLElement> element(queryPlaceElement(request.items.front().objectRef, kInvalidUID));
    if (!element) return false;
    const dtpKARNPlaceDataHolder record = recordOf(element);
    std::set<std::wstring> versionIDs;
    if (!unplaceElement(element, versionIDs)) return false;
    record.setPlaceData(request, versionIDs);
    return true;
}

// Gathers the placements into one entry per plan cell, in the order in which the cells are first
// met. An empty plan ID takes the placements of all plans.
std::vector<dtpPlanMountRef> inKARNDocumentHelper::getItemsMountedFromPlan(const std::wstring& planID) const {
    std::vector<dtpPlanMountRef> mounts;
    Database* database = fDocument.GetDataBase();
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(database);
    if (!root) return mounts;
    const UID placeTag = acquireTag(database, dtpKARNPlaceDataHolder::getTagName());
    // The mount of each plan cell met so far, and the objects each mount holds, so that a
    // document of many cells merges its placements without going through the mounts made.
    std::unordered_map<MountKey, std::size_t, boost::hash<MountKey>> mountOfCell;
    // Runs parallel to mounts: the same position belongs to the same mount, so both have to grow
    // together.
    std::vector<std::set<dtpKARNObjectRef>> objectsOfMount;
    const auto addPlacement = [&](const dtpKARNPlaceDataHolder& record) {
        if (!planID.empty() && planID != record.plannedPageID) return;
        const dtpPlanMountRef mount = record.toPlanMountRef();
        MountKey key;
        const bool keyed = mountKey(mount, key);
        const auto same = keyed ? mountOfCell.find(key) : mountOfCell.end();
        if (same == mountOfCell.end()) {
            // The size before the push below is the position the new mount will get. Positions are
            // stored, not pointers, because the vector may move its entries as it grows.
            if (keyed) mountOfCell.emplace(std::move(key), mounts.size());
            mounts.push_back(mount);
            objectsOfMount.emplace_back(mount.objects.begin(), mount.objects.end());
            return;
        }
        dtpPlanMountRef& merged = mounts[same->second];
        std::set<dtpKARNObjectRef>& known = objectsOfMount[same->second];
        // Only objects not yet known are appended, so the order of first appearance is kept. A
        // cell met with object A and then with A and B ends up with A, B.
        for (const dtpKARNObjectRef& object : mount.objects)
            if (known.insert(object).second) merged.objects.push_back(object);
    };
    // The index holds every placement's record in the root's order: no element is read.
    if (const inKARNPlaceElementIndex* index = inKARNPlaceElementIndex::of(database, placeTag)) {
        index->visitRecords(addPlacement);
        return mounts;
    }
    for (int32_t index = 0; index < root->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> element(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!element) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            // Stops the walk but still returns the mounts gathered up to here.
            break;
        }
        if (element->GetTagUID() == placeTag) addPlacement(recordOf(element));
    }
    return mounts;
}

void inKARNDocumentHelper::tidyTags() {
    // Holding Shift as tidying starts asks for the stories no frame shows to go too.
    const bool emptyStoriesToo = IsShiftKeyPressed();
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(fDocument.GetDataBase());
    if (!root) return;
    // Backwards, because tidying may delete the element at this position.
    for (int32_t index = root->GetChildCount() - 1; index >= 0; --index) {
        InterfacePtr<IIDXMLElement> element(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!element) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            break;
        }
        tidyElement(element);
    }
    // Also reached when the walk broke off. The key was read at the start, so letting go of Shift
    // during the walk makes no difference.
    if (emptyStoriesToo) deleteEmptyStories(fDocument);
}

// Adds newly made page items to the set without clearing it. The caller has to delete them.
void inKARNDocumentHelper::getMountedItems(std::set<dtpPageItem*>& items, const dtpKARNObjectRef& object) const {
    MountedItemsBuilder builder(fDocument, object);
    builder.visitItems();
    addPageItems(fDocument.GetDataBase(), builder.getItems(), items);
}

// Same as the form for an object, including who owns the items, but the builder selects by the
// place request.
void inKARNDocumentHelper::getMountedItems(std::set<dtpPageItem*>& items, const dtpPlaceData& request) const {
    MountedItemsBuilderPlaceData builder(fDocument, request);
    builder.visitItems();
    addPageItems(fDocument.GetDataBase(), builder.getItems(), items);
}

std::map<dtpCell, dtpMountedItemsModel::MountedItems> inKARNDocumentHelper::getMountedCells() {
    // The builder lives for this statement only; the caller gets a map of its own.
    return MountedItemsBuilder(fDocument, dtpKARNObjectRef()).getMountedCells();
}
