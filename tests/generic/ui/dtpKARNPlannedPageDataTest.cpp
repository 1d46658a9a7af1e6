// The planned-page model over a plan like the sample's market page PG-1, against karn-sim for
// the names of the mounted objects: which cells are on the plan for each shown variant, their
// kinds, texts and highlights, the cells that differ from the page, the mount references and
// the selection.

#include "generic/ui/dtpKARNPlannedPageData.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dtpkarnplannedpagedatatest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;
using Area = dtpPagePlan::CellArea;
using Mount = dtpPagePlan::MountObject;

// Builds one mounted object. The filter lists the variant IDs the mount belongs to. It is moved
// in, so a caller's braced list ends up in the mount without a second copy.
Mount mount(const wchar_t* id, const wchar_t* type, std::vector<std::wstring> filter, const wchar_t* placeObject = L"",
            bool isTemplate = false) {
    Mount m;
    m.object = dtpKARNObjectRef(id, type);
    // Without a place object the member keeps its default, instead of becoming a reference that
    // has the type DTPDocument but no ID.
    if (*placeObject) m.placeObject = dtpKARNObjectRef(placeObject, L"DTPDocument");
    m.isTemplate = isTemplate;
    m.filterVersionObjectIDs = std::move(filter);
    return m;
}

// Builds an area of a fixed size, 50 by 50 from its left and top. C1 at 15, 20 therefore ends at
// 65, 70, which is the rectangle the mount reference test expects. Changing the size means
// changing the dtpCell values there and for C9.
Area area(const wchar_t* cellID, int mode, double left, double top, std::vector<Mount> mounts = {},
          const wchar_t* text = L"", const wchar_t* offer = L"") {
    Area a;
    a.cellID = cellID;
    a.mode = mode;
    a.left = left;
    a.top = top;
    a.right = left + 50;
    a.bottom = top + 50;
    a.mounts = std::move(mounts);
    a.text = text;
    a.offer = offer;
    return a;
}

// The ID doubles as the name, so a variant needs only one string here.
dtpPagePlan::Variant variant(const wchar_t* id, bool isDefault) {
    dtpPagePlan::Variant v;
    v.versionObjectID = id;
    v.name = id;
    v.isDefault = isDefault;
    return v;
}

// PG-1's cells in the modes of the model (2 plan note), with a second area of C2's ID.
dtpObjectDetail marketPlan() {
    dtpObjectDetail plan;
    plan.object = dtpKARNObjectRef(L"PG-1", L"Planned Page");
    dtpPagePlan& p = plan.pagePlan;
    p.useMarkets = true;
    p.width = 210;
    p.height = 297;
    // V-OTHER stands in C1's filter below but not in this list, so the model also meets a mount
    // filter that names a variant the plan does not have.
    p.variants = {variant(L"V-EUR", true), variant(L"V-GBP", false), variant(L"V-DE", true)};
    // The order matters, because the tests reach into this list by position: 0 is C1, 1 is C2, 2
    // is C3 and 3 is C4. The second C2 has to stay last, since the tests that want one area for
    // each ID remove it with pop_back.
    p.cellAreas = {
        area(L"C1", 0, 15, 20, {mount(L"P-1001", L"Product", {L"V-EUR", L"V-GBP", L"V-DE", L"V-OTHER"}, L"TPL-MODULES", true)},
             L"", L"Hero"),
        area(L"C2", 0, 110, 20, {mount(L"P-1002", L"Product", {L"V-EUR", L"V-GBP", L"V-DE"}, L"DOC-FOOT-2023")}),
        area(L"C3", 0, 110, 90, {mount(L"P-1003", L"Product", {L"V-GBP"}, L"DOC-FOOT-2023")}),
        area(L"C4", 0, 15, 155, {mount(L"IMG-1001", L"Asset", {L"V-EUR", L"V-DE"})}),
        area(L"C5", 1, 110, 155, {}, L"Gaiters and socks: see the clothing pages."),
        area(L"C6", 2, 15, 235, {}, L"Space for the gaiters and socks offer."),
        area(L"C2", 0, 110, 60, {mount(L"P-1004", L"Product", {L"V-GBP"}, L"DOC-FOOT-2023")}),
    };
    return plan;
}

