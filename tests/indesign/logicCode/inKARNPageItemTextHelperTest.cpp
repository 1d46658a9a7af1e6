// The text frame's adapter: the frame's share of its story, alone and in a thread, and the
// neutral answers for a frame that shows no story.

#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpPageItemIDData.h"
#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/text/ITextModel.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace inkarnpageitemtexthelpertest {

using logictest::LogicDocumentFixture;

namespace {

struct Range {
    long start = -1;
    long end = -1;
    long storyEnd = -1;
    long fourth = -1;
    long shownEnd = -1;
};

bool operator==(const Range& a, const Range& b) {
    return a.start == b.start && a.end == b.end && a.storyEnd == b.storyEnd && a.fourth == b.fourth &&
           a.shownEnd == b.shownEnd;
}

void PrintTo(const Range& r, std::ostream* out) {
    *out << "{start " << r.start << ", end " << r.end << ", storyEnd " << r.storyEnd << ", fourth " << r.fourth
         << ", shownEnd " << r.shownEnd << "}";
}

Range rangeOf(const inKARNPageItemTextHelper& helper) {
    Range r;
    helper.getTextRange(r.start, r.end, r.storyEnd, &r.fourth, &r.shownEnd);
    return r;
}

// Two lines of 12 points fit in a frame 30 points high.
const PMRect kTwoLines(10, 10, 200, 40);
const PMRect kBelow(10, 100, 200, 130);

class inKARNPageItemTextHelperTest : public LogicDocumentFixture {};

}  // namespace

