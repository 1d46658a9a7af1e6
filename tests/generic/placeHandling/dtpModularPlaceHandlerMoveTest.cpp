// The relocation of the items that move on, over real frames of the destination: a move only
// when something differs, the smallest offset from the column kept, the page changed with the
// page model read again without the moved frames, and immovable items reported.

#include "generic/dtpTemplateItem.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace dtpmodularplacehandlermovetest {

using ::testing::HasSubstr;
using namespace placetest;

namespace {

constexpr double kNoAdjustment = std::numeric_limits<double>::max();

class dtpModularPlaceHandlerMoveTest : public ModularPlaceFixture {
protected:
    dtpModularPlaceHandlerMoveTest() { buildDocuments(); }
    ~dtpModularPlaceHandlerMoveTest() override { dtpPlaceHandler::deleteItemList(items); }

    // A frame of the destination's first page as a top-level template item.
    UIDRef item(const PMRect& box) {
        const UIDRef frame = builder.Rectangle(0, box, "Text");
        std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(frame);
        items.push_back(new dtpTemplateItem(pageItem, nullptr));
        return frame;
    }
    // The handler's current column is the column of the page.
    void currentColumn(long pageIndex, std::size_t column) {
        const dtpPagePlaceData page = pageModel(pageIndex);
        request.destLocation = dtpLocation{page.columns.at(column).left + 1, page.columns.at(column).top + 1};
        ASSERT_TRUE(handler().initPlaceColumnData());
        ASSERT_EQ(handler().getCurrentColumn(), column);
    }
    std::size_t moves() {
        std::size_t count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands())
            count += record.cls == kTransformCmdBoss ? 1 : 0;
        return count;
    }
    static ErrorCode lockPosition(const UIDRef& frame) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
        if (!cmd) return kFailure;
        QueryOn<IBoolData>(cmd.get())->Set(true);
        cmd->SetItemList(UIDList(frame));
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }

    std::vector<dtpTemplateItem*> items;
};

// Within the first column: the items already at the top and the offset issue no move; the
// column left remembered a little off moves them only vertically when within 0.001 of the
// offset found, else horizontally too.
TEST_F(dtpModularPlaceHandlerMoveTest, ItemsMoveOnlyWhenSomethingDiffers) {
    const dtpPagePlaceData page = pageModel(0);
    const dtpColumnData& column = page.columns.at(0);
    const struct {
        const char* what;
        double newTop;
        double leftOff;
        std::size_t moves;
        double dx;
    } cases[] = {
        {"same top, same offset", 100, 0, 0, 0},
        {"same offset, new top", 150, 0, 1, 0},
        {"offset 0.0005 off", 200, 0.0005, 1, 0},
        {"offset 0.002 off", 250, 0.002, 1, 0.002},
    };
    const UIDRef frame = item(PMRect(column.left - page.left + 10, 100 - page.top, column.left - page.left + 60,
                                     140 - page.top));
    currentColumn(0, 0);
    double left = boundsOf(frame).Left();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        processor().ClearRecords();
        handler().moveItemsToNewLocation(items, c.newTop, 0, kNoAdjustment, column.left - c.leftOff);
        EXPECT_EQ(moves(), c.moves);
        EXPECT_NEAR(boundsOf(frame).Top(), c.newTop, 0.0001);
        EXPECT_NEAR(boundsOf(frame).Left(), left + c.dx, 0.00001);
        left = boundsOf(frame).Left();
    }
}

// From the first column of page 1 to the second column of page 2: the frames go onto the
// new page at the place position, keep their offset from the column, and the page model is
// read again for the new page, with the frame already there but without the moved ones.
TEST_F(dtpModularPlaceHandlerMoveTest, ItemsMovedOntoTheNextPageLeaveItsColumnsFree) {
    const dtpPagePlaceData first = pageModel(0);
    const UIDRef upper = item(PMRect(first.columns[0].left - first.left + 5, 500, first.columns[0].left - first.left + 80, 560));
    const UIDRef lower = item(PMRect(first.columns[0].left - first.left + 20, 570, first.columns[0].left - first.left + 90, 600));
    request.useFreeSpace = true;
    currentColumn(1, 1);
    const dtpPagePlaceData second = pageModel(1);
    const double newTop = second.columns[1].top + 30;
    builder.Rectangle(1, PMRect(second.columns[1].left - second.left, 600, second.columns[1].right - second.left, 650));

    handler().moveItemsToNewLocation(items, newTop, 0, kNoAdjustment, first.columns[0].left);

    EXPECT_NEAR(boundsOf(upper).Top(), newTop, 0.0001);
    EXPECT_NEAR(boundsOf(upper).Left(), second.columns[1].left + 5, 0.0001);
    EXPECT_NEAR(boundsOf(lower).Top(), newTop + 70, 0.0001);
    EXPECT_NEAR(boundsOf(lower).Left(), second.columns[1].left + 20, 0.0001);
    dtpPagePlaceData used;
    ASSERT_TRUE(destination->getDocumentHelper()->getColumnData(used, 1, true, {}));
    EXPECT_FALSE(used.columns.at(1).usedRanges.empty()) << "the adapter sees the frames on the page";
    EXPECT_EQ(handler().model().pageIndex, 1);
    ASSERT_EQ(handler().model().columns.at(1).usedRanges.size(), 1u) << "the handler's model leaves them out";
    EXPECT_NEAR(handler().model().columns[1].usedRanges[0].top, second.top + 600, 0.0001);
    EXPECT_EQ(handler().getCurrentColumn(), 1u);
}

// A frame whose position is locked stays and is reported by its index; the others move.
TEST_F(dtpModularPlaceHandlerMoveTest, AnImmovableItemIsReportedByItsIndex) {
    const dtpPagePlaceData page = pageModel(0);
    const double x = page.columns[0].left - page.left;
    const UIDRef movable = item(PMRect(x + 10, 100, x + 60, 140));
    const UIDRef locked = item(PMRect(x + 10, 150, x + 60, 190));
    ASSERT_EQ(lockPosition(locked), kSuccess);
    const PMRect lockedBefore = boundsOf(locked);
    currentColumn(0, 1);

    const std::string logged = loggedWhile(
        [&] { handler().moveItemsToNewLocation(items, page.columns[1].top, 0, kNoAdjustment, page.columns[0].left); });

    EXPECT_THAT(logged, HasSubstr("moveItemsToNewLocation - item cannot be moved 1"));
    EXPECT_EQ(boundsOf(locked), lockedBefore);
    EXPECT_NEAR(boundsOf(movable).Left(), page.columns[1].left + 10, 0.0001);
    EXPECT_NEAR(boundsOf(movable).Top(), page.columns[1].top, 0.0001);
}

}  // namespace

}  // namespace dtpmodularplacehandlermovetest
