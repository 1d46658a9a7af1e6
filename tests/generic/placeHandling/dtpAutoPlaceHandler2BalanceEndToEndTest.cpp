// SEC-PACK paginated from the sample catalogue into a new document of the sample's publication
// template (A4, margins 36 at the sides and 48 above and below, three columns of 166.425 with
// gutters of 12): the four backpacks are balanced over the three columns of the first page, the
// trekking poles after them start below the balanced block.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dtpautoplacehandler2balanceendtoendtest {

namespace {

namespace fs = std::filesystem;

class PackBalanceProbe : public dtpAutoPlaceHandler2 {
public:
    using dtpAutoPlaceHandler2::dtpAutoPlaceHandler2;
    using dtpAutoPlaceHandler2::fColumnBalanceControl;
    using dtpAutoPlaceHandler2::fDestDoc;
};

// One frame of the paginated page in page coordinates, with the product it was placed for (empty
// for the continuation of a split text frame).
struct PackFrame {
    std::wstring product;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A search step as the balancing traces it: the bottom tried, and how it came about.
struct PackBottom {
    std::string step;  // "InitialBalance", "columnBalancingHasFailed" or "doColumnBalancing"
    double bottom = 0;
};

constexpr double kPackColumnTop = 48;
constexpr double kPackColumnBottom = 841.89 - 48;
constexpr double kPackPageBottom = 841.89;
constexpr double kPackColumnLefts[] = {36, 36 + 166.425333 + 12, 36 + 2 * (166.425333 + 12)};
// The balance gap of SEC-PACK's settings, 4 mm.
constexpr double kPackBalanceGap = 4 * 72 / 25.4;

class AutoPageBalanceEndToEndTest : public logictest::LogicDataFixture {
protected:
    AutoPageBalanceEndToEndTest() {
        fs::create_directories(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()));
        // The balancing traces into a file: the search's bottoms are read back from it.
        fs::create_directories(traceFile().parent_path());
        logictest::writeFile(optionsFile(),
                             "<dtpLogOptions>\n\t<dtpLogFile file=\"" + traceFile().string() +
                                 "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                 "\t<dtpLogRule category=\"columnBalancing\" level=\"debug\" target=\"t\" />\n"
                                 "</dtpLogOptions>\n");
        dtpLog::it().initialise();
    }

    static fs::path traceFile() { return processFolder() / "logs" / "balance.log"; }

    static std::vector<PackBottom> searchedBottoms() {
        std::ifstream in(traceFile());
        std::stringstream text;
        text << in.rdbuf();
        const std::string log = text.str();
        std::vector<PackBottom> bottoms;
        const std::regex step("(InitialBalance|columnBalancingHasFailed|doColumnBalancing) Use a page bottom of\\(([-0-9.]+)\\)");
        for (auto match = std::sregex_iterator(log.begin(), log.end(), step); match != std::sregex_iterator(); ++match) {
            bottoms.push_back({(*match)[1].str(), std::stod((*match)[2].str())});
        }
        return bottoms;
    }

    // The frames of the page below its top margin (the running head and the folio lie outside).
    static std::vector<PackFrame> framesOn(dtpDocument& document, int pageIndex, double pageLeft, double pageTop) {
        std::vector<PackFrame> frames;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items =
            document.getDocumentHelper()->createPageItemIteratorForNthPage(filter, pageIndex);
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            PackFrame frame;
            item->getLocation(frame.left, frame.top, frame.right, frame.bottom, false, false);
            frame.left -= pageLeft;
            frame.right -= pageLeft;
            frame.top -= pageTop;
            frame.bottom -= pageTop;
            if (frame.top < kPackColumnTop - 0.001 || frame.top > kPackColumnBottom) continue;
            frame.product = item->getPlaceDataHolder().object.objectID;
            frames.push_back(frame);
        }
        return frames;
    }

    static int columnOf(const PackFrame& frame) {
        for (int column = 2; column >= 0; --column) {
            if (frame.left >= kPackColumnLefts[column] - 0.5) return column;
        }
        return -1;
    }

    logictest::SampleServerSession server;
    int balancedRuns = 0;
    logictest::EventObserver balanceEvents{[this] {
        if (dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::AfterColumnBalancingEvent) ++balancedRuns;
    }};
};

