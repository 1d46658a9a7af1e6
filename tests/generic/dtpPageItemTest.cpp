/*
 * Exercises the behaviour shared by page items without a host application. One kind of item has no
 * adapter and shows the neutral answers; the other sits on an adapter that keeps its records in
 * memory, so a test presets a record, calls the item and then looks at the record and at the
 * counts of reads and writes. The write counts matter as much as the values, since several tests
 * require that an unchanged record is not written at all. Static helpers for version lists and
 * layer maps are tested directly on plain data.
 */
#include "generic/dtpPageItem.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpVersionDetail.h"
#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace dtppageitemtest {

namespace {

// A page item made without a host adapter.
class BareItem : public dtpPageItem {};

// A page item over an adapter that keeps its records in memory; it counts what it passes on
// to its children and may stand for an item that reports update data of its own.
class MemoryItem : public dtpPageItem {
public:
    MemoryItem() : dtpPageItem(std::make_unique<textreftest::MemoryPageItemHelper>()) {}

    // Unchecked cast, valid because the constructor passes this adapter type. It reaches past the
    // item to the stored records, so presetting data here does not count as a write.
    textreftest::MemoryPageItemHelper& helper() const {
        return *static_cast<textreftest::MemoryPageItemHelper*>(getPageItemHelper());
    }

    // Does no work on children: it counts the call and returns the preset result, which lets a
    // test see both whether update passed on and whether it hands the result back.
    bool updateChildren(const dtpUpdateOptions&) override {
        ++childUpdates;
        return childResult;
    }
    // The base's data comes first, so the frame version it sets is kept, and the preset records
    // are added to it. Declaring this overload hides the base's other one, which fills a map of
    // frames; the using-declaration below brings it back.
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool final) override {
        dtpFrameUpdateData data = dtpPageItem::getUpdateData(holder, final);
        for (const auto& [key, record] : reported) data.add(key, record);
        return data;
    }
    using dtpPageItem::getUpdateData;

    int childUpdates = 0;
    bool childResult = true;
    std::vector<std::pair<dtpFrameUpdateData::ObjectData, dtpFrameUpdateData::UpdateData>> reported;
};

// The source set on the attribute is what makes the item a data source. A record with just an
// object, as in the query test, is not one.
dtpKARNPageItemDataHolder sectionData() {
    dtpKARNPageItemDataHolder data;
    data.object = dtpKARNObjectRef(L"P-1001", L"Product");
    data.parentObject = dtpKARNObjectRef(L"CL-FOOT", L"Class");
    data.attribID.setSourceRef(L"Products", L"");
    return data;
}

// Has the template context set beside the version context, so that a test can tell whether one was
// changed without the other.
dtpKARNPageItemDataHolder versionedData() {
    dtpKARNPageItemDataHolder data;
    data.object = dtpKARNObjectRef(L"P-1001", L"Product");
    data.masterVersionObjectID = L"V-DE";
    data.versionSet = {L"V-DE", L"V-AT"};
    data.masterVersionContext = dtpContextID(L"de");
    data.workspace = dtpWorkspaceID(L"Main");
    data.templateContext = dtpContextID(L"tmpl");
    return data;
}

// Builds a reference from tag attributes the way a tagged text would carry them; a key left out of
// the map is simply absent from the tag.
dtpVersionedRef tagOf(const std::map<std::wstring, std::wstring>& keys) {
    dtpXMLElement element;
    element.setElement(L"KARNREF", true);
    for (const auto& [key, value] : keys) element.setAttrValue(key, value);
    return dtpVersionedRef(element);
}

}  // namespace

