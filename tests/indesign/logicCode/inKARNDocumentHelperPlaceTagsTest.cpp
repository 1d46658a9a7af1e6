// The document adapter's place elements over one document of placements: a grouped frame,
// a story through three frames, one object in two sections, furniture, two objects in one
// plan cell; what the queries find, what unplacing and tidying take away, how marking
// records frames and pages, and the neutral results when the host fails.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpVersionDetail.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPathUtils.h"
#include "host/text/TextCmdData.h"
#include "host/text/IXMLReferenceData.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace inkarndocumenthelperplacetagstest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The three cells of PLAN1 share the left edge 10 and differ in the second number (20, 80, 200),
// while the one of PLAN2 starts at 0, 0. It therefore sorts before the others although it is
// marked later, which lets the cell test tell rectangle order from marking order.
const dtpCell kCell1(10, 20, 110, 60, L"c1");
const dtpCell kCell2(10, 80, 110, 120, L"c2");
const dtpCell kCell3(10, 200, 110, 240, L"c3");
const dtpCell kCell4(0, 0, 50, 50, L"c4");

// Holds the frames of one shared document as members. A test that reads them calls placeAll()
// first; a test that needs another layout builds its own local frames and leaves the members
// unset. The names given while building are what structure(), nameOf() and the helpers below
// print, so expectations compare names and not UIDs.
class inKARNDocumentHelperPlaceTagsTest : public logictest::PlaceTagsFixture {
protected:
    // Every placement of the fixture, recorded in this order.
    void placeAll() {
        r1 = rectangle("r1", 0, 20);
        r2 = rectangle("r2", 0, 80);
        group = named("g", builder.Group({r1, r2}));
        a1 = rectangle("a1", 0, 200);
        a2 = rectangle("a2", 0, 260);
        f1 = rectangle("f1", 0, 320);
        m1 = rectangle("m1", 0, 380);
        m2 = rectangle("m2", 0, 440);
        // The three frames are threaded into one story before the story is looked up and named, so
        // t1, t2 and t3 all lead to the same story. ASSERT macros return from the function they
        // stand in and so need a void one, which is why placeAll() returns nothing.
        t1 = named("t1", text.TextFrame(1, PMRect(20, 20, 220, 60), "Alpha beta gamma delta epsilon zeta eta"));
        t2 = named("t2", builder.TextFrame(1, PMRect(20, 100, 220, 140)));
        t3 = named("t3", builder.TextFrame(1, PMRect(20, 180, 220, 220)));
        ASSERT_TRUE(text.Thread({t1, t2, t3})) << text.GetLastError();
        story = named("story", text.Story(t1));
        // Tagging the word "Alpha" gives the story an element. Without it the mark of t1 below
        // would tag the frame itself, and the structure would show no Story entry for P2.
        ASSERT_FALSE(text.Tag(story, 0, 5, "KARNREF").IsNull()) << text.GetLastError();

        // The order of these calls is part of the expectations: place elements are appended in it,
        // and plan mounts are listed by first appearance. Moving the P2 call up, for example,
        // would change both the structure string and the indexes into the mount lists.
        mark(request(product(L"P1"), L"PLAN1", kCell1), {group});
        // P3 is placed twice with no plan and an empty cell; just the section differs. That makes
        // two place elements, but a single mount when placements are merged by plan and cell.
        mark(request(product(L"P3"), L"", dtpCell(), L"S1"), {a1});
        mark(request(product(L"P3"), L"", dtpCell(), L"S2"), {a2});
        mark(request(dtpKARNObjectRef::Factory::createFurnitureObjectRef(), L"PLAN1", kCell3), {f1});
        mark(request(product(L"P4"), L"PLAN2", kCell4), {m1});
        mark(request(product(L"P5"), L"PLAN2", kCell4), {m2});
        // Just t1 is handed over. t2 and t3 belong to the placement through the story they share
        // with it.
        mark(request(product(L"P2"), L"PLAN1", kCell2), {t1});
    }

    // Answers as a set of names, so a comparison says nothing about the order in which the helper
    // finds the frames. An empty reference asks for every placement, not for none.
    std::set<std::string> mountedOf(const dtpKARNObjectRef& object) {
        std::set<dtpPageItem*> items;
        helper->getMountedItems(items, object);
        return namesOf(items);
    }
    // The same query by place request. Unlike the query by object it also weighs the request's
    // section, so it can give fewer frames: for P3 either a1 or a2, never both.
    std::set<std::string> mountedFor(const dtpPlaceData& data) {
        std::set<dtpPageItem*> items;
        helper->getMountedItems(items, data);
        return namesOf(items);
    }
    // Joins the object IDs with commas in the order the mount lists them, so "P4,P5" checks the
    // order of the objects as well as their presence.
    static std::string objectsOf(const dtpPlanMountRef& mount) {
        std::string out;
        for (const dtpKARNObjectRef& object : mount.objects)
            out += (out.empty() ? "" : ",") + dtpKARNStringUtils::toUTF8(object.objectID);
        return out;
    }

    UIDRef r1, r2, group, a1, a2, f1, m1, m2, t1, t2, t3, story;
};

}  // namespace

