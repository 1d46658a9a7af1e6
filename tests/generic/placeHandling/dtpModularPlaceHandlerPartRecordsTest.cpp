// The part records of a split-limited auto-pagination mount over real frames of the
// destination: one per pass with where it starts, how high it is and a rollback mark, none
// outside such a mount, the items of a record rebuilt for a re-placement, and the
// re-placement of a text cut too short at its end driven from records made here.

#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/PlacePositionData.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dtpmodularplacehandlerpartrecordstest {

using ::testing::HasSubstr;
using namespace placetest;

namespace {

using PartMountRecord = dtpPlaceHandler::AutopageMountSplitInfo::PartMountRecord;

class dtpModularPlaceHandlerPartRecordsTest : public ModularPlaceFixture {
protected:
    dtpModularPlaceHandlerPartRecordsTest() {
        buildDocuments();
        request.clearItemList();
        request.appendItem(kBoot);
        mount.minFirstSplitSize = 72;
        mount.minLastSplitSize = 36;
        info = std::make_unique<dtpPlaceHandler::AutopageMountSplitInfo>(
            dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicAutopageCommandKey", true));
        info->mountInfo = &mount;
        dtpPlaceHandler::fActiveMountSplitInfo = info.get();
    }
    ~dtpModularPlaceHandlerPartRecordsTest() override {
        dtpPlaceHandler::deleteItemList(items);
        info.reset();
    }

    // A frame of the second page, page-relative box, as a top-level item.
    UIDRef frame(const PMRect& box) {
        const UIDRef made = builder.Rectangle(1, box, "Text");
        std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(made);
        items.push_back(new dtpTemplateItem(pageItem, nullptr));
        return made;
    }
    // The handler stands in the second column of the second page.
    void inSecondColumnOfSecondPage() { inColumnOfSecondPage(1); }
    void inColumnOfSecondPage(unsigned long column) {
        const dtpPagePlaceData page = pageModel(1);
        request.destLocation = dtpLocation{page.columns.at(column).left + 1, page.columns.at(column).top + 1};
        ASSERT_TRUE(handler().initPlaceColumnData());
        ASSERT_EQ(handler().getCurrentColumn(), column);
    }
    // A splittable text frame filling the column of the second page with 50 lines (720
    // points), as a top-level item.
    void columnOfText(unsigned long column) {
        std::string content;
        for (int line = 0; line < 50; ++line) content += "Line of text\r";
        const double left = 36 + 180.0 * column;
        const UIDRef made = text.TextFrame(1, PMRect(left, 36, left + 168, 764), content, 1, PMRect(), "Text");
        bind(made, [](dtpKARNPageItemDataHolder& data) { data.setCanSplit(1); });
        std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(made);
        items.push_back(new dtpTemplateItem(pageItem, nullptr));
    }
    // Records the passes as a placement would, each with its empty flag, the last one 10
    // points high so that it is too short; the re-placement then runs from the
    // second-to-last record's mark.
    std::string resplitAfter(const std::vector<bool>& emptyFlags) {
        for (bool empty : emptyFlags) {
            handler().saveStateBeforeRemoveDoneItems(items);
            info->partMountRecords.back()->empty = empty;
        }
        info->partMountRecords.back()->height = 10;
        std::vector<dtpTemplateItem*> placed;
        double placeEnd = 0;
        return loggedWhile([&] { handler().resplitRemainingMountItems(placed, placeEnd); });
    }

    dtpMount::Info mount;
    std::unique_ptr<dtpPlaceHandler::AutopageMountSplitInfo> info;
    std::vector<dtpTemplateItem*> items;
};

// Every pass adds a record: the column it starts in, the height from the highest top to the
// lowest bottom, the items' records and a rollback mark of its own.
TEST_F(dtpModularPlaceHandlerPartRecordsTest, EachPassIsRecordedWithItsHeightAndMark) {
    inSecondColumnOfSecondPage();
    frame(PMRect(250, 100, 350, 140));
    frame(PMRect(250, 150, 350, 230));

    handler().saveStateBeforeRemoveDoneItems(items);
    handler().saveStateBeforeRemoveDoneItems(items);

    ASSERT_EQ(info->partMountRecords.size(), 2u);
    const PartMountRecord& first = *info->partMountRecords[0];
    EXPECT_EQ(first.pageIndex, 1);
    EXPECT_EQ(first.columnIndex, 1u);
    EXPECT_DOUBLE_EQ(first.height, 130);
    ASSERT_EQ(first.itemRecords.size(), 2u);
    EXPECT_FALSE(first.empty);
    EXPECT_LT(first.rollbackMark, info->partMountRecords[1]->rollbackMark);
}

// Outside a split-limited mount, during a resplit, and for a pass without frames nothing is
// recorded.
TEST_F(dtpModularPlaceHandlerPartRecordsTest, NothingIsRecordedOutsideALimitedMount) {
    inSecondColumnOfSecondPage();
    frame(PMRect(250, 100, 350, 140));
    const struct {
        const char* what;
        std::function<void()> set;
    } cases[] = {
        {"no split info published", [&] { dtpPlaceHandler::fActiveMountSplitInfo = nullptr; }},
        {"no mount setting", [&] { info->mountInfo = nullptr; }},
        {"no minimum last split size", [&] { mount.minLastSplitSize = 0; }},
        {"resplitting", [&] { info->resplitting = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        handler().saveStateBeforeRemoveDoneItems(items);
        EXPECT_TRUE(info->partMountRecords.empty());
        dtpPlaceHandler::fActiveMountSplitInfo = info.get();
        info->mountInfo = &mount;
        mount.minLastSplitSize = 36;
        info->resplitting = false;
    }
    const std::vector<dtpTemplateItem*> none;
    handler().saveStateBeforeRemoveDoneItems(none);
    EXPECT_TRUE(info->partMountRecords.empty()) << "a pass without frames";
}

// A record's items come back as new items over the same frames, and those frames are the
// ones the re-placement's column query leaves out of the used space.
TEST_F(dtpModularPlaceHandlerPartRecordsTest, ARecordIsRebuiltWithItsFramesListed) {
    inSecondColumnOfSecondPage();
    const UIDRef upper = frame(PMRect(250, 100, 350, 140));
    const UIDRef lower = frame(PMRect(250, 150, 350, 230));
    handler().saveStateBeforeRemoveDoneItems(items);
    ASSERT_EQ(info->partMountRecords.size(), 1u);

    std::vector<dtpTemplateItem*> rebuilt;
    std::vector<dtpPageItem*> pageItems;
    dtpModularPlaceHandler::prepareResplitAttempt(rebuilt, pageItems, *info->partMountRecords[0]);

    ASSERT_EQ(rebuilt.size(), 2u);
    std::set<dtpPageItemIDData> listed;
    for (const dtpPageItem* pageItem : pageItems) listed.insert(dtpPageFactory::getPageItemIDData(*pageItem));
    EXPECT_EQ(listed, (std::set<dtpPageItemIDData>{dtpPageItemIDData(upper), dtpPageItemIDData(lower)}));
    dtpPlaceHandler::deleteItemList(rebuilt);
}

// The re-placement keeps the minimum first split size unless two or more of the parts before
// the last two placed something; with only two parts it always keeps it.
TEST_F(dtpModularPlaceHandlerPartRecordsTest, TheReplacementKeepsTheMinimumFirstSplitUntilTwoEarlierPartsPlaced) {
    inSecondColumnOfSecondPage();
    columnOfText(1);
    const struct {
        std::vector<bool> emptyFlags;
        double minimumFirst;
    } cases[] = {
        {{false, false}, 72},
        {{true, true}, 72},
        {{false, false, false}, 72},
        {{false, false, false, false}, 0},
        {{true, false, false, false}, 72},
        {{false, true, false, false}, 72},
        {{true, false, true, false, false}, 72},
        {{false, true, false, false, false}, 0},
        {{false, false, false, true, true}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.emptyFlags));
        const long start = info->commandSequence->markRollbackState();
        const std::string logged = resplitAfter(c.emptyFlags);
        EXPECT_THAT(logged, HasSubstr("(min split " + std::to_string(c.minimumFirst) + ")")) << logged;
        EXPECT_FALSE(info->resplitting);
        info->commandSequence->rollback(static_cast<unsigned long>(start));
        info->partMountRecords.clear();
    }
}

// The re-placement's passes report their done items with the temporary handler; the items of
// the last part, once high enough, are reported with the handler that asked for the resplit.
TEST_F(dtpModularPlaceHandlerPartRecordsTest, TheLastPartIsReportedCompletedWithTheCallingHandler) {
    inSecondColumnOfSecondPage();
    columnOfText(1);
    std::vector<const dtpPlaceHandler*> completedBy;
    const logictest::EventObserver observer([&completedBy] {
        if (dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::CompletedMountItemsEvent)
            completedBy.push_back(dtpKARNLogicEvent::it()->getPlaceHandler());
    });

    const std::string logged = resplitAfter({false, false});

    ASSERT_GE(completedBy.size(), 2u) << logged;
    EXPECT_EQ(completedBy.back(), &handler());
    EXPECT_NE(completedBy.front(), &handler()) << "the re-placement's own pass";
}

// Balancing stops when the re-placement finds no further column on the last balance page: the
// stop and the records of what was left go to the re-placement's copy of the request, not to
// the request of the placement.
TEST_F(dtpModularPlaceHandlerPartRecordsTest, ABalancingStopDuringTheReplacementStaysOnItsCopy) {
    inColumnOfSecondPage(2);
    columnOfText(2);
    dtpPlaceData::ColumnBalancingData& balancing = request.columnBalancing;
    request.initialiseColumnBalancing(1);
    balancing.balancingOn = true;
    balancing.balanceStartPage = 1;
    // A record of another object on both balance pages, which the resplit's clean-up leaves
    // alone.
    dtpPlaceData::PlacePositionData other(36, 36, 168, 100, 0, false, false, request);
    other.object = kShoe;
    request.addLastPlacedPositionData(other);
    request.setCurrentBalancePage(1);
    request.addLastPlacedPositionData(other);

    const std::string logged = resplitAfter({false, false});

    EXPECT_FALSE(balancing.outOfSpace) << logged;
    ASSERT_EQ(balancing.balancePages.size(), 2u);
    EXPECT_EQ(balancing.balancePages[1].positions.size(), 1u) << "nothing of the boot was recorded";
    EXPECT_FALSE(info->resplitting);
}

}  // namespace

}  // namespace dtpmodularplacehandlerpartrecordstest