TEST_F(AutoPageBalanceEndToEndTest, TheBackpacksAreBalancedAndThePolesStartBelowThem) {
    PackBalanceProbe handler(
        dtpAutoPlaceHandler2::Params(L"<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-PACK\"/></autopage2>"), false,
        nullptr, 0);
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);
    dtpDocumentHelper* helper = handler.fDestDoc.getDocumentHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->getNumPages(), 1) << "everything fits the first page";
    dtpPagePlaceData page;
    ASSERT_TRUE(helper->getColumnData(page, 0, false, {}));
    ASSERT_EQ(page.columns.size(), 3u);
    const double pageTop = page.columns.front().top - kPackColumnTop;
    const double pageLeft = page.columns.front().left - kPackColumnLefts[0];

    // The first bottom, by the host's composition: 12 pt text, 6 pt a character, lines of 14.4;
    // a column of 166.4 holds 27 characters to a line. A product module is its name (one line),
    // 6 pt, the image (80), 6 pt, and its short description and description in one frame;
    // modules lie 4 mm (11.3386) apart. Unbalanced, the run filled column 1 with P-1016 from the
    // top at 48 down to the column's bottom at 793.89 (745.89), its texts (2 lines of short
    // description, 58 of description) running on into column 2 for 16 lines (230.4); below that
    // P-1017 (1 + 2 lines: 149.6), P-1018 and P-1019 (1 + 3 lines each: 164), so column 2 holds
    // 230.4 + 149.6 + 2 x 164 + 3 x 11.3386 = 742.0158. Total 1487.906 over three columns is
    // 495.97, rounded up 496, below the top: 544.
    const std::vector<PackBottom> bottoms = searchedBottoms();
    ASSERT_GE(bottoms.size(), 3u);
    EXPECT_EQ(bottoms.front().step, "InitialBalance");
    EXPECT_NEAR(bottoms.front().bottom - pageTop, 544, 1e-6);
    // Four backpacks do not fit above 544: the first overflow goes a quarter of the way down
    // to the page's bottom.
    EXPECT_EQ(bottoms[1].step, "columnBalancingHasFailed");
    EXPECT_NEAR(bottoms[1].bottom - pageTop, 544 + (kPackPageBottom - 544) / 4, 1e-6);
    // Overflows raise the bottom, fits halve it back, until a fit would move it by a point or
    // less: the last bottom lies within two points of the last one that overflowed.
    bool halved = false;
    double lastOverflowed = bottoms.front().bottom;
    for (std::size_t step = 1; step < bottoms.size(); ++step) {
        SCOPED_TRACE(step);
        const bool raised = bottoms[step].step == "columnBalancingHasFailed";
        if (raised) {
            EXPECT_GT(bottoms[step].bottom, bottoms[step - 1].bottom);
            lastOverflowed = bottoms[step - 1].bottom;
        } else {
            EXPECT_EQ(bottoms[step].step, "doColumnBalancing");
            EXPECT_LT(bottoms[step].bottom, bottoms[step - 1].bottom);
            halved = true;
        }
    }
    EXPECT_TRUE(halved);
    const double foundBottom = bottoms.back().bottom;
    EXPECT_LE(foundBottom - lastOverflowed, 2.0);
    EXPECT_GT(foundBottom, lastOverflowed);
    // The balanced block ends no higher than the bottom found: the lowest column's last module
    // with the gap after it may lie below it.
    EXPECT_GE(handler.fColumnBalanceControl.fLowestBalanceBottom, foundBottom - 1e-6);
    EXPECT_EQ(balancedRuns, 1);

    const std::vector<PackFrame> frames = framesOn(handler.fDestDoc, 0, pageLeft, pageTop);
    // The columns end at the bottom found: P-1016 fills the first down to it, by the split of
    // its description, and runs on into the second, which ends with it above that bottom (the
    // next module would not fit below it); the third holds the other three backpacks whole from
    // its top: 149.6 + 2 x 164 + 2 x 11.3386 below 48.
    std::map<int, double> columnEnds;
    double polesTop = 1e9;
    double polesLeft = 1e9;
    for (const PackFrame& frame : frames) {
        if (frame.product == L"P-1020") {
            if (frame.top < polesTop) {
                polesTop = frame.top;
                polesLeft = frame.left;
            }
            continue;
        }
        double& end = columnEnds[columnOf(frame)];
        end = std::max(end, frame.bottom);
    }
    ASSERT_EQ(columnEnds.size(), 3u);
    EXPECT_NEAR(columnEnds[0], foundBottom - pageTop, 1.0);
    EXPECT_LE(columnEnds[1], foundBottom - pageTop + 0.001);
    EXPECT_NEAR(columnEnds[2], 48 + 149.6 + 2 * 164 + 2 * kPackBalanceGap, 1e-3);

    // The poles, of the columns as they are, start at the first column's left below the lowest
    // balanced column by the balance gap.
    const double lowest = std::max({columnEnds[0], columnEnds[1], columnEnds[2]});
    EXPECT_NEAR(polesLeft, kPackColumnLefts[0], 1e-3);
    EXPECT_NEAR(polesTop, lowest + kPackBalanceGap, 1e-3);

    // What earlier passes placed left with them: no two frames overlap, none reaches below the
    // columns, and each product is on the page once.
    std::map<std::wstring, int> headings;
    for (std::size_t a = 0; a < frames.size(); ++a) {
        EXPECT_LE(frames[a].bottom, kPackColumnBottom + 0.001) << dtpKARNStringUtils::toUTF8(frames[a].product);
        if (!frames[a].product.empty() && columnOf(frames[a]) >= 0 &&
            std::fabs(frames[a].left - kPackColumnLefts[columnOf(frames[a])]) < 0.5 &&
            frames[a].right - frames[a].left > 160 && frames[a].bottom - frames[a].top < 14.5) {
            ++headings[frames[a].product];
        }
        for (std::size_t b = a + 1; b < frames.size(); ++b) {
            const bool overlap = frames[a].left < frames[b].right - 0.001 && frames[b].left < frames[a].right - 0.001 &&
                                 frames[a].top < frames[b].bottom - 0.001 && frames[b].top < frames[a].bottom - 0.001;
            EXPECT_FALSE(overlap) << dtpKARNStringUtils::toUTF8(frames[a].product) << " at " << frames[a].left << "/"
                                  << frames[a].top << " and " << dtpKARNStringUtils::toUTF8(frames[b].product) << " at "
                                  << frames[b].left << "/" << frames[b].top;
        }
    }
    EXPECT_EQ(headings, (std::map<std::wstring, int>{{L"P-1016", 1}, {L"P-1017", 1}, {L"P-1018", 1}, {L"P-1019", 1},
                                                     {L"P-1020", 1}}));
}

}  // namespace

}  // namespace dtpautoplacehandler2balanceendtoendtest
