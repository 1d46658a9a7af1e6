// The document's page plans over a three-page stand-in document through the real adapters:
// which plan each page shows, the server's view of the pages' plans and the plans a
// publication accepts (karn-sim with the sample catalogue), the move of a page to another
// plan and the plan cells rebuilt from the place records.

#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpDocument.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dtpdocumentplanstest {

namespace {

// The two cells share their left and right values but differ in ID and vertical position, so the
// tests can tell from cellID alone which cell an area came from.
const dtpCell kCell(10, 20, 110, 60, L"c1");
const dtpCell kOtherCell(10, 80, 110, 120, L"c2");

// The tests write through the fixture's builder, mark() and helper and read back through plans.
// Both sides work on the same host document, so a frame marked in one step is visible to the next
// query without saving or reloading anything.
class dtpDocumentPlansTest : public logictest::PlaceTagsFixture {
protected:
    // The fixture base has already built document when plans is constructed, so the new helper
    // refers to a finished host document.
    dtpDocumentPlansTest() : plans(new inKARNDocumentHelper(document)) {}
    // A karn-sim server with the sample catalogue, logged in to without the login call.
    void serve() {
        // The server is started on request because most tests here read the document alone. The
        // assertion below leaves serve() but not the calling test, which goes on to its next
        // statement.
        session.emplace();
        ASSERT_TRUE(session->server);
    }
    // This dereferences the optional session, so a test must have called serve() first. The list
    // covers the requests since the server started, which is why the tests compare total counts.
    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return session->server->requests().forOperation(operation);
    }

    // A frame on the page (index from 0), recorded as mounted from the plan's cell.
    UIDRef mounted(int32_t page, const std::wstring& plan, const dtpCell& cell = kCell,
                   const std::wstring& object = L"P1") {
        // Each new frame lies 50 points below the last and is 40 high, so frames never overlap:
        // the first spans 20 to 60, the second 70 to 110. The counter runs on across pages.
        const UIDRef frame = builder.Rectangle(page, PMRect(20, 20 + 50 * next, 120, 60 + 50 * next));
        ++next;
        mark(request(product(object), plan, cell), {frame});
        return frame;
    }
    // The same with a template, and the versions the frame was mounted for. Frames of one
    // object, plan cell and section share one placement.
    UIDRef mountedWith(const std::wstring& object, const std::wstring& templateName, std::set<std::wstring> versions,
                       const std::wstring& plan = L"PLAN-A", const dtpCell& cell = kCell,
                       const std::wstring& section = L"") {
        const UIDRef frame = builder.Rectangle(0, PMRect(20, 20 + 50 * next, 120, 60 + 50 * next));
        ++next;
        dtpPlaceData data = request(product(object), plan, cell, section);
        data.mountSource = templateName;
        // The mount type decides how the mount is reported later: a server document gives a mount
        // with isTemplate set, a server layout one without it.
        data.mountType = dtpPlaceData::SERVER_DOCUMENT;
        mark(data, {frame});
        // The holder is read back after marking and only its versions are replaced, so whatever
        // else the frame's data contains is written back unchanged.
        dtpKARNPageItemDataHolder holder = pageItemData(frame);
        holder.versionSet = std::move(versions);
        // EXPECT is needed here because the function returns a value, and the ASSERT macros work
        // only in functions returning void.
        EXPECT_EQ(setPageItemData(holder, listOf({frame})), kSuccess);
        return frame;
    }
    static dtpKARNPlaceDataHolder recordOf(const UIDRef& frame) {
        return inKARNPageItemHelper::getPlaceDataHolder(frame);
    }
    // A location inside the page with that number.
    dtpLocation onPage(int pageNumber) {
        // The page's origin is moved 10 points right and down, so the location lies clearly inside
        // the page and not on its corner, where neighbouring pages could compete for it.
        dtpLocation location;
        EXPECT_TRUE(helper->getPageNCoordinates(pageNumber, location));
        location.x += 10;
        location.y += 10;
        return location;
    }

    dtpDocument plans;
    std::optional<logictest::SampleServerSession> session;
    // Counts the frames made so far by both mounting functions and sets the vertical position of
    // the next one. A test that builds its own frames in the same column has to advance it too.
    int next = 0;
};

}  // namespace