TEST(dtpPageItemTest, AnItemWithoutAnAdapterAnswersNeutrally) {
    BareItem item;
    BareItem other;
    EXPECT_TRUE(item.getKARNPageItemData() == dtpKARNPageItemDataHolder());
    EXPECT_TRUE(item.getPlaceDataHolder() == dtpKARNPlaceDataHolder());
    EXPECT_EQ(item.getLayerName(), L"");
    EXPECT_EQ(item.getPageItemTextHelper(), nullptr);
    EXPECT_FALSE(item.isGroupItem());
    EXPECT_FALSE(item.isLocked());
    EXPECT_FALSE(item.canModify());
    EXPECT_FALSE(item.canMove());
    EXPECT_FALSE(item.equals(&other));
    // Equality rests on the host item named by the adapter. Without one an item is not even equal
    // to itself, so these items cannot be found by comparison.
    EXPECT_FALSE(item.equals(&item));
    EXPECT_FALSE(item == item);
    EXPECT_FALSE(item.isInItemBox(0, 0));
    EXPECT_EQ(item.getSpreadIndex(), -1);
    EXPECT_EQ(item.getCanSplitOption(), 0);
    EXPECT_EQ(item.getMinHeight(), 0.5);
    EXPECT_EQ(item.getPageItemType(), "");
    EXPECT_EQ(item.getOversetState(), 0);
    EXPECT_TRUE(item.mutateToTextRange(0, 10));
    EXPECT_EQ(item.resyncPageItem(nullptr), nullptr);
    // The writes that follow must have no effect: an item without adapter has nowhere to store a
    // lock, and the record it reads from is shared with other such items.
    dtpKARNPageItemDataHolder locked;
    locked.setLockState(true);
    item.setKARNPageItemData(locked);
    item.setLockState(true);
    item.destroy();
    EXPECT_FALSE(item.isLocked()) << "the shared empty record stays empty";
}

TEST(dtpPageItemTest, ItemsAreEqualWhenTheirAdaptersNameOneHostItem) {
    MemoryItem item;
    // Has an adapter of its own, which stands for a different host item although the records in
    // both are alike.
    MemoryItem other;
    BareItem bare;
    EXPECT_TRUE(item.equals(&item));
    EXPECT_TRUE(item == item);
    EXPECT_FALSE(item != item);
    EXPECT_FALSE(item.equals(&other));
    EXPECT_TRUE(item != other);
    // One missing adapter is enough to make two items unequal, whichever side it is on.
    EXPECT_FALSE(item.equals(&bare));
    EXPECT_FALSE(item.equals(nullptr));
    EXPECT_FALSE(item == bare);
}

TEST(dtpPageItemTest, RemovingAMountedItemListedTwiceRemovesOnlyTheFirstEntry) {
    MemoryItem item;
    BareItem a;
    BareItem b;
    // The list is assigned through the returned reference and holds plain pointers to objects on
    // the stack, so removing an entry must not delete the item.
    item.getMountedItems() = {&a, &b, &a};

    EXPECT_TRUE(item.removeMountedItem(&a));
    EXPECT_EQ(item.getMountedItems(), (std::vector<dtpPageItem*>{&b, &a}));
    // An item that is not in the list is reported as not removed.
    EXPECT_FALSE(item.removeMountedItem(&item));

    // Collects the mounted items, not the item itself. Being a set, it would hold a only once even
    // if the list still named it twice.
    std::set<dtpPageItem*> items;
    item.addPageItem(items);
    EXPECT_EQ(items, (std::set<dtpPageItem*>{&a, &b}));
}

TEST(dtpPageItemTest, AppliedVersionListAddsOnlyVersionsTheRecordLacks) {
    dtpKARNPageItemDataHolder data;
    data.versionSet = {L"V-DE"};
    dtpPlaceData place;
    dtpVersionDetail de;
    de.versionID = L"V-DE";
    dtpVersionDetail uk;
    uk.versionID = L"V-UK";
    // V-DE is already in the record, so there is nothing to add and the result is false, which
    // tells a caller that no write is needed.
    place.versionList = {de};

    EXPECT_FALSE(dtpPageItem::setAppliedVersionList(data, place));
    EXPECT_EQ(data.versionSet, (std::set<std::wstring>{L"V-DE"}));

    place.versionList = {de, uk};
    // One new version among known ones is enough for true; V-DE is not added a second time.
    EXPECT_TRUE(dtpPageItem::setAppliedVersionList(data, place));
    EXPECT_EQ(data.versionSet, (std::set<std::wstring>{L"V-DE", L"V-UK"}));
}

