#include "tests/host/layout/LayoutTestSupport.h"

#include "host/doc/IGeometry.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/FitFrameToContent.h"
#include "host/text/IFrameList.h"

namespace fittest {

using namespace texttests;

namespace {
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\r" : "") + std::string("Line");
    return text;
}

class HostLayoutFit : public TextFixture {
public:
    PMRect Bounds(const UIDRef& f) {
        return SpreadLayout::GetInnerToPasteboard(DB(), f.GetUID())
            .TransformBounds(Query<IGeometry>(f)->GetPathBoundingBox());
    }
    bool Overset(const UIDRef& story) {
        InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
        return frames->IsOverset();
    }
};
}  // namespace

// Five lines of 14.4 with insets of 4 above and below: 80.
TEST_F(HostLayoutFit, AFrameShrinksToItsContent) {
    frame = text_.TextFrame(0, PMRect(36, 36, 236, 236), Lines(5), 1, PMRect(4, 4, 4, 4));
    const UIDRef story = text_.Story(frame);
    const PMRect before = Bounds(frame);
    ASSERT_EQ(FitFrameToContent(frame, before.Top() + 500), kSuccess);
    const PMRect after = Bounds(frame);
    EXPECT_DOUBLE_EQ(after.Top(), before.Top());
    EXPECT_DOUBLE_EQ(after.Left(), before.Left());
    EXPECT_DOUBLE_EQ(after.Right(), before.Right());
    EXPECT_NEAR(after.Height(), 80, 1e-9);
    EXPECT_FALSE(Overset(story));
    // Undone as one step.
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_DOUBLE_EQ(Bounds(frame).Height(), 200);
}

TEST_F(HostLayoutFit, AFrameGrowsToItsContentButNotBeyondTheLimit) {
    frame = text_.TextFrame(0, PMRect(36, 36, 236, 236), Lines(25), 1, PMRect(4, 4, 4, 4));
    const UIDRef story = text_.Story(frame);
    const PMReal top = Bounds(frame).Top();
    ASSERT_TRUE(Overset(story));
    // 25 x 14.4 + 8 = 368 is more than the limit allows: the frame stops at it, overset.
    ASSERT_EQ(FitFrameToContent(frame, top + 250), kSuccess);
    EXPECT_NEAR(Bounds(frame).Height(), 250, 1e-9);
    EXPECT_TRUE(Overset(story));
    // Without a limit it takes all it needs.
    ASSERT_EQ(FitFrameToContent(frame, 0), kSuccess);
    EXPECT_NEAR(Bounds(frame).Height(), 368, 1e-9);
    EXPECT_FALSE(Overset(story));
}

TEST_F(HostLayoutFit, AFrameOfColumnsTakesTheLeastHeightThatHoldsItsText) {
    // 25 lines in two columns: 13 in the first, 12 in the second.
    frame = text_.TextFrame(0, PMRect(36, 36, 236, 136), Lines(25), 2, PMRect(4, 4, 4, 4));
    const UIDRef story = text_.Story(frame);
    ASSERT_EQ(FitFrameToContent(frame, 0), kSuccess);
    EXPECT_NEAR(Bounds(frame).Height(), 13 * 14.4 + 8, 1e-5);
    EXPECT_FALSE(Overset(story));
}

TEST_F(HostLayoutFit, OnlyTheLastFrameOfAThreadFits) {
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 136), Lines(25));
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 136), "");
    ASSERT_TRUE(text_.Thread({first, second}));
    EXPECT_EQ(FitFrameToContent(first, 0), kTextDataError);
    EXPECT_EQ(Bounds(first).Height(), 100);
    EXPECT_EQ(FitFrameToContent(second, 0), kSuccess);
    // 100 holds six lines in the first frame; the second takes the other 19.
    EXPECT_NEAR(Bounds(second).Height(), 19 * 14.4, 1e-9);
}

}  // namespace fittest