TEST_F(inKARNDocumentHelperPlaceTagsTest, MarkingPutsEachPlacementsFramesUnderItsOwnPlaceElement) {
    placeAll();
    // A group is never tagged itself, its members are; a text frame is tagged through its
    // story, whose element comes along with its own children.
    EXPECT_EQ(structure(),
              "KARNPLACE<P1>(KARNPLACE{r1} KARNPLACE{r2}) KARNPLACE<P3>(KARNPLACE{a1}) KARNPLACE<P3>(KARNPLACE{a2}) "
              "KARNPLACE<Furniture>(KARNPLACE{f1}) KARNPLACE<P4>(KARNPLACE{m1}) KARNPLACE<P5>(KARNPLACE{m2}) "
              "KARNPLACE<P2>(Story{story}(KARNREF))");
    // Each frame reads its placement's record back through its place element.
    const dtpKARNPlaceDataHolder record = inKARNPageItemHelper::getPlaceDataHolder(t2);
    // t2 was never marked itself, so this record can be reached just through the element of the
    // story. Likewise r2 below was handed over just as a member of its group.
    EXPECT_EQ(record.object, product(L"P2"));
    EXPECT_EQ(record.plannedPageID, L"PLAN1");
    EXPECT_TRUE(record.cell == kCell2);
    EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(r2).object, product(L"P1"));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, MountedItemsAreTheOutermostFramesOfTheObjectsPlacements) {
    placeAll();
    // An unknown product and an empty reference must not be confused: P9 finds nothing, while the
    // empty reference finds all nine outermost frames. The group stands for r1 and r2, which are
    // not listed beside it.
    const struct {
        dtpKARNObjectRef object;
        std::set<std::string> frames;
    } cases[] = {
        {product(L"P1"), {"g"}},               // the members raised to their group
        {product(L"P2"), {"t1", "t2", "t3"}},  // every frame of the story
        {product(L"P3"), {"a1", "a2"}},        // both sections
        {product(L"P9"), {}},
        {dtpKARNObjectRef(), {"g", "a1", "a2", "f1", "m1", "m2", "t1", "t2", "t3"}},  // every placement
    };
    for (const auto& c : cases)
        EXPECT_EQ(mountedOf(c.object), c.frames) << dtpKARNStringUtils::toUTF8(c.object.objectID);
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, ThePlaceRequestsSectionWinsOtherwiseTheFirstSectionMet) {
    placeAll();
    // P3 lies in S1 (a1) and S2 (a2), marked in that order. S2 picks the second placement; S9,
    // which no placement has, and the empty section both fall back to a1, the first one met.
    const struct {
        std::wstring section;
        std::set<std::string> frames;
    } cases[] = {
        {L"S2", {"a2"}},
        {L"S1", {"a1"}},
        {L"S9", {"a1"}},
        {L"", {"a1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mountedFor(request(product(L"P3"), L"", dtpCell(), c.section)), c.frames)
            << dtpKARNStringUtils::toUTF8(c.section);
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, ThePlanCellsHoldWhatEachCellMountedWithoutFurniture) {
    placeAll();
    // Just m1 gets the lock, yet the cell it shares with m2 is expected to read as locked. The
    // lambda builds the holder in place so that the whole call stays a single expression inside
    // the macro.
    ASSERT_TRUE(setPageItemData([] {
                    dtpKARNPageItemDataHolder locked;
                    locked.setLockState(true);
                    return locked;
                }(),
                                listOf({m1})) == kSuccess);
    const auto cells = helper->getMountedCells();
    // Seven placements leave three cells: the furniture in c3 does not count, the two placements
    // of P3 have an empty cell, and P4 and P5 share c4.
    ASSERT_EQ(cells.size(), 3u);
    std::vector<std::string> seen;
    for (const auto& [cell, mounted] : cells) {
        // The items are turned back into frame names and sorted by the set, so the line does not
        // depend on the order of the items in a cell. The order of the cells themselves is kept in
        // seen and is checked.
        std::set<std::string> frames;
        for (const dtpPageItemIDData& identity : mounted.items)
            frames.insert(nameOf(inKARNLogicUtils::getUIDRef(identity).GetUID()));
        std::string line = dtpKARNStringUtils::toUTF8(cell.cellID) + " " + dtpKARNStringUtils::toUTF8(mounted.name) +
                           (mounted.locked ? " locked" : "") + (mounted.selected ? " selected" : "");
        for (const std::string& frame : frames) line += " " + frame;
        seen.push_back(line);
        EXPECT_EQ(mounted.mountSource, dtpKARNStringSupport::getLocalisedString("0xa7b00kKARNMountSourceTemplate"));
    }
    // Cells order by their rectangle: c4 starts at 0, 0. The first item of a cell names it.
    EXPECT_EQ(seen, (std::vector<std::string>{"c4 P4 locked m1 m2", "c1 P1 g", "c2 P2 t1 t2 t3"}));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, PlacementsOfOnePlanCellMergeIntoOnePlanMount) {
    placeAll();
    // P4 and P5 were marked in two separate calls with the same plan and the same cell, so one
    // mount carries both objects, in marking order.
    const auto plan2 = helper->getItemsMountedFromPlan(L"PLAN2");
    ASSERT_EQ(plan2.size(), 1u);
    EXPECT_EQ(objectsOf(plan2[0]), "P4,P5");
    EXPECT_TRUE(plan2[0].cell == kCell4);

    // Furniture is listed here, although getMountedCells() leaves it out. P2 comes last because it
    // was marked last, not because of where its cell lies: c3 of the furniture is below c2.
    const auto plan1 = helper->getItemsMountedFromPlan(L"PLAN1");
    ASSERT_EQ(plan1.size(), 3u);
    EXPECT_EQ(objectsOf(plan1[0]), "P1");
    EXPECT_EQ(objectsOf(plan1[1]), "Furniture");
    EXPECT_EQ(objectsOf(plan1[2]), "P2");

    // Every plan: the placements without a plan count too, in order of first appearance.
    const auto all = helper->getItemsMountedFromPlan(L"");
    // The seven placements give five mounts: P1 at 0, P3 at 1 with its two sections merged, the
    // furniture at 2, P4 with P5 at 3, and P2 at 4.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(objectsOf(all[1]), "P3") << "one object in two sections: one mount";
    EXPECT_EQ(objectsOf(all[3]), "P4,P5");
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, MountsOfManyCellsMergeByPlanAndCellInTheOrderTheyAreFirstMet) {
    // Placements of 12 cells over two plans, the cells met again out of order: a cell of the
    // same numbers and id on the other plan is a mount of its own, another id on the same
    // numbers too, and an object placed twice into one cell (two sections) is listed once.
    const struct {
        const wchar_t* object;
        const wchar_t* plan;
        int cell;
        const wchar_t* cellID;
        const wchar_t* section;
    } placements[] = {
        {L"P1", L"PA", 0, L"x", L""},   {L"P2", L"PB", 0, L"x", L""},   {L"P3", L"PA", 1, L"x", L""},
        {L"P4", L"PA", 0, L"x", L""},   {L"P5", L"PA", 0, L"y", L""},   {L"P1", L"PA", 0, L"x", L"S2"},
        {L"P6", L"PB", 0, L"x", L""},   {L"P7", L"PA", 1, L"x", L""},   {L"P8", L"PB", 2, L"x", L""},
        {L"P3", L"PA", 1, L"x", L"S2"}, {L"P9", L"PA", 0, L"x", L""},
    };
    int row = 0;
    for (const auto& placement : placements) {
        // The cell number alone decides the rectangle: 0, 1 and 2 give the left edges 10, 110 and
        // 210, each 80 wide. Rows with the same number thus have equal coordinates, and plan and
        // id remain as the other differences.
        const double left = 10.0 + 100.0 * placement.cell;
        const dtpCell cell(left, 20, left + 80, 60, placement.cellID);
        // Each row gets a frame of its own, since marking a frame a second time could move it out
        // of its earlier placement. The row number makes both its name and its position unique.
        mark(request(product(placement.object), placement.plan, cell, placement.section),
             {rectangle("m" + std::to_string(row), 0, 20.0 + 45.0 * row)});
        ++row;
    }
    // Writes a mount as plan, slash, cell id, left edge, colon and objects. The id and the edge
    // run together: "PA/x110:P3,P7" is the cell x whose left edge is 110. The cast to int keeps
    // to_string from printing decimals.
    auto listed = [&](const std::wstring& plan) {
        std::vector<std::string> out;
        for (const dtpPlanMountRef& mount : helper->getItemsMountedFromPlan(plan))
            out.push_back(dtpKARNStringUtils::toUTF8(mount.planID) + "/" + dtpKARNStringUtils::toUTF8(mount.cell.cellID) +
                          std::to_string(static_cast<int>(mount.cell.left)) + ":" + objectsOf(mount));
        return out;
    };
    EXPECT_EQ(listed(L""), (std::vector<std::string>{"PA/x10:P1,P4,P9", "PB/x10:P2,P6", "PA/x110:P3,P7",
                                                     "PA/y10:P5", "PB/x210:P8"}));
    // Asking for one plan filters the list but keeps the order of first appearance.
    EXPECT_EQ(listed(L"PB"), (std::vector<std::string>{"PB/x10:P2,P6", "PB/x210:P8"}));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, ADocumentWithoutPlaceElementsHasNoMountedItems) {
    // There is a frame in the document but no mark() call, so the queries have to answer with
    // empty results and must not count a frame just because it exists.
    rectangle("lonely", 0, 20);
    EXPECT_TRUE(mountedOf(dtpKARNObjectRef()).empty());
    EXPECT_TRUE(helper->getMountedCells().empty());
    EXPECT_TRUE(helper->getItemsMountedFromPlan(L"").empty());
    EXPECT_TRUE(helper->getPlacedItems(1).empty());
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, UnplacingByPlaceRequestTakesOutOnePlacementAndRefillsTheRequest) {
    placeAll();
    // The versions are stored on t3 alone, which was not the frame that was marked. Finding them
    // in the refilled request shows that they are collected from the placement's other frames too.
    ASSERT_EQ(setPageItemData([] {
                  dtpKARNPageItemDataHolder data;
                  data.versionSet = {L"V1", L"V2"};
                  return data;
              }(),
                              listOf({t3})),
              kSuccess);
    // Three requests that must be refused: one that names two objects, one meant for the galley,
    // and one whose object is not placed. P2 is placed, so the first two are refused for their
    // form, and the check on t1 shows that nothing was deleted on the way.
    dtpPlaceData two = request(product(L"P2"));
    two.appendItem(product(L"P1"));
    dtpPlaceData galley = request(product(L"P2"));
    galley.placeInGalley = true;
    dtpPlaceData unknown = request(product(L"P9"));
    for (dtpPlaceData* refused : {&two, &galley, &unknown}) EXPECT_FALSE(helper->unplaceItem(*refused));
    EXPECT_TRUE(t1.ExistsInDB());

    // The request is an in and out parameter. It starts with just the product, and unplaceItem()
    // fills in the planned page, the cell and the versions from the placement it removes. These
    // have to be read before the frames and their elements are gone.
    dtpPlaceData data = request(product(L"P2"));
    EXPECT_TRUE(helper->unplaceItem(data));
    for (const UIDRef& frame : {t1, t2, t3}) EXPECT_FALSE(frame.ExistsInDB()) << nameOf(frame.GetUID());
    EXPECT_EQ(data.plannedPage.objectID, L"PLAN1");
    EXPECT_EQ(data.cellID, L"c2");
    EXPECT_EQ(data.versionObjectIDs, (std::vector<std::wstring>{L"V1", L"V2"}));
    EXPECT_THAT(structure(), Not(HasSubstr("<P2>")));
    EXPECT_THAT(structure(), Not(HasSubstr("Story"))) << "the elements of the deleted frames go too";
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, UnplacingByReferencesTakesTheLastObjectThatWasPlaced) {
    placeAll();
    dtpPlaceData data;
    // With the flag set, the call deletes nothing and returns false, even though both objects are
    // placed. The same kind of list with the flag cleared does delete, below.
    EXPECT_FALSE(helper->unplaceItem({product(L"P1"), product(L"P4")}, true, data)) << "skipped: no item";
    EXPECT_TRUE(m1.ExistsInDB());

    // P9 stands last in the list but is not placed, so the choice falls on P4, the last one that
    // is. P1 comes earlier and keeps its frames. Afterwards data describes P4, which tells the
    // caller which object was taken out.
    EXPECT_TRUE(helper->unplaceItem({product(L"P1"), product(L"P4"), product(L"P9")}, false, data));
    EXPECT_FALSE(m1.ExistsInDB());
    EXPECT_TRUE(r1.ExistsInDB()) << "only the last object placed";
    EXPECT_EQ(data.getObjectRef(), product(L"P4"));
    EXPECT_EQ(data.cellID, L"c4");
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, UnplacingAPlanMountTakesOutEachMount) {
    placeAll();
    const auto plan2 = helper->getItemsMountedFromPlan(L"PLAN2");
    ASSERT_EQ(plan2.size(), 1u);
    // This one mount carries P4 and P5, so a single call has to remove the frames of two place
    // elements. The furniture on PLAN1 must survive.
    EXPECT_TRUE(helper->unplaceItem(plan2[0]));
    EXPECT_FALSE(m1.ExistsInDB());
    EXPECT_FALSE(m2.ExistsInDB());
    EXPECT_TRUE(helper->getItemsMountedFromPlan(L"PLAN2").empty());
    EXPECT_TRUE(f1.ExistsInDB());
    // structure() prints "{}" for an element whose frame no longer exists, as the tidying test
    // shows. Its absence means that unplacing cleans up the elements along with the frames.
    EXPECT_THAT(structure(), Not(HasSubstr("{}"))) << "no element of a deleted frame is left behind";
    for (const dtpPlanMountRef& mount : helper->getItemsMountedFromPlan(L""))
        EXPECT_FALSE(mount.objects.front().empty()) << objectsOf(mount);
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, TidyingRemovesThePlaceElementsWhoseFramesAreAllGone) {
    const UIDRef b1 = rectangle("b1", 0, 20);
    const UIDRef b2 = rectangle("b2", 0, 80);
    const UIDRef c1 = rectangle("c1", 0, 140);
    const UIDRef c2 = rectangle("c2", 0, 200);
    mark(request(product(L"B")), {b1, b2});
    mark(request(product(L"C")), {c1, c2});
    // The frames are deleted with the host's own command and not through the helper, so their
    // elements stay behind as "{}". This is the state that tidyTags() has to repair; the next
    // assertion makes sure it was really reached.
    ASSERT_EQ(run(kDeleteCmdBoss, listOf({b1, b2, c1})), kSuccess);
    ASSERT_EQ(structure(), "KARNPLACE<B>(KARNPLACE{} KARNPLACE{}) KARNPLACE<C>(KARNPLACE{} KARNPLACE{c2})");
    helper->tidyTags();
    // B lost both frames and goes as a whole. C still has c2, so its place element stays and just
    // the child of the deleted c1 is removed.
    EXPECT_EQ(structure(), "KARNPLACE<C>(KARNPLACE{c2})");
    // Nothing more to tidy.
    helper->tidyTags();
    EXPECT_EQ(structure(), "KARNPLACE<C>(KARNPLACE{c2})");
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, MarkingOnePlacementTwiceAppendsToItsPlaceElementAndKeepsOrReplacesDeltas) {
    const UIDRef b1 = rectangle("b1", 0, 20);
    const UIDRef b2 = rectangle("b2", 0, 80);
    const UIDRef b3 = rectangle("b3", 0, 140);
    const dtpPlaceData data = request(product(L"B"), L"PLAN", kCell1);
    // The vector owns the page items and keeps them alive for the whole test; markPlacedItems() is
    // handed plain pointers to them.
    std::vector<std::unique_ptr<dtpPageItem>> items;
    for (const UIDRef& frame : {b1, b2, b3}) items.push_back(inKARNLogicUtils::createPageItem(frame));
    // The three calls use the same request, so they share one place element and one record. The
    // deltas go from 4, 5 through a call that names none, which keeps 4, 5, to 0, 7.
    helper->markPlacedItems(data, {items[0].get()}, {}, 4, 5);
    helper->markPlacedItems(data, {items[1].get()}, {});
    EXPECT_EQ(structure(), "KARNPLACE<B>(KARNPLACE{b1} KARNPLACE{b2})");
    dtpKARNPlaceDataHolder stored = inKARNPageItemHelper::getPlaceDataHolder(b2);
    EXPECT_EQ(stored.deltaX, 4) << "the form without deltas keeps the stored ones";
    EXPECT_EQ(stored.deltaY, 5);
    // The 0 is passed on purpose: an explicit zero has to replace the stored 4 and must not be
    // taken for "no delta given". The result is read through b1, although b3 is the frame marked
    // here, because the record belongs to the placement.
    helper->markPlacedItems(data, {items[2].get()}, {}, 0, 7);
    stored = inKARNPageItemHelper::getPlaceDataHolder(b1);
    EXPECT_EQ(stored.deltaX, 0) << "the form with deltas replaces them";
    EXPECT_EQ(stored.deltaY, 7);
    EXPECT_EQ(structure(), "KARNPLACE<B>(KARNPLACE{b1} KARNPLACE{b2} KARNPLACE{b3})");
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, AStoryIsTaggedOnceAndMovesToANewPlacement) {
    const UIDRef first = named("first", text.TextFrame(0, PMRect(20, 20, 220, 60), "One two three four five six"));
    const UIDRef second = named("second", builder.TextFrame(0, PMRect(20, 100, 220, 140)));
    ASSERT_TRUE(text.Thread({first, second}));
    named("story", text.Story(first));
    ASSERT_FALSE(text.Tag(text.Story(first), 0, 3, "KARNREF").IsNull());
    mark(request(product(L"A")), {first, second});
    EXPECT_EQ(structure(), "KARNPLACE<A>(Story{story}(KARNREF))") << "the second frame's story is there already";
    // Marking just the second frame moves the element of the whole story, since the story has a
    // single one. The place element of A stays behind without children; marking does not remove
    // it.
    mark(request(product(L"B")), {second});
    EXPECT_EQ(structure(), "KARNPLACE<A> KARNPLACE<B>(Story{story}(KARNREF))");
    // A frame whose story has no element is tagged itself.
    const UIDRef plain = named("plain", text.TextFrame(0, PMRect(20, 300, 220, 340), "Plain"));
    mark(request(product(L"C")), {plain});
    EXPECT_THAT(structure(), HasSubstr("KARNPLACE<C>(KARNPLACE{plain})"));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, ATableIsMarkedThroughTheFrameThatHoldsIt) {
    const UIDRef frame = named("frame", text.TextFrame(0, PMRect(20, 20, 220, 200), "ab"));
    const UIDRef table = text.Table(text.Story(frame), 1, 0, 2, 0, 2);
    ASSERT_FALSE(table.IsNull()) << text.GetLastError();
    // The table is what gets marked, but the element and the record end up on the text frame
    // around it. The story has no element of its own here, so the frame is tagged directly.
    mark(request(product(L"T")), {table});
    EXPECT_EQ(structure(), "KARNPLACE<T>(KARNPLACE{frame})");
    EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(frame).object, product(L"T"));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, NestedGroupsAreTaggedThroughTheirTextAndGraphicMembers) {
    const UIDRef inner1 = rectangle("i1", 0, 20);
    const UIDRef inner2 = rectangle("i2", 0, 80);
    const UIDRef outer = rectangle("o", 0, 140);
    const UIDRef words = named("w", text.TextFrame(0, PMRect(20, 200, 220, 240), "Words"));
    const UIDRef nested = builder.Group({inner1, inner2});
    // Neither group may show up in the structure. Both levels are opened down to the four frames,
    // the text frame w among them.
    const UIDRef top = builder.Group({nested, outer, words});
    mark(request(product(L"G")), {top});
    // In the group iterator's order: members by ascending UID, so the nested group, made
    // last, gives its members last.
    EXPECT_EQ(structure(), "KARNPLACE<G>(KARNPLACE{o} KARNPLACE{w} KARNPLACE{i1} KARNPLACE{i2})");
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, LayerVersionsAreWrittenFromTheMapOrTheTemplateLayerMapping) {
    const UIDRef kept = rectangle("kept", 0, 20);
    const UIDRef mapped = rectangle("mapped", 0, 80);
    const UIDRef grouped = rectangle("grouped", 0, 140);
    const UIDRef group = builder.Group({grouped});
    // Every frame starts with the version "old", so each case below can tell data that was left
    // alone from data that was written.
    dtpKARNPageItemDataHolder before;
    before.masterVersionObjectID = L"old";
    ASSERT_EQ(setPageItemData(before, listOf({kept, mapped, grouped})), kSuccess);

    // No layer in the map and no template-layer mapping: the data stays.
    std::map<std::wstring, dtpDocumentNS::LayerData> layers;
    dtpDocumentNS::LayerData notes;
    notes.versionID = L"VN";
    notes.versionObjectIDs = {L"N1"};
    layers[L"Notes"] = notes;
    // The map knows just the layer "Notes", which is not the layer of this frame, and the request
    // has no layer mappings. With neither source there is nothing to write, so the holder must
    // come back unchanged.
    mark(request(product(L"K")), {kept}, layers);
    EXPECT_TRUE(pageItemData(kept) == before);

    // The version detail maps template layers: its version, context and workspace, no
    // version objects, and the request's workspace as the override; members of a group too.
    dtpPlaceData data = request(product(L"M"));
    data.versionDetail.versionID = L"V7";
    data.versionDetail.workspace = dtpWorkspaceID(L"W7");
    // This entry is what makes the version detail apply; the request for K had none and left the
    // data untouched. The layer map is passed along again but has no match for these frames.
    data.versionDetail.layerMappings[L"Layer"] = dtpVersionDetail::Mapping(L"Layer 1", L"V7", {}, {});
    data.workspace = dtpWorkspaceID(L"OW");
    mark(data, {mapped, group}, layers);
    for (const UIDRef& frame : {mapped, grouped}) {
        const dtpKARNPageItemDataHolder written = pageItemData(frame);
        EXPECT_EQ(written.masterVersionObjectID, L"V7") << nameOf(frame.GetUID());
        EXPECT_EQ(written.workspace.id, L"W7");
        EXPECT_EQ(written.overrideWorkspace.id, L"OW");
        EXPECT_TRUE(written.versionSet.empty());
    }

    // A text frame's inline graphic gets the version too.
    const UIDRef framed = named("framed", text.TextFrame(0, PMRect(20, 260, 220, 300), "A\xEF\xBF\xBC" "B"));
    // The box is created without a parent. The command below then anchors it in the story, which
    // makes it an inline graphic that the page itself does not list as a separate frame in this
    // call.
    const UIDRef box = QueryUtils<IPathUtils>()->CreateRectangleSpline(UIDRef(db(), kInvalidUID), PMRect(0, 0, 20, 10));
    InterfacePtr<ICommand> anchor(CmdUtils::CreateCommand(kChangeILGCmdBoss));
    anchor->SetItemList(UIDList(text.Story(framed)));
    // Index 1 is the character between A and B, the place in the text that the graphic is tied to.
    QueryOn<IRangeData>(anchor)->Set(RangeData{1, 1});
    QueryOn<IUIDData>(anchor)->Set(box);
    ASSERT_EQ(CmdUtils::ProcessCommand(anchor), kSuccess);
    ASSERT_EQ(setPageItemData(before, listOf({box})), kSuccess);
    // Just the text frame is marked. The box can receive V7 solely because marking follows the
    // frame's text to its inline graphics.
    mark(data, {framed}, layers);
    EXPECT_EQ(pageItemData(box).masterVersionObjectID, L"V7");

    // By the item's layer, when the host names it.
    const UIDRef onNotes = named("onNotes", builder.Rectangle(0, PMRect(20, 400, 120, 440), "Notes"));
    // Checks the precondition of this case: the entry in the map is found by layer name, so
    // without this name the mark below would have nothing to match. Unlike the template-layer
    // mapping, the map also supplies version objects, here N1.
    ASSERT_EQ(inKARNPageItemHelper::getLayerName(onNotes), L"Notes");
    mark(request(product(L"N")), {onNotes}, layers);
    EXPECT_EQ(pageItemData(onNotes).masterVersionObjectID, L"VN");
    EXPECT_EQ(pageItemData(onNotes).versionSet, (std::set<std::wstring>{L"N1"}));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, PagesKeepThePlanTheyShow) {
    InterfacePtr<IPageList> pages = Query<IPageList>(document);
    ASSERT_EQ(pages->GetPageCount(), 3);
    // Three ways of counting meet in this test. GetNthPageUID() and updatePlanMarking() count from
    // 0, markPage() from 1. The second page is therefore index 1 here, number 2 for markPage() and
    // index 1 again for updatePlanMarking().
    const UIDRef page2(db(), pages->GetNthPageUID(1));
    const UIDRef page3(db(), pages->GetNthPageUID(2));

    // Numbers are those the user sees, from 1.
    helper->markPage(2, request(product(L"P"), L"PLAN-A", kCell1));
    helper->markPage(3, request(product(L"Q"), L"PLAN-B", kCell1));
    EXPECT_EQ(placeData(page2).plannedPageID, L"PLAN-A");
    EXPECT_EQ(placeData(page2).object, product(L"P"));

    const struct {
        int number;
        const char* logged;
    } invalid[] = {{0, "Invalid page number requested 0 (1 - 4)"}, {4, "Invalid page number requested 4 (1 - 4)"}};
    // The document has three pages, so 1 to 3 are accepted. The upper number in the message is
    // exclusive: it reads 4, and 4 itself is refused.
    for (const auto& c : invalid) {
        const std::string logged =
            loggedWhile([&] { helper->markPage(c.number, request(product(L"X"), L"PLAN-X", kCell1)); });
        EXPECT_THAT(logged, HasSubstr(c.logged));
    }

    dtpDocumentNS::DocumentToPlanMap map;
    // The same map is filled twice to show that counts add up: each marked page ends at 2. The
    // keys are page numbers from 1, and the unmarked first page has no entry.
    helper->addPageMarkings(map);
    helper->addPageMarkings(map);
    EXPECT_EQ(map.getCounts(), (std::map<int, std::map<std::wstring, int>>{{2, {{L"PLAN-A", 2}}}, {3, {{L"PLAN-B", 2}}}}));

    // The records are cleared so that the check sees just the commands of the next call. Index 1
    // is page 2, which already shows PLAN-A.
    processor().ClearRecords();
    helper->updatePlanMarking(1, L"PLAN-A");
    EXPECT_TRUE(processor().GetProcessedCommands().empty()) << "the same plan writes nothing";
    // Updating replaces the plan and nothing else: page 3 moves from PLAN-B to PLAN-C but keeps
    // the object Q from its first marking.
    helper->updatePlanMarking(2, L"PLAN-C");
    EXPECT_EQ(placeData(page3).plannedPageID, L"PLAN-C");
    EXPECT_EQ(placeData(page3).object, product(L"Q"));
    EXPECT_THAT(loggedWhile([&] { helper->updatePlanMarking(3, L"PLAN-D"); }),
                HasSubstr("Invalid page index requested 3 (3)"));
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, FindingThePlaceElementOfAFrameGivesTheOutermost) {
    const UIDRef frame = rectangle("frame", 0, 20);
    mark(request(product(L"Inner")), {frame});
    // Another placement that records the first one inside it.
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IIDXMLElement> root(utils->QueryRootElement(db()));
    XMLReference outer;
    // The new element is appended after the existing one, so child 0 of the root is still the
    // place element of "Inner". Moving it gives three levels: outer, inner, and the element of the
    // frame. The search has to climb past inner, the nearest place element, up to outer.
    ASSERT_EQ(commands->CreateElement(WideString(u"KARNPLACE"), root->GetXMLReference(), -1, &outer), kSuccess);
    const XMLReference inner = root->GetNthChild(0);
    ASSERT_EQ(commands->MoveElement(inner, outer, -1), kSuccess);
    InterfacePtr<IIDXMLElement> found(inKARNPageItemHelper::findXMLElement(frame));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetXMLReference(), outer);

    // A frame without any element gives a null result and a log line, and its place data reads as
    // a default holder, so callers need no separate check before reading it.
    const UIDRef untagged = rectangle("untagged", 0, 100);
    const std::string logged = loggedWhile(
        [&] { EXPECT_FALSE(InterfacePtr<IIDXMLElement>(inKARNPageItemHelper::findXMLElement(untagged))); });
    EXPECT_THAT(logged, HasSubstr("Can't find valid XML Reference on frame"));
    EXPECT_TRUE(inKARNPageItemHelper::getPlaceDataHolder(untagged) == dtpKARNPlaceDataHolder());
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, PageItemDataIsWrittenOnlyWhenItDiffers) {
    const UIDRef frame = rectangle("frame", 0, 20);
    inKARNPageItemHelper item(frame);
    const dtpKARNPageItemDataHolder data = logictest::samplePageItemData(L"7");
    item.setKARNPageItemData(data);
    EXPECT_TRUE(item.getKARNPageItemData() == data);
    // Clears the command of the first write. The second write passes a copy, so it is equality of
    // the contents that must suppress the command. The undo name still belongs to the first write.
    processor().ClearRecords();
    item.setKARNPageItemData(dtpKARNPageItemDataHolder(data));
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kinKARNLogicStringKeyPageItemPersistCmd");

    // The generic item forwards to its adapter.
    const std::unique_ptr<dtpPageItem> generic = inKARNLogicUtils::createPageItem(frame);
    ASSERT_TRUE(generic);
    EXPECT_TRUE(generic->getKARNPageItemData() == data);
    EXPECT_FALSE(generic->isLocked());
    EXPECT_FALSE(generic->isGroupItem());
    EXPECT_EQ(generic->getPageItemTextHelper(), nullptr);
    // Destroying the generic item deletes the frame from the document and not just the wrapper, so
    // it has to come after the other checks on it.
    generic->destroy();
    EXPECT_FALSE(frame.ExistsInDB());
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, ACompanionHearsOfADeletionBeforeTheItemGoes) {
    const UIDRef frame = rectangle("frame", 0, 20);
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    // Drops whatever loading the companion has recorded, so that exactly one notice can be
    // expected. It must still name the frame although the frame is gone by the time it is read.
    session->ClearRecords();
    inKARNPageItemHelper(frame).destroy();
    EXPECT_FALSE(frame.ExistsInDB());
    const std::vector<NoticeRecord>& notices = session->GetNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice, "destroying");
    EXPECT_EQ(notices[0].target, frame);
}

