// What a balanced run placed, read back per column, and its removal before it is placed again.

#include "host/doc/testsupport/TextBuilder.h"
#include "tests/generic/placeHandling/AutoPageBalanceFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace dtpautoplacehandler2balancerecordstest {

namespace {

using balancetest::AutoPageBalanceFixture;
using Strings = std::vector<std::wstring>;

class AutoPageBalanceRecordsTest : public AutoPageBalanceFixture {};

// A position is recorded alone and all three columns are then asked for it, so a case shows where
// the record is found and also that no other column claims it. A column of 0 in the table makes
// the three expected counts zero.
TEST_F(AutoPageBalanceRecordsTest, ARecordIsInTheColumnItsLeftEdgeIsIn) {
    struct Case {
        double x;
        int column;  // 0 for none
    };
    // The columns span 36 to 204, 216 to 384 and 396 to 564. The left edge has a tolerance of
    // between 0.4 and 0.6 and the right edge has none: 563.9 is still in column 3, while 564 is in
    // no column.
    const Case cases[] = {
        {36, 1},   {35.6, 1},  // 0.4 left of the edge still counts
        {35.4, 0},             // 0.6 left does not
        {204, 0},              // on the first column's right edge
        {215.6, 2}, {396, 3}, {563.9, 3}, {564, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Without this the records of earlier cases would still be counted and a column could
        // answer with more than one.
        request().clearLastPlacedPositionData();
        record(c.x, 10, L"P-1");
        for (unsigned long column = 1; column <= 3; ++column) {
            const std::vector<unsigned int> found = handler->getItemsInColumn(column, request(), columns());
            EXPECT_EQ(found.size(), static_cast<int>(column) == c.column ? 1u : 0u) << column;
        }
    }
}

// The answers are indexes into the request's records, not positions within the column: P-3, the
// second record of column 1, is reported as 2 because P-2 was recorded between them. Callers such
// as getHeightOfItems take these indexes back together with the same request, so the records must
// not change in between.
TEST_F(AutoPageBalanceRecordsTest, ColumnRecordsComeInPlacementOrder) {
    record(36, 10, L"P-1");
    record(216, 10, L"P-2");
    record(40, 10, L"P-3");
    EXPECT_EQ(handler->getItemsInColumn(1, request(), columns()), (std::vector<unsigned int>{0, 2}));
    EXPECT_EQ(handler->getItemsInColumn(2, request(), columns()), (std::vector<unsigned int>{1}));
}

// Column numbers count from one, so on a page of three columns 0 and 4 are the nearest illegal
// values on either side.
TEST_F(AutoPageBalanceRecordsTest, AColumnNumberOutsideThePageIsAnError) {
    record(36, 10, L"P-1");
    for (const unsigned long column : {0UL, 4UL}) {
        // The list starts with a dummy entry, so finding it empty proves that the call returned an
        // empty list.
        std::vector<unsigned int> found{99};
        const std::string log = loggedWhile([&] { found = handler->getItemsInColumn(column, request(), columns()); });
        EXPECT_TRUE(found.empty());
        // The warning shows the number counted from zero, -1 for 0 and 3 for 4. The cast to a
        // signed type comes before the subtraction, as 0 minus 1 would otherwise wrap round to a
        // huge unsigned number.
        EXPECT_NE(log.find("getItemsInColumn WARNING Illegal columnNumber has been supplied column(" +
                           std::to_string(static_cast<int>(column) - 1) + ") columns on page(3)"),
                  std::string::npos)
            << log;
    }
}

TEST_F(AutoPageBalanceRecordsTest, ARecordMayReachHalfAPointIntoTheNextColumn) {
    struct Case {
        const char* name;
        double x;
        double width;
        bool balanceable;
    };
    // What counts is the right edge, x plus width, against the left of the next column or, in the
    // last column, against its own right. From 36 a width of 180.5 ends at 216.5, half a point
    // past 216, and passes; 180.6 ends at 216.6 and fails. In the last column 396 + 168.5 = 564.5
    // is the limit.
    const Case cases[] = {
        {"within the first column", 36, 168, true},
        {"0.5 past the next column's left", 36, 180.5, true},
        {"0.6 past the next column's left", 36, 180.6, false},
        {"0.5 past the last column's right", 396, 168.5, true},
        {"0.6 past the last column's right", 396, 168.6, false},
        {"starting 0.4 left of a column", 215.6, 168, true},
        {"across two columns", 36, 348, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request().clearLastPlacedPositionData();
        // A record that fits comes first, so the check has to go on past it to find the wide one.
        record(36, 100, L"P-1");
        record(c.x, c.width, L"P-WIDE");
        // Starts as the opposite of what is expected, so the comparison below can only succeed
        // through the value the call returns.
        bool answer = !c.balanceable;
        const std::string log = loggedWhile([&] { answer = handler->checkItemsPaginatedAreBalanceable(); });
        EXPECT_EQ(answer, c.balanceable);
        EXPECT_EQ(log.find("Object(P-WIDE) is too wide to column balance. Page 0/column count(3)") !=
                      std::string::npos,
                  !c.balanceable)
            << log;
        if (!c.balanceable) {
            EXPECT_NE(log.find("Column(2) coordinates(396.000000/564.000000)"), std::string::npos) << log;
            EXPECT_NE(log.find("place position data pt"), std::string::npos) << "the records are traced";
        }
    }
    // With no records there is nothing that could be too wide, so an empty run counts as
    // balanceable.
    request().clearLastPlacedPositionData();
    EXPECT_TRUE(handler->checkItemsPaginatedAreBalanceable()) << "nothing placed";
}

// The height runs from the highest top to the lowest bottom and includes the gaps: 100 to 250
// gives 150, although the two frames are only 50 and 90 high. The tall P-3 in the second column
// has no influence, because only the records whose indexes are passed in are measured.
TEST_F(AutoPageBalanceRecordsTest, TheHeightSpansTheItemsThatAreStillThere) {
    const UIDRef upper = place(0, 1, 100, 150, {L"P-1"});
    const UIDRef lower = place(0, 1, 160, 250, {L"P-2"});
    place(0, 2, 40, 700, {L"P-3"});
    const std::vector<unsigned int> first = handler->getItemsInColumn(1, request(), columns());
    ASSERT_EQ(first.size(), 2u);
    EXPECT_DOUBLE_EQ(handler->getHeightOfItems(first, request()), 150);
    EXPECT_DOUBLE_EQ(handler->getHeightOfItems({first[0]}, request()), 50);
    // Only the page item goes; its record stays, so the same two indexes remain valid. The height
    // must then come from the surviving frame alone, 100 to 150.
    inKARNLogicUtils::createPageItem(lower)->destroy();
    EXPECT_DOUBLE_EQ(handler->getHeightOfItems(first, request()), 50);
    inKARNLogicUtils::createPageItem(upper)->destroy();
    EXPECT_DOUBLE_EQ(handler->getHeightOfItems(first, request()), 0) << "all its items were deleted";
    EXPECT_DOUBLE_EQ(handler->getHeightOfItems({}, request()), 0);
}

TEST_F(AutoPageBalanceRecordsTest, TheLastBalancePageEndsTheBalancedColumnsAtTheBalanceBottom) {
    struct Case {
        const char* name;
        bool balancingOn;
        int model;
        int startPage;
        std::vector<double> bottoms;
    };
    // The first row meets the conditions together and the others break one each. With a start
    // column of 2, column 1 keeps its full depth and columns 2 and 3 end at 400; in the other rows
    // the balance bottom is ignored.
    const Case cases[] = {
        {"balancing from the second column", true, 3, 0, {kColumnBottom, 400, 400}},
        {"balancing off", false, 3, 0, {kColumnBottom, kColumnBottom, kColumnBottom}},
        {"another column model", true, 1, 0, {kColumnBottom, kColumnBottom, kColumnBottom}},
        {"not the last balance page", true, 3, 1, {kColumnBottom, kColumnBottom, kColumnBottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpPlaceData::ColumnBalancingData& balancing = request().columnBalancing;
        balancing.balancingOn = c.balancingOn;
        balancing.columnHandlingModel = c.model;
        balancing.balanceStartPage = c.startPage;
        control().fBalanceFromColumn = 2;
        control().fBalanceBottom = 400;
        request().destLocation = {300, 300};
        // A surplus column is added before the page is read, so that a count of three shows the
        // old list was replaced and not extended.
        columns().columns.push_back(dtpColumnData());
        ASSERT_TRUE(handler->initialisePageData());
        ASSERT_EQ(columns().columns.size(), 3u) << "the page is read afresh";
        for (std::size_t column = 0; column < 3; ++column) {
            EXPECT_DOUBLE_EQ(columns().columns[column].bottom, c.bottoms[column]) << column;
        }
    }
}

// The two columns set beforehand must be gone although the read fails; otherwise a caller could go
// on working with the columns of an earlier page.
TEST_F(AutoPageBalanceRecordsTest, WithoutADestinationThePageCannotBeRead) {
    dtpDocument none(nullptr);
    balancetest::BalanceProbe alone(dtpAutoPlaceHandler2::Params(std::wstring()), false, &none, 0);
    alone.fPageColumns.columns.resize(2);
    EXPECT_FALSE(alone.initialisePageData());
    EXPECT_TRUE(alone.fPageColumns.columns.empty());
}

// Page 0 in placement order: P-A, P-B and P-C down the first column, P-C running on into the
// second, then P-D from the second into the third, and P-E below it.
class AutoPageBalanceRemovalTest : public AutoPageBalanceFixture {
protected:
    AutoPageBalanceRemovalTest() { placeRun(); }
    // Kept apart from the constructor because a removal uses up the frames: a test with several
    // cases resets and places the run again for each. The order of the calls is the order of the
    // records that the expectations list. P-C and P-D have two frames and so two records each.
    void placeRun() {
        place(0, 1, 36, 100, {L"P-A"});
        place(0, 1, 110, 200, {L"P-B"});
        place(0, 1, 210, 764, {L"P-C"});
        place(0, 2, 36, 100, {L"P-C"});
        place(0, 2, 110, 764, {L"P-D"});
        place(0, 3, 36, 80, {L"P-D"});
        place(0, 3, 90, 150, {L"P-E"});
        request().columnBalancing.balancingOn = true;
    }
};

// The walk goes from the last column back to the start column, and upwards within a column. With a
// filter it takes whatever it meets until it has met the object, and then stops at the first other
// object above it. For P-D that means P-E and P-D in column 3, P-D in column 2 up to P-C, and
// nothing in column 1, whose lowest is P-C.
TEST_F(AutoPageBalanceRemovalTest, TheFilterAndTheStartColumnDecideWhatLeaves) {
    struct Case {
        const char* name;
        std::wstring filter;
        bool computeRestart;
        unsigned long fromColumn;
        Strings left;          // objects of the frames left in the document
        Strings records;       // the records left, in order
        dtpLocation placePoint;
    };
    const Strings all = {L"P-A", L"P-B", L"P-C", L"P-C", L"P-D", L"P-D", L"P-E"};
    const dtpLocation unmoved{500, 500};
    // From the second column P-C also loses its frame in the first, because its continuation is
    // recorded in the second and frames leave by object. Without a filter no records remain. The
    // rows with a filter keep all seven, even those of frames that left; none of them filters by
    // the object of the last record. A restart moves the place point to the top of the highest
    // record taken in the start column, 210 for P-C.
    const Case cases[] = {
        {"no filter from the first column", L"", true, 1, {}, {}, {36, 36}},
        {"no filter from the second column", L"", true, 2, {L"P-A", L"P-B"}, {}, {216, 36}},
        {"an object from the first column", L"P-C", true, 1, {L"P-A", L"P-B"}, all, {36, 210}},
        {"an object, no restart", L"P-D", false, 1, {L"P-A", L"P-B", L"P-C", L"P-C"}, all, unmoved},
        {"the first object, no restart", L"P-A", false, 1, {}, all, unmoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor has already placed a run and the previous case has removed part of it,
        // so the page is cleared first; otherwise frames and records would be mixed with those of
        // the new run.
        reset();
        placeRun();
        control().fBalanceFromColumn = c.fromColumn;
        control().fPageToBalanceFrom = 0;
        // No frame starts at 500/500, so finding this point unchanged afterwards shows that no
        // restart was computed.
        request().destLocation = unmoved;
        handler->removePaginatedItemsFromPage(*doc, request(), columns(), c.filter,
                                                    c.computeRestart, false);
        EXPECT_EQ(objectsInDocument(), c.left);
        EXPECT_EQ(recordedObjects(), c.records);
        EXPECT_DOUBLE_EQ(request().destLocation.x, c.placePoint.x);
        EXPECT_DOUBLE_EQ(request().destLocation.y, c.placePoint.y);
        EXPECT_EQ(request().columnBalancing.currentBalancePage, 0);
    }
}

TEST_F(AutoPageBalanceRemovalTest, OnceTheObjectWasMetAnotherObjectAboveEndsEveryColumn) {
    // Without restart every column is filtered: P-E is taken up to P-D above it in the third
    // column; the second column's lowest is P-D, the first's P-C, another object: nothing more.
    control().fBalanceFromColumn = 1;
    std::string log;
    log = loggedWhile([&] { handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"P-E", false, false); });
    EXPECT_EQ(objectsInDocument(), (Strings{L"P-A", L"P-B", L"P-C", L"P-C", L"P-D", L"P-D"}));
    EXPECT_NE(log.find("Add object to delete list object(P-E) mountSource(TPL-MODULES)"), std::string::npos) << log;
    EXPECT_EQ(log.find("Add object to delete list object(P-D)"), std::string::npos) << log;
    // P-E is also the last record of the run, and here the list does shrink from seven to six.
    EXPECT_EQ(recordedObjects(), (Strings{L"P-A", L"P-B", L"P-C", L"P-C", L"P-D", L"P-D"}))
        << "its record is trimmed";
}

TEST_F(AutoPageBalanceRemovalTest, TheRestartIsTheHighestRecordOfTheStartColumn) {
    control().fBalanceFromColumn = 1;
    // This point lies above everything on the page. If the first restart obeyed the rule that a
    // restart may only rise, 1/1 would survive; getting 36/36 shows that it is set regardless.
    control().fRestartPoint = {1, 1};
    request().columnBalancing.firstSectionObjectID = L"SEC-PACK";
    const std::string log =
        loggedWhile([&] { handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"", true, false); });
    EXPECT_TRUE(control().fRestart);
    EXPECT_DOUBLE_EQ(control().fRestartPoint.x, 36);
    EXPECT_DOUBLE_EQ(control().fRestartPoint.y, 36) << "the first restart is forced, later ones only rise";
    EXPECT_NE(log.find("Restart mount from object(P-A) section(SEC-PACK) mountSource(TPL-MODULES) at "
                       "36.000000/36.000000"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CalcStartPoint: currentColumn(3) columnToBalanceFrom(1) currentPage(0) pageToBalanceFrom(0)"),
              std::string::npos)
        << log;
}

// Two frames are added to the seven of the run, and with the records cleared only the failed mount
// described by the request can name frames to remove. P-X matches nothing, so exactly the two new
// ones go: P-NEW by its object, P-PART by its mount object.
TEST_F(AutoPageBalanceRemovalTest, AFailedMountLeavesWithItsObjectAndItsMountObject) {
    // Frames of the mount in progress that no record holds yet.
    place(0, 3, 160, 200, {L"P-NEW"});
    place(0, 3, 210, 250, {L"P-PART", L"TPL-MODULES", L"P-MOUNT"});
    request().clearLastPlacedPositionData();
    // The object and the template together identify the mount in progress, which has no record to
    // be found by.
    request().appendItem(dtpKARNObjectRef(L"P-NEW", L"Product"));
    request().mountSource = L"TPL-MODULES";
    const std::string log =
        loggedWhile([&] { handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"P-X", false, true); });
    const Strings left = objectsInDocument();
    EXPECT_EQ(std::count(left.begin(), left.end(), L"P-NEW"), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), L"P-PART"), 0) << "its mount object is the failed one";
    EXPECT_EQ(left.size(), 7u);
    EXPECT_NE(log.find("Add failed mount object to delete list object(P-MOUNT/P-NEW) mountSource(TPL-MODULES)"),
              std::string::npos)
        << log;
}

TEST_F(AutoPageBalanceRemovalTest, AnotherTemplatesFramesOfTheObjectStay) {
    // Not recorded: the object of a record leaves only with the record's template.
    const UIDRef other = builder.Rectangle(0, PMRect(396, 160, 564, 200));
    dtpPlaceData elsewhere = mountOf({L"P-E", L"TPL-OTHER"});
    elsewhere.sectionObjectID = L"SEC-OTHER";
    mark(other, elsewhere);
    control().fBalanceFromColumn = 1;
    handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"P-E", false, false);
    EXPECT_EQ(objectsInDocument(), (Strings{L"P-A", L"P-B", L"P-C", L"P-C", L"P-D", L"P-D", L"P-E"}));
    // The list of objects above would read the same whichever of the two P-E frames had survived,
    // so the frame itself is checked.
    EXPECT_TRUE(dtpPageItemIDData(other).existsInDatabase());
}

// Starts from an empty run, unlike the removal suite above; the tests here place just the frames
// they need.
class AutoPageBalanceGroupRemovalTest : public AutoPageBalanceFixture {};

TEST_F(AutoPageBalanceGroupRemovalTest, OneMemberOfAGroupTakesTheWholeGroup) {
    const UIDRef member = place(0, 1, 36, 100, {L"P-G"});
    const UIDRef other = builder.Rectangle(0, PMRect(40, 110, 200, 200));
    mark(other, mountOf({L"P-H"}));
    const UIDRef group = builder.Group({member, other});
    place(0, 2, 36, 100, {L"P-K"});
    // Placing also recorded P-K, so the records are cleared and only P-G's is put back. P-H can
    // then leave only through its group, and P-K stays because nothing names it.
    request().clearLastPlacedPositionData();
    dtpPlaceData::PlacePositionData position(36, 36, 204, 100, 0, false, false, mountOf({L"P-G"}));
    request().addLastPlacedPositionData(position);
    control().fBalanceFromColumn = 1;
    handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"", true, false);
    EXPECT_FALSE(dtpPageItemIDData(group).existsInDatabase());
    EXPECT_FALSE(dtpPageItemIDData(other).existsInDatabase()) << "P-H leaves with its group";
    EXPECT_EQ(objectsInDocument(), (Strings{L"P-K"}));
}