// Page 1 carries one item of each plan with PLAN-B mounted first, so PLAN-A can win only by its
// smaller ID and not by mounting order. On page 2, PLAN-C wins with two items against one,
// although its ID is larger.
TEST_F(dtpDocumentPlansTest, EachPageShowsItsMostMountedPlanAndATieGoesToTheSmallerID) {
    mounted(0, L"PLAN-B");
    mounted(0, L"PLAN-A");
    mounted(1, L"PLAN-A");
    mounted(1, L"PLAN-C");
    mounted(1, L"PLAN-C");
    // An item recorded without a plan counts for nothing: page 3 appears neither in the counts nor
    // in the map, rather than with an empty plan.
    mounted(2, L"");

    EXPECT_EQ(plans.getDocumentToPlanMap().getCounts(),
              (std::map<int, std::map<std::wstring, int>>{{1, {{L"PLAN-A", 1}, {L"PLAN-B", 1}}},
                                                          {2, {{L"PLAN-A", 1}, {L"PLAN-C", 2}}}}));
    EXPECT_EQ(plans.getPageToPlanMap(), (dtpDocumentNS::PageToPlanMap{{1, L"PLAN-A"}, {2, L"PLAN-C"}}));
    // With a location the answer is limited to the page under it, so page 2 drops out although it
    // has a plan.
    EXPECT_EQ(plans.getPageToPlanMap(onPage(1)), (dtpDocumentNS::PageToPlanMap{{1, L"PLAN-A"}}));
}

TEST_F(dtpDocumentPlansTest, APagesOwnPlanMarkingCountsOnlyInTheWholeDocumentMap) {
    // Page 1: one item of each plan and a marking of the larger; page 2: the marking alone.
    mounted(0, L"PLAN-A");
    mounted(0, L"PLAN-B");
    // markPage takes page numbers from 1, while mounted() takes indexes from 0, so both lines
    // above and this one concern the same page.
    helper->markPage(1, request(product(L"P"), L"PLAN-B", kCell));
    helper->markPage(2, request(product(L"P"), L"PLAN-M", kCell));

    // With its marking counted, page 1 has two entries for PLAN-B against one for PLAN-A. Page 2
    // gets PLAN-M from the marking alone.
    EXPECT_EQ(plans.getPageToPlanMap(), (dtpDocumentNS::PageToPlanMap{{1, L"PLAN-B"}, {2, L"PLAN-M"}}));
    // Asked by location, the marking is not counted. Page 1 is back at one against one, and the
    // tie goes to PLAN-A.
    EXPECT_EQ(plans.getPageToPlanMap(onPage(1)), (dtpDocumentNS::PageToPlanMap{{1, L"PLAN-A"}}));
    EXPECT_TRUE(plans.getPageToPlanMap(onPage(2)).empty());
    EXPECT_TRUE(plans.getPageToPlanMap(dtpLocation{-5000, -5000}).empty()) << "a location on no page";
}

