// Justifying a page of mounted blocks over a stand-in document of three-column pages, with
// the gaps of the sample catalogue's mount settings from karn-sim.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/functionHandling/dtpJustifyPageHandler.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILockPosition.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace dtpjustifypagehandlertest {

namespace {

// SEC-FOOT's mount settings give a gap of 6 mm.
const double kFootGap = 6 * 72 / 25.4;
// The application's multi-place gap by default.
const double kDefaultGap = 3;
// The pages are 800 high with margins of 36, so the columns run from 36 down to 800 - 36 = 764.
constexpr double kColumnTop = 36;
constexpr double kColumnBottom = 764;

class JustifyPageTest : public logictest::LogicDataFixture {
protected:
    // Between the side margins 600 - 72 = 528 remain, so each of the three columns is at most 176
    // wide. A left edge of 50, the default of Frame, therefore falls into the first column and 230
    // into the second.
    explicit JustifyPageTest(int32_t pages = 2) {
        builder.PageSize(600, 800).Pages(pages).Margins(36, 36, 36, 36).Columns(3, 12);
        document = builder.Build();
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
    }
    // Defaults for a placed product block, of which a test names only what differs. Designated
    // initializers have to follow the order of declaration, so moving a field here breaks the
    // calls that name it.
    struct Frame {
        double left = 50;
        double top = 100;
        double height = 100;
        double width = 100;
        std::wstring mountObject = L"P-1001";
        std::wstring section = L"SEC-FOOT";
        // Stored in the place record together with the section. Frames of the same product with
        // different values form separate blocks.
        int nth = 0;
        dtpKARNPageItemDataHolder::FrameType frameType = dtpKARNPageItemDataHolder::MODULE_LOCATION;
        int32_t page = 0;
    };
    // Makes a rectangle, writes its binding and then, unless the product is empty, marks it as
    // placed. Justifying works on the records written here, so the order matters: the item for
    // marking is created after the binding has been stored.
    UIDRef frame(const Frame& f) {
        const UIDRef made = builder.Rectangle(f.page, PMRect(f.left, f.top, f.left + f.width, f.top + f.height));
        dtpKARNPageItemDataHolder data;
        data.object = dtpKARNObjectRef(f.mountObject, L"Product");
        data.frameType = f.frameType;
        data.masterVersionObjectID = L"V-BASE";
        EXPECT_EQ(setPageItemData(data, UIDList(made)), kSuccess);
        // An empty product leaves the frame without a place record, which is how a test gets an
        // unmounted item.
        if (!f.mountObject.empty()) {
            dtpPlaceData placed;
            placed.appendItem(data.object);
            placed.autopageMountObject = data.object;
            // The section decides whose mount settings, and so which gap, apply to the block.
            placed.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(f.section),
                                  static_cast<unsigned long>(f.nth));
            const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
            inKARNDocumentHelper(document).markPlacedItems(placed, {item.get()}, {});
            // Reads the record back through the item, so a placement that did not take effect
            // shows up here and not as a puzzling position later.
            EXPECT_EQ(item->getPlaceDataHolder().mountObject, data.object);
        }
        return made;
    }
    static double top(const UIDRef& frame) { return bounds(frame)[1]; }
    static double bottom(const UIDRef& frame) { return bounds(frame)[3]; }
    // Gives left, top, right and bottom in this order, which is why top reads index 1 and bottom
    // index 3. A new page item is made for each reading, so the values are the ones after any
    // move.
    static std::array<double, 4> bounds(const UIDRef& frame) {
        std::array<double, 4> b{};
        inKARNLogicUtils::createPageItem(frame)->getLocation(b[0], b[1], b[2], b[3], false, false);
        return b;
    }
    // The setting is a plain number so that tests can also pass values without a meaning: 0 stacks
    // from the top, 1 from the bottom, 2 balances, and 3 is used as an unknown one.
    std::wstring justify(int option, int pageIndex = 0) {
        return dtpJustifyPageHandler::justifyPage(*doc, pageIndex, static_cast<dtpMount::JustifyOption>(option));
    }

    // Declared before the document members, so it is ready when the constructor body builds the
    // document, and it is destroyed after them.
    logictest::SampleServerSession session;
    UIDRef document;
    std::unique_ptr<dtpDocument> doc;
};