// The page holds a frame without place data and one whose record was dropped. With no record in
// the start column there is no restart point, so the frames, the place point of 300/300 and the
// restart flag stay as they were.
TEST_F(AutoPageBalanceGroupRemovalTest, AStartWithoutRecordsChangesNothing) {
    builder.Rectangle(0, PMRect(36, 36, 204, 100));
    place(0, 1, 110, 200, {L"P-1"});
    request().clearLastPlacedPositionData();
    control().fBalanceFromColumn = 1;
    control().fPageToBalanceFrom = 0;
    request().destLocation = {300, 300};
    const std::vector<std::wstring> before = objectsInDocument();
    handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"", true, false);
    EXPECT_EQ(objectsInDocument(), before);
    EXPECT_EQ(request().getLastPlacedPositionDataSize(), 0u);
    EXPECT_EQ(request().columnBalancing.currentBalancePage, 0);
    EXPECT_DOUBLE_EQ(request().destLocation.y, 300);
    EXPECT_FALSE(control().fRestart);
}

// A text frame split at a column's end goes on in a frame of its own, threaded after it and
// without a place record: the continuation leaves with the frame it continues, and stays with
// a frame that stays.
TEST_F(AutoPageBalanceGroupRemovalTest, AFramesContinuationLeavesWithIt) {
    struct Case {
        const char* name;
        unsigned long fromColumn;
        bool continuationLeaves;
    };
    // The start column is what differs. From column 1 the split frame's own record is in range and
    // both frames go. From column 2 the continuation lies inside the range, but it has to follow
    // its head in column 1, which stays.
    for (const Case& c : {Case{"the split object is balanced", 1, true}, Case{"it lies before the run", 2, false}}) {
        SCOPED_TRACE(c.name);
        reset();
        docfixture::TextBuilder text(builder);
        std::string words;
        // 600 words of five characters make 3000, more than the first frame of 168 by 264 is meant
        // to hold, so the text runs on into the empty second frame.
        for (int word = 0; word < 600; ++word) words += "word ";
        const UIDRef head = text.TextFrame(0, PMRect(kColumnLefts[0], 500, kColumnLefts[0] + kColumnWidth, 764), words);
        const UIDRef rest = text.TextFrame(0, PMRect(kColumnLefts[1], 36, kColumnLefts[1] + kColumnWidth, 300), "");
        ASSERT_TRUE(text.Thread({head, rest})) << text.GetLastError();
        const dtpPlaceData split = mountOf({L"P-S"});
        // Only the head is marked and only the head is entered in the record below, so the thread
        // is the one link by which the continuation can be found.
        mark(head, split);
        dtpPlaceData::PlacePositionData position(kColumnLefts[0], 500, kColumnLefts[0] + kColumnWidth, 764, 0, false,
                                                 false, split);
        position.pageItems.insert(dtpPageItemIDData(head));
        request().addLastPlacedPositionData(position);
        place(0, 2, 310, 400, {L"P-T"});
        control().fBalanceFromColumn = c.fromColumn;
        handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"", true, false);
        EXPECT_EQ(dtpPageItemIDData(head).existsInDatabase(), !c.continuationLeaves);
        EXPECT_EQ(dtpPageItemIDData(rest).existsInDatabase(), !c.continuationLeaves);
        // An unmarked frame is listed with an empty object, hence the empty string for the
        // continuation. P-T is missing in both cases, as column 2 is in range either way.
        EXPECT_EQ(objectsInDocument(), c.continuationLeaves ? Strings{} : (Strings{L"", L"P-S"}));
    }
}

