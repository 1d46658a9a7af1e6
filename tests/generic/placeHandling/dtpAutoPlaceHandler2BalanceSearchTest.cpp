// The search for a common bottom of a balanced run: the first guess, raising on an overflow,
// halving back on a fit, giving up, the inner balance and the start of a run split over pages.

#include "tests/generic/placeHandling/AutoPageBalanceFixture.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2balancesearchtest {

namespace {

using balancetest::AutoPageBalanceFixture;
using balancetest::BalanceEventCounter;
using Strings = std::vector<std::wstring>;

// Test positions are measured from the page's top, while the handler works with positions shifted
// by the page's offset. dy is that shift: it is added to what goes into the handler and taken off
// what is read back, so leaving it out on one side would compare two different coordinate systems.
class AutoPageBalanceSearchTest : public AutoPageBalanceFixture {
protected:
    AutoPageBalanceSearchTest() { dy = pageOffset(0).second; }
    void fresh() {
        // The offset is read again after the reset, because a test with several cases runs them
        // all on one fixture and their positions must match the page as it stands after the reset.
        reset();
        dy = pageOffset(0).second;
    }

    // A run that is being searched: its first attempt placed with the bottom, on a page
    // ending at 701 (page coordinates).
    void searching(double bottom, bool bisecting = false, double upper = 0, double failed = 0) {
        // The state is written by hand instead of running a first attempt, so a test can enter the
        // search at any point. The range searched lies between the failed bottom and the upper
        // bottom. With bisecting off the given upper end does not count: the first overflow takes
        // the page bottom, 701, as the upper end.
        request().columnBalancing.balancingOn = true;
        request().columnBalancing.balanceStartY = 100 + dy;
        control().fBalanceFromColumn = 1;
        control().fBalanceBottom = bottom + dy;
        control().fBisecting = bisecting;
        control().fUpperBottom = upper + dy;
        control().fFailedBottom = failed + dy;
        // One attempt counts as made, so the first overflow brings the count to 2.
        control().fBalanceAttempts = 1;
        // A retry has to return here; the tests recognise it by the y of 100.
        control().fRestartPoint = {36, 100 + dy};
        columns().bottom = 701 + dy;
    }
    // One placement pass that did or did not fit; the answer of the search.
    bool pass(bool overflow) {
        // This flag is the verdict on the pass: true sends the search upwards, false lets it move
        // down or finish. It is set before every call because the search clears it when it asks
        // for another attempt. The answer is true when the search is over and false when the run
        // must be placed again.
        request().columnBalancing.outOfSpace = overflow;
        // The place point is put at 650, below the bottom a fitting search ends with here, which
        // shows that a finished search reports the lower of the two as its lowest bottom.
        request().destLocation = {300, 650 + dy};
        return handler->doColumnBalancing(*doc, request(), columns());
    }
    double bottom() { return control().fBalanceBottom - dy; }

