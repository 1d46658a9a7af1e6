// The end of a mount over real frames of the destination: flagged frames moved down per
// version to the column's or the plan cell's bottom, the alerts about uneven versions and
// interleaved frames, and the balance records that follow placed and deleted frames.

#include "generic/PlacePositionData.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"
#include "host/doc/DocumentIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dtpmodularplacehandlerbottomaligntest {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace placetest;

namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class dtpModularPlaceHandlerBottomAlignTest : public ModularPlaceFixture {
protected:
    dtpModularPlaceHandlerBottomAlignTest() {
        buildDocuments();
        page = pageModel(0);
        request.clearItemList();
        request.appendItem(kBoot);
    }
    ~dtpModularPlaceHandlerBottomAlignTest() override { dtpPlaceHandler::deleteItemList(items); }

    // A frame of the first column of the first page, from top to bottom (page-relative), as a
    // top-level item; flagged with the versions given, unflagged without.
    UIDRef frame(double top, double bottom, const std::set<std::wstring>& versions = {}, std::size_t index = 0) {
        const dtpColumnData& column = page.columns.at(index);
        const UIDRef made = builder.Rectangle(
            0, PMRect(column.left - page.left + 10, top, column.left - page.left + 100, bottom), "Text");
        bind(made, [&](dtpKARNPageItemDataHolder& data) {
            data.object = kBoot;
            data.alignMountBottom = !versions.empty();
            data.versionSet = versions;
        });
        std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(made);
        items.push_back(new dtpTemplateItem(pageItem, nullptr));
        return made;
    }
    void inFirstColumn() { inColumn(0); }
    void inColumn(std::size_t index) {
        const dtpColumnData& column = page.columns.at(index);
        request.destLocation = dtpLocation{column.left + 1, column.top + 1};
        ASSERT_TRUE(handler().initPlaceColumnData());
        ASSERT_EQ(handler().getCurrentColumn(), index);
    }
    double top(const UIDRef& made) const { return boundsOf(made).Top(); }
    double bottom(const UIDRef& made) const { return boundsOf(made).Bottom(); }
    double columnBottom() const { return page.columns.at(0).bottom; }

    dtpPagePlaceData page;
    std::vector<dtpTemplateItem*> items;
};

// Each version is a block of its own: its frames keep their distances and its lowest frame
// ends at the column's bottom; the frame above the flagged ones stays.
TEST_F(dtpModularPlaceHandlerBottomAlignTest, VersionsAlignSeparatelyToTheColumnBottom) {
    inFirstColumn();
    const UIDRef plain = frame(50, 90);
    const UIDRef firstA = frame(100, 140, {L"V-A"});
    const UIDRef secondA = frame(150, 170, {L"V-A"});
    const UIDRef onlyB = frame(200, 260, {L"V-B"});
    const double plainTop = top(plain);
    double placeEnd = page.top + 300;

    const std::string logged = loggedWhile([&] { handler().alignMountBottom(placeEnd, items); });

    EXPECT_DOUBLE_EQ(placeEnd, columnBottom());
    EXPECT_DOUBLE_EQ(bottom(secondA), columnBottom());
    EXPECT_DOUBLE_EQ(top(firstA), columnBottom() - 70) << "the block of V-A is 70 high";
    EXPECT_DOUBLE_EQ(bottom(onlyB), columnBottom());
    EXPECT_DOUBLE_EQ(top(onlyB), columnBottom() - 60);
    EXPECT_DOUBLE_EQ(top(plain), plainTop);
    EXPECT_THAT(logged, Not(HasSubstr("Aligned and unaligned items are mixed; the items were aligned all the same.")))
        << "an unflagged frame before every flagged one does not mix them";
    EXPECT_THAT(logged, Not(HasSubstr("The aligned items of one version differ in height; they were aligned all the same.")));
}

// Versions of different heights and frames interleaved with unflagged ones each alert once
// in a call, however often they occur; the alignment still happens.
// An object that ends in a later column is aligned there: its flagged frames move down only.
TEST_F(dtpModularPlaceHandlerBottomAlignTest, FramesInALaterColumnStayInTheirColumn) {
    const UIDRef band = frame(300, 320, {L"V-BASE"}, 1);
    const double left = boundsOf(band).Left();
    inColumn(1);
    double placeEnd = 320 + page.top;

    handler().alignMountBottom(placeEnd, items);

    EXPECT_DOUBLE_EQ(bottom(band), columnBottom());
    EXPECT_DOUBLE_EQ(boundsOf(band).Left(), left);
}