class PlannedPageData : public UIPlugInFixture {
protected:
    // The preferred version is stored before SetUp logs in. The holder is read, changed in one
    // field and written back, so the other preferences stay as they were.
    PlannedPageData() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // The login sits here and not in the constructor because a fatal assertion works only in a
    // function returning void. When it fails, the test body is not run.
    void SetUp() override {
        UIPlugInFixture::SetUp();
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        // Starts each test without the names an earlier one has fetched, so that the count of
        // requests does not depend on the order of the tests.
        dtpKARNPublicationViewUtils::clearObjectNames();
    }
    // A running total since the server started, so callers take it before and after a step and
    // compare the two.
    size_t objectRequests() { return sample.server->requests().forOperation("getObjectList").size(); }

    // "ID:type:texts|..." of every cell, in cell order.
    std::vector<std::wstring> cells() const {
        // One string for each cell makes a failed comparison readable. "C2:3:lit:Merino hiking
        // socks:Summit Lite trail shoe" is cell C2 of kind 3, highlighted, with two texts. An
        // unlit cell has no marker at all, so its texts follow the kind directly.
        std::vector<std::wstring> shown;
        for (int i = 0; i < model.getCellCount(); ++i) {
            std::wstring row = model.getCellInfo(i).cellID + L":" + std::to_wstring(model.getCellType(i));
            if (model.getCellHighlighted(i)) row += L":lit";
            for (int n = 0; n < model.getCellTextCount(i); ++n) row += L":" + model.getCellText(i, n);
            shown.push_back(row);
        }
        return shown;
    }
    // Cell indices belong to the model's present list and move when it is rebuilt, so the tests
    // look a cell up by ID after the last change. The result is -1 for a cell not listed, which
    // callers must check before using it as an index.
    int indexOf(const wchar_t* cellID) const {
        for (int i = 0; i < model.getCellCount(); ++i)
            if (model.getCellInfo(i).cellID == cellID) return i;
        return -1;
    }

    // Declared before the model, so the server is still there while the model is destroyed.
    SampleServer sample;
    dtpKARNPlannedPageData model;
};

// One row of the variant test: the two IDs handed to setVariant, and the strings cells() has to
// give afterwards.
struct VariantCase {
    const char* name;
    const wchar_t* shown;
    const wchar_t* base;
    std::vector<std::wstring> cells;
};

}  // namespace

// The mount filters decide what is listed. C3 names V-GBP alone, so it is missing for EUR and lit
// for GBP over EUR; C4 names EUR and DE, so it is missing for GBP. EUR shows P-1002 of C2 only, as
// Summit Lite, so the Merino text is P-1004 from the later area, and it comes first in the joined
// texts. The kinds expected are 3 for a product, 2 for an asset, 1 for the text of mode 1 and 4
// for the note of mode 2.
TEST_F(PlannedPageData, CellsOnThePlanForEachShownVariantWithKindsTextsAndHighlights) {
    const std::vector<VariantCase> cases = {
        {"no variant: every area, notes shown, nothing lit", L"", L"",
         {L"C1:3:Ridge GTX hiking boot", L"C2:3:Merino hiking socks:Summit Lite trail shoe", L"C3:3:Canyon approach shoe",
          L"C4:2:IMG-1001.png", L"C5:1:Gaiters and socks: see the clothing pages.",
          L"C6:4:Space for the gaiters and socks offer."}},
        {"the base EUR: shown and base agree, notes shown", L"V-EUR", L"",
         {L"C1:3:Ridge GTX hiking boot", L"C2:3:Summit Lite trail shoe", L"C4:2:IMG-1001.png",
          L"C5:1:Gaiters and socks: see the clothing pages.", L"C6:4:Space for the gaiters and socks offer."}},
        {"the child GBP over EUR: no notes, what EUR lacks lit, the later C2 area decides", L"V-GBP", L"V-EUR",
         {L"C1:3:Ridge GTX hiking boot", L"C2:3:lit:Merino hiking socks:Summit Lite trail shoe",
          L"C3:3:lit:Canyon approach shoe", L"C5:1:Gaiters and socks: see the clothing pages."}},
        {"DE", L"V-DE", L"",
         {L"C1:3:Ridge GTX hiking boot", L"C2:3:Summit Lite trail shoe", L"C4:2:IMG-1001.png",
          L"C5:1:Gaiters and socks: see the clothing pages.", L"C6:4:Space for the gaiters and socks offer."}},
    };
    for (const VariantCase& row : cases) {
        SCOPED_TRACE(row.name);
        model.setPlan(marketPlan());
        // Taken after setPlan, so only the requests of the variant change are counted. At most one
        // list request may fetch the names, however many objects are mounted; none at all also
        // passes, as when the names are already known from an earlier row.
        const size_t before = objectRequests();
        model.setVariant(row.shown, row.base);
        EXPECT_LE(objectRequests() - before, 1u);
        EXPECT_EQ(cells(), row.cells);
    }
}

