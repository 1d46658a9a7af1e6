// The part records of a split-limited auto-pagination mount over real frames of the
// destination: one per pass with where it starts, how high it is and a rollback mark, none
// outside such a mount, and the items of a record rebuilt for a re-placement.

#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gtest/gtest.h>

#include <set>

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
    void inSecondColumnOfSecondPage() {
        const dtpPagePlaceData page = pageModel(1);
        request.destLocation = dtpLocation{page.columns.at(1).left + 1, page.columns.at(1).top + 1};
        ASSERT_TRUE(handler().initPlaceColumnData());
        ASSERT_EQ(handler().getCurrentColumn(), 1u);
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

}  // namespace
