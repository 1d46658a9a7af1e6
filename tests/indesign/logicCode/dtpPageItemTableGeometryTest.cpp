// A table item over a table in a real story, with the host's table adapter: its least height,
// fitting to its content as its binding asks (and not when it cannot move), the split test and
// the split, which the adapter answers with no part, leaving the frame's bottom where it was.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemTextHelper.h"
#include "host/doc/GenericCmdData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dtppageitemtablegeometrytest {

namespace {

const char* const kCannotMove = "dtpPageItemTable::adjust ignored - frame cannot move";

// Each test starts on a fresh text frame reading "ab" with a table of three rows and two columns
// set in after the "a". The frame carries the binding and the position lock, while the items under
// test are made over the table.
class dtpPageItemTableGeometryTest : public logictest::TableFixture {
protected:
    dtpPageItemTableGeometryTest() {
        builder.Build();
        frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "ab");
        table = tableIn(frame, 1, 3, 2);
    }

    // Ownership moves only when the cast succeeds: release() then gives the object up to the
    // returned pointer. If the item is of another type, the first pointer still owns and deletes
    // it, and the caller gets null, so tests assert on the result before using it.
    std::unique_ptr<dtpPageItemTable> item() const {
        std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(table);
        auto* found = dynamic_cast<dtpPageItemTable*>(made.get());
        if (found != nullptr) made.release();
        return std::unique_ptr<dtpPageItemTable>(found);
    }
    // The table's binding lives on the text frame that holds it.
    void bind(bool fitHeight, int canSplit) const {
        inKARNPageItemHelper holder(frame);
        // The stored record is read, changed in two fields and written back, so whatever else the
        // binding holds is kept.
        dtpKARNPageItemDataHolder record = holder.getKARNPageItemData();
        record.fitHeightToContent = fitHeight;
        record.setCanSplit(canSplit);
        holder.setKARNPageItemData(record);
    }
    void lockFrame() const {
        InterfacePtr<ICommand> lock(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
        lock->SetItemList(UIDList(frame));
        QueryOn<IBoolData>(lock)->Set(true);
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but runs on with an unlocked frame.
        ASSERT_EQ(CmdUtils::ProcessCommand(lock), kSuccess);
    }
    // The position comes back through the four references and only the bottom is used. If the item
    // cannot give its location, the check fails here and the bottom is whatever the call left, 0
    // if it wrote nothing.
    static double bottomOf(const dtpPageItem& of) {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        EXPECT_TRUE(of.getLocation(left, top, right, bottom, false, false));
        return bottom;
    }

    UIDRef frame;
    UIDRef table;
};

}  // namespace

TEST_F(dtpPageItemTableGeometryTest, TheTableAnswersFromItsAdapters) {
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(table);
    ASSERT_TRUE(commands);
    // Just one of the three rows is given the height 35, so the 35 expected below is that row's
    // height and not a total over the table.
    ASSERT_EQ(commands->ResizeRows(RowRange(1, 1), 35), kSuccess);
    const std::unique_ptr<dtpPageItemTable> tableItem = item();
    ASSERT_NE(tableItem, nullptr);

    EXPECT_DOUBLE_EQ(tableItem->getMinHeight(), 35);
    EXPECT_EQ(tableItem->getOversetState(), 2);
    EXPECT_EQ(tableItem->getPageItemType(), "TABLE");
    EXPECT_TRUE(tableItem->canModify());
    EXPECT_NE(tableItem->createTextHelper(), nullptr);

    // Without the table adapter only the base is left.
    const dtpPageItemTable bare(std::make_unique<inKARNTablePageItemHelper>(table), nullptr);
    // With a null table adapter the height and the overset state fall back to 0 and no text helper
    // is made, against 35, 2 and a helper for the full item above.
    EXPECT_DOUBLE_EQ(bare.getMinHeight(), 0);
    EXPECT_EQ(bare.getOversetState(), 0);
    EXPECT_FALSE(bare.canModify());
    EXPECT_EQ(bare.createTextHelper(), nullptr);
}