    double dy = 0;
};

// The guess is the total height divided by the three columns, rounded up and added to the run's
// top. For 301 points that is 100.33, so 101, and the bottom is 201; 270 points divide evenly into
// 90 and give 190. With nothing placed the share is zero and the bottom stays at the top, 100.
TEST_F(AutoPageBalanceSearchTest, TheFirstBottomIsTheCeilingOfTheShareBelowTheRunsTop) {
    struct Case {
        const char* name;
        std::vector<double> heights;  // one frame per column from the top at 100
        double bottom;
    };
    const Case cases[] = {
        {"301 pt over three columns", {100, 100, 101}, 201},
        {"an even share", {90, 90, 90}, 190},
        {"nothing placed", {}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // The share is added to this top, so it must be set before the handler is asked for its
        // first guess.
        request().columnBalancing.balanceStartY = 100 + dy;
        for (std::size_t column = 0; column < c.heights.size(); ++column) {
            // Columns are counted from 1 here, and one object per column makes the column heights
            // equal to the listed heights.
            place(0, static_cast<int>(column) + 1, 100, 100 + c.heights[column], {L"P-" + std::to_wstring(column)});
        }
        BalanceEventCounter events;
        std::string log;
        log = loggedWhile([&] { EXPECT_FALSE(handler->doColumnBalancing(*doc, request(), columns())); });
        EXPECT_DOUBLE_EQ(bottom(), c.bottom);
        // The guess must reach the request and the columns as well as the control, since the next
        // pass is placed against all of them.
        EXPECT_DOUBLE_EQ(request().columnBalancing.balancePageBottom, c.bottom + dy);
        for (const dtpColumnData& column : columns().columns) EXPECT_DOUBLE_EQ(column.bottom, c.bottom + dy);
        EXPECT_TRUE(request().columnBalancing.balancingOn);
        EXPECT_FALSE(control().fBisecting);
        EXPECT_EQ(control().fBalanceAttempts, 1u);
        EXPECT_EQ(control().fBalanceFromColumn, 1u);
        EXPECT_TRUE(objectsInDocument().empty()) << "the run is placed again";
        // The restart point is checked only when something was placed, as an empty run has no
        // first object to return to.
        if (!c.heights.empty()) {
            EXPECT_DOUBLE_EQ(request().destLocation.x, 36);
            EXPECT_DOUBLE_EQ(request().destLocation.y, 100 + dy);
        }
        // A first guess starts a search and completes nothing, so no balance event may be sent
        // yet.
        EXPECT_EQ(events.count, 0);
        EXPECT_NE(log.find("no splits overlapping part of balance, pageToBalanceFrom(0)"), std::string::npos) << log;
        EXPECT_NE(log.find("InitialBalance Use a page bottom of("), std::string::npos) << log;
    }
}

// Starting at 201 with the page bottom at 701, the first overflow adds a quarter of the 500 points
// between them and gives 326. The second adds half of the remaining 375 and gives 513.5. From then
// on a fit lowers the upper end to the bottom just tried, an overflow raises the failed end to it,
// and the next bottom is the middle of the two.
TEST_F(AutoPageBalanceSearchTest, OverflowsRaiseTheBottomAndFitsHalveItBack) {
    searching(201);
    BalanceEventCounter events;
    struct Step {
        bool overflow;
        double bottom;
        double upper;
        double failed;
        unsigned int attempts;
    };
    const Step steps[] = {
        {true, 326, 701, 201, 2},          // a quarter of the way to the page bottom
        {true, 513.5, 701, 326, 3},        // then half-way
        {false, 419.75, 513.5, 326, 4},    // a fit: half-way back to the failed bottom
        {false, 372.875, 419.75, 326, 5},
        {true, 396.3125, 419.75, 372.875, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.bottom);
        EXPECT_FALSE(pass(step.overflow));
        EXPECT_DOUBLE_EQ(bottom(), step.bottom);
        EXPECT_DOUBLE_EQ(control().fUpperBottom - dy, step.upper);
        EXPECT_DOUBLE_EQ(control().fFailedBottom - dy, step.failed);
        EXPECT_DOUBLE_EQ(request().columnBalancing.balancePageBottom - dy, step.bottom);
        EXPECT_EQ(control().fBalanceAttempts, step.attempts);
        EXPECT_TRUE(control().fBisecting);
        // The overflow has been dealt with once the bottom is moved; if the flag stayed set, the
        // next pass would count as failed before it was placed.
        EXPECT_FALSE(request().columnBalancing.outOfSpace);
        EXPECT_TRUE(control().fRestart);
        EXPECT_DOUBLE_EQ(request().destLocation.y, 100 + dy) << "placed again from the run's start";
    }
    // The steps leave 396.3125 above a failed bottom of 372.875, a gap of 23.4375. Four more fits
    // halve it to about 1.46, and the fifth would move the bottom by only 0.73, so it completes.
    // The limit of ten stops the test if the search does not come to an end.
    int fits = 0;
    while (!pass(false)) ASSERT_LT(++fits, 10);
    // A search completes when half the gap is one point or less, so the gap itself can be up to
    // two points.
    EXPECT_LE(bottom() - (control().fFailedBottom - dy), 2.0) << "the bottoms end within a point";
    EXPECT_EQ(events.count, 1);
    EXPECT_FALSE(request().columnBalancing.balancingOn);
    EXPECT_FALSE(control().fBisecting);
    EXPECT_EQ(control().fBalanceAttempts, 0u);
    // The first column is settled, so balancing would go on from the second.
    EXPECT_EQ(control().fBalanceFromColumn, 2u);
    EXPECT_DOUBLE_EQ(control().fLowestBalanceBottom, 650 + dy) << "the place point lies lower";
}

// With the failed bottom at 100, a fit at 102 would move down by exactly 1 and completes, while
// 102.5 would move by 1.25 and is tried again at 101.25. A completed search keeps the bottom that
// just fitted, not the half-way value, because that lower bottom was never tried.
TEST_F(AutoPageBalanceSearchTest, AFitThatMovesTheBottomByOnePointOrLessCompletes) {
    struct Case {
        double bottom;
        bool complete;
    };
    const Case cases[] = {{102, true}, {102.5, false}, {101.5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bottom);
        fresh();
        searching(c.bottom, true, 200, 100);
        BalanceEventCounter events;
        EXPECT_EQ(pass(false), c.complete);
        EXPECT_EQ(events.count, c.complete ? 1 : 0);
        EXPECT_EQ(request().columnBalancing.balancingOn, !c.complete);
        if (c.complete) {
            EXPECT_DOUBLE_EQ(bottom(), c.bottom);
            EXPECT_DOUBLE_EQ(control().fLowestBalanceBottom - dy, 650);
        } else {
            EXPECT_DOUBLE_EQ(bottom(), (c.bottom - 100) / 2 + 100);
        }
    }
}

// Half-way between 700.5 and 701 would be 700.75, but that close to the upper end the search takes
// 701 itself. An overflow there leaves no higher bottom to try, so the second pass ends the
// search.
TEST_F(AutoPageBalanceSearchTest, AtThePageBottomTheSearchGivesUp) {
    searching(700.5, true, 701, 650);
    // A count far below the limit of 100 makes sure that the page bottom ends this search, not the
    // number of attempts.
    control().fBalanceAttempts = 5;
    EXPECT_FALSE(pass(true));
    EXPECT_DOUBLE_EQ(bottom(), 701) << "within a point below the upper end, the upper end itself";
    BalanceEventCounter events;
    bool done = false;
    request().destLocation = {300, 650 + dy};
    // The first pass cleared the flag, so it has to be set again for the second overflow.
    request().columnBalancing.outOfSpace = true;
    const std::string log = loggedWhile([&] { done = handler->doColumnBalancing(*doc, request(), columns()); });
    EXPECT_TRUE(done);
    EXPECT_NE(log.find("Reached the bottom of the page and unable to balance object P-MOUNT, giving up."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("doColumnBalancing: We have run out of space."), std::string::npos) << log;
    EXPECT_EQ(events.count, 0) << "a search given up is not a balance";
    EXPECT_FALSE(request().columnBalancing.balancingOn);
    EXPECT_FALSE(request().columnBalancing.outOfSpace);
    EXPECT_FALSE(control().fBisecting);
    EXPECT_FALSE(control().fRestart);
    EXPECT_EQ(control().fBalanceAttempts, 0u);
    // The tried bottom, 701, lies lower than the place point at 650 and is therefore the one
    // recorded.
    EXPECT_DOUBLE_EQ(control().fLowestBalanceBottom - dy, 701);
    EXPECT_DOUBLE_EQ(request().destLocation.y, 650 + dy) << "placement goes on unbalanced from where it is";
}

// The limit is checked before the bottom is moved. At 99 attempts the overflow still raises 300
// half-way to 400, which is 350; at 100 the bottom stays at 300 and the pending pre-mount balance
// is dropped with the search.
TEST_F(AutoPageBalanceSearchTest, TheHundredthAttemptGivesUp) {
    struct Case {
        unsigned int attempts;
        bool givesUp;
    };
    for (const Case& c : {Case{99, false}, Case{100, true}}) {
        SCOPED_TRACE(c.attempts);
        fresh();
        searching(300, true, 400, 200);
        control().fBalanceAttempts = c.attempts;
        control().fPreMountBalance = true;
        // Starting from the opposite of the expected answer makes the check fail if the call never
        // assigns a result.
        bool done = !c.givesUp;
        request().columnBalancing.outOfSpace = true;
        const std::string log = loggedWhile(
            [&] { done = handler->columnBalancingHasFailed(*doc, request(), columns()); });
        EXPECT_EQ(done, c.givesUp);
        EXPECT_EQ(log.find("Tried 100 times to balance object P-MOUNT, giving up.") != std::string::npos, c.givesUp)
            << log;
        EXPECT_EQ(control().fPreMountBalance, !c.givesUp);
        EXPECT_DOUBLE_EQ(bottom(), c.givesUp ? 300 : 350);
    }
}

// Balance page 0 after its first column is complete: the second column holds two records
// 164.5 pt high together, the third one.
TEST_F(AutoPageBalanceSearchTest, FollowingColumnsOfOtherWholePointHeightsAreBalancedOnTheirOwn) {
    // Heights are compared after the fraction is cut off: 164.5 against 164 or 164.9 is 164 on
    // both sides and needs no inner balance, while 154 does. When the second column opens with a
    // continuation, its first object began in the column already settled and cannot be placed
    // again alone, so the heights no longer matter.
    struct Case {
        const char* name;
        double thirdHeight;
        bool continuation;
        bool inner;
    };
    const Case cases[] = {
        {"equal in whole points", 164, false, false},
        {"equal in whole points, both fractional", 164.9, false, false},
        {"another height", 154, false, true},
        {"the column opens with a continuation", 154, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        place(0, 1, 36, 300, {L"P-1"});
        place(0, 2, 36, 100, {L"P-2"}, c.continuation);
        place(0, 2, 110, 200.5, {L"P-3"});
        place(0, 3, 36, 36 + c.thirdHeight, {L"P-4"});
        searching(300);
        // The following columns start at 36, not at the 100 set by the helper, and the inner
        // bottom is measured from this top.
        request().columnBalancing.balanceStartY = 36 + dy;
        BalanceEventCounter events;
        bool done = c.inner;
        const std::string log = loggedWhile([&] { done = pass(false); });
        EXPECT_EQ(done, !c.inner);
        // An inner balance holds the event back, because the run as a whole is not balanced until
        // its remaining columns are.
        EXPECT_EQ(events.count, c.inner ? 0 : 1);
        EXPECT_EQ(control().fBalanceFromColumn, 2u);
        EXPECT_EQ(log.find("DO INNER BALANCE, USE FIRST OBJECT AS(P-2) mountSource(TPL-MODULES)") != std::string::npos,
                  c.inner)
            << log;
        if (!c.inner) continue;
        EXPECT_TRUE(request().columnBalancing.balancingOn);
        EXPECT_EQ(control().fBalanceAttempts, 1u);
        EXPECT_DOUBLE_EQ(bottom(), 36 + 160) << "(164.5 + 154) / 2, rounded up, below the top";
        EXPECT_DOUBLE_EQ(columns().columns[0].bottom - dy, 764) << "the first column is done";
        // 216 is the left edge of the second column: the inner run starts there, and the objects
        // of columns two and three are taken out to be placed again.
        EXPECT_DOUBLE_EQ(request().destLocation.x, 216);
        EXPECT_EQ(objectsInDocument(), (Strings{L"P-1"}));
    }
}

// Two balance pages: page 0 ends with P-S in the second column and runs it through the third;
// page 1 opens with its continuation.
class AutoPageBalanceSplitTest : public AutoPageBalanceFixture {
protected:
    // The opening object decides the case: P-S continues from the first page, any other object
    // starts a run of its own. The request is moved to page 1 and that page is read before
    // anything is placed on it, so that the columns in use are those of the second page.
    void twoPages(const std::wstring& openingSecondPage) {
        place(0, 1, 36, 764, {L"P-A"});
        place(0, 2, 36, 300, {L"P-B"});
        place(0, 2, 310, 764, {L"P-S"});
        place(0, 3, 36, 764, {L"P-S"});
        request().setCurrentBalancePage(1);
        readPage(1);
        place(1, 1, 36, 100, {openingSecondPage}, openingSecondPage == L"P-S");
        place(1, 1, 110, 300, {L"P-T"});
        request().columnBalancing.balanceStartPage = 1;
    }
};

// The search for the start goes back from the top of page 1 through column 3, which P-S fills, to
// column 2, where it begins at 310 below P-B. P-B is not part of the split object and stays.
TEST_F(AutoPageBalanceSplitTest, AnObjectSplitOverTwoPagesIsBalancedFromItsStart) {
    twoPages(L"P-S");
    // The offset of page 0 is used because the restart point lies there, although the balance is
    // asked for on page 1.
    const double dy = pageOffset(0).second;
    const std::string log =
        loggedWhile([&] { EXPECT_FALSE(handler->columnBalancingStart(*doc, request(), columns())); });
    EXPECT_NE(log.find("Multiple balance pages top item last page FIRST OBJECT(P-S) FIRST MOUNT SOURCE(TPL-MODULES)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("found split, balance from page(0) column(2) object(P-S)"), std::string::npos) << log;
    EXPECT_EQ(control().fBalanceObjectID, L"P-S");
    EXPECT_EQ(control().fPageToBalanceFrom, 0);
    EXPECT_EQ(control().fBalanceFromColumn, 2u);
    EXPECT_EQ(control().fBalanceStartPageIndex, 0);
    EXPECT_EQ(request().columnBalancing.currentBalancePage, 0);
    EXPECT_EQ(request().columnBalancing.balanceStartPage, 1) << "the run ends on the second page";
    EXPECT_TRUE(request().columnBalancing.balancingOn);
    EXPECT_DOUBLE_EQ(request().columnBalancing.balanceStartX, 216);
    EXPECT_DOUBLE_EQ(request().destLocation.x, 216);
    EXPECT_DOUBLE_EQ(request().destLocation.y, 310 + dy) << "the run restarts where P-S began";
    // P-T, placed after P-S, leaves with it: the restart from P-S places it again.
    EXPECT_EQ(objectsInDocument(), (Strings{L"P-A", L"P-B"}));
    // The handler's record has to lose the same objects as the document, or later balances would
    // count frames that are gone.
    EXPECT_EQ(recordedObjects(), (Strings{L"P-A", L"P-B"}));
}

// Nothing runs over the page break here, so page 0 stays untouched and both of its P-S frames
// remain.
TEST_F(AutoPageBalanceSplitTest, APageOpeningWithItsOwnObjectIsBalancedFromItsTop) {
    twoPages(L"P-U");
    const std::string log =
        loggedWhile([&] { EXPECT_FALSE(handler->columnBalancingStart(*doc, request(), columns())); });
    EXPECT_NE(log.find("No split, balance from page(1) column(1) object(P-U)"), std::string::npos) << log;
    EXPECT_EQ(control().fPageToBalanceFrom, 1);
    EXPECT_EQ(control().fBalanceFromColumn, 1u);
    EXPECT_EQ(request().columnBalancing.currentBalancePage, 1);
    EXPECT_EQ(objectsInDocument(), (Strings{L"P-A", L"P-B", L"P-S", L"P-S"})) << "P-T, placed after P-U, leaves";
}

// The run began low in the last column of the first page, with nothing recorded before it on
// that page: it is balanced, and placed again, from there, not from the page's first column.
TEST_F(AutoPageBalanceSplitTest, ARunOpeningItsFirstBalancePageRestartsInTheColumnItBeganIn) {
    // P-S is the sole object on page 0 and begins in column 3, so a start taken from the page's
    // first column would give 36 and the page top instead of 396 and 310.
    place(0, 3, 310, 764, {L"P-S"});
    request().setCurrentBalancePage(1);
    readPage(1);
    place(1, 1, 36, 100, {L"P-S"}, true);
    place(1, 1, 110, 300, {L"P-T"});
    request().columnBalancing.balanceStartPage = 1;
    const double dy = pageOffset(0).second;
    const std::string log =
        loggedWhile([&] { EXPECT_FALSE(handler->columnBalancingStart(*doc, request(), columns())); });
    EXPECT_NE(log.find("found split, balance from page(0) column(3) object(P-S)"), std::string::npos) << log;
    EXPECT_EQ(control().fBalanceFromColumn, 3u);
    EXPECT_TRUE(control().fRestart) << "the mount that set off the balance is asked for again";
    EXPECT_EQ(control().fRestartObject.objectID, L"P-S");
    EXPECT_DOUBLE_EQ(request().destLocation.x, 396);
    EXPECT_DOUBLE_EQ(request().destLocation.y, 310 + dy) << "the run restarts where P-S began";
    EXPECT_TRUE(objectsInDocument().empty());
}

}  // namespace

}  // namespace dtpautoplacehandler2balancesearchtest