TEST_F(dtpDocumentPlansTest, ThePlanStateQuestionNamesEveryPageInOrder) {
    serve();
    // The three pages cover three sources of a plan: a mounted item on page 1, a marking on page 2
    // and nothing on page 3, which can then be asked about only by its number.
    mounted(0, L"PG-1");
    helper->markPage(2, request(product(L"P"), L"PG-2", kCell));

    const std::vector<dtpPagePlanState> states =
        plans.getPagePlanState(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"));

    ASSERT_EQ(states.size(), 2u) << "page 3 has no plan and the section none for its number";
    EXPECT_EQ(states[0].planID, L"PG-1");
    EXPECT_EQ(states[1].planID, L"PG-2");
    const std::vector<karnsim::CapturedRequest> calls = sent("getPlanState");
    // All pages travel in one request, so their order can be read from positions in a single body.
    ASSERT_EQ(calls.size(), 1u);
    const std::string& body = calls[0].body;
    const std::size_t first = body.find("PG-1");
    const std::size_t second = body.find("PG-2");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // The search begins after PG-2, so a matching 3 earlier in the body cannot satisfy the check,
    // and the page without a plan has to come last.
    EXPECT_NE(body.find(">3<", second), std::string::npos) << "the third page asks with its number: " << body;
}

TEST_F(dtpDocumentPlansTest, APublicationIsAskedAboutPlansOnlyWhenThereAreAny) {
    serve();
    const dtpKARNObjectRef publication = dtpKARNObjectRef::Factory::createPublication(L"PUB-2024");

    EXPECT_TRUE(plans.checkPlansForPublication({}, publication).empty());
    EXPECT_TRUE(sent("checkPlansForPublication").empty());

    // The plans are asked for out of order and with one the publication does not accept. PG-X is
    // dropped, and the rest come back as PG-1, PG-3.
    EXPECT_EQ(plans.checkPlansForPublication({L"PG-3", L"PG-X", L"PG-1"}, publication),
              (std::vector<std::wstring>{L"PG-1", L"PG-3"}));
    // The count covers the whole test, so a single request also confirms that the empty list above
    // sent none.
    EXPECT_EQ(sent("checkPlansForPublication").size(), 1u);
}

TEST_F(dtpDocumentPlansTest, MovingAPageToAnotherPlanRewritesOnlyItsPlanMountedItems) {
    const UIDRef planned = mounted(0, L"PLAN-A");
    const UIDRef unplanned = mounted(0, L"", dtpCell(), L"P8");
    // Another object keeps this frame in a placement of its own. With P1 in the same cell it would
    // share the first frame's placement, and the move of page 1 could reach it through the common
    // record.
    const UIDRef elsewhere = mounted(1, L"PLAN-A", kCell, L"P9");

    EXPECT_TRUE(plans.modifyPlansOnPage(1, L"PLAN-Z", dtpKARNObjectRef::Factory::createPlannedPageObjectRef(L"PLAN-Z"),
                                        dtpKARNObjectRef::Factory::createPublicationSection(L"S1")));

    EXPECT_EQ(recordOf(planned).plannedPageID, L"PLAN-Z");
    EXPECT_EQ(recordOf(planned).object, product(L"P1")) << "the rest of the record stays";
    // An item mounted without a plan is not drawn into the new one by standing on the moved page.
    EXPECT_TRUE(recordOf(unplanned).plannedPageID.empty());
    EXPECT_EQ(recordOf(elsewhere).plannedPageID, L"PLAN-A");
}

// A section item of the page takes the new section's content even without a plan in its
// record; one on another page keeps its section.
TEST_F(dtpDocumentPlansTest, MovingAPageToAnotherPlanReappliesItsSectionItems) {
    const dtpKARNObjectRef oldSection = dtpKARNObjectRef::Factory::createPublicationSection(L"S1");
    const dtpKARNObjectRef newSection = dtpKARNObjectRef::Factory::createPublicationSection(L"S2");
    // These frames get page item data but are never passed to mark(), so no plan is recorded for
    // them and the section object alone can make the move touch them.
    const auto sectionFrame = [&](int32_t page) {
        const UIDRef frame = text.TextFrame(page, PMRect(20, 300, 200, 340), "Section");
        dtpKARNPageItemDataHolder data;
        data.object = oldSection;
        inKARNLogicUtils::createPageItem(frame)->setKARNPageItemData(data);
        return frame;
    };
    // Inside this test the name hides the fixture's onPage() function, which therefore cannot be
    // called here.
    const UIDRef onPage = sectionFrame(0);
    const UIDRef elsewhere = sectionFrame(1);
    const UIDRef planned = mounted(0, L"PLAN-A");
    // Taken before the move, because the check afterwards compares the object with what it was and
    // not with a fixed value.
    const dtpKARNObjectRef plannedObject = pageItemData(planned).object;

    EXPECT_TRUE(plans.modifyPlansOnPage(1, L"PLAN-Z", dtpKARNObjectRef::Factory::createPlannedPageObjectRef(L"PLAN-Z"),
                                        newSection));

    EXPECT_EQ(pageItemData(onPage).object, newSection);
    EXPECT_EQ(pageItemData(elsewhere).object, oldSection);
    EXPECT_EQ(pageItemData(planned).object, plannedObject) << "an item of another kind is not re-applied";
    EXPECT_EQ(recordOf(planned).plannedPageID, L"PLAN-Z");
}

// The first two frames agree in object, cell, section and template, so {V1, V3} and {V1, V2}
// become one mount with V1, V2, V3. The third differs in template and gets an area of its own,
// although it names the same cell.
TEST_F(dtpDocumentPlansTest, OneObjectMountedTwiceIntoACellGivesOneMountWithTheVersionsMerged) {
    mountedWith(L"P1", L"TPL-1", {L"V3", L"V1"});
    mountedWith(L"P1", L"TPL-1", {L"V2", L"V1"});
    // The section S2 gives this frame a separate placement. Without it the frame would share the
    // record of the first two, and their template could not differ from its own.
    mountedWith(L"P1", L"TPL-2", {L"V9"}, L"PLAN-A", kCell, L"S2");
    mountedWith(L"P2", L"TPL-1", {}, L"PLAN-B", kOtherCell);
    // A default cell stands for a record without a cell, which has no area to belong to.
    mountedWith(L"P3", L"TPL-1", {}, L"PLAN-A", dtpCell());

    // An empty plan ID asks for all plans. PLAN-B further down shows the same call limited to one.
    const std::map<std::wstring, dtpPagePlan> all = plans.getMountedPlanData(L"");
    ASSERT_EQ(all.size(), 2u);
    const std::vector<dtpPagePlan::CellArea>& areas = all.at(L"PLAN-A").cellAreas;
    ASSERT_EQ(areas.size(), 2u) << "one area per template; the record without a cell is left out";
    EXPECT_EQ(areas[0].mode, 0);
    EXPECT_EQ(areas[0].cellID, L"c1");
    ASSERT_EQ(areas[0].mounts.size(), 1u);
    const dtpPagePlan::MountObject& mount = areas[0].mounts[0];
    EXPECT_EQ(mount.object, product(L"P1"));
    EXPECT_EQ(mount.placeObject, dtpKARNObjectRef(L"TPL-1", L"DTPDocument"));
    EXPECT_TRUE(mount.isTemplate);
    // The merged versions come sorted and without duplicates, although V1 was given twice and V3
    // first.
    EXPECT_EQ(mount.filterVersionObjectIDs, (std::vector<std::wstring>{L"V1", L"V2", L"V3"}));
    ASSERT_EQ(areas[1].mounts.size(), 1u);
    EXPECT_EQ(areas[1].mounts[0].placeObject.objectID, L"TPL-2");

    const std::map<std::wstring, dtpPagePlan> onlyB = plans.getMountedPlanData(L"PLAN-B");
    ASSERT_EQ(onlyB.size(), 1u);
    EXPECT_EQ(onlyB.begin()->first, L"PLAN-B");
}

TEST_F(dtpDocumentPlansTest, AGalleyFrameGathersTheMountsOfItsCell) {
    // The lambda returns nothing, which the ASSERT inside it requires. It changes only the frame
    // type of data already stored by mountedWith().
    const auto makeGalley = [&](const UIDRef& frame) {
        dtpKARNPageItemDataHolder holder = pageItemData(frame);
        holder.frameType = dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
        ASSERT_EQ(setPageItemData(holder, listOf({frame})), kSuccess);
    };
    mountedWith(L"P1", L"TPL-1", {L"V1"});
    mountedWith(L"P2", L"TPL-1", {L"V2"});
    // The galley is mounted between the others on purpose: P3 comes after it and must still join
    // the same area.
    makeGalley(mountedWith(L"G", L"TPL-1", {}));
    mountedWith(L"P3", L"TPL-1", {L"V3"});

    const std::map<std::wstring, dtpPagePlan> all = plans.getMountedPlanData(L"PLAN-A");
    ASSERT_EQ(all.size(), 1u);
    const std::vector<dtpPagePlan::CellArea>& areas = all.begin()->second.cellAreas;
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].mode, 3);
    // Four frames were mounted but three mounts are expected, in mounting order. The galley's own
    // object G is not among them; its frame only turns the area's mode to 3.
    ASSERT_EQ(areas[0].mounts.size(), 3u);
    EXPECT_EQ(areas[0].mounts[0].object, product(L"P1"));
    EXPECT_EQ(areas[0].mounts[1].object, product(L"P2"));
    EXPECT_EQ(areas[0].mounts[2].object, product(L"P3"));
}