// Runs adjust() over the four pairs of fitting and locking. The result and the bottom are the same
// in each; only the trace tells the cases apart.
TEST_F(dtpPageItemTableGeometryTest, AdjustFollowsTheBaseAndOnlyATableFittingItsHeightThatCannotMoveIsReported) {
    struct Case {
        const char* name;
        bool fitHeight;
        bool locked;
    };
    const Case cases[] = {
        {"no fit", false, false},
        {"fit", true, false},
        // The frame stays locked from here on.
        {"no fit, locked", false, true},
        {"fit, locked", true, true},
    };
    for (const Case& c : cases) {
        // Binding and lock are set before the item is made, and each round makes a new item, so
        // nothing an item may keep from the round before can reach the next one.
        bind(c.fitHeight, 0);
        if (c.locked) lockFrame();
        const std::unique_ptr<dtpPageItemTable> tableItem = item();
        ASSERT_NE(tableItem, nullptr) << c.name;
        const double before = bottomOf(*tableItem);
        // Both start values differ from what is expected afterwards, -1 against the real bottom
        // and true against false, so the checks fail if adjust() leaves either one unset.
        double newBottom = -1;
        bool adjusted = true;

        const std::string logged = loggedWhile([&] { adjusted = tableItem->adjust(0, &newBottom); });

        // The host's table adapter fits nothing: the base result, the frame where it was.
        EXPECT_FALSE(adjusted) << c.name;
        EXPECT_DOUBLE_EQ(newBottom, before) << c.name;
        EXPECT_DOUBLE_EQ(bottomOf(*tableItem), before) << c.name;
        // Comparing the two conditions checks presence and absence at once: the right side is true
        // just for "fit, locked", so in the other three cases the trace must be missing.
        EXPECT_EQ(logged.find(kCannotMove) != std::string::npos, c.fitHeight && c.locked) << c.name << "\n" << logged;
    }
}

TEST_F(dtpPageItemTableGeometryTest, TheSplitTestReportsWhatTheBaseReportsAndLeavesTheBottom) {
    for (const int canSplit : {0, 1}) {
        bind(false, canSplit);
        const std::unique_ptr<dtpPageItemTable> tableItem = item();
        ASSERT_NE(tableItem, nullptr);
        const double before = bottomOf(*tableItem);
        // The position is handed over by address and may be changed by the call, so the base and
        // the table each get a variable of their own, both starting 10 above the bottom.
        double basePosition = before - 10;
        // Naming the base class in the call bypasses the override, which gives the base's answer
        // for the very same item to compare with.
        const bool base = tableItem->dtpPageItem::canSplit(&basePosition, false);

        double position = before - 10;
        EXPECT_EQ(tableItem->canSplit(&position, false), base) << "CS " << canSplit;
        // The position is optional, so the same agreement is checked once more with a null
        // pointer.
        EXPECT_EQ(tableItem->canSplit(nullptr, false), tableItem->dtpPageItem::canSplit(nullptr, false))
            << "CS " << canSplit;
        EXPECT_DOUBLE_EQ(bottomOf(*tableItem), before) << "CS " << canSplit;
    }
}

TEST_F(dtpPageItemTableGeometryTest, SplitGivesNoPartAndLeavesTheBottomWhereItWas) {
    const std::unique_ptr<dtpPageItemTable> tableItem = item();
    ASSERT_NE(tableItem, nullptr);
    const double before = bottomOf(*tableItem);

    // The cut is asked for 25 above the bottom, inside the frame. No new item comes back, and the
    // unchanged bottom and the three rows show that the table was left whole.
    EXPECT_EQ(tableItem->split(before - 25), nullptr);
    EXPECT_DOUBLE_EQ(bottomOf(*tableItem), before);
    EXPECT_EQ(rowCount(table), 3);

    // The same request without a table adapter must also end in null instead of using the missing
    // adapter; the location still comes from the item helper.
    dtpPageItemTable bare(std::make_unique<inKARNTablePageItemHelper>(table), nullptr);
    EXPECT_EQ(bare.split(before - 25), nullptr);
    EXPECT_DOUBLE_EQ(bottomOf(bare), before);
}

}  // namespace dtppageitemtablegeometrytest
