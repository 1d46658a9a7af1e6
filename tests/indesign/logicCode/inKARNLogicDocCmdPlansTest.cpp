// The document facade's plans and variants, called through the interface the document carries:
// which variants a document shows, mounting them, showing one variant's layers, unmounting a
// page's plan and remounting cells from the plan the server holds now.

#include "tests/generic/placeHandling/VariantMountFixture.h"

#include "generic/dtpMountedItemsModel.h"
#include "host/core/InterfacePtr.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tools/karn-sim/ServerState.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace inkarnlogicdoccmdplanstest {

using namespace varianttest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

std::vector<std::wstring> namesOf(const IinKARNLogicDocCmd::Variants& variants) {
    std::vector<std::wstring> names;
    for (const dtpPagePlan::Variant& v : variants) names.push_back(v.name);
    return names;
}

class inKARNLogicDocCmdPlansTest : public VariantMountFixture {
protected:
    inKARNLogicDocCmdPlansTest() {
        build();
        facade = InterfacePtr<IinKARNLogicDocCmd>(builder.GetDocument(), IID_IINKARNLOGICDOCCMD);
        EXPECT_TRUE(facade);
        InterfacePtr<IPMUnknown> utilities(session->QueryUtils(IID_IINKARNLOGICCMD));
        orphan = std::make_unique<inKARNLogicDocCmd>(*utilities->GetHostObject());
    }

    // The texts of the destination's items, in iteration order.
    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> shown;
        for (const Placed& placed : placedItems()) shown.push_back(placed.text);
        return shown;
    }

    InterfacePtr<IinKARNLogicDocCmd> facade;
    // The facade on an object that is no document.
    std::unique_ptr<inKARNLogicDocCmd> orphan;
};

}  // namespace

TEST_F(inKARNLogicDocCmdPlansTest, TheVariantsToMountAreThoseNoItemOfThePlanCarries) {
    plan.pagePlan.variants = {variant(L"V-RED", L"red", L"EN", true, {}, kText),
                              variant(L"V-GREEN", L"green", L"EN", false, {}, kText),
                              variant(L"V-BLUE", L"blue", L"EN", false, {}, kText)};
    place(L"Red", L"Red - Text", L"V-RED", L"C-SHARED", 40);
    place(L"Blue", L"Blue - Text", L"V-BLUE", L"C-SHARED", 80);
    // Green mounted from another plan does not count for this one.
    place(L"Green", L"Green - Text", L"V-GREEN", L"C-SHARED", 120, L"PG-OTHER");

    EXPECT_THAT(namesOf(facade->getToMountVariants(plan)), ElementsAre(L"green"));
    EXPECT_THAT(namesOf(orphan->getToMountVariants(plan)), ElementsAre(L"red", L"green", L"blue"));
}

// EUR and GBP are mounted, CHF is not. Each mounted variant's first mount layer becomes its
// layer in the document, followed by every layer whose items are bound to its version.
TEST_F(inKARNLogicDocCmdPlansTest, MountedVariantsListTheLayersOfTheirVersion) {
    place(L"Euro", layerOf(L"V-EUR", L"Text"), L"V-EUR", L"C-SHARED", 40);
    place(L"Pound", layerOf(L"V-GBP", L"Text"), L"V-GBP", L"C-SHARED", 80);
    for (const char* layer : {"Euro notes", "Other notes"})
        ASSERT_TRUE(destination->getDocumentHelper()->createLayer(dtpKARNStringUtils::fromUTF8(layer)));
    versionedFrame(200, "Euro notes", "V-EUR");
    versionedFrame(260, "Other notes", "V-OTHER");

    const IinKARNLogicDocCmd::Variants mounted = facade->getMountedVariants(plan);

    ASSERT_EQ(mounted.size(), 2u);
    EXPECT_EQ(mounted[0].name, L"EUR");
    EXPECT_THAT(mounted[0].mountLayers, ElementsAre(layerOf(L"V-EUR", L"Text"), L"Euro notes"));
    EXPECT_EQ(mounted[1].name, L"GBP");
    EXPECT_THAT(mounted[1].mountLayers, ElementsAre(layerOf(L"V-GBP", L"Text")));
    EXPECT_THAT(orphan->getMountedVariants(plan), IsEmpty());
}

TEST_F(inKARNLogicDocCmdPlansTest, MountingNoVariantsMountsNothingAndAnswersFalse) {
    EXPECT_FALSE(facade->mountPlanVariants(plan, {}));
    EXPECT_THAT(placedItems(), IsEmpty());
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 0u);
    EXPECT_FALSE(orphan->mountPlanVariants(plan, plan.pagePlan.variants));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 0u);
}

