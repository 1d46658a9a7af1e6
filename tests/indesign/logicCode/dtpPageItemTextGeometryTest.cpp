// The text frame's geometry over host frames and the sample catalogue of a karn-sim server:
// growing a frame that fits its content while a table that did not fit goes on placing, the
// split test over a table paginated by the server's plug-in, the split that hands a table
// still placing to the new frame, and the overset state and used width of a frame.

#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemTableHelper.h"
#include "generic/dtpTableRef.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableTags.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dtppageitemtextgeometrytest {

namespace {

using logictest::productTag;

const char* const kSpecs = R"(<KARNTABLE O="P-1013" OT="Product" TT="A-Specs"/>)";
const char* const kSizes2 = R"(<KARNTABLE O="P-1016" OT="Product" TT="A-Sizes2"/>)";

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

Box boxOf(const dtpPageItem& item) {
    Box box;
    item.getLocation(box.left, box.top, box.right, box.bottom, false, false);
    return box;
}

class dtpPageItemTextGeometryTest : public logictest::TextItemServerFixture {
protected:
    // A frame that may split and, when asked, fits its height to its content.
    UIDRef splittableFrame(const std::string& content, const PMRect& bounds, bool fitToContent) {
        const UIDRef frame = frameWith(content, "", bounds);
        dtpKARNPageItemDataHolder data;
        data.setCanSplit(1);
        data.fitHeightToContent = fitToContent;
        itemOf(frame)->setKARNPageItemData(data);
        return frame;
    }

    // The pieces of the tag's tables in the frame, one entry per piece.
    static std::vector<std::unique_ptr<dtpPageItemTable>> piecesOf(dtpPageItemText& frame,
                                                                   const std::wstring& attribute) {
        return logictest::tableTagIn(frame, attribute)->getTablesFromFrame(&frame, false, false);
    }
    // The rows of each table of the tag whose first piece lies in the frame.
    static std::vector<int> tableRows(dtpPageItemText& frame, const std::wstring& attribute) {
        std::vector<int> rows;
        for (const auto& table : logictest::tableTagIn(frame, attribute)->getTablesFromFrame(&frame, false, true)) {
            rows.push_back(table->getPageItemTableHelper() ? table->getPageItemTableHelper()->getNumRows() : -1);
        }
        return rows;
    }

    // P-1016's size pager answers every request with the action, with the rows when given.
    void pagerAnswers(int action, const std::optional<std::string>& rows = std::nullopt) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            for (karnsim::TableMountAnswer& mount : c.tableMounts) {
                if (mount.objectID != "P-1016") continue;
                mount.steps = {karnsim::TableMountStep{std::nullopt, action, "s", rows}};
            }
        }));
    }

    // P-1016's size chart cut down to its header, first size and footer, so that two fit a frame.
    void shortenSizeChart() {
        ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            for (karnsim::Table& table : c.findObject("P-1016")->tables) {
                if (table.id == "A-Sizes2") table.rows = {table.rows[0], table.rows[1], table.rows.back()};
            }
        }));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
};

}  // namespace

// The technical sheet does not fit the frame: the walk leaves it pending, and growing the
// frame places the rest of its rows, after which the frame is fitted to the whole table.
TEST_F(dtpPageItemTextGeometryTest, AdjustContinuesThePendingTableIntoTheGrownFrame) {
    const UIDRef frame =
        splittableFrame("Name: " + productTag("P-1013", "A-Name") + "\r" + kSpecs, PMRect(20, 40, 190, 260), true);
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    item->processText(dtpPageItemText::kTableTagsStop);
    ASSERT_FALSE(item->isFullyPlaced()) << "the walk leaves the table pending";
    const std::vector<int> before = tableRows(*item, L"A-Specs");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_LT(before[0], 32);

    const Box old = boxOf(*item);
    const double limit = old.top + 700;
    double newBottom = -1;
    bool moved = false;
    const std::string log = loggedWhile([&] { moved = item->adjust(limit, &newBottom); });

    EXPECT_TRUE(moved);
    EXPECT_TRUE(item->isFullyPlaced());
    EXPECT_FALSE(item->isAdjusting());
    EXPECT_EQ(tableRows(*item, L"A-Specs"), std::vector<int>{32}) << "header, 30 rows and footer";
    const Box grown = boxOf(*item);
    EXPECT_DOUBLE_EQ(newBottom, grown.bottom);
    EXPECT_GT(grown.bottom, old.bottom + 100) << "the frame holds the whole table";
    EXPECT_LT(grown.bottom, limit) << "and is fitted to it";
    EXPECT_EQ(item->getOversetState(), 2);
    EXPECT_NE(log.find("ref continuing to place"), std::string::npos) << log;
    EXPECT_NE(log.find("continuePlace done 32 of 32 for A-Specs"), std::string::npos) << log;
    EXPECT_NE(log.find("dtpPageItemText::adjust"), std::string::npos) << "the category of its traces";
}

