// What becomes of the copies of a layout pickup: where they go when the layout does not fit,
// which versions they are bound to, and the template sections they get.

#include "generic/dtpDocumentHelper.h"
#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"
#include "tests/generic/placeHandling/LayoutPickupFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dtplayoutplacehandlercopiestest {

using ::testing::Contains;
using ::testing::Not;
using namespace placetest;

namespace {

// Each test puts product frames on the source page, sets the request's version and pickup
// position, and places through handler(). The copies are then read back from the destination,
// while the source frames stay as they were. The relinking tests skip the placement and call the
// handler's steps directly on a frame.
class dtpLayoutPlaceHandlerCopiesTest : public LayoutPickupFixture {
protected:
    // The approach shoe's name and price, 96 points high with the recorded deltas and 224
    // points wide with the decoration over them.
    void approachShoe(const std::set<std::wstring>& nameVersions = {L"V-BASE"}) {
        // The two frames stack from 100 to 190, which with the vertical delta of 6 gives the 96
        // points. They reach from 40 to 200 and the decoration to 260, which with the horizontal
        // delta of 4 gives the 224. The placement cases depend on these sizes, so a change here
        // can turn a layout that does not fit into one that does.
        const UIDRef name = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text", nameVersions);
        const UIDRef price = productFrame(0, PMRect(40, 160, 200, 190), "P-1003", "Prices EUR");
        record({name, price}, kApproachShoe, 4, 6);
        // Neither recorded nor bound to a product; it is picked up because it lies over the
        // frames. Its top of 120 puts it second among the copies, after the name.
        sourceBuilder.Rectangle(0, PMRect(150, 120, 260, 150), "Text");
    }
    // The copies, top first.
    std::vector<std::unique_ptr<dtpPageItem>> copiesByTop() const {
        std::vector<std::unique_ptr<dtpPageItem>> copies = destinationItems();
        // Sorted because the tests address copies by index, and the destination need not list them
        // from top to bottom. Copies with equal tops keep the destination's order.
        std::stable_sort(copies.begin(), copies.end(),
                         [](const auto& a, const auto& b) { return boundsOf(uidOf(*a)).Top() < boundsOf(uidOf(*b)).Top(); });
        return copies;
    }
    int numPages() const { return destination->getDocumentHelper()->getNumPages(); }
};

// Plan variants adapt a pickup: the base edition without layers, "Images" and "Plan" picked up
// onto the variant's own layer, and nothing of "Plan" included.
class VariantAdaptor : public dtpPlaceHandler::PlaceAdaptor {
public:
    void update(Subject*) override {}
    // Answers the base edition whatever the request asks for, so a request for the UK edition
    // shows that the adaptor's mapping is the one used.
    dtpVersionDetailList getVersionMapping(const dtpPlaceData&, const dtpDocument&) const override {
        return {placetest::version(L"V-BASE")};
    }
    void pubTemplateItemsCopied(dtpDocument&, std::vector<dtpPageItem*>) const override {}
    void docCreatedFromPubTemplate(dtpDocument&) const override {}
    bool includeItemInLayoutPickup(const std::unique_ptr<dtpPageItem>& candidate) const override {
        return candidate->getLayerName() != L"Plan";
    }
    void storeLayoutPickupMappingInfo(std::set<std::wstring>& pickupLayers,
                                      std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                      std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                      std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) const override {
        // Replaces the set instead of adding to it. "Plan" is in it on purpose: that leaves it to
        // includeItemInLayoutPickup to turn the layer's frames down.
        pickupLayers = {L"Images", L"Plan"};
        // This map is keyed by the source layer and names the target layers; the two maps after it
        // are keyed by the target layer. All three have to agree on "Prices GBP" for a frame from
        // "Images" to find its layer and version.
        layerMap[L"Images"] = {L"Prices GBP"};
        layerVersions[L"Prices GBP"] = placetest::version(L"V-BASE");
        layerVersionIDs[L"Prices GBP"] = {L"V-BASE"};
    }
    void adaptCopiedItems(dtpPlaceHandler&, std::vector<dtpPageItem*>&) override {}
};

// Installs the adaptor for as long as it lives.
struct InstalledAdaptor {
    InstalledAdaptor() { dtpPlaceHandler::fPlaceAdaptor = &adaptor; }
    // Clears the shared pointer before the member it points to is destroyed. It does not bring
    // back an earlier adaptor, so only one of these should live at a time.
    ~InstalledAdaptor() { dtpPlaceHandler::fPlaceAdaptor = nullptr; }
    VariantAdaptor adaptor;
};

}  // namespace