// Both C2 areas fold into one cell, whose plan index is 1, the position of the first of them, and
// not 6, that of the second. No page has been set, so the cell is on the plan but not on the page.
TEST_F(PlannedPageData, TwoAreasOfOneIDAreOneCellAndIndicesPastTheEndAnswerEmpty) {
    model.setPlan(marketPlan());
    const int c2 = indexOf(L"C2");
    ASSERT_GE(c2, 0);
    EXPECT_EQ(model.getPlanCell(c2), 1);
    EXPECT_TRUE(model.cellOnPlan(c2));
    EXPECT_FALSE(model.cellOnPage(c2));
    // The count is the first index without a cell. The getters must answer it with an empty value
    // and not read beyond the list; a text number too high for an existing cell is treated the
    // same way.
    const int past = model.getCellCount();
    EXPECT_EQ(model.getCellType(past), 0);
    EXPECT_EQ(model.getCellText(past, 0), L"");
    EXPECT_EQ(model.getCellText(c2, 9), L"");
    EXPECT_EQ(model.getCellInfo(past), dtpCell());
    EXPECT_EQ(model.getPlanCell(past), -1);
    EXPECT_EQ(model.getPlanCell(-1), -1);
    EXPECT_TRUE(model.getMounted(past).empty());
    EXPECT_FALSE(model.getCellIsDiff(past));
}

// The plan's seven areas make six cells, as C2 has two of them, so the valid indices are 0 to 5.
TEST_F(PlannedPageData, SelectionSetsTogglesAndIsEmptiedByANewPlan) {
    model.setPlan(marketPlan());
    ASSERT_EQ(model.getCellCount(), 6);
    model.setSelectedCell(2);
    model.toggleCellSelected(4);
    EXPECT_EQ(model.getSelectedCells(), (std::set<int>{2, 4}));
    // Index 6 is one past the end. Setting it must not clear the selection either, so {2, 4}
    // survives both calls.
    model.setSelectedCell(6);
    model.toggleCellSelected(6);
    EXPECT_EQ(model.getSelectedCells(), (std::set<int>{2, 4}));
    model.toggleCellSelected(2);
    EXPECT_EQ(model.getSelectedCells(), (std::set<int>{4}));
    // Setting replaces the whole selection, where toggling adds or removes a single cell.
    model.setSelectedCell(1);
    EXPECT_EQ(model.getSelectedCells(), (std::set<int>{1}));
    // An equal plan empties the selection as well: the indices refer to the cells of the plan set
    // before.
    model.setPlan(marketPlan());
    EXPECT_TRUE(model.getSelectedCells().empty());
}

namespace {
// One row of the comparison test. The page is made from the plan by a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct DiffCase {
    const char* name;
    // Applied to a copy of the plan to give the page.
    void (*page)(dtpPagePlan&);
    bool useMarkets;
    const wchar_t* shown;
    const wchar_t* cell;
    bool differs;
};
}  // namespace