TEST_F(JustifyPageTest, TopJustificationStacksBlocksWithTheMountGap) {
    const UIDRef first = frame({.top = 100});
    const UIDRef second = frame({.top = 400, .height = 50, .mountObject = L"P-1002", .nth = 1});
    // The sample settings are not found for this section, so its column falls back to the default
    // gap.
    const UIDRef unknownSection = frame({.left = 230, .top = 200, .mountObject = L"P-1003", .section = L"SEC-NONE"});
    const UIDRef belowUnknown =
        frame({.left = 230, .top = 500, .mountObject = L"P-1004", .section = L"SEC-NONE", .nth = 1});
    EXPECT_EQ(justify(0), L"");
    EXPECT_DOUBLE_EQ(top(first), kColumnTop);
    // 6 mm are 6 * 72 / 25.4, about 17.01 points, so the second block is expected at 36 + 100 +
    // 17.01 = 153.01.
    EXPECT_NEAR(top(second), kColumnTop + 100 + kFootGap, 1e-6);
    EXPECT_DOUBLE_EQ(top(unknownSection), kColumnTop);
    // With the default gap of 3 this is 36 + 100 + 3 = 139.
    EXPECT_NEAR(top(belowUnknown), kColumnTop + 100 + kDefaultGap, 1e-6);
}

TEST_F(JustifyPageTest, BottomJustificationStacksBlocksUpFromTheColumnBottom) {
    const UIDRef first = frame({.top = 100});
    const UIDRef second = frame({.top = 400, .height = 50, .mountObject = L"P-1002", .nth = 1});
    EXPECT_EQ(justify(1), L"");
    EXPECT_DOUBLE_EQ(bottom(second), kColumnBottom);
    // The lower block takes 714 to 764. The upper one ends a gap above it, at 764 - 50 - 17.01 =
    // 696.99, so the order of the blocks is kept.
    EXPECT_NEAR(bottom(first), kColumnBottom - 50 - kFootGap, 1e-6);
}

TEST_F(JustifyPageTest, BalanceSharesTheFreeSpaceAndLeavesSingleBlocksAlone) {
    const UIDRef first = frame({.top = 100});
    // Same product, section, number and column as the first frame, so both belong to one block
    // that reaches from 100 to 250.
    const UIDRef firstPart = frame({.left = 60, .top = 210, .height = 40});
    const UIDRef second = frame({.top = 400, .height = 50, .mountObject = L"P-1002", .nth = 1});
    // The only block of the second column: there is no second block to share space with, so it
    // keeps its place.
    const UIDRef alone = frame({.left = 230, .top = 300, .mountObject = L"P-1003", .nth = 2});
    EXPECT_EQ(justify(2), L"");
    EXPECT_DOUBLE_EQ(top(first), kColumnTop);
    // the two frames of one mount move as one block
    EXPECT_DOUBLE_EQ(top(firstPart), kColumnTop + 110);
    // The outer blocks go to the two ends of the column, and the space left over lies between
    // them: 728 - 150 - 50 = 528.
    EXPECT_DOUBLE_EQ(bottom(second), kColumnBottom);
    EXPECT_DOUBLE_EQ(top(alone), 300);
}

TEST_F(JustifyPageTest, SameMountInTwoColumnsOrWithAnotherNthFormsTwoBlocks) {
    const UIDRef left = frame({.top = 300});
    const UIDRef right = frame({.left = 230, .top = 400});
    // The same product in the same column, but with another number in its section, so it is
    // stacked below the first block instead of moving along with it.
    const UIDRef otherNth = frame({.top = 500, .height = 50, .nth = 3});
    EXPECT_EQ(justify(0), L"");
    EXPECT_DOUBLE_EQ(top(left), kColumnTop);
    EXPECT_DOUBLE_EQ(top(right), kColumnTop);
    EXPECT_NEAR(top(otherNth), kColumnTop + 100 + kFootGap, 1e-6);
}

TEST_F(JustifyPageTest, UnmountedItemsAndFurnitureNeverMove) {
    // This frame does have a place record; its frame type alone keeps it in place. The other one
    // has the usual frame type but no record.
    const UIDRef furniture = frame({.top = 300, .frameType = dtpKARNPageItemDataHolder::FURNITURE});
    const UIDRef unmounted = frame({.left = 230, .top = 300, .mountObject = L""});
    for (int option : {0, 1, 2}) EXPECT_EQ(justify(option), L"");
    EXPECT_DOUBLE_EQ(top(furniture), 300);
    EXPECT_DOUBLE_EQ(top(unmounted), 300);
}