// Variants of a context without a default variant are mounted from the whole planned page,
// which this plan cannot give: it names no publication template.
TEST_F(inKARNLogicDocCmdPlansTest, TwoFailingVariantsAreAlertedOnce) {
    const IinKARNLogicDocCmd::Variants failing = {variant(L"V-FR-1", L"FR 1", L"FR", false, {}, kText),
                                                  variant(L"V-FR-2", L"FR 2", L"FR", false, {}, kText)};
    plan.pagePlan.variants.insert(plan.pagePlan.variants.end(), failing.begin(), failing.end());

    EXPECT_FALSE(facade->mountPlanVariants(plan, failing));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 1u);

    facade->processVariantContent(plan, failing, false);
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 2u);
}

TEST_F(inKARNLogicDocCmdPlansTest, ShowingAVariantShowsTheLayersOfItsItemsAndAnEmptyNameShowsAll) {
    place(L"Euro", L"Euro text", L"V-EUR", L"C-SHARED", 40);
    place(L"Euro price", L"Euro prices", L"V-EUR", L"C-DATA", 80);
    place(L"Pound", L"Pound text", L"V-GBP", L"C-SHARED", 120);
    dtpDocumentHelper* helper = destination->getDocumentHelper();
    const std::set<std::wstring> all = helper->getLayers(false);
    ASSERT_GE(all.size(), 4u);

    facade->showVariant(L"V-EUR");
    EXPECT_THAT(helper->getLayers(true), UnorderedElementsAre(L"Euro text", L"Euro prices"));

    facade->showVariant(L"");
    EXPECT_EQ(helper->getLayers(true), all);
}

// The walk over the plans is in plan ID order, and a plan outside markets has nothing to check:
// the plans after it still decide.
TEST_F(inKARNLogicDocCmdPlansTest, AllVariantsAreMountedWhenEveryMarketPlanShowsEachOfItsVariants) {
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::CatalogueObject plain = *catalogue.findObject("PG-2");
        plain.id = "PG-0";
        catalogue.addObject(plain);
    }));
    struct Mount {
        const wchar_t* plan;
        const wchar_t* version;
    };
    const struct {
        const char* name;
        std::vector<Mount> mounts;
        bool expected;
    } cases[] = {
        {"nothing mounted", {}, true},
        {"every variant", {{L"PG-1", L"V-EUR"}, {L"PG-1", L"V-GBP"}, {L"PG-1", L"V-DE"}}, true},
        {"one variant missing", {{L"PG-1", L"V-EUR"}, {L"PG-1", L"V-DE"}}, false},
        {"only a plan outside markets", {{L"PG-0", L"V-BASE"}}, true},
        {"a plan outside markets first", {{L"PG-0", L"V-BASE"}, {L"PG-1", L"V-EUR"}}, false},
        {"a plan outside markets last", {{L"PG-1", L"V-EUR"}, {L"PG-2", L"V-BASE"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& item : destinationItems()) item->destroy();
        double top = 40;
        for (const Mount& mount : c.mounts) {
            place(L"Mounted", L"Text", mount.version, L"C1", top, mount.plan);
            top += 40;
        }
        EXPECT_EQ(facade->allVariantsMounted(), c.expected);
    }
    EXPECT_TRUE(orphan->allVariantsMounted());
}

// The plan names no publication template to mount the page from.
TEST_F(inKARNLogicDocCmdPlansTest, AFailedPlannedPageMountIsAlertedAndWithoutDocumentNothingIsTried) {
    EXPECT_FALSE(orphan->mountPlannedPage(plan));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 0u);

    EXPECT_FALSE(facade->mountPlannedPage(plan));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 1u);
}

// Page numbers start at 1: the page with index 0 is the page numbered 1.
TEST_F(inKARNLogicDocCmdPlansTest, UnmountingAPagesPlanFindsThePageByItsIndex) {
    place(L"Mounted", L"Text", L"V-EUR", L"C-SHARED", 40);
    ASSERT_THAT(facade->getPageToPlanMap(), ElementsAre(std::pair<const int, std::wstring>(1, L"PG-T")));

    facade->unmountPlanFromPage(1);
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 1u);
    EXPECT_THAT(texts(), ElementsAre(L"Mounted"));

    facade->unmountPlanFromPage(0);
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 1u);
    EXPECT_THAT(texts(), IsEmpty());
}

// PG-1 still has cell C5, a text marker, but no longer a cell C-GONE: C5's items are taken out
// for the plan's marker, C-GONE keeps its items.
TEST_F(inKARNLogicDocCmdPlansTest, RemountingACellThePlanNoLongerHasLeavesItsItems) {
    place(L"Old marker", L"Text", L"V-EUR", L"C5", 40, L"PG-1");
    place(L"Kept", L"Text", L"V-EUR", L"C-GONE", 120, L"PG-1");
    IinKARNLogicDocCmd::MountedCells cells = facade->getMountedCells();
    ASSERT_EQ(cells.size(), 2u);

    facade->remountItems(cells);

    const std::vector<std::wstring> shown = texts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L"Kept"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L"Old marker"), 0) << ::testing::PrintToString(shown);
}

}  // namespace inkarnlogicdoccmdplanstest
