// A table cut into parts by the threaded frames of its story: the room left below its end
// and below a part, the rows of a part, deleting from a part to the table's end, and the
// table's text positions and page. Rows are 20 points high and do not grow.

#include "indesign/logicCode/inKARNPageItemTableHelper.h"

#include "generic/dtpPageItemText.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/layout/LayoutIDs.h"
#include "host/text/TextIDs.h"
#include "host/session/SessionRecords.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace inkarnpageitemtablehelpersplittest {

using logictest::TableFixture;
using testing::HasSubstr;

namespace {

// Measures tables that run through several threaded frames. Each test lays out a thread, puts a
// table into its first frame and reads the real pieces with parts(table), then compares the
// helper's distances, row counts and deletions with values worked out from those pieces. Because
// rows are 20 points high, a frame's height decides which rows it shows: 60 points hold three.
class inKARNPageItemTableHelperSplitTest : public TableFixture {
protected:
    // Frames threaded one below the other on page 0, each of the height, 20 points apart.
    std::vector<UIDRef> thread(const std::vector<double>& heights) {
        std::vector<UIDRef> frames;
        double top = 10;
        for (double height : heights) {
            const PMRect rect(10, top, 300, top + height);
            // Only the first frame is created through the text fixture, with an empty text; the
            // later ones are bare frames that join its story by threading. Heights 60, 50 and 40
            // give frames from 10 to 70, 90 to 140 and 160 to 200.
            frames.push_back(frames.empty() ? text.TextFrame(0, rect, "") : builder.TextFrame(0, rect));
            top += height + 20;
        }
        if (frames.size() > 1) {
            // An EXPECT is used because the ASSERT macros return without a value and cannot stand
            // in a function that returns one.
            EXPECT_TRUE(text.Thread(frames));
        }
        return frames;
    }
    static double bottomOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame).Bottom(); }
    static double heightOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame).Height(); }
};

// The margin line of the page: 400 - bottom margin below the page's top.
class TableAtTheMarginLine : public TableFixture {
protected:
    // Builds the document itself, since the margin has to be set before the build, so its tests do
    // not call Build on their own. The three rows start at 10, which puts the top of the spare row
    // at 50. The result is the distance from there to the margin line or the frame's bottom,
    // whichever is higher; filled must point to a bool.
    double distanceWithMargin(double bottomMargin, double frameBottom, bool* filled) {
        builder.Margins(0, 0, 0, bottomMargin).Build();
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, frameBottom), "");
        inKARNPageItemTableHelper helper(tableIn(frame, 0, 3, 2));
        *filled = helper.isFilledToEndOfLastFrame();
        return helper.getDistanceToFrameEnd(true);
    }
};

}  // namespace

TEST_F(inKARNPageItemTableHelperSplitTest, TheDistanceLeavesTheSpareRowOut) {
    builder.Build();
    // One frame: the table's rows 0 and 1 count, the spare row 2 does not.
    const std::vector<UIDRef> one = thread({100});
    const UIDRef table = tableIn(one[0], 0, 3, 2);
    inKARNPageItemTableHelper helper(table);
    const double tableBottom = parts(table)[0].bounds.Bottom();
    // The frame ends at 110 and the table at 70. Taking off the spare row's 20 points leaves 110 -
    // 50 = 60.
    EXPECT_DOUBLE_EQ(helper.getDistanceToFrameEnd(true), bottomOf(one[0]) - (tableBottom - 20));
    EXPECT_TRUE(helper.isLastFrame());
    EXPECT_FALSE(helper.isFilledToEndOfLastFrame());

    // Three frames: the table in the first; the later frames' heights count when asked for.
    const std::vector<UIDRef> three = thread({60, 50, 40});
    const UIDRef first = tableIn(three[0], 0, 2, 2);
    inKARNPageItemTableHelper inFirst(first);
    // The first frame ends at 70 and the table at 50, so 70 - 30 = 40 is left in the frame itself.
    // With the later frames counted it is 40 + 50 + 40 = 130.
    const double own = bottomOf(three[0]) - (parts(first)[0].bounds.Bottom() - 20);
    EXPECT_DOUBLE_EQ(inFirst.getDistanceToFrameEnd(false), own);
    EXPECT_DOUBLE_EQ(inFirst.getDistanceToFrameEnd(true), own + heightOf(three[1]) + heightOf(three[2]));
    EXPECT_FALSE(inFirst.isLastFrame());
    EXPECT_FALSE(inFirst.isFilledToEndOfLastFrame());

    // Only the spare row went on to the second frame: the distance is the first part's.
    const std::vector<UIDRef> two = thread({60, 60});
    const UIDRef spare = tableIn(two[0], 0, 4, 2);
    // Fixes the split this case depends on: three rows fill the 60 points of the first frame and a
    // single row moves on.
    ASSERT_EQ(parts(spare).size(), 2u);
    ASSERT_EQ(parts(spare)[1].bodyRows.count, 1);
    inKARNPageItemTableHelper spareHelper(spare);
    // Nothing is subtracted here, because the first part ends above the spare row already. The
    // distance is 70 - 70 = 0.
    EXPECT_DOUBLE_EQ(spareHelper.getDistanceToFrameEnd(false), bottomOf(two[0]) - parts(spare)[0].bounds.Bottom());
    // The spare row stands in the last frame, yet the answer follows the part before it, whose
    // frame has a successor.
    EXPECT_FALSE(spareHelper.isLastFrame());
}