TEST(dtpPageItemTest, OnlyAnItemWithADataSourceEntersTheQueryHolder) {
    MemoryItem plain;
    plain.helper().data.object = dtpKARNObjectRef(L"P-1001", L"Product");
    dtpQueryHolder holder;
    // The plain item goes through the same two calls as the section below, so the missing source
    // is what keeps it out.
    plain.addDBQueryTo(holder);
    plain.doneChildren(holder);
    EXPECT_TRUE(holder.getQueryRequests().empty());

    MemoryItem section;
    section.helper().data = sectionData();
    section.helper().place.plannedPageID = L"PL-7";
    section.addDBQueryTo(holder);
    // The calls come in this order: the item is entered first, then its children are declared
    // done, and only then are the requests read.
    section.doneChildren(holder);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
}

TEST(dtpPageItemTest, LockStateIsWrittenBackInOneWrite) {
    MemoryItem item;
    item.setLockState(true);
    EXPECT_TRUE(item.isLocked());
    // Reading the lock state back in between does not cost a write either.
    EXPECT_EQ(item.helper().dataWrites, 1);
    item.setLockState(false);
    EXPECT_FALSE(item.isLocked());
}

// While a walk holds the placement record it is read once; one written meanwhile is read anew.
TEST(dtpPageItemTest, AHeldPlacementRecordIsReadOnceAndAgainAfterItIsWritten) {
    MemoryItem item;
    item.helper().place.plannedPageID = L"PG-1";
    {
        // The record is held for as long as this object lives, so the inner block marks the extent
        // of the walk.
        const dtpPageItem::PlaceDataHeld held(item);
        EXPECT_EQ(item.getPlaceDataHolder().plannedPageID, L"PG-1");
        EXPECT_EQ(item.getPlaceDataHolder().plannedPageID, L"PG-1");
        EXPECT_EQ(item.helper().placeReads, 1);
        // A copy, so that the change reaches the item only through the setter. Taking it causes no
        // further read.
        dtpKARNPlaceDataHolder moved = item.getPlaceDataHolder();
        moved.plannedPageID = L"PG-2";
        item.setPlaceDataHolder(moved);
        EXPECT_EQ(item.getPlaceDataHolder().plannedPageID, L"PG-2");
        // The write dropped the held record: the first look after it reads once more, and 1
        // becomes 2. Without that the walk would go on seeing PG-1.
        EXPECT_EQ(item.helper().placeReads, 2);
    }
    // Past the block nothing is held any longer, so this look goes to the adapter again and makes
    // it 3.
    item.getPlaceDataHolder();
    EXPECT_EQ(item.helper().placeReads, 3);
}