TEST_F(dtpLayoutPlaceHandlerCopiesTest, AnInstalledAdaptorMapsAndFiltersThePickup) {
    const UIDRef image = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Images");
    const UIDRef plan = productFrame(0, PMRect(40, 200, 200, 260), "P-1003", "Plan");
    record({image, plan}, kApproachShoe, 0, 0);
    inVersion(L"V-UK");
    pickingUp(kApproachShoe, {page.columns.at(0).left, page.columns.at(0).top + 20});
    // Has to be in place before handler().place() runs, and stays so to the end of the test.
    const InstalledAdaptor installed;
    PickupEvents raised;

    ASSERT_TRUE(handler().place());

    EXPECT_EQ(raised.offered, std::vector<UIDRef>{image}) << "the frame on \"Plan\" is no candidate";

    const std::vector<std::unique_ptr<dtpPageItem>> copies = destinationItems();
    ASSERT_EQ(copies.size(), 1u) << "the frame on \"Plan\" was not included";
    EXPECT_EQ(copies.front()->getLayerName(), L"Prices GBP");
}

TEST_F(dtpLayoutPlaceHandlerCopiesTest, ALayoutThatDoesNotFitMovesOn) {
    approachShoe();
    inVersion(L"V-BASE");
    const dtpPagePlaceData second = pageModel(1);
    const dtpColumnData& column = page.columns.at(0);
    // The cases share one destination whose pages are not taken away again, so the case that adds
    // a third page comes last. The first two leave 50 points below the position for a layout 96
    // high; the last two start at the third column, too far right for its width of 224.
    const struct {
        const char* what;
        dtpLocation at;
        bool fixed;
        bool relocated;
        int pages;
    } cases[] = {
        {"taller than the rest of the column", {column.left, column.bottom - 50}, false, true, 2},
        {"the same at a fixed position", {column.left, column.bottom - 50}, true, false, 2},
        {"wider than a right-hand page", {page.columns.at(2).left, column.top + 20}, false, false, 2},
        {"wider than the last page, a left-hand one", {second.columns.at(2).left, second.top + 20}, false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies of the case before would otherwise be found by copiesByTop and measured in place
        // of the new ones.
        for (const auto& copy : destinationItems()) copy->destroy();
        pickingUp(kApproachShoe, c.at);
        // Set in each case, so that the fixed position of the second does not carry over to the
        // third.
        request.fixedPosition = c.fixed;
        // Drops the handler of the case before, so that this case's position and flag are used
        // from the start.
        pickup.reset();
        PickupEvents raised;

        ASSERT_TRUE(handler().place());

        const bool relocated =
            std::find(raised.events.begin(), raised.events.end(), dtpKARNLogicEvent::BeforeRelocateMountItemsEvent) !=
            raised.events.end();
        EXPECT_EQ(relocated, c.relocated);
        if (c.relocated) {
            EXPECT_THAT(raised.events, Contains(dtpKARNLogicEvent::AfterRelocateMountItemsEvent));
            ASSERT_FALSE(copiesByTop().empty());
            EXPECT_GE(boundsOf(uidOf(*copiesByTop().front())).Left(), page.columns.at(1).left)
                << "in the next column";
        } else {
            ASSERT_FALSE(copiesByTop().empty());
            // The 4 is the horizontal delta recorded for the layout: the name, its topmost frame,
            // stands that far right of the requested position.
            EXPECT_NEAR(boundsOf(uidOf(*copiesByTop().front())).Left(), c.at.x + 4, 0.001) << "where it was asked";
        }
        EXPECT_EQ(numPages(), c.pages);
    }
}

// The layout was made in the base edition: picked up in the base edition nothing is relinked;
// in the UK edition every copy is, also the one selected before the first that differs.
TEST_F(dtpLayoutPlaceHandlerCopiesTest, CopiesAreBoundToTheRequestsVersions) {
    // The name already carries the UK edition and the frame added below it the base edition. A
    // handler that relinked only from the first differing copy onwards would miss the name, which
    // is why both are checked.
    approachShoe({L"V-UK"});
    const UIDRef base = productFrame(0, PMRect(40, 190, 200, 220), "P-1003", "Text");
    // Recorded for the same product with the same deltas, so that it belongs to the same layout as
    // the name and price.
    record({base}, kApproachShoe, 4, 6);
    inVersion(L"V-UK");
    pickingUp(kApproachShoe, {page.columns.at(0).left, page.columns.at(0).top + 20});

    ASSERT_TRUE(handler().place());

    EXPECT_TRUE(handler().isVersionChange());
    const std::vector<std::unique_ptr<dtpPageItem>> copies = copiesByTop();
    ASSERT_EQ(copies.size(), 3u) << "the two frames on \"Text\" and the decoration; the euro price stays";
    // By top, the copies are the name at 100, the decoration at 120 and the added frame at 190.
    // Index 1 is left out because the decoration has no product binding.
    for (const std::size_t index : {0u, 2u}) {
        SCOPED_TRACE(index);
        const dtpKARNPageItemDataHolder data = copies[index]->getKARNPageItemData();
        EXPECT_EQ(data.masterVersionObjectID, L"V-BASE") << "the owner of \"Text\" in the UK edition";
    }
    // The sources carry different sets, UK and base, so equal sets here mean that the two copies
    // were brought to the same binding.
    EXPECT_EQ(copies[0]->getKARNPageItemData().versionSet, copies[2]->getKARNPageItemData().versionSet);
    EXPECT_NE(destinationFrameWith("Canyon approach shoe"), UIDRef::gNull);
}

TEST_F(dtpLayoutPlaceHandlerCopiesTest, ABaseEditionPickupRelinksNothing) {
    approachShoe();
    inVersion(L"V-BASE");
    pickingUp(kApproachShoe, {page.columns.at(0).left, page.columns.at(0).top + 20});

    ASSERT_TRUE(handler().place());

    EXPECT_FALSE(handler().isVersionChange());
    for (const auto& copy : destinationItems()) {
        // The decoration's copy has no object and so no versions to compare.
        if (copy->getKARNPageItemData().object.empty()) continue;
        EXPECT_EQ(copy->getKARNPageItemData().versionSet, std::set<std::wstring>{L"V-BASE"});
    }
}

// The socks' first two frames share a template section; the third has one of its own.
TEST_F(dtpLayoutPlaceHandlerCopiesTest, EachOldSectionGetsOneNewSection) {
    std::vector<UIDRef> frames;
    for (const auto& [top, section] : std::vector<std::pair<double, int>>{{100, 7}, {140, 7}, {180, 9}}) {
        frames.push_back(productFrame(0, PMRect(40, top, 200, top + 30), "P-1004", "Text"));
        // The section is captured under a name of its own because C++17 does not let a lambda
        // capture a structured binding directly.
        bind(frames.back(), [section = section](dtpKARNPageItemDataHolder& data) {
            data.attribID = dtpAttribID(L"A-Name");
            data.sectionID = section;
        });
    }
    dtpKARNDocDataHolder documentData(destination->getDocumentHelper()->getKARNDocData());
    // The document's section counter starts at 20. Old section 7 and old section 9 take one new
    // number each, 21 and 22, so the counter ends at 22; a new section per frame would take it to
    // 23.
    documentData.sectionID = 20;
    destination->getDocumentHelper()->setKARNDocData(documentData);
    inVersion(L"V-BASE");
    pickingUp(kSocks, {page.columns.at(0).left, page.columns.at(0).top + 20});

    ASSERT_TRUE(handler().place());

    EXPECT_EQ(destination->getDocumentHelper()->getKARNDocData().sectionID, 22) << "one per old section";
    const std::vector<std::unique_ptr<dtpPageItem>> copies = copiesByTop();
    ASSERT_EQ(copies.size(), 3u);
    const auto sectionOf = [&](std::size_t index) { return copies[index]->getKARNPageItemData().sectionID; };
    EXPECT_EQ(sectionOf(0), sectionOf(1));
    EXPECT_NE(sectionOf(0), sectionOf(2));
    // Which old section is numbered first is left open; only the pair of numbers is fixed.
    EXPECT_THAT((std::vector<std::int64_t>{sectionOf(0), sectionOf(2)}), ::testing::UnorderedElementsAre(21, 22));
    for (const UIDRef& frame : frames) EXPECT_NE(dataOf(frame).sectionID, 21) << "the source keeps its sections";
}

// A copy on "Prices GBP" of a frame placed in the base edition, relinked for the UK edition
// once an item with other versions was met: it moves to the UK edition, which owns the layer.
TEST_F(dtpLayoutPlaceHandlerCopiesTest, RelinkingBindsACopyToItsLayersOwner) {
    inVersion(L"V-UK");
    const UIDRef onPound = text.TextFrame(0, PMRect(40, 40, 200, 100), "Name: " + nameTag("P-1003", "V-BASE"), 1,
                                          PMRect(), "Prices GBP");
    // In the UK edition's mapping this layer has no owner, so relinking has no version to bind the
    // frame to.
    const UIDRef onEuro = text.TextFrame(0, PMRect(40, 140, 200, 200), "", 1, PMRect(), "Prices EUR");
    for (const UIDRef& frame : {onPound, onEuro})
        bind(frame, [](dtpKARNPageItemDataHolder& data) {
            data.object = kApproachShoe;
            data.versionSet = {L"V-BASE"};
            data.masterVersionObjectID = L"V-BASE";
        });
    std::unique_ptr<dtpPageItem> copy = inKARNLogicUtils::createPageItem(onPound);
    const std::unique_ptr<dtpPageItem> unowned = inKARNLogicUtils::createPageItem(onEuro);

    // Shows that relinkVersion changes nothing by itself: it acts only once the handler has noted
    // a version change.
    handler().relinkVersion(copy.get());
    EXPECT_EQ(dataOf(onPound).versionSet, std::set<std::wstring>{L"V-BASE"}) << "no version change yet";

    // The copy's base edition differs from the requested UK edition, which switches the handler to
    // version change. The state belongs to the handler, not to the item, so it also applies to the
    // second frame below.
    handler().manageVersionChangeState(copy);
    ASSERT_TRUE(handler().isVersionChange());
    handler().relinkVersion(copy.get());
    const std::string logged = loggedWhile([&] { handler().relinkVersion(unowned.get()); });

    EXPECT_EQ(dataOf(onPound).versionSet, std::set<std::wstring>{L"V-UK"});
    EXPECT_EQ(dataOf(onPound).masterVersionObjectID, L"V-UK");
    // A layer without an owner is logged and the frame keeps its old binding, rather than losing
    // its versions.
    EXPECT_THAT(logged, ::testing::HasSubstr("Item layer not found Prices EUR"));
    EXPECT_EQ(dataOf(onEuro).versionSet, std::set<std::wstring>{L"V-BASE"});
}

// One version without layer mappings picks up every layer; the note layer is the stored one,
// so that an emptied setting keeps no layer out.
TEST_F(dtpLayoutPlaceHandlerCopiesTest, AVersionWithoutMappingPicksUpEveryLayer) {
    // Replaces the sample's versions with a single one that maps no layer. This comes before the
    // first use of handler(), so that the handler works with that version.
    dtpVersionInterfaceAdaptor::setCache({placetest::version(L"V-BASE")});
    inVersion(L"V-BASE");
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    data.noteLayer = L"";
    dtpKARNUtils::setKARNAppDataHolder(data);
    // "Prices GBP" is the UK edition's layer in the sample's mapping, yet it is accepted here
    // because the base edition now maps no layer at all.
    for (const char* layer : {"Plan", "Notes", "Prices GBP"}) {
        SCOPED_TRACE(layer);
        const std::unique_ptr<dtpPageItem> item =
            inKARNLogicUtils::createPageItem(sourceBuilder.Rectangle(0, PMRect(40, 40, 90, 90), layer));
        EXPECT_TRUE(handler().isItemToProcess(item, 0));
    }
}

// One version without layer mappings: a copy carrying another version is bound to it alone.
TEST_F(dtpLayoutPlaceHandlerCopiesTest, AVersionWithoutMappingBindsEveryCopyToIt) {
    dtpVersionInterfaceAdaptor::setCache({placetest::version(L"V-BASE")});
    inVersion(L"V-BASE");
    // The layer plays no part in this binding: without mappings no owner is looked up, and the
    // copy goes to the request's one version.
    const UIDRef frame = text.TextFrame(0, PMRect(40, 40, 200, 100), "", 1, PMRect(), "Images");
    bind(frame, [](dtpKARNPageItemDataHolder& data) {
        data.object = kApproachShoe;
        data.versionSet = {L"V-UK"};
        data.masterVersionObjectID = L"V-UK";
    });
    std::unique_ptr<dtpPageItem> copy = inKARNLogicUtils::createPageItem(frame);

    // Needed before relinkVersion, which would otherwise leave the UK edition on the copy.
    handler().manageVersionChangeState(copy);
    ASSERT_TRUE(handler().isVersionChange());
    handler().relinkVersion(copy.get());

    EXPECT_EQ(dataOf(frame).versionSet, std::set<std::wstring>{L"V-BASE"});
    EXPECT_EQ(dataOf(frame).masterVersionObjectID, L"V-BASE");
}

}  // namespace dtplayoutplacehandlercopiestest