TEST_F(TableAtTheMarginLine, AFrameBelowTheMarginIsMeasuredToTheMarginLine) {
    // Starts as the opposite of the expected answer, so a value that was not set would fail the
    // test.
    bool filled = false;
    // Margin line at 50 = the top of the spare row.
    EXPECT_DOUBLE_EQ(distanceWithMargin(350, 100, &filled), 0);
    EXPECT_TRUE(filled);
}

TEST_F(TableAtTheMarginLine, HalfAPointAboveTheEndIsNotFilled) {
    bool filled = true;
    // The line lies at 400 - 349.5 = 50.5, half a point below the spare row's top, and that is
    // already enough to count as not filled.
    EXPECT_DOUBLE_EQ(distanceWithMargin(349.5, 100, &filled), 0.5);
    EXPECT_FALSE(filled);
}

TEST_F(TableAtTheMarginLine, AFrameAboveTheMarginLineIsMeasuredToItsBottom) {
    bool filled = true;
    // The margin line at 100 lies below the frame's bottom at 70, so the frame is the limit: 70 -
    // 50 = 20.
    EXPECT_DOUBLE_EQ(distanceWithMargin(300, 70, &filled), 20);
    EXPECT_FALSE(filled);
}

TEST_F(inKARNPageItemTableHelperSplitTest, TheRemainingSpaceBelowThePartThatHoldsARow) {
    builder.Build();
    // The first frame holds rows 0 to 2; the second holds the rest.
    const struct {
        const char* what;
        int32_t rows;
        unsigned long row;
        bool complete;
        int partBelow;  // the part whose bottom the space is measured from, -1 for none
        bool fakeRow;
    } cases[] = {
        {"the last part, incomplete", 4, 3, false, 1, true},
        {"the last part, complete", 4, 3, true, 1, false},
        {"an earlier part of a complete table", 4, 1, true, -1, false},
        {"only the spare row went on", 4, 1, false, 0, false},
        {"two rows went on", 5, 1, false, -1, false},
        {"an overset row", 12, 11, false, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames = thread({60, 60});
        const UIDRef table = tableIn(frames[0], 0, c.rows, 2);
        inKARNPageItemTableHelper helper(table);
        const double limit = 300;
        const double space = helper.getRemainingSpace(c.row, limit, c.complete);
        // An answer of -1 means that there is no space to report. The case ends here because a
        // partBelow of -1 cannot be used as an index.
        if (c.partBelow < 0) {
            EXPECT_EQ(space, -1);
            continue;
        }
        ASSERT_GT(parts(table).size(), static_cast<size_t>(c.partBelow));
        const double bottom = parts(table)[static_cast<size_t>(c.partBelow)].bounds.Bottom() - (c.fakeRow ? 20 : 0);
        EXPECT_DOUBLE_EQ(space, limit - bottom);
    }
}

TEST_F(inKARNPageItemTableHelperSplitTest, RowsAndColumnsOutsideTheTableMeasureNothing) {
    builder.Build();
    const UIDRef table = tableIn(thread({100})[0], 0, 3, 2);
    inKARNPageItemTableHelper helper(table);
    EXPECT_EQ(helper.getRowHeight(1), 20);
    EXPECT_EQ(helper.getColWidth(1), 50);
    std::string logged = loggedWhile([&] {
        // Valid rows are 0 to 2. Both sides of the range are tried, and each miss gives 0 and
        // leaves its own message with the row and the half-open range.
        EXPECT_EQ(helper.getRowHeight(-1), 0);
        EXPECT_EQ(helper.getRowHeight(3), 0);
    });
    EXPECT_THAT(logged, HasSubstr("Requested row not in table range -1 vs 0:3"));
    EXPECT_THAT(logged, HasSubstr("Requested row not in table range 3 vs 0:3"));
    // The log is replaced, so the next check sees only the column's message, which names the
    // column and the column count.
    logged = loggedWhile([&] { EXPECT_EQ(helper.getColWidth(2), 0); });
    EXPECT_THAT(logged, HasSubstr("invalid column 2 vs 2"));
}

TEST_F(inKARNPageItemTableHelperSplitTest, APartsRowsLeaveOutTheSpareRowOfTheWholeTable) {
    builder.Build();
    const UIDRef whole = tableIn(thread({200})[0], 0, 6, 2);
    tag(whole, {{u"ER", u"1"}});
    // One part shows all six rows, so the spare row that ER marks is left out and five remain. A
    // helper over the model, below, counts six and logs the misuse.
    EXPECT_EQ(inKARNPageItemTableHelper(partFrame(whole, 0)).getPartRowCount(), 5u);
    const std::string logged =
        loggedWhile([&] { EXPECT_EQ(inKARNPageItemTableHelper(whole).getPartRowCount(), 6u); });
    EXPECT_THAT(logged, HasSubstr("Asked for part row count, but working with table model"));

    const std::vector<UIDRef> frames = thread({80, 80});
    const UIDRef split = tableIn(frames[0], 0, 6, 2);
    tag(split, {{u"ER", u"1"}});
    ASSERT_EQ(parts(split).size(), 2u);
    inKARNPageItemTableHelper second(partFrame(split, 1));
    EXPECT_EQ(inKARNPageItemTableHelper(partFrame(split, 0)).getPartRowCount(), 4u);
    // The 80-point frames show four rows and two. Although the tag still says ER, the second part
    // counts its spare row, because it is not the whole table.
    EXPECT_EQ(second.getPartRowCount(), 2u);
    // The index is relative to the part: 1 is the table's row 5, and 2 is past the part's end and
    // gives 0.
    EXPECT_EQ(second.getPartRowHeight(1), 20);
    EXPECT_EQ(second.getPartRowHeight(2), 0);
}

TEST_F(inKARNPageItemTableHelperSplitTest, DeletingFromAPartRemovesItAndEverythingAfterIt) {
    builder.Build();
    // One header row and five body rows fill the first frame.
    const std::vector<UIDRef> frames = thread({120, 120});
    const UIDRef table = tableIn(frames[0], 0, 9, 2, 20, 1);
    ASSERT_EQ(parts(table).size(), 2u);
    ASSERT_EQ(parts(table)[0].bodyRows.count, 5);
    // A table frame that shows no part of the table deletes nothing.
    ASSERT_GT(data(table)->frames.size(), 2u);
    inKARNPageItemTableHelper(UIDRef(db(), data(table)->frames.back())).deleteToTableEnd();
    EXPECT_EQ(rowCount(table), 9);
    // The first part holds the header row and five body rows. Deleting from the second part on
    // therefore leaves 9 - 3 = 6 rows.
    inKARNPageItemTableHelper(partFrame(table, 1)).deleteToTableEnd();
    EXPECT_EQ(rowCount(table), 6);
    EXPECT_EQ(parts(table).size(), 1u);

    // Deleting from the first part takes the whole table with its header out of the story, and
    // only the closing paragraph end remains. The table reference must not be used after this.
    inKARNPageItemTableHelper(partFrame(table, 0)).deleteToTableEnd();
    EXPECT_EQ(docfixture::StoryText(text.Story(frames[0])), "\\r");
}

TEST_F(inKARNPageItemTableHelperSplitTest, PositionsPagesAndLocksOfATable) {
    builder.Pages(2).Margins(0, 0, 0, 0).Build();
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    // The 120 letters in front put the table's anchor at index 120.
    const UIDRef frame = text.TextFrame(1, PMRect(10, 10, 390, 390), std::string(120, 'x'));
    const UIDRef table = tableIn(frame, 120, 1, 1);
    ASSERT_TRUE(text.CellText(table, 0, 0, std::string(42, 'c')));
    inKARNPageItemTableHelper helper(table);
    unsigned long start = 0;
    unsigned long end = 0;
    ASSERT_TRUE(helper.getPositionRange(start, end));
    EXPECT_EQ(start, 120u);
    // The range spans 45 positions: the 42 letters put into the cell and three more.
    EXPECT_EQ(end, 165u);
    EXPECT_EQ(helper.getPartPageIndex(), 1);
    EXPECT_EQ(inKARNPageItemTableHelper(partFrame(table, 0)).getPartPageIndex(), 1);
    EXPECT_TRUE(helper.canModify());
    // With no margins the column is as high as the page, 400 points, so the two values lie half a
    // point to either side of it.
    EXPECT_TRUE(helper.isGreaterThanColumnHeight(400.5));
    EXPECT_FALSE(helper.isGreaterThanColumnHeight(399.5));

    // Limits: the frame's bottom within the page's first column.
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    // This pointer does not own the object; item has to stay alive while it is used.
    auto* textItem = dynamic_cast<dtpPageItemText*>(item.get());
    ASSERT_NE(textItem, nullptr);
    double frameBottom = -1;
    double height = -1;
    EXPECT_TRUE(helper.getLimits(textItem, frameBottom, height));
    EXPECT_DOUBLE_EQ(frameBottom, bottomOf(frame));
    EXPECT_DOUBLE_EQ(height, 400);
    // Without a text item the call still returns true but sets both values to 0, so the return
    // value alone does not tell that there are limits.
    EXPECT_TRUE(helper.getLimits(nullptr, frameBottom, height));
    EXPECT_EQ(frameBottom, 0);
    EXPECT_EQ(height, 0);

    helper.tableDone();
    ASSERT_FALSE(session->GetNotices().empty());
    EXPECT_EQ(session->GetNotices().back().notice, "tableDone");
}

TEST_F(inKARNPageItemTableHelperSplitTest, MissingHostPiecesGiveTheNeutralAnswers) {
    builder.Build();
    const struct {
        const char* what;
        PMIID hidden;
        const char* assertion;
    } cases[] = {
        {"layout", IID_ITABLELAYOUT, "tableLayout"},
        {"geometry", IID_ITABLEGEOMETRY, "tableGeometry"},
        {"story", IID_ITABLETEXTCONTAINER, "tableTextContainer"},
        {"tag", IID_IXMLREFERENCEDATA, "xmlRefData"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a table of its own, so an interface hidden in one pass does not affect
        // the next.
        const UIDRef table = tableIn(thread({100})[0], 0, 3, 2);
        // Taken before the interface is hidden, so that the expected value does not depend on it.
        const double partBottom = parts(table)[0].bounds.Bottom();
        hide(table, c.hidden);
        inKARNPageItemTableHelper helper(table);
        const std::string logged = loggedWhile([&] {
            // Without geometry the spare row measures 0.
            const double space = helper.getRemainingSpace(1, 300, false);
            if (c.hidden == IID_ITABLEGEOMETRY) {
                // The space is 300 - 70 = 230. With the spare row's height known it would be 250.
                EXPECT_DOUBLE_EQ(space, 300 - partBottom);
            } else if (c.hidden != IID_IXMLREFERENCEDATA) {
                EXPECT_EQ(space, -1);
            }
            if (c.hidden != IID_IXMLREFERENCEDATA) {
                // Without layout, geometry or story the helper reports no room left: distance 0,
                // last frame, filled.
                EXPECT_EQ(helper.getDistanceToFrameEnd(true), 0);
                EXPECT_TRUE(helper.isLastFrame());
                EXPECT_TRUE(helper.isFilledToEndOfLastFrame());
            }
            // Compares two truth values: the point has to miss exactly when the layout is hidden,
            // and find a cell in the other cases.
            EXPECT_EQ(helper.getItemForTableLocation(20, 20) == nullptr, c.hidden == IID_ITABLELAYOUT);
            EXPECT_TRUE(helper.getXMLElement().name.empty());
        });
        EXPECT_THAT(logged, HasSubstr(c.assertion));
    }
}

}  // namespace inkarnpageitemtablehelpersplittest