TEST_F(inKARNPageItemTextHelperTest, ASingleFrameRunsToTheStoryEnd) {
    builder.Build();
    const struct {
        const char* what;
        const char* text;
        Range range;
    } cases[] = {
        // "Hello world" and the final return.
        {"all shown", "Hello world", {0, 11, 11, 0, 11}},
        // "one\rtwo\r" shows; the rest is overset, and still the frame's.
        {"overset", "one\rtwo\rthree", {0, 13, 13, 0, 8}},
        {"only the final return", "", {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = text.TextFrame(0, kTwoLines, c.text);
        ASSERT_EQ(text.GetLastError(), "");
        const inKARNPageItemTextHelper helper(frame);
        EXPECT_EQ(rangeOf(helper), c.range);

        // Without the optional outputs the three others are the same.
        long start = -1, end = -1, storyEnd = -1;
        helper.getTextRange(start, end, storyEnd);
        EXPECT_EQ(start, c.range.start);
        EXPECT_EQ(end, c.range.end);
        EXPECT_EQ(storyEnd, c.range.storyEnd);
    }
}

TEST_F(inKARNPageItemTextHelperTest, InAThreadTheFirstFrameEndsWhereItsTextEndsAndTheLastAtTheStoryEnd) {
    builder.Build();
    // 28 characters with the final return.
    const struct {
        const char* what;
        int32_t firstColumns;
        const char* firstShows;
        const char* secondShows;
        Range first;
        Range second;
    } cases[] = {
        {"with text overset", 1, "one\\rtwo\\r", "three\\rfour\\r", {0, 8, 27, 0, 8}, {8, 27, 27, 0, 19}},
        // Both columns of the first frame are its share.
        {"a first frame of two columns", 2, "one\\rtwo\\rthree\\rfour\\r", "five\\rsix\\r", {0, 19, 27, 0, 19},
         {19, 27, 27, 0, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef first = text.TextFrame(0, kTwoLines, "one\rtwo\rthree\rfour\rfive\rsix", c.firstColumns);
        const UIDRef second = builder.TextFrame(0, kBelow);
        ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
        ASSERT_EQ(docfixture::FrameText(first), c.firstShows);
        ASSERT_EQ(docfixture::FrameText(second), c.secondShows);

        EXPECT_EQ(rangeOf(inKARNPageItemTextHelper(first)), c.first);
        EXPECT_EQ(rangeOf(inKARNPageItemTextHelper(second)), c.second);

        // Both frames work on the one story.
        const inKARNPageItemTextHelper firstHelper(first);
        const inKARNPageItemTextHelper secondHelper(second);
        InterfacePtr<ITextModel> firstModel(firstHelper.getTextModel());
        InterfacePtr<ITextModel> secondModel(secondHelper.getTextModel());
        ASSERT_NE(firstModel.get(), nullptr);
        EXPECT_EQ(firstModel.get(), secondModel.get());
        EXPECT_EQ(::GetUIDRef(firstModel.get()), text.Story(first));
    }
}

TEST_F(inKARNPageItemTextHelperTest, TheFrameIsTheSplinesMultiColumnChild) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, kTwoLines, "Hello");
    ASSERT_EQ(text.GetLastError(), "");
    inKARNPageItemTextHelper helper(frame);

    InterfacePtr<IMultiColumnTextFrame> textFrame = helper.getTextFrame();
    ASSERT_NE(textFrame.get(), nullptr);
    EXPECT_EQ(helper.getFrameUIDRef(), ::GetUIDRef(textFrame.get()));
    EXPECT_NE(helper.getFrameUIDRef(), frame);
    EXPECT_EQ(helper.getSplineUIDRef(), frame);

    // A clone and a rebinding to the same identity answer alike.
    std::unique_ptr<dtpPageItemTextHelper> copy(helper.clone());
    EXPECT_EQ(copy->getFrameUIDRef(), helper.getFrameUIDRef());
    helper.setPageItemIDData(dtpPageItemIDData());
    EXPECT_EQ(helper.getFrameUIDRef(), UIDRef::gNull);
}

// The adapter keeps the frame it found between calls: a change to what it read (the spline's
// children, the frame's interface) is seen at the next call.
TEST_F(inKARNPageItemTextHelperTest, TheFrameKeptFollowsChangesOfTheSplinesChild) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, kTwoLines, "Hello");
    ASSERT_EQ(text.GetLastError(), "");
    const inKARNPageItemTextHelper helper(frame);
    const UIDRef found = helper.getFrameUIDRef();
    ASSERT_FALSE(found.IsNull());
    HostObject* child = found.GetDataBase()->GetObject(found.GetUID());
    ASSERT_NE(child, nullptr);

    // The frame, still a text frame, leaves the spline's children and comes back.
    InterfacePtr<IHierarchy> spline = Query<IHierarchy>(frame);
    ASSERT_NE(spline.get(), nullptr);
    spline->RemoveChild(found.GetUID());
    EXPECT_EQ(helper.getTextFrame().get(), nullptr);
    EXPECT_EQ(helper.getFrameUIDRef(), UIDRef::gNull);
    spline->AddChild(found.GetUID(), 0);
    EXPECT_EQ(helper.getFrameUIDRef(), found);

    child->HideInterface(IID_IMULTICOLUMNTEXTFRAME);
    EXPECT_EQ(helper.getTextFrame().get(), nullptr);
    InterfacePtr<ITextModel> hidden(helper.getTextModel());
    EXPECT_EQ(hidden.get(), nullptr);

    child->RevealInterface(IID_IMULTICOLUMNTEXTFRAME);
    EXPECT_EQ(helper.getFrameUIDRef(), found);
    InterfacePtr<ITextModel> shown(helper.getTextModel());
    ASSERT_NE(shown.get(), nullptr);
    EXPECT_EQ(::GetUIDRef(shown.get()), text.Story(frame));
}

TEST_F(inKARNPageItemTextHelperTest, AFrameWithoutATextChildHasNoStory) {
    builder.Build();
    const struct {
        const char* what;
        UIDRef item;
    } cases[] = {
        {"rectangle", builder.Rectangle(0, kTwoLines)},
        {"null reference", UIDRef::gNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const inKARNPageItemTextHelper helper(c.item);
        std::string logged = loggedWhile([&] {
            EXPECT_EQ(helper.getTextFrame().get(), nullptr);
            EXPECT_EQ(helper.getFrameUIDRef(), UIDRef::gNull);
            InterfacePtr<ITextModel> model(helper.getTextModel());
            EXPECT_EQ(model.get(), nullptr);
            Range range = rangeOf(helper);
            // The shown end is not written without a frame.
            EXPECT_EQ(range, (Range{0, 0, 0, 0, -1}));
        });
        EXPECT_EQ(logged, "");
    }
}

}  // namespace inkarnpageitemtexthelpertest