TEST_F(dtpDocumentPlansTest, TheMeasuredTemplateSizeReplacesAStoredSizeThatDoesNotHoldIt) {
    // One frame 40 high and (right - 20) wide; stored heights 30 to 50. Whole numbers decide,
    // the stored limits widened by a half.
    const struct {
        // The width 140.4 - 20 = 120.4 counts as 120. A maximum of 119.5 plus a half is 120 and
        // still holds it; a minimum of 121.2 less a half is 120.7, which counts as 120 and holds
        // it too. For 141 the width is 121, above 120.5, and the measured size is taken.
        const char* what;
        double right;
        double storedMinWidth;
        double storedMaxWidth;
        // A stored range is considered for a product template only. The page template has the same
        // numbers as the first case and still gives the measured size, unrounded at 120.4.
        dtpKARNDocDataHolder::DataChoice level;
        double expectedMinWidth;
        double expectedMaxWidth;
        // The stored minimum height is 30 and the frame is 40 high, so this value shows which
        // source was used, even where the widths are close together.
        double expectedMinHeight;
    } cases[] = {
        {"within the range", 140.4, 100, 120, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, 100, 120, 30},
        {"a half above the maximum", 140.4, 100, 119.5, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, 100, 119.5, 30},
        {"a half below the minimum", 140.4, 121.2, 130, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, 121.2, 130, 30},
        {"beyond the maximum", 141, 100, 120, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, 121, 121, 40},
        {"not a product template", 140.4, 100, 120, dtpKARNDocDataHolder::PAGE_TEMPLATE, 120.4, 120.4, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = builder.Rectangle(0, PMRect(20, 20, c.right, 60));
        dtpKARNDocDataHolder stored;
        stored.dataLevel = c.level;
        stored.setTemplateSize(c.storedMinWidth, c.storedMaxWidth, 30, 50);
        plans.setDocDataHolder(stored);

        // A fresh holder receives the result, so nothing checked below can come from the stored
        // data by way of the test.
        dtpKARNDocDataHolder holder;
        plans.getTemplateSizes(holder);
        EXPECT_DOUBLE_EQ(holder.templateMinWidth, c.expectedMinWidth);
        EXPECT_DOUBLE_EQ(holder.templateMaxWidth, c.expectedMaxWidth);
        EXPECT_DOUBLE_EQ(holder.templateMinHeight, c.expectedMinHeight);
        EXPECT_EQ(plans.getDocDataHolder(), stored) << "the document data is not written";
        // The frame is removed so that the next case measures its own frame alone.
        inKARNLogicUtils::createPageItem(frame)->destroy();
    }
}

TEST_F(dtpDocumentPlansTest, NotesAndCellTextsGiveOneAreaOfTheirOwnPerCell) {
    const auto place = [&](const dtpKARNObjectRef& object, const dtpCell& cell) {
        const UIDRef frame = builder.Rectangle(0, PMRect(20, 20 + 50 * next, 120, 60 + 50 * next));
        // The lambda places its frames in the same column as the fixture's functions and so has to
        // advance the shared counter itself.
        ++next;
        mark(request(object, L"PLAN-A", cell), {frame});
    };
    place(dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"N-1"), kCell);
    // A second note for the same cell is recorded like the first but gives no further area, and
    // the text stays that of N-1.
    place(dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"N-2"), kCell);
    place(dtpKARNObjectRef::Factory::createCellTextObjectRef(L"T-1"), kOtherCell);
    const UIDRef layout = builder.Rectangle(1, PMRect(20, 20, 120, 60));
    // This item lies on page 2 and in a third cell. It still appears in the same plan, because the
    // areas are gathered by plan over the whole document and not page by page.
    dtpPlaceData pickup = request(product(L"P1"), L"PLAN-A", dtpCell(0, 0, 50, 50, L"c3"));
    pickup.mountSource = L"LAYOUT";
    pickup.mountType = dtpPlaceData::SERVER_LAYOUT;
    mark(pickup, {layout});

    const std::map<std::wstring, dtpPagePlan> all = plans.getMountedPlanData(L"PLAN-A");
    ASSERT_EQ(all.size(), 1u);
    const std::vector<dtpPagePlan::CellArea>& areas = all.begin()->second.cellAreas;
    ASSERT_EQ(areas.size(), 3u) << "the second note of a cell adds nothing";
    // The mode tells the kinds apart: 2 for a note, 1 for a cell text and 0 for an ordinary mount.
    // Notes and texts carry their object's ID as text and have no mounts.
    EXPECT_EQ(areas[0].mode, 2);
    EXPECT_EQ(areas[0].text, L"N-1");
    EXPECT_TRUE(areas[0].mounts.empty());
    EXPECT_EQ(areas[1].mode, 1);
    EXPECT_EQ(areas[1].text, L"T-1");
    EXPECT_EQ(areas[1].cellID, L"c2");
    EXPECT_EQ(areas[2].mode, 0);
    ASSERT_EQ(areas[2].mounts.size(), 1u);
    EXPECT_FALSE(areas[2].mounts[0].isTemplate) << "a layout pickup";
}

}  // namespace dtpdocumentplanstest