// Only a section part, and only in a template-section update, leaves its children alone;
// such parts are brought up to date by the section's last part.
TEST(dtpPageItemTest, UpdatePassesOnToTheChildrenUnlessItIsASectionUpdate) {
    // In the last case the children are set to fail, yet the update succeeds, because they are
    // never asked. In the others the children are asked once and their result is the item's
    // result.
    const struct {
        const char* what;
        bool dataSource;
        bool templateSection;
        bool childResult;
        int childUpdates;
        bool result;
    } cases[] = {
        {"no data source", false, false, true, 1, true},
        {"no data source, section update", false, true, true, 1, true},
        {"children fail", false, false, false, 1, false},
        {"data source, plain update", true, false, false, 1, false},
        {"data source, section update", true, true, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryItem item;
        // Without this the adapter's record stays empty, and the item is no data source.
        if (c.dataSource) item.helper().data = sectionData();
        item.childResult = c.childResult;
        dtpUpdateOptions options;
        options.fTemplateSection = c.templateSection;
        EXPECT_EQ(item.update(options), c.result);
        EXPECT_EQ(item.childUpdates, c.childUpdates);
    }
}

TEST(dtpPageItemTest, UpdateDataEntersTheMapOnlyWithObjectRecords) {
    dtpQueryHolder holder;
    std::map<dtpPageItemIDData, dtpFrameUpdateData> frames;
    MemoryItem item;
    item.helper().data = versionedData();

    const dtpFrameUpdateData empty = item.getUpdateData(holder, false);
    EXPECT_TRUE(empty.fObjectMap.empty());
    // The frame version comes from the item's own binding and is present even when no object was
    // recorded.
    EXPECT_EQ(empty.fFrameVersion, L"V-DE");
    // An item with nothing to report must not leave an empty entry in the map.
    item.getUpdateData(frames, holder, false);
    EXPECT_TRUE(frames.empty());

    const dtpFrameUpdateData::ObjectData key(dtpContextID(L"de"), dtpWorkspaceID(L"Main"),
                                             dtpKARNObjectRef(L"P-1001", L"Product"), L"V-DE");
    // An empty entry is put under the item's own id first, so the test can tell replacing from
    // keeping: afterwards there is still one frame, now with one object.
    frames[dtpPageFactory::getPageItemIDData(item)] = dtpFrameUpdateData();
    item.reported.emplace_back(key, dtpFrameUpdateData::UpdateData(3, 9));
    item.getUpdateData(frames, holder, true);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames.begin()->second.fObjectMap.size(), 1u) << "the entry is replaced";
    EXPECT_EQ(frames.begin()->second.fObjectMap.begin()->second.size(), 1u);
}