TEST_F(inKARNDocumentHelperPlaceTagsTest, MissingHostPartsGiveNeutralResults) {
    placeAll();
    HostObject* root = db()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    // Each case breaks one host part, runs its calls while the log is captured, and restores the
    // part. The cases share one document and run in order, so none may leave a change behind.
    // Those that refuse or fail just the next command have an empty undo, because their call uses
    // the failure up.
    const struct {
        const char* family;
        std::function<void()> arrange;
        std::function<void()> undo;
        std::function<void()> act;
        const char* logged;
    } cases[] = {
        {"queries",
         [&] { root->HideInterface(IID_IIDXMLELEMENT); }, [&] { root->RevealInterface(IID_IIDXMLELEMENT); },
         [&] {
             EXPECT_TRUE(helper->getMountedCells().empty());
             EXPECT_TRUE(helper->getItemsMountedFromPlan(L"").empty());
             EXPECT_TRUE(mountedOf(product(L"P1")).empty());
             dtpPlaceData data = request(product(L"P1"));
             EXPECT_FALSE(helper->unplaceItem(data));
             helper->tidyTags();
         },
         "rootXMLElement"},
        {"unplacing",
         [&] { processor().RefuseNextCreation(kDeleteCmdBoss); }, [] {},
         [&] {
             dtpPlaceData data = request(product(L"P4"));
             // The result is true although the delete command could not be created: it reports
             // that a placement was found, not that its frames are gone. The check on m1 shows
             // that the frame is still there.
             EXPECT_TRUE(helper->unplaceItem(data));
             EXPECT_TRUE(m1.ExistsInDB());
         },
         "deleteCmd"},
        {"marking pages",
         [&] { processor().FailNextCommand(kinKARNLogicSetPlaceDataHolderCmdBoss, kFailure, PMString("refused")); },
         [] {},
         [&] {
             helper->markPage(1, request(product(L"P"), L"PLAN-A", kCell1));
             dtpDocumentNS::DocumentToPlanMap map;
             helper->addPageMarkings(map);
             EXPECT_TRUE(map.getCounts().empty());
         },
         "Process Command failed"},
        {"marking frames",
         [&] { root->HideInterface(IID_IIDXMLELEMENT); }, [&] { root->RevealInterface(IID_IIDXMLELEMENT); },
         [&] {
             const std::wstring before = pageItemData(a1).toString();
             dtpPlaceData data = request(product(L"P7"));
             // With this mapping a successful mark would write V7 to the frame, as the layer
             // version test shows. Unchanged data therefore proves that nothing is written to the
             // items when the place element cannot be made.
             data.versionDetail.layerMappings[L"Layer"] = dtpVersionDetail::Mapping(L"Layer 1", L"V7", {}, {});
             mark(data, {a1});
             EXPECT_EQ(pageItemData(a1).toString(), before);
         },
         "placeElement"},
        {"item data",
         [&] { processor().RefuseNextCreation(kinKARNSetPageItemDataCmdBoss); }, [] {},
         [&] {
             inKARNPageItemHelper(a1).setKARNPageItemData(logictest::samplePageItemData(L"9"));
             EXPECT_TRUE(pageItemData(a1) == dtpKARNPageItemDataHolder());
         },
         "setDataCmd"},
    };
    // The host is restored before the log is checked, so a failed expectation in one case does not
    // carry its broken part into the next.
    for (const auto& c : cases) {
        c.arrange();
        const std::string logged = loggedWhile(c.act);
        c.undo();
        EXPECT_THAT(logged, HasSubstr(c.logged)) << c.family;
    }
    EXPECT_EQ(mountedOf(product(L"P1")), (std::set<std::string>{"g"})) << "all there once the host answers again";

    // An item without the data interface answers with the empty holder.
    HostObject* frame = db()->GetObject(a2.GetUID());
    // The interface is hidden on this frame alone, and the read happens inside the capture so that
    // its message can be checked. It is revealed again before the expectation.
    frame->HideInterface(IID_IINKARNPAGEITEMDATA);
    const std::string logged =
        loggedWhile([&] { EXPECT_TRUE(inKARNPageItemHelper(a2).getKARNPageItemData() == dtpKARNPageItemDataHolder()); });
    frame->RevealInterface(IID_IINKARNPAGEITEMDATA);
    EXPECT_THAT(logged, HasSubstr("itemData"));
}

}  // namespace inkarndocumenthelperplacetagstest
