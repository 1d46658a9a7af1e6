// The variant flat-plan handler's names, base variant and place-adaptor mappings, with the
// server's versions read from karn-sim.

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/VariantAdaptorFixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;

namespace varianttest::dtpvariantflatplanhandlertest {
namespace {

using Mapping = std::pair<std::wstring, std::wstring>;

// Adds nothing to the shared fixture. It gives these tests a suite of their own and serves as base
// for the pickup and publication template fixtures further down.
class VariantHandlerTest : public VariantAdaptorFixture {};

TEST_F(VariantHandlerTest, DisplayNamesTakeTheFormsLayerNamesAreBuiltFrom) {
    struct Case {
        dtpPagePlan::Variant variant;
        std::wstring expected;
    };
    // The four cases cover default and language being present or absent. The bracket holds the
    // default text, the language name or both joined by " - ", and it is dropped altogether when
    // there is neither, as for V-1.
    const std::vector<Case> cases = {
        {variant(L"V-1", L"Export", L"", false), L"Export"},
        {variant(L"V-2", L"Export", L"", true), L"Export (" + defaultText() + L")"},
        {variant(L"V-3", L"Export", L"EN", true), L"Export (" + defaultText() + L" - English)"},
        {variant(L"V-4", L"Export", L"DE", false), L"Export (German)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dtpVariantFlatPlanHandler::getVariantName(c.variant), c.expected) << c.variant.versionObjectID;
}

TEST_F(VariantHandlerTest, BaseIsTheLastDefaultVariantOfTheMountContext) {
    struct Case {
        std::vector<dtpPagePlan::Variant> variants;
        std::wstring mount;
        std::wstring base;
    };
    // The third case shows that the order in the plan decides: A and C are both defaults of the
    // same language, C comes later, so C is the base of B. In the last case the only default is
    // German while the mounted variant is English, which leaves the base empty.
    const std::vector<Case> cases = {
        // A and B of one context: A is the base of both.
        {{variant(L"A", L"A", L"EN", true), variant(L"B", L"B", L"EN", false)}, L"B", L"A"},
        {{variant(L"A", L"A", L"EN", true), variant(L"B", L"B", L"EN", false)}, L"A", L"A"},
        // Of two defaults the later one.
        {{variant(L"A", L"A", L"EN", true), variant(L"C", L"C", L"EN", true), variant(L"B", L"B", L"EN", false)},
         L"B",
         L"C"},
        // A default of another context is no base.
        {{variant(L"D", L"D", L"DE", true), variant(L"B", L"B", L"EN", false)}, L"B", L""},
    };
    for (const Case& c : cases) {
        // The plan's variants are replaced before the handler is built from the plan, and each
        // case gets a handler of its own.
        plan.pagePlan.variants = c.variants;
        const dtpVariantFlatPlanHandler handler(plan, c.mount);
        EXPECT_EQ(handler.getBaseVariantID(), c.base) << "mounting " << c.mount.size();
        // The handler keeps the variants of every context, including those that cannot be the
        // base.
        EXPECT_EQ(handler.getVariants().size(), c.variants.size());
    }
}

TEST_F(VariantHandlerTest, NamesAndLayersOfTheMountAndBaseVariants) {
    const dtpVariantFlatPlanHandler gbp(plan, L"V-GBP");
    EXPECT_EQ(gbp.getMountVariantName(), L"GBP (English)");
    // In the fixture's plan the EUR variant is the default that V-GBP falls back to.
    EXPECT_EQ(gbp.getBaseVariantName(), eurName());
    EXPECT_THAT(gbp.getMountLayers(), IsEmpty());

    const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    // ElementsAre checks the order too: the mount layers come back as "Text", then "Prices".
    EXPECT_THAT(eur.getMountLayers(), ElementsAre(L"Text", L"Prices"));

    // A version that is no variant of the plan has no name, no layers and no base.
    const dtpVariantFlatPlanHandler unknown(plan, L"V-NONE");
    EXPECT_EQ(unknown.getMountVariantName(), L"");
    EXPECT_EQ(unknown.getBaseVariantName(), L"");
    EXPECT_THAT(unknown.getMountLayers(), IsEmpty());
}

TEST_F(VariantHandlerTest, MountVariantUsesItsOwnAndItsPriceVariantsVersions) {
    const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    EXPECT_TRUE(eur.isVersionUsedByMountVariant(L"V-EUR"));
    // A price variant's version counts as used by the variant that owns it. The same kind of
    // question put to V-GBP at the end of the test is answered with false.
    EXPECT_TRUE(eur.isVersionUsedByMountVariant(L"V-EUR-TRADE"));
    EXPECT_FALSE(eur.isVersionUsedByMountVariant(L"V-GBP"));
    // The price variants belong to their variant, not to the plan's variant list.
    EXPECT_EQ(eur.getVariants().count(L"V-EUR-RRP"), 0u);

    const dtpVariantFlatPlanHandler gbp(plan, L"V-GBP");
    EXPECT_FALSE(gbp.isVersionUsedByMountVariant(L"V-EUR-RRP"));
}

TEST_F(VariantHandlerTest, DestroyingAHandlerEmptiesTheSlotEvenWhenANewerOneTookIt) {
    auto older = std::make_unique<dtpVariantFlatPlanHandler>(plan, L"V-EUR");
    // Constructing a handler puts it into the static adaptor slot, replacing one that is already
    // there.
    EXPECT_EQ(dtpPlaceHandler::fPlaceAdaptor, older.get());
    auto newer = std::make_unique<dtpVariantFlatPlanHandler>(plan, L"V-GBP");
    EXPECT_EQ(dtpPlaceHandler::fPlaceAdaptor, newer.get());
    // The older handler is no longer in the slot, but its destructor empties the slot without
    // comparing. Code that holds two handlers at once must set the slot again after one goes away.
    older.reset();
    EXPECT_EQ(dtpPlaceHandler::fPlaceAdaptor, nullptr);
    // The newer handler is put back by hand, so that the check after its own destruction does not
    // merely see the slot that the older one emptied.
    dtpPlaceHandler::fPlaceAdaptor = newer.get();
    newer.reset();
    EXPECT_EQ(dtpPlaceHandler::fPlaceAdaptor, nullptr);
}

TEST_F(VariantHandlerTest, MountLayersOfAnUnmappedVersionGoToTheVariantsLayers) {
    build();
    const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    const dtpVersionDetailList versions = eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].versionID, L"V-EUR");
    // The expected pairs stand in order of the layer name, "Prices" before "Text", unlike the
    // mount layers themselves, which list "Text" first.
    EXPECT_THAT(mappingsOf(versions[0]),
                ElementsAre(Mapping(L"Prices", eurName() + L" - Prices"), Mapping(L"Text", eurName() + L" - Text")));
    // The owner of the mapped layer is the variant's version, so content on it is attributed to
    // V-EUR.
    EXPECT_EQ(versions[0].layerMappings.at(L"Text").ownerVersionID, L"V-EUR");
}

TEST_F(VariantHandlerTest, WithoutMountLayersEveryTemplateLayerIsMapped) {
    // An extra layer beyond the usual ones, added before build() so that it becomes part of the
    // document. It shows that the mapping follows the template and not a fixed set of names.
    builder.Layer("Images");
    build();
    const dtpVariantFlatPlanHandler gbp(plan, L"V-GBP");
    const dtpVersionDetailList versions = gbp.getVersionMapping(requestFor({L"V-GBP"}), *source);
    ASSERT_EQ(versions.size(), 1u);
    const std::set<std::wstring> templateLayers = source->getDocumentHelper()->getLayers(false);
    // The equal size together with the lookup of each template layer below proves that both sets
    // match, with no surplus mapping.
    ASSERT_EQ(versions[0].layerMappings.size(), templateLayers.size());
    for (const std::wstring& layer : templateLayers)
        EXPECT_EQ(versions[0].layerMappings.at(layer).documentLayer, L"GBP (English) - " + layer);
}

TEST_F(VariantHandlerTest, ASecondVersionMappingReturnsTheFirstListWhateverItAsks) {
    build();
    const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    const dtpVersionDetailList first = eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    // Asks for two entirely different versions, yet the list from the first call comes back. The
    // handler holds on to its first answer, so a test that needs another request needs another
    // handler.
    const dtpVersionDetailList second = eur.getVersionMapping(requestFor({L"V-GBP", L"V-DE"}), *source);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].versionID, L"V-EUR");
    EXPECT_EQ(mappingsOf(second[0]), mappingsOf(first[0]));
}

