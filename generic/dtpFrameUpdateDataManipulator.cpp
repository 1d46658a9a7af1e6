/*
 * Gathers what a frame shows, then drops what the server still holds unchanged. The add()
 * overloads make a key and append a record to fData, and operator+= joins the lists of two
 * collectors. Later the static removeNoChangeItems() goes through the gathered frames, and
 * isUnchanged() sends each record to the test for its type, which reads the server through
 * dtpObjectRetrievalInterface or asks the page item. What survives is the list of differences,
 * with emptied keys and, for a whole document, emptied frames removed.
 */
#include "generic/dtpFrameUpdateDataManipulator.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAsset.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>
#include "generic/dtpProcessSingleton.h"

namespace {

using ObjectData = dtpFrameUpdateData::ObjectData;
using UpdateData = dtpFrameUpdateData::UpdateData;

bool isUnchangedAssetSet(const ObjectData& key, const UpdateData& record) {
    dtpKARNObjectRef assetRef;
    // The request names an asset only when exactly one was placed; with none or several, assetRef
    // stays as constructed.
    if (record.fAssetVersions.size() == 1) assetRef = record.fAssetVersions.begin()->first;
    // The read names the version object the frame was placed from, as the mount's did; the
    // asset's own version is what the answer is compared on, and a server asked for it as a
    // version object answers no assets, so that an unchanged image would seem gone.
    const std::vector<dtpAssetDetail>& details = dtpObjectRetrievalInterface::it()->getAssetDetail(
        key.fContext, key.fWorkspace, key.fObjectRef, record.fAttribID, assetRef, key.fVersionID);
    const bool all =
        record.fAttribID.attribIDCompare(dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID())) == 0;
    const std::vector<dtpAssetDetail> selected = dtpPageItemAsset::buildMountAssetList(details, record.fAttribID, all);
    // Nothing placed and nothing selected passes here and ends as unchanged; nothing placed and
    // one asset selected is a change.
    if (selected.size() != record.fAssetVersions.size()) return false;
    UpdateData::AssetVersions served;
    for (const dtpAssetDetail& asset : selected) {
        const UpdateData::AssetVersion pair(asset.object, asset.objectVersion);
        // The pair holds the version too, so asset A placed in version 1 and served in version 2
        // counts as changed.
        if (record.fAssetVersions.find(pair) == record.fAssetVersions.end()) return false;
        served.insert(pair);
    }
    // The same count alone would let a server list that names one asset twice stand for a
    // placed set that holds another asset besides it.
    return served.size() == record.fAssetVersions.size();
}

// The frame's page item, made when a record first needs it and kept for the frame's other
// records, with its placement read once.
class FramePageItem {
public:
    explicit FramePageItem(const dtpPageItemIDData& item) : fItem(item) {}

    dtpPageItem* get() {
        if (!fMade) {
            fMade = true;
            fPageItem = dtpPageFactory::getPageItem(fItem, -1);
            if (fPageItem) fPlacement.emplace(*fPageItem);
        }
        return fPageItem.get();
    }

private:
    const dtpPageItemIDData& fItem;
    // Kept apart from fPageItem so that a lookup that found nothing is not repeated for the next
    // record.
    bool fMade = false;
    std::unique_ptr<dtpPageItem> fPageItem;
    // Declared after fPageItem and therefore destroyed before it, as it is built from that page
    // item.
    std::optional<dtpPageItem::PlaceDataHeld> fPlacement;
};

bool isUnchangedObjectList(const ObjectData& key, UpdateData& record, FramePageItem& item) {
    const dtpPageItem* pageItem = item.get();
    // Without a page item the server is still asked, with an empty planID, so a missing frame
    // alone does not make the list count as changed.
    const std::wstring planID = pageItem ? pageItem->getPlaceDataHolder().plannedPageID : std::wstring();
    const std::vector<dtpObjectDetail>& objects = dtpObjectRetrievalInterface::it()->getRefObjects(
        key.fContext, key.fWorkspace, key.fObjectRef, key.fVersionID, key.fSourceRef, planID);
    // The server's objects replace any from an earlier comparison and stay in the record. Both
    // sides are sets, so order and repeats do not count: served B, A, A equals placed {A, B}.
    record.fDatabaseObjects.clear();
    for (const dtpObjectDetail& object : objects) record.fDatabaseObjects.insert(object.object);
    return record.fDatabaseObjects == record.fPlacedObjects;
}