// A run over two balance pages: the second page's records and the first page's from the
// start column on leave; the walk reads the first page's columns from its stored model.
TEST_F(AutoPageBalanceGroupRemovalTest, ARunOverTwoPagesIsRemovedFromItsStartColumn) {
    place(0, 1, 36, 764, {L"P-1"});
    place(0, 2, 36, 300, {L"P-2"});
    place(0, 3, 36, 764, {L"P-3"});
    // Records are kept per balance page, so the page has to be switched and its columns read
    // before anything is placed on it; otherwise P-3's continuation and P-4 would be recorded with
    // the first page.
    request().setCurrentBalancePage(1);
    readPage(1);
    place(1, 1, 36, 200, {L"P-3"});
    place(1, 1, 210, 300, {L"P-4"});
    control().fPageToBalanceFrom = 0;
    // The start column limits only the start page. On the second page the frames in column 1 leave
    // too, although the run starts at column 2, and on the first page only P-1 stays.
    control().fBalanceFromColumn = 2;
    handler->removePaginatedItemsFromPage(*doc, request(), columns(), L"", true, false);
    EXPECT_EQ(objectsInDocument(), (Strings{L"P-1"}));
    EXPECT_EQ(request().columnBalancing.currentBalancePage, 0);
    EXPECT_EQ(request().getLastPlacedPositionDataSize(), 0u) << "the start page's records all go without filter";
    // The size answers for the current page alone, so the second page is selected to show that its
    // list is empty as well.
    request().setCurrentBalancePage(1);
    EXPECT_EQ(request().getLastPlacedPositionDataSize(), 0u);
    // Mounting resumes at the top of P-2, the highest record in column 2 of the start page, not at
    // a place on the second page where the run had ended.
    EXPECT_DOUBLE_EQ(request().destLocation.x, 216);
    EXPECT_DOUBLE_EQ(request().destLocation.y, 36);
}

}  // namespace

}  // namespace dtpautoplacehandler2balancerecordstest