TEST_F(VariantHandlerTest, AServerMappingWithLayersOrSeveralVersionsIsKeptWithAWarning) {
    build();
    // Two separate reasons for keeping the server's mapping: one version that already brings
    // layers, and more than one version.
    for (const std::vector<std::wstring>& ids :
         std::vector<std::vector<std::wstring>>{{L"V-MAPPED"}, {L"V-EUR", L"V-GBP"}}) {
        // A new handler for each case, because a used one would return the mapping of the case
        // before.
        const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
        dtpVersionDetailList versions;
        const std::string logged = loggedWhile([&] { versions = eur.getVersionMapping(requestFor(ids), *source); });
        EXPECT_THAT(logged, HasSubstr("Variant mount layer mapping overridden"));
        ASSERT_EQ(versions.size(), ids.size());
        // Variant layers are named "<variant> - <layer>", so a target without " - " shows that the
        // server's own layer was kept. A version without mappings passes this loop unchecked,
        // which is why the warning and the size are tested first.
        for (const dtpVersionDetail& version : versions)
            for (const auto& [layer, mapping] : version.layerMappings)
                EXPECT_THAT(mapping.documentLayer, Not(HasSubstr(L" - "))) << "no variant layers for " << ids.size();
    }
}

// The pickup mapping of a layout pickup from a source document without items: the server's
// version alone, to which the mapping operations add.
class PickupMappingTest : public VariantHandlerTest {
protected:
    void SetUp() override {
        build();
        handler = std::make_unique<dtpVariantFlatPlanHandler>(plan, L"V-GBP");
        layoutRequest = requestFor({L"V-GBP"});
        // The mount type makes this a layout pickup, where the returned list includes what the
        // mapping operations have added.
        layoutRequest.mountType = dtpPlaceData::SERVER_LAYOUT;
        // The call does more than check: it leaves the server's one version in the handler's list,
        // ready for the test to add to. If the assertion fails, the test body does not run.
        ASSERT_EQ(pickupMapping().size(), 1u);
    }
    dtpVersionDetailList pickupMapping() const { return handler->getVersionMapping(layoutRequest, *source); }
    static LayerVersionDetails carrying(const std::wstring& version) {
        // Language and workspace are the same for all layers, so the layers in these tests differ
        // only in name and version.
        return LayerVersionDetails(version, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
    }

    std::unique_ptr<dtpVariantFlatPlanHandler> handler;
    dtpPlaceData layoutRequest;
};

TEST_F(PickupMappingTest, LayersOfTheBaseNameTakeTheVariantNameBeforeTheirLastSuffix) {
    dtpLayerMap layers;
    // The new name is the variant name, " - " and whatever follows the last " - " of the old one.
    // "Base (X) - Old - Prices" thus becomes "Var (X) - Prices" and loses "Old". "Base (X)Text"
    // has no separator, so the whole old name is kept as the suffix. "Other (X) - Text" does not
    // contain the base name and gets no mapping.
    layers[L"Base (X) - Text"] = carrying(L"V-B");
    layers[L"Base (X)Text"] = carrying(L"V-B");
    layers[L"Base (X) - Old - Prices"] = carrying(L"V-B");
    layers[L"Other (X) - Text"] = carrying(L"V-O");
    EXPECT_TRUE(handler->addPickupMappingFromVersionName(layers, L"Var (X)", L"Base (X)"));
    const dtpVersionDetailList mapping = pickupMapping();
    ASSERT_EQ(mapping.size(), 1u);
    EXPECT_THAT(mappingsOf(mapping[0]), ElementsAre(Mapping(L"Base (X) - Old - Prices", L"Var (X) - Prices"),
                                                    Mapping(L"Base (X) - Text", L"Var (X) - Text"),
                                                    Mapping(L"Base (X)Text", L"Var (X) - Base (X)Text")));
}

TEST_F(PickupMappingTest, WithoutABaseNameTheVariantNameIsLookedFor) {
    dtpLayerMap layers;
    layers[L"Var (X) - Text"] = carrying(L"V-B");
    // No layers, nothing mapped: the return value tells whether a layer matched.
    EXPECT_FALSE(handler->addPickupMappingFromVersionName(dtpLayerMap(), L"Var (X)", L""));
    // With a base name given, only that name is looked for, so the layer that already has the
    // variant's name does not match.
    EXPECT_FALSE(handler->addPickupMappingFromVersionName(layers, L"Var (X)", L"Base (X)"));
    EXPECT_TRUE(handler->addPickupMappingFromVersionName(layers, L"Var (X)", L""));
    const dtpVersionDetailList mapping = pickupMapping();
    ASSERT_EQ(mapping.size(), 1u);
    // Replacing the name by itself leaves the layer as it is: "Var (X) - Text" keeps its suffix
    // "Text" and maps to its own name.
    EXPECT_THAT(mappingsOf(mapping[0]), ElementsAre(Mapping(L"Var (X) - Text", L"Var (X) - Text")));
}

TEST_F(PickupMappingTest, ALayerCarryingTheVersionKeepsItsNameAndPriceLayersGetTheirPriceVersions) {
    dtpLayerMap layers;
    layers[L"EUR - Text"] = carrying(L"V-EUR");
    layers[L"EUR - Text 2"] = carrying(L"V-EUR");
    layers[L"RRP - Prices"] = carrying(L"V-EUR-RRP");
    layers[L"Trade - Prices"] = carrying(L"V-EUR-TRADE");
    layers[L"Trade - Notes"] = carrying(L"V-EUR-TRADE");
    // No layer carries V-DE, so the call returns false and adds nothing, as the count of four
    // below confirms.
    EXPECT_FALSE(handler->addPickupMappingFromVersionID(layers, L"V-DE"));
    EXPECT_TRUE(handler->addPickupMappingFromVersionID(layers, L"V-EUR"));

    const dtpVersionDetailList mapping = pickupMapping();
    // The version that was there takes the "EUR - Text" mapping, and each layer with a price
    // version adds an entry: 1 + 1 for RRP + 2 for Trade = 4. The price versions are found through
    // the plan's V-EUR, although the handler mounts V-GBP.
    ASSERT_EQ(mapping.size(), 4u);
    // Only the first layer that carries the version.
    EXPECT_THAT(mappingsOf(mapping[0]), ElementsAre(Mapping(L"EUR - Text", L"EUR - Text")));
    EXPECT_EQ(mapping[1].versionID, L"V-EUR-RRP");
    EXPECT_THAT(mappingsOf(mapping[1]), ElementsAre(Mapping(L"RRP - Prices", L"RRP - Prices")));
    EXPECT_EQ(mapping[1].layerMappings.at(L"RRP - Prices").ownerVersionID, L"V-EUR-RRP");
    // V-EUR-TRADE appears twice, once per layer, and not as one entry with two mappings. The
    // entries follow the layer names, so "Trade - Notes" precedes "Trade - Prices" although it was
    // added last.
    EXPECT_EQ(mapping[2].versionID, L"V-EUR-TRADE");
    EXPECT_THAT(mappingsOf(mapping[2]), ElementsAre(Mapping(L"Trade - Notes", L"Trade - Notes")));
    EXPECT_EQ(mapping[3].versionID, L"V-EUR-TRADE");
    EXPECT_THAT(mappingsOf(mapping[3]), ElementsAre(Mapping(L"Trade - Prices", L"Trade - Prices")));
}

TEST_F(PickupMappingTest, ByLayersEveryLayerOfTheSourceGoesToTheVariant) {
    // Here the layers are read from the source document itself, and neither a name nor a version
    // has to match.
    handler->addPickupMappingByLayers(*source, L"Var (X)");
    const dtpVersionDetailList mapping = pickupMapping();
    ASSERT_EQ(mapping.size(), 1u);
    EXPECT_EQ(mapping[0].layerMappings.at(L"Text").documentLayer, L"Var (X) - Text");
    EXPECT_EQ(mapping[0].layerMappings.at(L"Prices").documentLayer, L"Var (X) - Prices");
}

TEST_F(PickupMappingTest, LayoutPickupTakesOnlyItemsOnMappedTemplateLayersAndFillsTheHandlersLayers) {
    dtpLayerMap layers;
    layers[L"Text"] = carrying(L"V-B");
    // The base name equals the whole layer name, so "Text" maps to "Var (X) - Text" and "Prices"
    // stays unmapped. The two frames below differ in just this respect.
    ASSERT_TRUE(handler->addPickupMappingFromVersionName(layers, L"Var (X)", L"Text"));
    const UIDRef onText = text.TextFrame(0, PMRect(40, 40, 200, 80), "on text", 1, PMRect(), "Text");
    const UIDRef onOther = text.TextFrame(0, PMRect(40, 100, 200, 140), "elsewhere", 1, PMRect(), "Prices");
    EXPECT_TRUE(handler->includeItemInLayoutPickup(inKARNLogicUtils::createPageItem(onText)));
    EXPECT_FALSE(handler->includeItemInLayoutPickup(inKARNLogicUtils::createPageItem(onOther)));

    std::set<std::wstring> pickupLayers;
    std::map<std::wstring, std::set<std::wstring>> layerMap;
    std::map<std::wstring, dtpVersionDetail> layerVersions;
    std::map<std::wstring, std::set<std::wstring>> layerVersionIDs;
    // Fills four containers from the pickup mapping. The last three are keyed by the template
    // layer and give its target layers, its version and its version ids, while the first is the
    // plain set of those layers.
    handler->storeLayoutPickupMappingInfo(pickupLayers, layerMap, layerVersions, layerVersionIDs);
    EXPECT_EQ(pickupLayers, std::set<std::wstring>{L"Text"});
    EXPECT_EQ(layerMap.at(L"Text"), std::set<std::wstring>{L"Var (X) - Text"});
    EXPECT_EQ(layerVersions.at(L"Text").versionID, L"V-GBP");
    // The version is handed over without its layer mappings, because the targets are already in
    // layerMap.
    EXPECT_THAT(layerVersions.at(L"Text").layerMappings, IsEmpty());
    EXPECT_EQ(layerVersionIDs.at(L"Text"), std::set<std::wstring>{L"V-GBP"});
}

TEST_F(PickupMappingTest, EachPlanAndCellMountStartsWithoutPickupMapping) {
    handler->addPickupMappingByLayers(*source, L"Var (X)");
    const UIDRef onText = text.TextFrame(0, PMRect(40, 40, 200, 80), "on text", 1, PMRect(), "Text");
    // Shows that the item is picked up while the mapping exists, so the refusal after the event is
    // due to the event.
    ASSERT_TRUE(handler->includeItemInLayoutPickup(inKARNLogicUtils::createPageItem(onText)));
    for (const bool cell : {false, true}) {
        // Fills the handler's list again after the previous round emptied it. Without this, the
        // second round would find an empty list whether or not the cell event clears it.
        ASSERT_EQ(pickupMapping().size(), 1u);
        if (cell)
            dtpKARNLogicEvent::it()->beforeMountPlanCell(*destination, plan);
        else
            dtpKARNLogicEvent::it()->beforeMountPlan(*destination, plan);
        // Starts as true so that only the call itself can turn it to false.
        bool included = true;
        const std::string logged = loggedWhile(
            [&] { included = handler->includeItemInLayoutPickup(inKARNLogicUtils::createPageItem(onText)); });
        EXPECT_FALSE(included);
        // The logged size of 0 shows that the whole list was dropped, not just the mapping of the
        // "Text" layer.
        EXPECT_THAT(logged, HasSubstr("Invalid fPickupVersionDetailList size 0"));
    }
}

// Items of the publication template's page, as a new document of the plan holds them.
class PublicationTemplateItemsTest : public VariantHandlerTest {
protected:
    // Places two plain frames directly in the document, without any mark, to stand for items that
    // a new document took over from its template.
    void SetUp() override {
        build();
        text.TextFrame(0, PMRect(40, 40, 200, 80), "Catalogue 2024", 1, PMRect(), "Text");
        text.TextFrame(0, PMRect(40, 100, 200, 140), "Page footer", 1, PMRect(), "Text");
    }
    std::vector<dtpKARNPlaceDataHolder> placeRecords() const {
        std::vector<dtpKARNPlaceDataHolder> records;
        // The items are read from the document anew on each call, so the records show what was
        // written to the frames.
        for (const auto& item : destinationItems()) records.push_back(item->getPlaceDataHolder());
        return records;
    }
};

TEST_F(PublicationTemplateItemsTest, AreMarkedForThePlanWithTheVariantsVersion) {
    const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    // The returned list is not used, but the call is needed: it gives the handler the version that
    // docCreatedFromPubTemplate writes to the items. The next test leaves it out.
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    eur.docCreatedFromPubTemplate(*destination);
    const std::vector<dtpKARNPlaceDataHolder> records = placeRecords();
    ASSERT_EQ(records.size(), 2u);
    for (const dtpKARNPlaceDataHolder& record : records) {
        // The items belong to the planned page as a whole, so they get its id but no cell id.
        EXPECT_EQ(record.plannedPageID, L"PG-V");
        EXPECT_EQ(record.cell.cellID, L"");
    }
    for (const auto& item : destinationItems())
        EXPECT_EQ(item->getKARNPageItemData().masterVersionObjectID, L"V-EUR");
}

TEST_F(PublicationTemplateItemsTest, CopiedBeforeAnyVersionMappingAreLeftUnmarkedWithAnError) {
    const dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    // No version mapping has been read at this point. The handler logs the error and leaves the
    // items alone instead of marking them with an unknown version.
    const std::string logged = loggedWhile([&] { eur.docCreatedFromPubTemplate(*destination); });
    EXPECT_THAT(logged, HasSubstr("before the variant's versions were known"));
    for (const dtpKARNPlaceDataHolder& record : placeRecords()) EXPECT_EQ(record.plannedPageID, L"");
}

}  // namespace
}  // namespace varianttest::dtpvariantflatplanhandlertest