TEST(dtpPageItemTest, LayerActionAppliesTheDetailsOfTheItemsLayer) {
    // The item lies on Layer 1 with version V-DE. Details for Layer 2 leave it untouched and
    // unwritten. Details without a version empty the master version and the version set but still
    // bring in the context uk, and the context override additionally clears the template context.
    const struct {
        const char* what;
        std::wstring layer;
        LayerVersionDetails details;
        bool contextOverride;
        std::wstring master;
        std::set<std::wstring> versions;
        std::wstring templateContext;
        std::wstring masterContext;
        int writes;
    } cases[] = {
        {"other layer", L"Layer 2", LayerVersionDetails(L"V-UK", dtpContextID(L"uk"), dtpWorkspaceID(L"W2")), false,
         L"V-DE", {L"V-DE", L"V-AT"}, L"tmpl", L"de", 0},
        {"new version", L"Layer 1", LayerVersionDetails(L"V-UK", dtpContextID(L"uk"), dtpWorkspaceID(L"W2")), false,
         L"V-UK", {L"V-UK"}, L"tmpl", L"uk", 1},
        {"no version", L"Layer 1", LayerVersionDetails(L"", dtpContextID(L"uk"), dtpWorkspaceID(L"W2")), false, L"",
         {}, L"tmpl", L"uk", 1},
        {"context override", L"Layer 1", LayerVersionDetails(L"V-UK", dtpContextID(L"uk"), dtpWorkspaceID(L"W2")),
         true, L"V-UK", {L"V-UK"}, L"", L"uk", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both entry points must have the same effect on a plain item, whatever their further
        // arguments, so each case runs through both with a new item.
        for (const bool throughLinks : {false, true}) {
            MemoryItem item;
            item.helper().data = versionedData();
            dtpLayerMap layers;
            layers[c.layer] = c.details;
            layers[c.layer].contextOverride = c.contextOverride;
            const bool result =
                throughLinks ? item.changeKARNLinks(dtpKARNObjectRef(L"P-2", L"Product"), layers, true,
                                                    dtpPageItem::kDontUpdateValues)
                             : item.layerAction(layers, true, true, dtpPageItem::kUpdateValues, true);
            // A layer that is not in the map is no failure: the result is true there too.
            EXPECT_TRUE(result);
            const dtpKARNPageItemDataHolder& data = item.getKARNPageItemData();
            EXPECT_EQ(data.masterVersionObjectID, c.master);
            EXPECT_EQ(data.versionSet, c.versions);
            EXPECT_EQ(data.templateContext.id, c.templateContext);
            EXPECT_EQ(data.masterVersionContext.id, c.masterContext);
            // P-2 is passed when going through changeKARNLinks, and must not replace the bound
            // object here.
            EXPECT_EQ(data.object, dtpKARNObjectRef(L"P-1001", L"Product")) << "the base keeps its object";
            EXPECT_EQ(item.helper().dataWrites, c.writes);
        }
    }
}

TEST(dtpPageItemTest, LayerMapKeepsOnlyWhatTheTagsOfALayerAgreeOn) {
    dtpLayerMap layers;
    // The first tag seen for a layer creates its entry and fills it from the tag.
    dtpPageItem::setLayerMap(tagOf({{L"VO", L"V-DE"}, {L"VC", L"de"}, {L"W", L"Main"}}), layers, L"Prices");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[L"Prices"].versionID, L"V-DE");
    EXPECT_FALSE(layers[L"Prices"].first);

    dtpPageItem::setLayerMap(tagOf({{L"VO", L"V-DE"}, {L"VC", L"de"}, {L"W", L"Main"}}), layers, L"Prices");
    EXPECT_EQ(layers[L"Prices"].versionID, L"V-DE") << "agreeing tags keep the entry";
    EXPECT_EQ(layers[L"Prices"].context.id, L"de");

    // Only the version differs, so it alone is emptied; context and workspace still agree and are
    // kept.
    dtpPageItem::setLayerMap(tagOf({{L"VO", L"V-UK"}, {L"VC", L"de"}, {L"W", L"Main"}}), layers, L"Prices");
    EXPECT_EQ(layers[L"Prices"].versionID, L"");
    EXPECT_EQ(layers[L"Prices"].context.id, L"de");
    EXPECT_EQ(layers[L"Prices"].workspace.id, L"Main");

    // Now the context is uk against de and the workspace W2 against Main, so these two are emptied
    // as well. The flag checked below turns true with this tag, the first here to carry C.
    dtpPageItem::setLayerMap(tagOf({{L"VO", L"V-UK"}, {L"C", L"tmpl"}, {L"VC", L"uk"}, {L"W", L"W2"}}), layers,
                             L"Prices");
    EXPECT_EQ(layers[L"Prices"].context.id, L"");
    EXPECT_EQ(layers[L"Prices"].workspace.id, L"");
    EXPECT_TRUE(layers[L"Prices"].first);

    dtpPageItem::setLayerMap(tagOf({{L"VO", L"V-AT"}, {L"C", L"tmpl"}}), layers, L"Names");
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_TRUE(layers[L"Names"].first);
    // The map is ordered by layer name, so Names comes before Prices although it was added later.
    EXPECT_EQ(layers.begin()->first, L"Names");
}

TEST(dtpPageItemTest, EraseVersionInformationWritesOnlyWhenSomethingWasErased) {
    MemoryItem item;
    item.helper().data.object = dtpKARNObjectRef(L"P-1001", L"Product");
    // With an object but no version data there is nothing to erase, and an unneeded write is
    // avoided.
    item.eraseVersionInformation();
    EXPECT_EQ(item.helper().dataWrites, 0);

    // Set directly in the adapter, so the count is still 0 and the 1 expected below is the write
    // made by the erasing alone.
    item.helper().data = versionedData();
    item.eraseVersionInformation();
    EXPECT_EQ(item.helper().dataWrites, 1);
    EXPECT_EQ(item.getKARNPageItemData().masterVersionObjectID, L"");
    EXPECT_TRUE(item.getKARNPageItemData().versionSet.empty());
    // Erasing stops at the version fields; the item remains bound to its object.
    EXPECT_EQ(item.getKARNPageItemData().object, dtpKARNObjectRef(L"P-1001", L"Product"));
}

}  // namespace dtppageitemtest