bool isUnchangedAttributeGroup(const ObjectData& key, const UpdateData& record) {
    const dtpAttributeGroupValue& group = dtpObjectRetrievalInterface::it()->getAttributeGroupValue(
        key.fContext, key.fWorkspace, key.fObjectRef, record.fAttribID, key.fVersionID);
    // Only which attributes the group holds is compared, not their values.
    std::set<dtpAttribID> served;
    for (const dtpAttributeValue& value : group.values) served.insert(value.attribID);
    // Given both ends of each range, std::equal also returns false when one set is longer, so an
    // added or removed attribute is a change.
    return std::equal(served.begin(), served.end(), record.fPlacedAttribs.begin(), record.fPlacedAttribs.end(),
                      [](const dtpAttribID& a, const dtpAttribID& b) { return a.attribIDCompare(b) == 0; });
}

// The page item judges what it placed itself; a frame that is gone keeps its records, as
// nothing can show they still match.
bool isUnchangedInFrame(const dtpFrameUpdateData& frame, const ObjectData& key, UpdateData& record,
                        FramePageItem& item, bool writeback) {
    const dtpPageItem* pageItem = item.get();
    if (pageItem == nullptr) return false;
    return pageItem->compareFrameUpdateDataWithDB(frame, record, key, writeback);
}

bool isUnchanged(const dtpFrameUpdateData& frame, const ObjectData& key, UpdateData& record, FramePageItem& item,
                 bool writeback) {
    switch (record.fType) {
        case dtpFrameUpdateData::AssetSetUpdate:
            return isUnchangedAssetSet(key, record);
        case dtpFrameUpdateData::TemplateSectionUpdate:
        case dtpFrameUpdateData::RepeatAreaUpdate:
            return isUnchangedObjectList(key, record, item);
        case dtpFrameUpdateData::AttributeGroupUpdate:
            return isUnchangedAttributeGroup(key, record);
        // Takes attribute values, tables, conditions and any code not named above; writeback
        // matters only on this path.
        default:
            return isUnchangedInFrame(frame, key, record, item, writeback);
    }
}

}  // namespace

dtpFrameUpdateDataManipulator::dtpFrameUpdateDataManipulator(const dtpContextID& frameContext,
                                                             const std::wstring& frameVersion)
    : fData(frameContext, frameVersion) {}

dtpFrameUpdateDataManipulator* dtpFrameUpdateDataManipulator::it() {
    return &dtpProcessSingleton<dtpFrameUpdateDataManipulator>::get();
}

// The process-wide collector has no frame of its own: no context and no version.
dtpFrameUpdateDataManipulator::dtpFrameUpdateDataManipulator() : dtpFrameUpdateDataManipulator(dtpContextID(), std::wstring()) {}

dtpFrameUpdateDataManipulator& dtpFrameUpdateDataManipulator::operator+=(const dtpFrameUpdateDataManipulator& other) {
    // Without this, each list would be inserted into itself through iterators that the insertion
    // can invalidate.
    if (&other == this) return *this;
    for (const auto& [key, records] : other.fData.fObjectMap) {
        // A key new to this collector gets its list here. Equal records are not looked for, so one
        // held by both collectors ends up in the list twice.
        std::vector<UpdateData>& mine = fData.fObjectMap[key];
        mine.insert(mine.end(), records.begin(), records.end());
    }
    return *this;
}

dtpFrameUpdateData::ObjectData dtpFrameUpdateDataManipulator::keyFor(const dtpContextID& context,
                                                                      const dtpWorkspaceID& workspace,
                                                                      const dtpKARNObjectRef& object) const {
    // A given context wins over the frame's, but the version is always the frame's. The source
    // reference stays empty; the add for repeat areas and template sections sets it afterwards.
    return ObjectData(context.empty() ? fData.fFrameContext : context, workspace, object, fData.fFrameVersion);
}

void dtpFrameUpdateDataManipulator::add(const dtpKARNPageItemDataHolder& item, const std::set<dtpAssetDetail>& assets) {
    const dtpContextID& context = item.getContextID();
    const dtpWorkspaceID workspace = item.getWorkspaceID();
    // The collector's own context is no substitute here, unlike in the other adds: context and
    // version both come from the item.
    if (context.empty() || workspace.empty()) return;
    if (item.object.empty() && item.referenceObject.empty()) return;
    // An attribute without assets is still recorded, as an empty set, so that assets the server
    // now selects for it show up as a change.
    if (assets.empty() && item.attribID.empty()) return;

    dtpKARNObjectRef object = item.object;
    if (object.empty()) object = assets.empty() ? item.referenceObject : assets.begin()->object;
    fData.add(ObjectData(context, workspace, object, item.getMasterVersionObjectID()),
              UpdateData(item.attribID, assets));
}

