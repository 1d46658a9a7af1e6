// The command facade's documents, called through the utilities object against karn-sim
// serving the sample catalogue: documents made from the planned page PG-1, for its GBP
// market, and the price list opened from the server. Each stays open in the host.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"
#include "host/session/Application.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicCmdFacade.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inkarnlogiccmddocumentstest {

namespace {

using logictest::logicCmd;

const dtpContextID kEnglish(L"EN");
const dtpWorkspaceID kMain(L"Main");

class inKARNLogicCmdDocumentsTest : public logictest::LogicDocumentFixture {
protected:
    inKARNLogicCmdDocumentsTest() { std::filesystem::create_directories(home / "Documents"); }
    ~inKARNLogicCmdDocumentsTest() override {
        // The adaptor and the document cache are static and would outlive the test, so they are
        // cleared before the next one starts.
        dtpPlaceHandler::fPlaceAdaptor = nullptr;
        dtpCachedDoc::shutdownCache();
    }

    static dtpObjectDetail readPlan() {
        const dtpObjectDetailRequest read(kMain, kEnglish, dtpKARNObjectRef(L"PG-1", L"Planned Page"), kEnglish, L"",
                                          L"");
        return dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    }
    // PG-1 in the two editions rather than in its markets.
    void planInEditions() {
        // A failing ASSERT leaves only this helper, not the calling test, which then goes on with
        // the plan as it was in the catalogue.
        ASSERT_TRUE(server.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            karnsim::PagePlan& plan = *c.findObject("PG-1")->pagePlan;
            plan.useMarkets = false;
            plan.variants.clear();
            plan.versionObjectIDs = {"V-BASE", "V-UK"};
        }));
    }
    std::vector<Database*> openDocuments() const { return session->GetApplication().GetDocuments(); }

    // The cells of PG-1 that items of the document were placed for.
    static std::set<std::wstring> mountedCells(const UIDRef& document) {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        std::set<std::wstring> cells;
        dtpDocument over(new inKARNDocumentHelper(document));
        const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &over);
        // The loop has no other step, so it relies on get to move on to the next item, also when
        // it hands out null.
        while (iterator && iterator->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = iterator->get();
            if (!item) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            if (record.plannedPageID == L"PG-1" && !record.cell.cellID.empty()) cells.insert(record.cell.cellID);
        }
        return cells;
    }

    logictest::SampleServerSession server;
};

}  // namespace

TEST_F(inKARNLogicCmdDocumentsTest, ADocumentFromThePlanIsOpenWithItsCellsMounted) {
    // Has to come before readPlan, which asks the server for the plan as the catalogue holds it at
    // that moment.
    planInEditions();
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    // Counted beforehand and compared as a difference, so documents that are already open do not
    // disturb the check.
    const std::size_t before = openDocuments().size();

    const UIDRef made = facade->createDocFromPlan(readPlan(), kEnglish, kMain);

    ASSERT_FALSE(made.IsNull());
    ASSERT_EQ(openDocuments().size(), before + 1);
    // A document opened last stands at the end of the host's list.
    EXPECT_EQ(openDocuments().back(), made.GetDataBase());
    const std::set<std::wstring> cells = mountedCells(made);
    EXPECT_TRUE(cells.contains(L"C1")) << "the hero cell was mounted";
}

TEST_F(inKARNLogicCmdDocumentsTest, APlanThatMakesNoDocumentGivesTheNullReferenceAndLeavesNoDocument) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    dtpObjectDetail plan = readPlan();
    // Empties the template reference in the local copy alone; the catalogue keeps its own. Both
    // ways of making a document are then given the same plan, and the unchanged count shows that
    // neither leaves a half-made document open.
    plan.pagePlan.publicationTemplate = dtpKARNObjectRef();
    const std::size_t before = openDocuments().size();

    EXPECT_TRUE(facade->createDocFromPlan(plan, kEnglish, kMain).IsNull());
    EXPECT_TRUE(facade->createDocForVariant(plan, L"V-GBP").IsNull());

    EXPECT_EQ(openDocuments().size(), before);
}

TEST_F(inKARNLogicCmdDocumentsTest, TheGBPMarketGetsADocumentOfItsOwnLayers) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    const dtpObjectDetail plan = readPlan();
    ASSERT_TRUE(plan.pagePlan.useMarkets);
    // The expected layer prefix is asked of the flat plan handler for the same plan and variant,
    // so the test does not depend on how that name is put together. The layer looked for is the
    // prefix followed by " - Text".
    const std::wstring variantName = dtpVariantFlatPlanHandler(plan, L"V-GBP").getMountVariantName();
    const std::size_t before = openDocuments().size();

    const UIDRef made = facade->createDocForVariant(plan, L"V-GBP");

    ASSERT_FALSE(made.IsNull());
    EXPECT_EQ(openDocuments().size(), before + 1);
    const std::set<std::wstring> layers = inKARNDocumentHelper(made).getLayers(false);
    EXPECT_TRUE(layers.contains(variantName + L" - Text"));
}

TEST_F(inKARNLogicCmdDocumentsTest, ThePriceListOpensFromTheServerBoundToItsObject) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    const dtpKARNObjectRef priceList(L"DOC-PRICELIST", L"DTPDocument");
    const std::size_t before = openDocuments().size();

    const UIDRef opened = facade->openDBDocument(priceList, kEnglish);

    ASSERT_FALSE(opened.IsNull());
    EXPECT_EQ(openDocuments().size(), before + 1);
    const dtpDocument document(new inKARNDocumentHelper(opened));
    // The binding is read back from the opened document itself: its data holder must carry the
    // same object reference, ID and type, that was asked for.
    EXPECT_EQ(document.getDocDataHolder().object, priceList);

    // An object the server does not have gives the null reference, and the count stays at one more
    // than before: the price list is still open and nothing was added.
    EXPECT_TRUE(facade->openDBDocument(dtpKARNObjectRef(L"NO-SUCH", L"DTPDocument"), kEnglish).IsNull());
    EXPECT_EQ(openDocuments().size(), before + 1);
}

}  // namespace inkarnlogiccmddocumentstest