// Each page starts as an exact copy of the plan and gets at most one change, so a difference
// reported can come only from that change.
TEST_F(PlannedPageData, CellsDifferFromThePageByTheirMountsOrTheirVariantSets) {
    const std::vector<DiffCase> cases = {
        {"page equal to the plan", [](dtpPagePlan&) {}, false, L"", L"C2", false},
        {"another product mounted", [](dtpPagePlan& p) { p.cellAreas[2].mounts[0].object.objectID = L"P-1007"; }, false,
         L"", L"C3", true},
        {"the plan places from the document's own server document",
         [](dtpPagePlan& p) { p.cellAreas[2].mounts[0].placeObject = dtpKARNObjectRef(L"DOC-X", L"DTPDocument"); },
         false, L"", L"C3", false},
        {"placed from another document",
         [](dtpPagePlan& p) { p.cellAreas[1].mounts[0].placeObject = dtpKARNObjectRef(L"DOC-X", L"DTPDocument"); },
         false, L"", L"C2", true},
        {"the mounts in another order", [](dtpPagePlan& p) {
             p.cellAreas[0].mounts.push_back(p.cellAreas[2].mounts[0]);
             std::swap(p.cellAreas[0].mounts[0], p.cellAreas[0].mounts[1]);
         }, false, L"", L"C1", true},
        {"a cell missing on the page", [](dtpPagePlan& p) { p.cellAreas.erase(p.cellAreas.begin() + 3); }, false, L"",
         L"C4", true},
        {"markets: equal variant sets", [](dtpPagePlan&) {}, true, L"", L"C2", false},
        {"markets: the page lacks GBP, nothing shown", [](dtpPagePlan& p) {
             // With nothing shown the whole variant sets are compared: {V-DE} on the page against
             // {V-GBP} in the plan differs.
             p.cellAreas[2].mounts[0].filterVersionObjectIDs = {L"V-DE"};
         }, true, L"", L"C3", true},
        {"markets: unequal sets, GBP shown, on the page and in the plan", [](dtpPagePlan& p) {
             // With GBP shown only its own membership counts. The page has {V-GBP} and the plan
             // all three variants, but GBP is in both, so the cell does not differ.
             p.cellAreas[1].mounts[0].filterVersionObjectIDs = {L"V-GBP"};
         }, true, L"V-GBP", L"C2", false},
    };
    for (const DiffCase& row : cases) {
        SCOPED_TRACE(row.name);
        dtpObjectDetail plan = marketPlan();
        plan.pagePlan.useMarkets = row.useMarkets;
        // Removes the second C2 area, which leaves C2 with the single mount that the rows change.
        plan.pagePlan.cellAreas.pop_back();
        // The plan places C3's product from the front document's own server document.
        plan.pagePlan.cellAreas[2].mounts[0].placeObject = dtpKARNObjectRef(L"DOC-OWN", L"DTPDocument");
        dtpPagePlan page = plan.pagePlan;
        row.page(page);
        dtpKARNDocDataHolder docData;
        // The same reference as C3's place object in the plan. That match is why a page placing C3
        // from DOC-X does not differ, while the same change to C2, which the plan places from
        // DOC-FOOT-2023, does.
        docData.object = dtpKARNObjectRef(L"DOC-OWN", L"DTPDocument");
        model.setDocData(docData);
        model.setPlan(plan);
        // The page is filed under the plan's object ID, so the key has to be the PG-1 that
        // marketPlan gives the plan.
        model.setMountedPlans({{L"PG-1", page}});
        model.setVariant(row.shown, L"");
        const int index = indexOf(row.cell);
        // Holds for the row without C4 on the page too, because a cell of the plan stays listed
        // when the page lacks it.
        ASSERT_GE(index, 0);
        EXPECT_EQ(model.getCellIsDiff(index), row.differs);
    }
}