void dtpFrameUpdateDataManipulator::add(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpKARNObjectRef& object, const dtpAttribID& attribID,
                                        std::int64_t start, std::int64_t end, const std::wstring& dataValue,
                                        const std::wstring& textSep, const std::wstring& failText,
                                        const std::wstring& dbValue, const std::wstring& placedValue,
                                        bool derivedValue) {
    if (lacksContext(context) || workspace.empty() || object.empty() || attribID.empty()) return;
    UpdateData record(attribID, start, end, dataValue, textSep, failText);
    // The database value takes part in UpdateData::compare(), so it is set before the record is
    // looked up among the known ones.
    if (!dbValue.empty()) record.fDbValue = dbValue;
    record.fPlacedValue = placedValue;
    record.fDerivedValue = derivedValue;
    const ObjectData key = keyFor(context, workspace, object);
    // Only this add looks for an equal record; the others append whenever they get this far.
    fKnownRecords[key].appendIfNew(fData.fObjectMap[key], record);
}

void dtpFrameUpdateDataManipulator::add(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpKARNObjectRef& object, const dtpAttribID& attribID,
                                        std::int64_t start, std::int64_t end, const std::wstring& text) {
    if (lacksContext(context) || workspace.empty() || object.empty() || attribID.empty()) return;
    fData.add(keyFor(context, workspace, object), UpdateData(attribID, start, end, text));
}

void dtpFrameUpdateDataManipulator::add(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpKARNObjectRef& object,
                                        const std::set<dtpKARNObjectRef>& placedObjects,
                                        const dtpAttribID::SourceRefID& sourceRef, bool templateSection,
                                        std::int64_t start, std::int64_t end) {
    if (lacksContext(context) || workspace.empty() || object.empty()) return;
    ObjectData key = keyFor(context, workspace, object);
    // Set before the record is added because it is part of the key: it separates two areas of one
    // object, and isUnchangedObjectList() later passes it to getRefObjects().
    key.fSourceRef = sourceRef;
    fData.add(key, UpdateData(placedObjects, templateSection, start, end));
}

void dtpFrameUpdateDataManipulator::add(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpKARNObjectRef& object, std::int64_t start, std::int64_t end) {
    fData.add(keyFor(context, workspace, object), UpdateData(start, end));
}

void dtpFrameUpdateDataManipulator::add(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                        const dtpKARNObjectRef& object,
                                        const std::set<dtpAttribID>& placedAttribs, const dtpAttribID& attribID,
                                        std::int64_t start, std::int64_t end) {
    // attribID is not tested, so a group with an empty attribute is recorded as well.
    if (lacksContext(context) || workspace.empty() || object.empty()) return;
    fData.add(keyFor(context, workspace, object), UpdateData(attribID, start, end, placedAttribs));
}

void dtpFrameUpdateDataManipulator::removeNoChangeItems(dtpFrameUpdateData& frame, const dtpPageItemIDData& item,
                                                        bool writeback) {
    // One holder serves all keys of the frame, so the page item is looked up at most once, and not
    // at all when there are only asset sets and attribute groups.
    FramePageItem pageItem(item);
    for (auto entry = frame.fObjectMap.begin(); entry != frame.fObjectMap.end();) {
        std::vector<UpdateData>& records = entry->second;
        // One pass that keeps the changed records in their order. Not remove_if: judging a
        // record fills its server side.
        std::size_t kept = 0;
        for (std::size_t index = 0; index < records.size(); ++index) {
            // The page item sees the frame in the middle of this pass: keys emptied so far are
            // gone, and the slots from kept up to index hold records already dropped or moved
            // away.
            if (isUnchanged(frame, entry->first, records[index], pageItem, writeback)) continue;
            // If the middle one of three records is unchanged, the third moves from slot 2 to slot
            // 1, kept ends at 2 and the erase below cuts off the last slot. The test keeps a
            // record from being moved onto itself, which could lose its strings.
            if (kept != index) records[kept] = std::move(records[index]);
            ++kept;
        }
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(kept), records.end());
        // Both branches yield the next entry, which is why the loop header has no step; stepping
        // an erased iterator would be undefined.
        entry = records.empty() ? frame.fObjectMap.erase(entry) : std::next(entry);
    }
}

void dtpFrameUpdateDataManipulator::removeNoChangeItems(FrameMap& frames, bool writeback) {
    for (auto frame = frames.begin(); frame != frames.end();) {
        // The map key identifies the page item. The entry is erased only after the call, so the
        // reference held during the comparison stays valid.
        removeNoChangeItems(frame->second, frame->first, writeback);
        frame = frame->second.fObjectMap.empty() ? frames.erase(frame) : std::next(frame);
    }
}