TEST_F(dtpModularPlaceHandlerBottomAlignTest, UnevenVersionsAndInterleavedFramesAlertOnce) {
    const struct {
        const char* what;
        std::vector<std::pair<double, std::set<std::wstring>>> frames;
        std::size_t heightAlerts;
        std::size_t mixedAlerts;
    } cases[] = {
        {"two frames in both versions over versions of 40 and 20",
         {{100, {L"V-A", L"V-B"}}, {120, {L"V-A", L"V-B"}}, {140, {L"V-A"}}, {190, {L"V-B"}}},
         1,
         0},
        {"unflagged frames between flagged ones", {{100, {L"V-A"}}, {120, {}}, {140, {L"V-A"}}, {160, {}}, {180, {L"V-A"}}}, 0, 1},
        {"even versions, no gaps", {{100, {L"V-A", L"V-B"}}, {120, {L"V-A", L"V-B"}}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rebuildTemplate();
        dtpPlaceHandler::deleteItemList(items);
        inFirstColumn();
        UIDRef last;
        for (const auto& [frameTop, versions] : c.frames)
            last = frame(frameTop, frameTop + (versions.size() == 1 && versions.count(L"V-A") ? 40 : 10), versions);
        double placeEnd = page.top + 300;
        const std::string logged = loggedWhile([&] { handler().alignMountBottom(placeEnd, items); });
        EXPECT_EQ(occurrences(logged, "The aligned items of one version differ in height; they were aligned all the same."), c.heightAlerts);
        EXPECT_EQ(occurrences(logged, "Aligned and unaligned items are mixed; the items were aligned all the same."), c.mixedAlerts);
        EXPECT_DOUBLE_EQ(placeEnd, columnBottom()) << "aligned all the same";
    }
}

// A plan cell is measured from the page's top-left corner: its bottom, not the column's, is
// the target.
TEST_F(dtpModularPlaceHandlerBottomAlignTest, PlanCellBottomIsTheTarget) {
    inFirstColumn();
    request.cellID = L"CELL-1";
    request.cellBottom = 100;
    const UIDRef flagged = frame(100, 140, {L"V-A"});
    double placeEnd = page.top + 150;

    handler().alignMountBottom(placeEnd, items);

    const double target = page.top + 100 * 72.0 / 25.4;
    EXPECT_NEAR(placeEnd, target, 1e-9);
    EXPECT_NEAR(bottom(flagged), target, 1e-9);
    EXPECT_NEAR(top(flagged), target - 40, 1e-9);
}

// Content already past the target is not pulled up: a warning and nothing moved; without a
// flagged frame nothing happens at all.
TEST_F(dtpModularPlaceHandlerBottomAlignTest, NothingMovesBelowTheTargetOrWithoutFlaggedFrames) {
    inFirstColumn();
    const UIDRef flagged = frame(100, 140, {L"V-A"});
    const double flaggedTop = top(flagged);
    double placeEnd = columnBottom() + 10;
    std::string logged = loggedWhile([&] { handler().alignMountBottom(placeEnd, items); });
    EXPECT_THAT(logged, HasSubstr("Align bottom not performed for P-1001/Product - item below target location"));
    EXPECT_DOUBLE_EQ(placeEnd, columnBottom() + 10);
    EXPECT_DOUBLE_EQ(top(flagged), flaggedTop);

    dtpPlaceHandler::deleteItemList(items);
    const UIDRef plain = frame(100, 140);
    const double plainTop = top(plain);
    placeEnd = page.top + 200;
    logged = loggedWhile([&] { handler().alignMountBottom(placeEnd, items); });
    EXPECT_DOUBLE_EQ(placeEnd, page.top + 200);
    EXPECT_DOUBLE_EQ(top(plain), plainTop);
    EXPECT_THAT(logged, Not(HasSubstr("Align bottom")));
}

// Each placed item gets a record on the current balance page: its box, the object of its
// frame, the request's section and mount object, and the part after the last record's,
// 0 after a continuation (every tracked record is one).
TEST_F(dtpModularPlaceHandlerBottomAlignTest, TrackedItemsNumberTheirParts) {
    request.initialiseColumnBalancing(0);
    request.sectionObjectID = L"SEC-FOOT";
    request.autopageMountObject = dtpKARNObjectRef(L"SEC-FOOT", L"Section");
    frame(100, 140);
    frame(150, 170);

    dtpModularPlaceHandler::trackPaginatedItem(request, items);
    ASSERT_EQ(request.getLastPlacedPositionDataSize(), 2u);
    const dtpPlaceData::PlacePositionData& first = request.getLastPlacedPositionDataIndexVal(0);
    EXPECT_EQ(first.partNumber, 0) << "the first record of the page";
    EXPECT_EQ(request.getLastPlacedPositionDataIndexVal(1).partNumber, 0) << "after a continuation";
    EXPECT_DOUBLE_EQ(first.x, page.columns.at(0).left + 10);
    EXPECT_DOUBLE_EQ(first.top, page.top + 100);
    EXPECT_DOUBLE_EQ(first.width, 90);
    EXPECT_DOUBLE_EQ(first.bottom, 0);
    EXPECT_TRUE(first.pageItems.empty());
    EXPECT_TRUE(first.continuation);
    EXPECT_TRUE(first.continuable);
    EXPECT_EQ(first.object, kBoot);
    EXPECT_EQ(first.sectionObjectID, L"SEC-FOOT");
    EXPECT_EQ(first.mountObject, request.autopageMountObject);

    // After a record without the continuation flag the numbering goes on.
    dtpPlaceData::PlacePositionData part;
    part.partNumber = 4;
    request.addLastPlacedPositionData(part);
    dtpModularPlaceHandler::trackPaginatedItem(request, items);
    ASSERT_EQ(request.getLastPlacedPositionDataSize(), 5u);
    EXPECT_EQ(request.getLastPlacedPositionDataIndexVal(3).partNumber, 5);
    EXPECT_EQ(request.getLastPlacedPositionDataIndexVal(4).partNumber, 0);
}

// Records of the current object lose the frames that were deleted and go when none is left;
// emptied balance pages go and the current balance page moves back to the last one left.
// Records of other objects are not looked at.
TEST_F(dtpModularPlaceHandlerBottomAlignTest, DeadBalanceRecordsAndPagesAreDropped) {
    const UIDRef alive = builder.Rectangle(0, PMRect(40, 40, 80, 80), "Text");
    const UIDRef dead = builder.Rectangle(0, PMRect(40, 100, 80, 140), "Text");
    auto position = [&](const dtpKARNObjectRef& object, std::set<dtpPageItemIDData> frames) {
        dtpPlaceData::PlacePositionData made;
        made.object = object;
        made.pageItems = std::move(frames);
        return made;
    };
    auto& pages = request.columnBalancing.balancePages;
    pages.resize(3);
    pages[0].positions = {position(kBoot, {dtpPageItemIDData(alive), dtpPageItemIDData(dead)}),
                          position(kShoe, {dtpPageItemIDData(dead)})};
    pages[1].positions = {position(kBoot, {dtpPageItemIDData(dead)})};
    pages[2].positions = {position(kBoot, {dtpPageItemIDData(dead)})};
    request.columnBalancing.currentBalancePage = 2;
    ASSERT_EQ(run(kDeleteCmdBoss, UIDList(dead)), kSuccess);

    const std::string logged =
        loggedWhile([&] { EXPECT_TRUE(dtpModularPlaceHandler::removeDeadBalanceRecords(request)); });

    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].positions.size(), 2u);
    EXPECT_EQ(pages[0].positions[0].pageItems, std::set<dtpPageItemIDData>{dtpPageItemIDData(alive)});
    EXPECT_EQ(pages[0].positions[1].pageItems.size(), 1u) << "another object's record is left alone";
    EXPECT_EQ(request.columnBalancing.currentBalancePage, 0);

    EXPECT_FALSE(dtpModularPlaceHandler::removeDeadBalanceRecords(request)) << "nothing more to drop";
    EXPECT_EQ(pages.size(), 1u);
}

}  // namespace

}  // namespace dtpmodularplacehandlerbottomaligntest