// C1 has one mount and an offer, which gives two references: the mounted product first, then the
// offer. The offer has no place object of its own and carries the template and mount type of the
// mount.
TEST_F(PlannedPageData, MountReferencesCarryTheOfferAndPageOnlyCellsTakeTheirKindFromThePage) {
    dtpObjectDetail plan = marketPlan();
    plan.pagePlan.cellAreas.pop_back();
    dtpPagePlan page = plan.pagePlan;
    // Only the page has C9, so its kind, text and rectangle can come from nowhere else. It differs
    // from the plan but is not lit.
    page.cellAreas.push_back(area(L"C9", 0, 150, 250, {mount(L"IMG-1002", L"Asset", {L"V-EUR"})}));
    page.cellAreas.push_back(area(L"C10", 0, 150, 200, {}, L"", L"Lone"));
    model.setPlan(plan);
    model.setMountedPlans({{L"PG-1", page}});

    const int c1 = indexOf(L"C1");
    ASSERT_GE(c1, 0);
    const std::vector<dtpPlanMountRef> refs = model.getMounted(c1);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].objects, std::vector<dtpKARNObjectRef>{dtpKARNObjectRef(L"P-1001", L"Product")});
    EXPECT_EQ(refs[0].templateText, L"TPL-MODULES");
    EXPECT_EQ(refs[0].mountType, dtpPlaceData::SERVER_DOCUMENT);
    EXPECT_EQ(refs[0].planID, L"PG-1");
    EXPECT_EQ(refs[0].cell, dtpCell(15, 20, 65, 70, L"C1"));
    EXPECT_EQ(refs[1].objects, std::vector<dtpKARNObjectRef>{dtpKARNObjectRef::Factory::createCellOfferObjectRef(L"Hero")});
    EXPECT_EQ(refs[1].templateText, L"TPL-MODULES");
    EXPECT_EQ(refs[1].mountType, dtpPlaceData::SERVER_DOCUMENT);

    const int c9 = indexOf(L"C9");
    ASSERT_GE(c9, 0);
    EXPECT_FALSE(model.cellOnPlan(c9));
    EXPECT_TRUE(model.cellOnPage(c9));
    EXPECT_FALSE(model.getCellHighlighted(c9));
    EXPECT_EQ(model.getCellType(c9), 2);
    EXPECT_EQ(model.getCellText(c9, 0), L"IMG-1002.png");
    EXPECT_EQ(model.getCellInfo(c9), dtpCell(150, 250, 200, 300, L"C9"));
    EXPECT_TRUE(model.getCellIsDiff(c9));
    // An offer with nothing mounted does not count on the page.
    EXPECT_EQ(indexOf(L"C10"), -1);
}

// The counterpart of C1 above: with no mount to take a template from, the offer's reference has an
// empty template text and the layout mount type. The offer is the only reference, although the
// cell also has a text.
TEST_F(PlannedPageData, AnOfferWithoutMountsGivesAnEmptyTemplateAndALayoutMount) {
    dtpObjectDetail plan = marketPlan();
    plan.pagePlan.cellAreas = {area(L"C1", 1, 10, 10, {}, L"Offer text", L"Hero")};
    dtpPagePlan page = plan.pagePlan;
    model.setPlan(plan);
    model.setMountedPlans({{L"PG-1", page}});
    ASSERT_EQ(model.getCellCount(), 1);
    const std::vector<dtpPlanMountRef> refs = model.getMounted(0);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].templateText, L"");
    EXPECT_EQ(refs[0].mountType, dtpPlaceData::SERVER_LAYOUT);
}

// After clearPage a change of variant leaves the cells alone. The count shows it: the plan gives
// six cells with no variant, while GBP over EUR would list four, namely C1, C2, C3 and C5.
TEST_F(PlannedPageData, WithoutAPageRebuildsKeepTheLastCells) {
    model.setPlan(marketPlan());
    const int count = model.getCellCount();
    model.clearPage();
    EXPECT_FALSE(model.havePage());
    model.setVariant(L"V-GBP", L"V-EUR");
    EXPECT_EQ(model.getCellCount(), count);
}

}  // namespace dtpkarnplannedpagedatatest
