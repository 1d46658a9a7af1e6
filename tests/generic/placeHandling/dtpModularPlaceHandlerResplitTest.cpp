// A split-limited auto-pagination mount placed end to end with karn-sim serving the sample
// catalogue: a description whose last part comes out shorter than the minimum last split size
// is rolled back and placed again with less room in its first column, leaving no trace of the
// attempts that failed.

#include "generic/dbInterface/dtpMount.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "tests/generic/LoggedOutput.h"
#include "host/doc/testsupport/PageDump.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpmodularplacehandlerresplittest {

using namespace placetest;

namespace {

// 36 millimetres.
constexpr double kMinimumLast = 36 * 72.0 / 25.4;

class dtpModularPlaceHandlerResplitTest : public ModularPlaceFixture {
protected:
    ~dtpModularPlaceHandlerResplitTest() override { info.reset(); }

    // Places the tent from the top of the first column under a published split info with the
    // minimum last split size; the description's frames, top first, by column.
    std::vector<PMRect> placeTent(double minimumLast) {
        tentTemplate();
        mount.minLastSplitSize = minimumLast;
        info = std::make_unique<dtpPlaceHandler::AutopageMountSplitInfo>(
            dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicAutopageCommandKey", true));
        info->mountInfo = &mount;
        dtpPlaceHandler::fActiveMountSplitInfo = info.get();
        logged = loggedWhile([&] { EXPECT_TRUE(handler().place()); });
        return textBoxes();
    }
    // The documents and the tent's template: its name, and its description fitted to its text.
    void tentTemplate() {
        buildDocuments();
        templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
        templateText(0, PMRect(36, 70, 204, 100), "<KARNREF A=\"A-Description\"/>", "Text", splittableAndFitted);
        placeAt(kTent, 0, 0);
    }
    // The frames on "Text", column by column, top first.
    std::vector<PMRect> textBoxes() const {
        std::vector<PMRect> boxes;
        for (const UIDRef& frame : framesOn(L"Text")) boxes.push_back(boundsOf(frame));
        std::sort(boxes.begin(), boxes.end(),
                  [](const PMRect& a, const PMRect& b) { return std::pair(a.Left(), a.Top()) < std::pair(b.Left(), b.Top()); });
        return boxes;
    }

    std::string pageDump() const { return docfixture::DumpPage(builder.GetDataBase(), 0, docfixture::WithFrameText()); }

    dtpMount::Info mount;
    std::unique_ptr<dtpPlaceHandler::AutopageMountSplitInfo> info;
    std::string logged;
};

}  // namespace

// The description's lines are 14.4 points high: 34 sentences leave three lines (43.2) for the
// second column, 36 sentences six (86.4).
TEST_F(dtpModularPlaceHandlerResplitTest, AShortLastPartIsPlacedAgainUntilItIsHighEnough) {
    const struct {
        const char* what;
        int sentences;
        double minimumLast;
        double lastHeight;
        bool givenUp;
    } cases[] = {
        {"three lines left, 36 mm asked: eight lines", 34, kMinimumLast, 8 * 14.4, false},
        {"six lines left, exactly the minimum: not resplit", 36, 6 * 14.4 - 1e-9, 6 * 14.4, false},
        {"six lines left, two points more asked: seven lines", 36, 6 * 14.4 + 2, 7 * 14.4, false},
        // Each attempt asks only for the hundredth it fell short by, far less than a line.
        {"a shortfall that never closes: the last attempt kept", 36, 6 * 14.4 + 0.01, 6 * 14.4, true},
        {"no minimum", 34, 0, 3 * 14.4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        describeTent(c.sentences);
        const std::vector<PMRect> boxes = placeTent(c.minimumLast);
        ASSERT_EQ(boxes.size(), 3u) << "the name and two parts; failed attempts leave nothing" << logged;
        const PMRect& first = boxes[1];
        const PMRect& last = boxes[2];
        EXPECT_NEAR(last.Bottom() - last.Top(), c.lastHeight, 0.01);
        EXPECT_NEAR(last.Top(), 36, 0.01) << "the remainder at the top of the next column";
        EXPECT_NEAR(first.Top(), 70, 0.01);
        EXPECT_NEAR((first.Bottom() - first.Top()) + (last.Bottom() - last.Top()),
                    c.sentences == 34 ? 694 + 3 * 14.4 : 694 + 6 * 14.4, 14.4)
            << "the lines moved from the first part to the last";
        EXPECT_FALSE(info->resplitting);
        EXPECT_EQ(logged.find("given up after 100 attempts") != std::string::npos, c.givenUp);
        info.reset();
        modular.reset();
    }
}

// A minimum so large that the first column would have to take nothing: the attempt places
// nothing there, which is said once, and that placement stays.
TEST_F(dtpModularPlaceHandlerResplitTest, AFirstPartTooSmallForTheRuleEndsTheResplit) {
    describeTent(34);
    const std::vector<PMRect> boxes = placeTent(1000);
    EXPECT_NE(logged.find("Nothing mounted during first part of split - must be too small for the rule settings"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("given up after"), std::string::npos);
    EXPECT_FALSE(info->resplitting);
    ASSERT_FALSE(boxes.empty());
    for (const PMRect& box : boxes) EXPECT_GE(box.Left(), 216 - 0.001) << "nothing left in the first column";
}

// The attempts that fell short leave nothing behind: the page is exactly what a placement
// without split sizes makes when the first column's free space ends where the resplit cut.
TEST_F(dtpModularPlaceHandlerResplitTest, TheResplitPageEqualsAPlacementCutThereDirectly) {
    describeTent(34);
    const std::vector<PMRect> resplit = placeTent(kMinimumLast);
    ASSERT_EQ(resplit.size(), 3u) << logged;
    const std::string resplitPage = pageDump();
    const double cut = resplit[1].Bottom();
    ASSERT_LT(cut, 764 - 14.4) << "the resplit moved lines on";
    info.reset();
    modular.reset();

    tentTemplate();
    const UIDRef blocker = builder.Rectangle(0, PMRect(36, cut, 204, 764), "Text");
    request.useFreeSpace = true;
    EXPECT_TRUE(handler().place());
    inKARNLogicUtils::createPageItem(blocker)->destroy();

    EXPECT_EQ(pageDump(), resplitPage);
}

}  // namespace dtpmodularplacehandlerresplittest
