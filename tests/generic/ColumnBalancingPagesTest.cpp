/*
 * Checks the records that column balancing keeps in a placement request: one per balance page,
 * with the page's column model and the positions placed on it. initialiseColumnBalancing has to
 * come first, as it makes record 0 and ties it to a document page; after that, positions arrive
 * either by document page or on the current balance page. The current page is a plain index that
 * may point outside the records, and much of the testing concerns what happens then. The remaining
 * tests cover the first values, the trace and what copying carries over.
 */
#include "generic/PlacePositionData.h"
#include "generic/dtpPlaceData.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace columnbalancingpagestest {

namespace {

using Position = dtpPlaceData::PlacePositionData;

// The two differ in id and class, so a test comparing object with mountObject would notice if they
// were exchanged.
const dtpKARNObjectRef kProduct(L"p1", L"Product");
const dtpKARNObjectRef kMount(L"m1", L"Mount");

// A request placing the product of the mount from the template "tpl" in section "s1".
dtpPlaceData placing() {
    dtpPlaceData request;
    request.appendItem(kProduct);
    request.autopageMountObject = kMount;
    request.mountSource = L"tpl";
    request.sectionObjectID = L"s1";
    return request;
}

// A position whose x names it.
Position at(double x) {
    Position position;
    position.x = x;
    return position;
}

// Reads through the request's own accessors, so it shows the positions of whichever balance page
// is current at the time of the call.
std::vector<double> xsOfCurrentPage(const dtpPlaceData& request) {
    std::vector<double> xs;
    for (unsigned int i = 0; i < request.getLastPlacedPositionDataSize(); ++i)
        xs.push_back(request.getLastPlacedPositionDataIndexVal(i).x);
    return xs;
}

// Only the second column has a left edge and a used range, which lets a test see that the nested
// lists were copied along with the page.
dtpPagePlaceData twoColumnPage(long pageIndex) {
    dtpPagePlaceData page;
    page.pageIndex = pageIndex;
    page.top = 30;
    page.bottom = 800;
    page.columns.resize(2);
    page.columns[1].left = 300;
    page.columns[1].usedRanges.push_back({40, 90});
    return page;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(dtpPlaceDataBalancing, APositionRecordTakesItsBoxAndTheRequestAsItStands) {
    // The box is given as left, top, right, bottom, then the part number, continuation and
    // continuable. The two flags differ so that an exchange of them would show.
    const Position position(10, 20, 110, 70, 2, true, false, placing());
    EXPECT_EQ(position.x, 10);
    EXPECT_EQ(position.top, 20);
    EXPECT_EQ(position.width, 100) << "right minus left";
    EXPECT_EQ(position.bottom, 70);
    EXPECT_EQ(position.partNumber, 2);
    EXPECT_TRUE(position.continuation);
    EXPECT_FALSE(position.continuable);
    EXPECT_TRUE(position.pageItems.empty());
    EXPECT_EQ(position.sectionObjectID, L"s1");
    EXPECT_EQ(position.object, kProduct);
    EXPECT_EQ(position.mountObject, kMount);
    EXPECT_EQ(position.mountSource, L"tpl");
}

TEST(dtpPlaceDataBalancing, InitialisingStartsWithOneBalancePageAtTheDocumentPage) {
    dtpPlaceData fresh;
    // Set before there is a record, to show that the first initialisation leaves this index alone;
    // the second half shows that a later one sets it back to 0.
    fresh.columnBalancing.currentBalancePage = 4;
    fresh.initialiseColumnBalancing(12);
    ASSERT_EQ(fresh.columnBalancing.balancePages.size(), 1u);
    EXPECT_TRUE(fresh.columnBalancing.balancePages[0].positions.empty());
    EXPECT_TRUE(fresh.columnBalancing.balancePages[0].page.columns.empty());
    EXPECT_EQ(fresh.columnBalancing.firstBalancePage, 12);
    EXPECT_EQ(fresh.columnBalancing.currentBalancePage, 4) << "a first record leaves the current page";

    dtpPlaceData running;
    running.initialiseColumnBalancing(3);
    running.setCurrentPageDetails(twoColumnPage(3));
    // Document pages 3, 4 and 5 become balance pages 0, 1 and 2, so three records exist before the
    // second initialisation reduces them to one.
    for (long page = 3; page < 6; ++page) running.addPlacePositionData(page, at(static_cast<double>(page)));
    running.setCurrentBalancePage(2);
    ASSERT_EQ(running.columnBalancing.balancePages.size(), 3u);
    // Record 0 survives with its column model but loses its positions, while the records after it
    // are dropped.
    running.initialiseColumnBalancing(7);
    ASSERT_EQ(running.columnBalancing.balancePages.size(), 1u);
    EXPECT_TRUE(running.columnBalancing.balancePages[0].positions.empty());
    EXPECT_EQ(running.columnBalancing.balancePages[0].page.columns.size(), 2u) << "the column model stays";
    EXPECT_EQ(running.columnBalancing.currentBalancePage, 0);
    EXPECT_EQ(running.columnBalancing.firstBalancePage, 7);
}

TEST(dtpPlaceDataBalancing, SettingTheCurrentPageAddsAtMostOneRecord) {
    // Starting from one record, page 1 adds the second. Page 5 also adds just one, which leaves
    // the current page beyond the records. Page -1 adds none and is logged, yet still becomes the
    // current page.
    const struct {
        int page;
        std::size_t records;
        const char* logged;  // empty: nothing
    } cases[] = {
        {0, 1, ""},
        {1, 2, ""},
        {5, 2, ""},
        {-1, 1, "setCurrentBalancePage(-1) failed"},
    };
    for (const auto& c : cases) {
        dtpPlaceData request;
        request.initialiseColumnBalancing(0);
        // Initialisation stays outside the captured call, so the comparison with an empty log
        // concerns the page change alone.
        const std::string logged = loggedWhile([&] { request.setCurrentBalancePage(c.page); });
        EXPECT_EQ(request.columnBalancing.balancePages.size(), c.records) << c.page;
        EXPECT_EQ(request.columnBalancing.currentBalancePage, c.page);
        if (*c.logged == '\0') {
            EXPECT_EQ(logged, "") << c.page;
        } else {
            // In the rendered log the level tag is directly followed by the category, which here
            // is the source path.
            EXPECT_TRUE(contains(logged, std::string("ERR ") + "generic/dtpPlaceData.cpp")) << logged;
            EXPECT_TRUE(contains(logged, c.logged)) << logged;
        }
    }
}

TEST(dtpPlaceDataBalancing, PositionsGoToTheBalancePageOfTheirDocumentPage) {
    dtpPlaceData request;
    request.initialiseColumnBalancing(10);
    // Page 9 lies before the first balance page 10 and would have index -1, so the position is
    // dropped and no record is added.
    request.addPlacePositionData(9, at(1));
    EXPECT_EQ(request.columnBalancing.balancePages.size(), 1u);
    EXPECT_TRUE(request.columnBalancing.balancePages[0].positions.empty()) << "a page before the first";

    // 13 - 10 gives index 3, so records 1 to 3 are all made at once, the ones passed over staying
    // empty. Setting the current page, by contrast, adds one record at most.
    request.addPlacePositionData(13, at(2));
    ASSERT_EQ(request.columnBalancing.balancePages.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(request.columnBalancing.balancePages[k].positions.empty()) << k;
    ASSERT_EQ(request.columnBalancing.balancePages[3].positions.size(), 1u);
    EXPECT_EQ(request.columnBalancing.balancePages[3].positions[0].x, 2);

    // Adding by document page does not move the current page: it is still 0, the record of
    // document page 10, so both positions can be read back there in the order they were added.
    request.addPlacePositionData(10, at(3));
    request.addPlacePositionData(10, at(4));
    EXPECT_EQ(xsOfCurrentPage(request), (std::vector<double>{3, 4}));
}

TEST(dtpPlaceDataBalancing, TheCurrentPageKeepsItsColumnModelAndPositions) {
    dtpPlaceData request;
    request.initialiseColumnBalancing(0);
    // Moving to page 1 makes its record; without that the details and positions below would have
    // nowhere to go.
    request.setCurrentBalancePage(1);
    request.setCurrentPageDetails(twoColumnPage(1));
    request.addLastPlacedPositionData(at(5));
    request.addLastPlacedPositionData(at(6));

    const dtpPagePlaceData& page = request.getCurrentPageDetails();
    EXPECT_EQ(page.pageIndex, 1);
    EXPECT_EQ(page.bottom, 800);
    ASSERT_EQ(page.columns.size(), 2u);
    ASSERT_EQ(page.columns[1].usedRanges.size(), 1u);
    EXPECT_EQ(page.columns[1].usedRanges[0].bottom, 90);
    EXPECT_EQ(xsOfCurrentPage(request), (std::vector<double>{5, 6}));
    // Record 0 must stay empty, which shows that the positions went to the current page and not to
    // the first.
    EXPECT_TRUE(request.columnBalancing.balancePages[0].positions.empty());

    request.clearLastPlacedPositionData();
    EXPECT_EQ(request.getLastPlacedPositionDataSize(), 0u);
    EXPECT_EQ(request.getCurrentPageDetails().columns.size(), 2u) << "clearing keeps the model";
}

TEST(dtpPlaceDataBalancing, IndexedAccessReportsAnIndexPastTheLast) {
    dtpPlaceData request = placing();
    request.initialiseColumnBalancing(0);
    // Three positions have indexes 0 to 2, so index 3 is the first one past the end.
    for (double x : {1.0, 2.0, 3.0}) request.addLastPlacedPositionData(Position(x, 0, x + 1, 1, 0, false, true, request));

    // The address is kept and read after the call has returned, so even for an illegal index the
    // accessor must return a reference to something that lives on.
    const Position* got = nullptr;
    std::string logged = loggedWhile([&] { got = &request.getLastPlacedPositionDataIndexVal(3); });
    EXPECT_TRUE(contains(logged, "dtpPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(3)")) << logged;
    // The position returned for an illegal index has default values, not those of the last
    // position, whose x is 3 and which is continuable.
    EXPECT_EQ(got->x, 0);
    EXPECT_EQ(got->width, 0);
    EXPECT_FALSE(got->continuable);
    EXPECT_TRUE(got->object.objectID.empty());
    EXPECT_TRUE(got->mountSource.empty());
    EXPECT_EQ(request.getLastPlacedPositionDataIndexVal(2).object, kProduct);

    logged = loggedWhile([&] { request.deleteLastPlacedPositionDataIndexVal(3); });
    EXPECT_TRUE(contains(logged, "dtpPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(3)")) << logged;
    EXPECT_EQ(xsOfCurrentPage(request), (std::vector<double>{1, 2, 3}));

    // Later positions move down: once index 0 is gone, index 1 is the position with x 3, so
    // deleting it leaves the one with x 2.
    request.deleteLastPlacedPositionDataIndexVal(0);
    EXPECT_EQ(xsOfCurrentPage(request), (std::vector<double>{2, 3}));
    request.deleteLastPlacedPositionDataIndexVal(1);
    EXPECT_EQ(xsOfCurrentPage(request), (std::vector<double>{2}));
}

// The pagination may move the current page further than the records reach (or below 0):
// every operation on the current page then logs and leaves the records as they are.
TEST(dtpPlaceDataBalancing, OperationsOnACurrentPageWithoutRecordLogAndChangeNothing) {
    using Operation = std::function<void(dtpPlaceData&)>;
    // The messages are not uniform in their wording, so each operation carries its own text. The
    // lambdas of the reading operations also check that an empty or zero result comes back.
    const struct {
        const char* name;
        Operation operation;
        const char* logged;  // followed by the page in parentheses
    } operations[] = {
        {"getCurrentPageDetails",
         [](dtpPlaceData& r) { EXPECT_TRUE(r.getCurrentPageDetails().columns.empty()); },
         "getCurrentPageDetails Illegal current balance page"},
        {"setCurrentPageDetails", [](dtpPlaceData& r) { r.setCurrentPageDetails(twoColumnPage(9)); },
         "setCurrentPageDetails Illegal current balance page"},
        {"addLastPlacedPositionData", [](dtpPlaceData& r) { r.addLastPlacedPositionData(at(9)); },
         "addLastPlacedPositionData Illegal current balance page"},
        {"clearLastPlacedPositionData", [](dtpPlaceData& r) { r.clearLastPlacedPositionData(); },
         "clearLastPlacedPositionData Illegal current balance page"},
        {"getLastPlacedPositionDataSize", [](dtpPlaceData& r) { EXPECT_EQ(r.getLastPlacedPositionDataSize(), 0u); },
         "getLastPlacedPositionDataSize() WARNING Illegal page number"},
        {"getLastPlacedPositionDataIndexVal",
         [](dtpPlaceData& r) { EXPECT_EQ(r.getLastPlacedPositionDataIndexVal(0).x, 0); },
         "getLastPlacedPositionDataIndexVal Illegal current balance page"},
        {"deleteLastPlacedPositionDataIndexVal", [](dtpPlaceData& r) { r.deleteLastPlacedPositionDataIndexVal(0); },
         "deleteLastPlacedPositionDataIndexVal Illegal current balance page"},
    };
    // One index beyond the two records and one below zero, since both bounds have to be checked.
    for (const int current : {5, -1}) {
        for (const auto& op : operations) {
            SCOPED_TRACE(std::string(op.name) + " on page " + std::to_string(current));
            dtpPlaceData request;
            request.initialiseColumnBalancing(0);
            request.setCurrentPageDetails(twoColumnPage(0));
            request.addLastPlacedPositionData(at(1));
            request.setCurrentBalancePage(1);
            request.setCurrentPageDetails(twoColumnPage(1));
            request.addLastPlacedPositionData(at(2));
            // Written directly to the field: setCurrentBalancePage(5) would add a third record and
            // so change the state that the checks below count on.
            request.columnBalancing.currentBalancePage = current;

            const std::string logged = loggedWhile([&] { op.operation(request); });
            // For setCurrentPageDetails on page 5 this gives \"setCurrentPageDetails Illegal
            // current balance page(5)\".
            const std::string expected = std::string(op.logged) + "(" + std::to_string(current) + ")";
            EXPECT_TRUE(contains(logged, std::string("ERR generic/dtpPlaceData.cpp"))) << logged;
            EXPECT_TRUE(contains(logged, expected)) << logged;

            ASSERT_EQ(request.columnBalancing.balancePages.size(), 2u);
            // Record k was filled with page index k and a position with x k + 1, so a value of 9
            // from an operation, a deletion or a clearing in either record would show.
            for (std::size_t k = 0; k < 2; ++k) {
                const auto& record = request.columnBalancing.balancePages[k];
                EXPECT_EQ(record.page.pageIndex, static_cast<long>(k));
                ASSERT_EQ(record.positions.size(), 1u);
                EXPECT_EQ(record.positions[0].x, static_cast<double>(k + 1));
            }
        }
    }
}

TEST(dtpPlaceDataBalancing, TheFirstValuesComeFromThePositionAndItsColumn) {
    dtpPlaceData request;
    const Position position(10, 20, 110, 70, 0, false, false, placing());
    dtpColumnData column;
    column.left = 36;
    column.top = 48;
    column.right = 200;
    // The start point is the column's corner, 36/48, not the position's own 10/20; the mount, its
    // source and the section come from the position.
    request.setBalanceFirstValues(position, column);
    EXPECT_EQ(request.columnBalancing.firstMountObject, kMount);
    EXPECT_EQ(request.columnBalancing.firstMountSource, L"tpl");
    EXPECT_EQ(request.columnBalancing.firstSectionObjectID, L"s1");
    EXPECT_EQ(request.columnBalancing.balanceStartX, 36);
    EXPECT_EQ(request.columnBalancing.balanceStartY, 48);
}

TEST(dtpPlaceDataBalancing, TheTraceHasALinePerPosition) {
    dtpPlaceData request = placing();
    request.initialiseColumnBalancing(0);
    // Each call adds one record at most, so the pages are visited one after the other to get
    // three.
    request.setCurrentBalancePage(1);
    request.setCurrentBalancePage(2);
    // Balance pages without positions write nothing, not even a line for the page.
    EXPECT_EQ(loggedWhile([&] { request.traceBalancePositionData(); }), "");

    Position first(10, 20, 110, 70, 0, false, false, request);
    // A single default item is enough to tell the item count from a fixed 0 in the first line.
    first.pageItems.insert(dtpPageItemIDData());
    request.addPlacePositionData(1, first);
    // The number after the arrow is the width: 3 - 1.5 gives 1.5, while the right edge would have
    // given 3.
    request.addPlacePositionData(2, Position(1.5, 2, 3, 4, 0, false, false, request));
    // A default request has no object, so the expected line ends with a blank after \"object\".
    request.addPlacePositionData(2, Position(0, 0, 0, 0, 0, false, false, dtpPlaceData()));
    const std::string logged = loggedWhile([&] { request.traceBalancePositionData(); });
    const std::string prefix = "DBG columnBalancing(";
    std::vector<std::string> lines;
    // Each rendered message ends with a newline, so cutting at newlines loses no last line.
    for (std::size_t start = 0, end; (end = logged.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = logged.substr(start, end - start);
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // Cuts after the first \") \", which closes the log location; the page and position in
        // parentheses belong to the message and stay.
        lines.push_back(line.substr(line.find(") ") + 2));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "(1/0) place position data pt 10.000000/20.000000 -> 100.000000 item count 1 object p1",
                         "(2/0) place position data pt 1.500000/2.000000 -> 1.500000 item count 0 object p1",
                         "(2/1) place position data pt 0.000000/0.000000 -> 0.000000 item count 0 object ",
                     }));
}

TEST(dtpPlaceDataBalancing, AssignmentTakesTheSettingsAndKeepsTheTargetsRecords) {
    dtpPlaceData source = placing();
    source.initialiseColumnBalancing(2);
    // Document page 4 with first page 2 is index 2, so the source has three records against the
    // target's two and the counts tell them apart.
    source.addPlacePositionData(4, at(1));
    source.columnBalancing.columnHandlingModel = 3;
    source.columnBalancing.balancingOn = true;
    source.columnBalancing.balanceStartX = 11;
    source.columnBalancing.firstMountSource = L"source";
    source.columnBalancing.balancePageBottom = 700;
    source.columnBalancing.balanceStartPage = 2;

    dtpPlaceData target;
    target.initialiseColumnBalancing(8);
    // This position goes to record 0, before the current page moves to 1; finding it again after
    // the assignment shows that the target's records were kept.
    target.addLastPlacedPositionData(at(7));
    target.setCurrentBalancePage(1);
    target.columnBalancing.balanceStartX = 5;
    target.columnBalancing.firstMountSource = L"target";
    target.columnBalancing.balancePageBottom = 600;
    target.columnBalancing.balanceStartPage = 1;

    // Of the balancing data set here, the handling model and the balancing switch are taken over.
    // Records, page indexes, start values and first values stay the target's own, so a request in
    // the middle of balancing can take new settings without losing its place.
    target = source;
    const dtpPlaceData::ColumnBalancingData& balancing = target.columnBalancing;
    EXPECT_EQ(balancing.columnHandlingModel, 3);
    EXPECT_TRUE(balancing.balancingOn);
    ASSERT_EQ(balancing.balancePages.size(), 2u);
    ASSERT_EQ(balancing.balancePages[0].positions.size(), 1u);
    EXPECT_EQ(balancing.balancePages[0].positions[0].x, 7);
    EXPECT_EQ(balancing.currentBalancePage, 1);
    EXPECT_EQ(balancing.firstBalancePage, 8);
    EXPECT_EQ(balancing.balanceStartX, 5);
    EXPECT_EQ(balancing.firstMountSource, L"target");
    EXPECT_EQ(balancing.balancePageBottom, 600);
    EXPECT_EQ(balancing.balanceStartPage, 1);

    // Copy construction, unlike assignment, takes the records and the first balance page too, as a
    // new object has none of its own to keep.
    const dtpPlaceData copy(source);
    ASSERT_EQ(copy.columnBalancing.balancePages.size(), 3u);
    EXPECT_EQ(copy.columnBalancing.balancePages[2].positions.size(), 1u);
    EXPECT_EQ(copy.columnBalancing.firstBalancePage, 2);

    // The handling model returns to 0, while the two records and the current page outlast the
    // reset.
    target.init();
    EXPECT_EQ(target.columnBalancing.columnHandlingModel, 0);
    EXPECT_EQ(target.columnBalancing.balancePages.size(), 2u) << "init resets the settings only";
    EXPECT_EQ(target.columnBalancing.currentBalancePage, 1);
}

}  // namespace columnbalancingpagestest