TEST_F(JustifyPageTest, AfterSplitNoteLowersTheColumnTop) {
    // The note ends at 40 + 30 = 70, which is below the column top of 36, so the first block of
    // this column starts at 70. The note in the second column ends at 20 and leaves the top at 36.
    frame({.top = 40, .height = 30, .frameType = dtpKARNPageItemDataHolder::CONTINUATION_AFTER_SPLIT});
    const UIDRef block = frame({.top = 300, .mountObject = L"P-1002", .nth = 1});
    // a note whose bottom is above the column top changes nothing
    frame({.left = 230, .top = 0, .height = 20, .frameType = dtpKARNPageItemDataHolder::CONTINUATION_AFTER_SPLIT});
    const UIDRef right = frame({.left = 230, .top = 300, .mountObject = L"P-1003", .nth = 2});
    EXPECT_EQ(justify(0), L"");
    EXPECT_DOUBLE_EQ(top(block), 70);
    EXPECT_DOUBLE_EQ(top(right), kColumnTop);
}

TEST_F(JustifyPageTest, BeforeSplitNoteShortensTheColumnWhenTheNotesStayInPlace) {
    const UIDRef block = frame({.top = 100});
    const UIDRef note =
        frame({.top = 700, .height = 30, .frameType = dtpKARNPageItemDataHolder::CONTINUATION_BEFORE_SPLIT});
    EXPECT_EQ(justify(1), L"");
    EXPECT_DOUBLE_EQ(top(note), 700);
    // The note's top at 700 becomes the end of the column, and the block is set against it without
    // a gap. Were the note treated as part of the block, it would have moved down to 764 itself.
    EXPECT_DOUBLE_EQ(bottom(block), 700);
}

TEST_F(JustifyPageTest, BeforeSplitNoteMovesWithItsBlockWhenTheNotesHaveAPosition) {
    // SEC-CAMP's mount settings place continuation notes
    const UIDRef block = frame({.top = 100, .section = L"SEC-CAMP"});
    // Product, section and number are those of the block, so both form one block from 100 to 730.
    // It moves down by 764 - 730 = 34, which takes the upper frame's bottom from 200 to 234.
    const UIDRef note = frame({.top = 700, .height = 30, .section = L"SEC-CAMP",
                               .frameType = dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT});
    EXPECT_EQ(justify(1), L"");
    EXPECT_DOUBLE_EQ(bottom(note), kColumnBottom);
    EXPECT_DOUBLE_EQ(bottom(block), 234);
}