// A limit that does not reach below the top, or a frame that does not fit its content, leaves
// the frame as it is.
TEST_F(dtpPageItemTextGeometryTest, AdjustLeavesAFrameAloneThatMayNotGrow) {
    const struct {
        const char* what;
        bool fitToContent;
        double aboveTop;
    } cases[] = {{"a limit within rounding of the top", true, 0.000005}, {"no fitting to content", false, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = splittableFrame("Name: " + productTag("P-1001", "A-Name"), PMRect(20, 40, 190, 60),
                                             c.fitToContent);
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        const Box old = boxOf(*item);
        double newBottom = -1;
        EXPECT_FALSE(item->adjust(old.top + c.aboveTop, &newBottom));
        EXPECT_DOUBLE_EQ(boxOf(*item).bottom, old.bottom);
        EXPECT_EQ(storyOf(frame).find("Ridge"), std::string::npos) << "no tag was processed";
    }
}

// A paginated size chart still placing below an intro line: when the pager has nothing to
// continue in this frame, the frame may be cut only above the chart; a chart at the frame's top
// cannot be cut away from it.
TEST_F(dtpPageItemTextGeometryTest, CanSplitOverAPlugInTableMovesThePositionToTheTablesTop) {
    pagerAnswers(dtpTableMount::Response::Done);
    const struct {
        const char* what;
        std::string content;
        bool splits;
        bool movedToTable;
    } cases[] = {
        {"below an intro line", "Intro\r" + std::string(kSizes2), true, true},
        {"at the frame's top", kSizes2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = splittableFrame(c.content, PMRect(20, 40, 400, 700), false);
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        item->processText(dtpPageItemText::kTableTagsStop);
        ASSERT_FALSE(item->isFullyPlaced()) << "the pager places the chart part by part";
        const std::vector<std::unique_ptr<dtpPageItemTable>> pieces = piecesOf(*item, L"A-Sizes2");
        ASSERT_EQ(pieces.size(), 1u);
        const Box frameBox = boxOf(*item);
        const Box chart = boxOf(*pieces.front());

        const size_t asked = server->requests().forOperation("tableMount").size();
        // Through the chart's last row: the part left above the cut ends above it.
        const double cut = chart.bottom - 1;
        double position = cut;
        EXPECT_EQ(item->canSplit(&position, true), c.splits);
        EXPECT_DOUBLE_EQ(position, c.movedToTable ? chart.top : cut);
        EXPECT_EQ(server->requests().forOperation("tableMount").size(), asked + 1) << "the pager was asked";
        EXPECT_DOUBLE_EQ(boxOf(*item).bottom, frameBox.bottom) << "the frame gets its bottom back";
    }
}

// The pager would continue the chart in this frame: the cut may stay where it is. Charts
// already complete are not asked about when they end above the cut; the lowest of them counts.
TEST_F(dtpPageItemTextGeometryTest, CanSplitKeepsThePositionWhenThePagerContinuesOrIsNotAsked) {
    pagerAnswers(dtpTableMount::Response::ContinueWithThis, "1-2");
    {
        const UIDRef frame = splittableFrame("Intro\r" + std::string(kSizes2), PMRect(20, 40, 400, 380), false);
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        item->processText(dtpPageItemText::kTableTagsStop);
        ASSERT_FALSE(item->isFullyPlaced());
        const std::vector<std::unique_ptr<dtpPageItemTable>> pieces = piecesOf(*item, L"A-Sizes2");
        ASSERT_EQ(pieces.size(), 1u);
        const Box chart = boxOf(*pieces.front());
        const size_t asked = server->requests().forOperation("tableMount").size();
        double position = chart.bottom - 1;
        EXPECT_TRUE(item->canSplit(&position, true));
        EXPECT_DOUBLE_EQ(position, chart.bottom - 1);
        EXPECT_EQ(server->requests().forOperation("tableMount").size(), asked + 1);
    }

    pagerAnswers(dtpTableMount::Response::Done);
    shortenSizeChart();
    const UIDRef frame = splittableFrame("Intro\r" + std::string(kSizes2) + "\r" + kSizes2,
                                         PMRect(20, 400, 400, 780), false);
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    item->processText(dtpPageItemText::kNoTagStops);
    ASSERT_TRUE(item->isFullyPlaced());
    const std::vector<std::unique_ptr<dtpPageItemTable>> pieces = piecesOf(*item, L"A-Sizes2");
    ASSERT_EQ(pieces.size(), 2u);
    const Box second = boxOf(*pieces.back());
    ASSERT_GT(second.top, boxOf(*pieces.front()).bottom);

    int count = 0;
    const std::unique_ptr<dtpPageItemTable> lowest = item->getLastVisiblePluginTableBelow(second.bottom + 20, count);
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(lowest);
    EXPECT_DOUBLE_EQ(boxOf(*lowest).bottom, second.bottom) << "the one reaching lowest";
    const std::unique_ptr<dtpPageItemTable> upper = item->getLastVisiblePluginTableBelow(second.top, count);
    ASSERT_TRUE(upper);
    EXPECT_DOUBLE_EQ(boxOf(*upper).bottom, boxOf(*pieces.front()).bottom) << "only what starts above the limit";
    EXPECT_EQ(count, 2) << "every chart of the frame is counted";

    const size_t asked = server->requests().forOperation("tableMount").size();
    double position = second.bottom + 20;
    EXPECT_TRUE(item->canSplit(&position, true));
    EXPECT_DOUBLE_EQ(position, second.bottom + 20);
    EXPECT_EQ(server->requests().forOperation("tableMount").size(), asked);
}

// The technical sheet is still placing when the frame is split: the new frame takes the
// table over with the resume position, the action settings and the binding, and continues it.
TEST_F(dtpPageItemTextGeometryTest, SplitHandsThePendingTableAndTheResumePositionToTheNewFrame) {
    const UIDRef frame =
        splittableFrame("Name: " + productTag("P-1013", "A-Name") + "\r" + kSpecs, PMRect(20, 40, 190, 260), true);
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    // Grown a little, the frame places the name and starts the table, which does not fit.
    const Box old = boxOf(*item);
    item->adjust(old.top + 150, nullptr);
    ASSERT_FALSE(item->isFullyPlaced());
    const long resume = item->getProcessToIndex();
    ASSERT_GT(resume, 0) << "behind the name";
    item->setActionFlags(dtpPageItemText::kApplyObject | dtpPageItemText::kForced);
    item->setActionValues(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"P-1013", L"Product"),
                          L"");

    const double position = old.top + 100;
    const std::unique_ptr<dtpPageItem> part = item->split(position);
    ASSERT_TRUE(part);
    auto* textPart = dynamic_cast<dtpPageItemText*>(part.get());
    ASSERT_NE(textPart, nullptr);

    EXPECT_TRUE(item->isFullyPlaced()) << "the frame no longer holds the table";
    EXPECT_FALSE(textPart->isFullyPlaced()) << "the new frame does";
    EXPECT_EQ(textPart->getProcessToIndex(), resume);
    EXPECT_EQ(textPart->getActionFlags(), dtpPageItemText::kApplyObject | dtpPageItemText::kForced);
    EXPECT_EQ(textPart->getActionObject(), dtpKARNObjectRef(L"P-1013", L"Product"));
    EXPECT_TRUE(textPart->getKARNPageItemData().fitHeightToContent) << "the binding goes along";
    EXPECT_DOUBLE_EQ(boxOf(*item).bottom, position);
    EXPECT_FALSE(item->isLastFrame());
    EXPECT_EQ(item->getNextLinkedFrame(), dtpPageFactory::getPageItemIDData(*part));
    EXPECT_TRUE(textPart->isLastFrame());

    // The new frame, grown, places the rest of the table.
    textPart->setActionFlags(0);
    const Box partBox = boxOf(*textPart);
    EXPECT_TRUE(textPart->adjust(partBox.top + 700, nullptr));
    EXPECT_TRUE(textPart->isFullyPlaced());
    EXPECT_EQ(tableRows(*item, L"A-Specs"), std::vector<int>{32});
}

TEST_F(dtpPageItemTextGeometryTest, OversetStateAndUsedWidthOfAHostFrame) {
    std::string longText;
    for (int line = 0; line < 20; ++line) longText += "line\r";
    const UIDRef small = frameWith(longText + "end", "", PMRect(20, 40, 300, 80));
    const UIDRef large = frameWith("A short line\rA much longer line of text", "", PMRect(20, 100, 400, 400));
    const UIDRef narrow = frameWith("A short line", "", PMRect(420, 100, 600, 400));

    EXPECT_EQ(itemOf(small)->getOversetState(), 1) << "the text overflows";
    EXPECT_EQ(itemOf(large)->getOversetState(), 2) << "the text fits";
    const double longer = itemOf(large)->getUsedWidth();
    const double shorter = itemOf(narrow)->getUsedWidth();
    EXPECT_GT(shorter, 0);
    EXPECT_GT(longer, shorter) << "the widest paragraph counts";
    EXPECT_LT(longer, 380);

    dtpPageItemText bare;
    EXPECT_EQ(bare.getOversetState(), 0);
    EXPECT_EQ(bare.getUsedWidth(), 0);
    EXPECT_FALSE(bare.resyncPageItem(nullptr));
    EXPECT_FALSE(bare.split(100));
    double position = 10;
    EXPECT_FALSE(bare.canSplit(&position, true));
    EXPECT_FALSE(bare.adjust(100, nullptr));
}

}  // namespace dtppageitemtextgeometrytest