TEST_F(JustifyPageTest, FrameWiderThanItsColumnIsReportedOnceAndStillMoves) {
    // The frames reach from 50 to 400 and from 230 to 560, each past its own column, yet each is
    // stacked in the column where its left edge lies.
    const UIDRef wide = frame({.top = 300, .width = 350});
    const UIDRef wider = frame({.left = 230, .top = 500, .width = 330, .nth = 1});
    const std::string log = loggedWhile([&] { EXPECT_EQ(justify(0), L""); });
    const std::string report = "page item is in column 0, but extends to far";
    const std::size_t first = log.find(report);
    EXPECT_NE(first, std::string::npos) << log;
    // Searched without the column number, so a second report for any column would be found.
    EXPECT_EQ(log.find("but extends to far", first + report.size()), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(top(wide), kColumnTop);
    EXPECT_DOUBLE_EQ(top(wider), kColumnTop);
}

TEST_F(JustifyPageTest, PageWithoutModelIsAProblemAndOtherSettingsDoNothing) {
    const UIDRef block = frame({.top = 300});
    // Index 9 does not exist in a document of two pages. The unknown setting below is different:
    // it gives an empty reply, as success does, and moves nothing.
    EXPECT_EQ(justify(0, 9), L"Problem with page");
    EXPECT_EQ(justify(3), L"");
    EXPECT_DOUBLE_EQ(top(block), 300);
}

// The "justifyPage" action over five pages (numbered 1 to 5) holding one block each at 300,
// and a block of two frames on page 1 whose upper frame is locked in position.
class JustifyPageActionTest : public JustifyPageTest {
protected:
    JustifyPageActionTest() : JustifyPageTest(5) {
        for (int32_t page = 0; page < 5; ++page) blocks.push_back(frame({.top = 300, .page = page}));
        // On the first page, in the second column: the two frames make one block from 200 to 420.
        lockedPart = frame({.left = 230, .top = 200, .mountObject = L"P-1002", .nth = 1});
        freePart = frame({.left = 230, .top = 320, .mountObject = L"P-1002", .nth = 1});
        Query<ILockPosition>(lockedPart)->SetLocked(true);
    }
    // Counts over the whole session, so a test has to compare the number before and after its own
    // call.
    std::size_t errorAlerts() const {
        std::size_t count = 0;
        for (const AlertRecord& alert : Session::Current()->GetUserInteraction().GetAlerts())
            if (alert.kind == AlertKind::Error) ++count;
        return count;
    }

    std::vector<UIDRef> blocks;
    UIDRef lockedPart;
    UIDRef freePart;
};

TEST_F(JustifyPageActionTest, TheActionJustifiesTheRangeOfPageNumbersAndReportsFailures) {
    // The range takes in the first page and leaves out the end page, and page number n is index n
    // - 1: 2 to 4 moves the indices 1 and 2. A missing first page counts as 0, so 0 to 2 fails for
    // number 0 and still moves index 0. Without a setting the blocks go to the top. The replies of
    // failing pages are joined into one text, but only one alert is raised.
    const struct {
        const char* name;
        std::wstring xml;
        std::wstring reply;
        std::vector<int> moved;  // the page indices whose block goes to the column top
        std::size_t errors;
    } cases[] = {
        {"another element", L"<justifyPages firstPage=\"2\" endPage=\"4\"/>",
         L"wrong element passed: <justifyPages firstPage=\"2\" endPage=\"4\"/>", {}, 1},
        {"first page equal to the end page", L"<justifyPage firstPage=\"2\" endPage=\"2\"/>", L"OK", {}, 0},
        {"end page exclusive", L"<justifyPage firstPage=\"2\" endPage=\"4\" setting=\"0\"/>", L"OK", {1, 2}, 0},
        {"missing first page", L"<justifyPage endPage=\"2\"/>", L"Problem with page", {0}, 1},
        {"unknown setting", L"<justifyPage firstPage=\"1\" endPage=\"6\" setting=\"3\"/>", L"OK", {}, 0},
        {"two failing pages", L"<justifyPage firstPage=\"-1\" endPage=\"1\"/>",
         L"Problem with pageProblem with page", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> tops;
        // Taken afresh for each case, since the check compares the positions after the call with
        // these.
        for (const UIDRef& block : blocks) tops.push_back(top(block));
        const std::size_t errorsBefore = errorAlerts();
        std::wstring reply;
        const std::string log = loggedWhile([&] { reply = dtpJustifyPageHandler().perform(*doc, c.xml); });
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(errorAlerts() - errorsBefore, c.errors);
        if (c.errors > 0)
            EXPECT_NE(log.find("Error - " + dtpKARNStringUtils::toUTF8(c.reply)), std::string::npos) << log;
        // Goes over all blocks, so pages outside the range are checked for staying where they
        // were.
        for (std::size_t page = 0; page < blocks.size(); ++page) {
            const bool moved = std::find(c.moved.begin(), c.moved.end(), static_cast<int>(page)) != c.moved.end();
            // every block starts 300 below its page's top
            EXPECT_DOUBLE_EQ(top(blocks[page]), moved ? tops[page] - (300 - kColumnTop) : tops[page])
                << "page index " << page;
            // the next case starts from blocks away from the top again
            if (moved) inKARNLogicUtils::createPageItem(blocks[page])->move(0, 300 - kColumnTop);
        }
    }
}

TEST_F(JustifyPageActionTest, AFrameThatCannotMoveIsLoggedAndTheOthersMove) {
    std::wstring reply;
    const std::string log = loggedWhile([&] { reply = dtpJustifyPageHandler().perform(*doc, L"<justifyPage firstPage=\"1\" endPage=\"2\"/>"); });
    EXPECT_EQ(reply, L"OK");
    EXPECT_NE(log.find("Item cannot be moved"), std::string::npos) << log;
    EXPECT_DOUBLE_EQ(top(lockedPart), 200);
    // The shift is worked out from the top of the whole block, the locked frame included: 36 - 200
    // = -164, which takes the free frame from 320 to 156. The failed move is only logged, and the
    // reply stays OK.
    EXPECT_DOUBLE_EQ(top(freePart), 320 - (200 - kColumnTop));
    EXPECT_DOUBLE_EQ(top(blocks[0]), kColumnTop);
}

TEST_F(JustifyPageActionTest, ADocumentWithoutAdapterIsReported) {
    dtpDocument none(nullptr);
    std::wstring reply;
    // The range names real page numbers, yet the reply is a single message about the document, not
    // one for each page.
    const std::string log = loggedWhile([&] { reply = dtpJustifyPageHandler().perform(none, L"<justifyPage endPage=\"3\"/>"); });
    EXPECT_EQ(reply, L"Actual document not found");
    EXPECT_NE(log.find("Error - Actual document not found"), std::string::npos) << log;
    EXPECT_EQ(dtpJustifyPageHandler::getElementName(), L"justifyPage");
}

}  // namespace

}  // namespace dtpjustifypagehandlertest
