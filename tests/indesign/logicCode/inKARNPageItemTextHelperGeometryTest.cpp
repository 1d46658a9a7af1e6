// The text frame's geometry: its share of the story, insert positions, copies, styles, the
// wrap switch, the template-section data and the fitting of its height to its content.
//
// Composition follows the host's fixed rule: 12 points, lines 14.4 high with their baseline
// 9.6 below their top, 6 points a character.

#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/core/HostObject.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ITextWrapSettings.h"
#include "host/layout/Composer.h"
#include "host/session/IWorkspace.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace inkarnpageitemtexthelpergeometrytest {

using logictest::LogicDocumentFixture;

namespace {

constexpr double kLine = 14.4;

// The overset state that fitting asks for: 2 when the story fits, 1 when a frame tall
// enough would take it, 0 when no height would.
class FitHelper : public inKARNPageItemTextHelper {
public:
    using inKARNPageItemTextHelper::inKARNPageItemTextHelper;
    int getOversetState() const override {
        InterfacePtr<ITextModel> model(getTextModel());
        if (!model) return 0;
        InterfacePtr<IFrameList> frames(model->QueryFrameList());
        if (!frames) return 0;
        if (frames->GetFrameIndexForText(model->TotalLength() - 1) >= 0) return 2;
        const UIDRef column = getFrameUIDRef();
        const StoryComposition tall = Composer::Compose(column.GetDataBase(), ::GetUID(model.get()),
                                                        Composer::FrameOverride{column.GetUID(), 1e5});
        return tall.IsOverset() ? 0 : 1;
    }
};

using logictest::EventObserver;

class inKARNPageItemTextHelperGeometryTest : public LogicDocumentFixture {
protected:
    void build(PMReal pageHeight = 300) { document = builder.PageSize(400, pageHeight).Build(); }

    UIDRef frame(const PMRect& rect, const std::string& content, int32_t columns = 1,
                 const PMRect& inset = PMRect()) {
        const UIDRef made = text.TextFrame(0, rect, content, columns, inset);
        EXPECT_EQ(text.GetLastError(), "");
        return made;
    }
    static double height(const UIDRef& item) { return inKARNPageItemHelper::getLocation(item).Height(); }
    static double top(const UIDRef& item) { return inKARNPageItemHelper::getLocation(item).Top(); }
    static void setData(const UIDRef& item, bool fit, int canSplit = 0) {
        dtpKARNPageItemDataHolder data;
        data.fitHeightToContent = fit;
        data.setCanSplit(canSplit);
        inKARNPageItemHelper(item).setKARNPageItemData(data);
    }
    // Sets the break-before mode of the paragraph at the index.
    void breakBefore(const UIDRef& story, TextIndex at, double mode) {
        TextAttributes attributes;
        attributes.Set(kTextAttrBreakBeforeBoss, mode);
        InterfacePtr<ITextModelCmds> commands = Query<ITextModelCmds>(story);
        InterfacePtr<ICommand> cmd(commands->ApplyCmd(at, 0, attributes, kParaAttrStrandBoss));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    }
    bool overflows(const UIDRef& item) {
        InterfacePtr<ITextModel> model(inKARNPageItemTextHelper(item).getTextModel());
        InterfacePtr<IFrameList> frames(model->QueryFrameList());
        return frames->GetFrameIndexForText(model->TotalLength() - 1) < 0;
    }
    UID paragraphStyleAt(const UIDRef& item, TextIndex index) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(item));
        InterfacePtr<IAttributeStrand> strand(model->QueryStrand(kParaAttrStrandBoss));
        return strand->GetStyleUID(index);
    }
    InterfacePtr<IWorkspace> workspace() {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        return InterfacePtr<IWorkspace>(doc->GetDocWorkspace(), IID_IWORKSPACE);
    }

    UIDRef document;
};

struct Range {
    long start = -1, end = -1, storyEnd = -1, fourth = -1, shownEnd = -1;
    bool operator==(const Range&) const = default;
};
void PrintTo(const Range& r, std::ostream* out) {
    *out << "{" << r.start << ", " << r.end << ", " << r.storyEnd << ", " << r.fourth << ", " << r.shownEnd << "}";
}
Range rangeOf(const UIDRef& item) {
    Range r;
    inKARNPageItemTextHelper(item).getTextRange(r.start, r.end, r.storyEnd, &r.fourth, &r.shownEnd);
    return r;
}

const char* const kSix = "one\rtwo\rthree\rfour\rfive\rsix";  // 28 with the final return
const PMRect kTwoLines(10, 10, 200, 40);

}  // namespace

// ---- The frame's share of its story

TEST_F(inKARNPageItemTextHelperGeometryTest, TheRangeOfAFrameIsItsShareAndTheLastFrameOwnsTheOverset) {
    build();
    const UIDRef first = frame(kTwoLines, kSix);
    const UIDRef last = builder.TextFrame(0, PMRect(10, 100, 200, 130));
    ASSERT_TRUE(text.Thread({first, last})) << text.GetLastError();
    const UIDRef columns = frame(PMRect(10, 200, 200, 230), kSix, 2);
    const struct {
        const char* what;
        UIDRef item;
        Range range;
    } cases[] = {
        {"first of a thread", first, {0, 8, 27, 0, 8}},
        {"last of a thread, with text overset", last, {8, 27, 27, 0, 19}},
        {"two columns, with text overset", columns, {0, 27, 27, 0, 19}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rangeOf(c.item), c.range);
    }
}

TEST_F(inKARNPageItemTextHelperGeometryTest, TheInsertPositionIsClampedToTheStory) {
    build();
    const UIDRef item = frame(PMRect(10, 10, 200, 100), "abc\rdef");
    const PMRect box = inKARNPageItemHelper::getLocation(item);
    const inKARNPageItemTextHelper helper(item);
    // Left of the frame nothing is hit: the start.
    EXPECT_EQ(helper.getInsertPos(box.Left() - 50, box.Top() + 5), 0);
    // On the second line, over its second character ("e" from 6 to 12 points).
    EXPECT_EQ(helper.getInsertPos(box.Left() + 8, box.Top() + kLine + 5), 5);
    // Below the text, at its end: never past the final return.
    EXPECT_EQ(helper.getInsertPos(box.Right() - 1, box.Bottom() - 1), 7);
}

TEST_F(inKARNPageItemTextHelperGeometryTest, ACopyPastesAllButTheFinalReturnAtThePoint) {
    build();
    const UIDRef source = frame(PMRect(10, 10, 200, 100), "abc");
    const UIDRef empty = frame(PMRect(10, 110, 200, 200), "");
    const UIDRef target = frame(PMRect(210, 10, 390, 100), "xyz");
    const PMRect box = inKARNPageItemHelper::getLocation(target);
    inKARNPageItemTextHelper targetHelper(target);

    processor().ClearRecords();
    inKARNPageItemTextHelper(empty).copyInto(&targetHelper, box.Left() + 8, box.Top() + 5);
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
    EXPECT_EQ(docfixture::StoryText(text.Story(target)), "xyz\\r");

    inKARNPageItemTextHelper(source).copyInto(&targetHelper, box.Left() + 8, box.Top() + 5);
    EXPECT_EQ(docfixture::StoryText(text.Story(target)), "xabcyz\\r");

    // A refused paste leaves the target as it was.
    processor().FailNextCommand(kPasteTextCmdBoss, kFailure, PMString("no paste"));
    const std::string log = loggedWhile(
        [&] { inKARNPageItemTextHelper(source).copyInto(&targetHelper, box.Left() + 8, box.Top() + 5); });
    EXPECT_EQ(docfixture::StoryText(text.Story(target)), "xabcyz\\r");
    EXPECT_NE(log.find("no paste"), std::string::npos) << log;
}

TEST_F(inKARNPageItemTextHelperGeometryTest, AMissingStyleIsMadeAndTheDefaultServesOnlyWhenThatFails) {
    build();
    const UIDRef item = frame(PMRect(10, 10, 200, 100), "abc\rdef");
    const UID body = text.ParagraphStyle("Body").GetUID();
    ASSERT_TRUE(text.ApplyParagraphStyle(text.Story(item), 0, 7, UIDRef(db(), body)));
    session->ClearRecords();

    std::vector<int> events;
    {
        EventObserver observer([&] { events.push_back(dtpKARNLogicEvent::it()->getEvent()); });
        inKARNPageItemTextHelper(item).applyStyle(L"Fresh", 0, 2);
    }
    const UID fresh =
        inKARNCompatUtils::getParaStyleUID(workspace().get(), PMString(dtpKARNStringUtils::toUTF8(L"Fresh")));
    ASSERT_TRUE(fresh.IsValid());
    EXPECT_EQ(paragraphStyleAt(item, 0), fresh);
    EXPECT_EQ(paragraphStyleAt(item, 5), body);
    EXPECT_EQ(events, (std::vector<int>{dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent,
                                        dtpKARNLogicEvent::AfterParagraphStyleCreationEvent}));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Warning);

    // The style cannot be made: the paragraph takes the default style.
    processor().FailNextCommand(kCreateParaStyleCmdBoss, kFailure, PMString("no styles"));
    inKARNPageItemTextHelper(item).applyStyle(L"Other", 4, 5);
    EXPECT_EQ(paragraphStyleAt(item, 5), inKARNCompatUtils::getDefaultParaStyleUID(workspace().get()));
    EXPECT_NE(paragraphStyleAt(item, 5), body);

    // Without the story's commands nothing is applied.
    db()->GetObject(text.Story(item).GetUID())->HideInterface(IID_ITEXTMODELCMDS);
    const std::string log = loggedWhile([&] { inKARNPageItemTextHelper(item).applyStyle(L"Body", 0, 2); });
    EXPECT_EQ(paragraphStyleAt(item, 0), fresh);
    EXPECT_NE(log.find("textModelCmds"), std::string::npos) << log;
}

TEST_F(inKARNPageItemTextHelperGeometryTest, InsetsWrapAndDirectionComeFromTheFrame) {
    build();
    const UIDRef item = frame(PMRect(10, 10, 200, 100), "abc", 1, PMRect(3, 4, 5, 6));
    inKARNPageItemTextHelper helper(item);
    EXPECT_DOUBLE_EQ(helper.getLeftRightInsets(), 8);
    EXPECT_DOUBLE_EQ(helper.getTopBottomInsets(), 10);

    EXPECT_FALSE(helper.isRightToLeft());
    dtpKARNPageItemDataHolder data;
    data.rightToLeft = true;
    inKARNPageItemHelper(item).setKARNPageItemData(data);
    EXPECT_TRUE(helper.isRightToLeft());

    InterfacePtr<ITextWrapSettings> wrap = Query<ITextWrapSettings>(helper.getFrameUIDRef());
    ASSERT_TRUE(wrap);
    processor().FailNextCommand(kSetIgnoreTextWrapCmdBoss, kFailure, PMString("no wrap"));
    loggedWhile([&] { helper.setIgnoreTextWrap(); });
    EXPECT_FALSE(wrap->GetIgnoreWrap());
    helper.setIgnoreTextWrap();
    EXPECT_TRUE(wrap->GetIgnoreWrap());

    // Without the frame data there are no insets to read.
    db()->GetObject(item.GetUID())->HideInterface(IID_IGRAPHICFRAMEDATA);
    double insets = -1;
    const std::string log = loggedWhile([&] { insets = helper.getLeftRightInsets(); });
    EXPECT_EQ(insets, 0);
    EXPECT_NE(log.find("graphicFrameData"), std::string::npos) << log;
}

TEST_F(inKARNPageItemTextHelperGeometryTest, TheTemplateSectionDataIsTheFirstWithoutASourceUpTheGroups) {
    build();
    const UIDRef member = frame(PMRect(10, 10, 200, 100), "abc");
    const UIDRef plain = frame(PMRect(10, 110, 200, 200), "def");
    const UIDRef group = builder.Group({member});
    ASSERT_TRUE(group.GetDataBase()) << builder.GetLastError();

    dtpKARNPageItemDataHolder bound;
    bound.attribID.setSourceRef(L"source", L"");
    bound.maxDistance = 3;
    inKARNPageItemHelper(member).setKARNPageItemData(bound);
    inKARNPageItemHelper(plain).setKARNPageItemData(bound);
    dtpKARNPageItemDataHolder section;
    section.maxDistance = 7;
    inKARNPageItemHelper(group).setKARNPageItemData(section);

    dtpKARNPageItemDataHolder out;
    out.maxDistance = 1;
    EXPECT_TRUE(inKARNPageItemTextHelper(member).getTemplateSectionPageItemDataHolder(out));
    EXPECT_EQ(out.maxDistance, 7);

    out.maxDistance = 1;
    EXPECT_FALSE(inKARNPageItemTextHelper(plain).getTemplateSectionPageItemDataHolder(out));
    EXPECT_EQ(out.maxDistance, 1);

    // An item without a source is its own section.
    inKARNPageItemHelper(plain).setKARNPageItemData(section);
    EXPECT_TRUE(inKARNPageItemTextHelper(plain).getTemplateSectionPageItemDataHolder(out));
    EXPECT_EQ(out.maxDistance, 7);
}

// ---- Fit to content

TEST_F(inKARNPageItemTextHelperGeometryTest, FitToContent) {
    build();
    // a, b, c: three lines, 43.2 points; the final return ends the last.
    const char* const kThree = "a\rb\rc";
    const char* const kTen = "1\r2\r3\r4\r5\r6\r7\r8\r9\r10";  // 144 points
    enum Setup { plain, notAsked, oval, notLast, emptyStory, breakAt6 };
    const struct {
        const char* what;
        Setup setup;
        const char* content;
        int32_t columns;
        PMRect inset;
        double startHeight;
        double limitBelowTop;
        bool changed;
        double endHeight;
    } cases[] = {
        {"not asked for", notAsked, kThree, 1, PMRect(), 100, 0, false, 100},
        {"not a rectangle", oval, kThree, 1, PMRect(), 100, 0, false, 100},
        {"not the last frame", notLast, kThree, 1, PMRect(), 100, 0, false, 100},
        {"only the final return", emptyStory, "", 1, PMRect(), 100, 0, false, 100},
        // Grown to the limit (200), where all ten lines fit: then fitted to 10 x 14.4.
        {"overset that growing cures", plain, kTen, 1, PMRect(), 100, 200, true, 10 * kLine},
        // Eight lines fit at the limit (120): the frame stays there.
        {"overset that still shows at the limit", plain, kTen, 1, PMRect(), 100, 120, true, 120},
        // A frame break in the last frame sends "b" nowhere, however high the frame.
        {"overset that growing does not cure", breakAt6, "a\rb", 1, PMRect(), 100, 200, false, 100},
        // From the first line's top: 2 x 14.4 + 14.4.
        {"room to spare", plain, kThree, 1, PMRect(), 100, 0, true, 3 * kLine},
        // Insets 5 and 5: measured from the column top, the last baseline (28.8 + 9.6), so
        // 48.4 leaves the third line out. The search tries 49.4, 51.4, 55.4 (fits), 53.4
        // (fits), 52.4 and stops at 53.4, within a point of the 53.2 needed.
        {"shrinking that overflows", plain, kThree, 1, PMRect(0, 5, 0, 5), 100, 0, true, 53.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PMRect rect(10, 20, 200, 20 + c.startHeight);
        UIDRef item = c.setup == oval ? builder.Oval(0, rect) : frame(rect, c.content, c.columns, c.inset);
        if (c.setup == notLast) {
            const UIDRef after = builder.TextFrame(0, PMRect(210, 20, 390, 120));
            ASSERT_TRUE(text.Thread({item, after})) << text.GetLastError();
        }
        if (c.setup == breakAt6) breakBefore(text.Story(item), 2, 3);
        setData(item, c.setup != notAsked);
        const double limit = top(item) + c.limitBelowTop;
        FitHelper helper(item);
        EXPECT_EQ(helper.adjust(limit), c.changed);
        EXPECT_NEAR(height(item), c.endHeight, 1e-6);
        EXPECT_NEAR(top(item), limit - c.limitBelowTop, 1e-9);
    }
}

// Two columns of three lines each; "d" starts the second with a column break. Measured in
// the enlarged frame (300 + 43.2), the first column ends before a break, so it counts its
// lines (43.2) and the full height (343.2); the second counts its one line (14.4). The mean,
// 200.4, holds the story: the frame ends there.
TEST_F(inKARNPageItemTextHelperGeometryTest, AColumnEndingBeforeABreakCountsFull) {
    build(300);
    const UIDRef item = frame(PMRect(10, 0, 200, 3 * kLine), "a\rb\rc\rd", 2);
    breakBefore(text.Story(item), 6, 2);
    ASSERT_FALSE(overflows(item));
    setData(item, true);
    EXPECT_TRUE(FitHelper(item).adjust(top(item)));
    EXPECT_NEAR(height(item), (3 * kLine + 343.2 + kLine) / 2, 1e-6);
    EXPECT_FALSE(overflows(item));
}

// The page is 50 high: after 48.4 and 49.4, the next stride would give 51.4; the search
// tries the page height instead and, with nothing that fits, the frame ends at the page.
TEST_F(inKARNPageItemTextHelperGeometryTest, TheSearchNeverGoesBelowThePage) {
    build(50);
    const UIDRef item = frame(PMRect(10, 0, 200, 45), "a\rb\rc", 1, PMRect(0, 5, 0, 5));
    ASSERT_TRUE(overflows(item));
    // 3 lines need 43.2 inside the insets: at 45 the frame overflows; let it fit at first.
    inKARNPageItemHelper(item).setBottom(top(item) + 60);
    ASSERT_FALSE(overflows(item));
    setData(item, true);
    EXPECT_TRUE(FitHelper(item).adjust(top(item)));
    EXPECT_NEAR(height(item), 50, 1e-6);
}

// A story measured taller than its page, whether it overflows at that height or not, leaves
// the frame at the page's height, overset; one within the page keeps its measured height.
TEST_F(inKARNPageItemTextHelperGeometryTest, AMeasuredHeightAboveThePageStopsAtThePage) {
    build(300);
    const struct {
        const char* what;
        int lines;
        PMRect inset;
        double endHeight;
    } cases[] = {
        {"22 lines measuring 316.8 without overflow", 22, PMRect(), 300},
        {"22 lines and insets of 1, measured to the last baseline and overflowing", 22, PMRect(0, 1, 0, 1), 300},
        {"20 lines, 288", 20, PMRect(), 20 * kLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content = "1";
        for (int line = 2; line <= c.lines; ++line) content += "\r" + std::to_string(line);
        const UIDRef item = frame(PMRect(10, 0, 200, 340), content, 1, c.inset);
        ASSERT_FALSE(overflows(item));
        setData(item, true);
        EXPECT_TRUE(FitHelper(item).adjust(top(item)));
        EXPECT_NEAR(height(item), c.endHeight, 1e-6);
        EXPECT_LE(height(item), 300 + 1e-9);
        inKARNPageItemHelper(item).destroy();
    }
}

// Off the pages the page height is 0: nothing is added for the measurement, and the search
// ends before its first pass, leaving the measured height.
TEST_F(inKARNPageItemTextHelperGeometryTest, AnItemOffThePageKeepsTheMeasuredHeight) {
    build();
    const UIDRef item = frame(PMRect(10, 20, 200, 120), "a\rb\rc", 1, PMRect(0, 5, 0, 5));
    ASSERT_TRUE(inKARNPageItemHelper(item).move(-2000, 0));
    ASSERT_EQ(inKARNPageItemHelper(item).getPageIndex(), -1);
    setData(item, true);
    EXPECT_TRUE(FitHelper(item).adjust(top(item)));
    EXPECT_NEAR(height(item), 48.4, 1e-6);
    EXPECT_TRUE(overflows(item));
}

TEST_F(inKARNPageItemTextHelperGeometryTest, TheCompanionHearsOfTheAdjustmentFirst) {
    build();
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    const UIDRef item = frame(PMRect(10, 20, 200, 120), "a\rb\rc");
    setData(item, true, 1);
    session->ClearRecords();
    EXPECT_TRUE(FitHelper(item).adjust(top(item)));
    const std::vector<NoticeRecord>& notices = session->GetNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice, "adjusting");
    EXPECT_EQ(notices[0].target, item);
    EXPECT_EQ(notices[0].arguments, (std::vector<std::string>{"true", "true"}));

    // Not asked for: no notice.
    setData(item, false, 1);
    session->ClearRecords();
    EXPECT_FALSE(FitHelper(item).adjust(top(item)));
    EXPECT_TRUE(session->GetNotices().empty());
}

TEST_F(inKARNPageItemTextHelperGeometryTest, WithoutItsDataAFrameIsNotFitted) {
    build();
    const UIDRef item = frame(PMRect(10, 20, 200, 120), "a\rb\rc");
    setData(item, true);
    db()->GetObject(item.GetUID())->HideInterface(IID_IINKARNPAGEITEMDATA);
    bool changed = true;
    const std::string log = loggedWhile([&] { changed = FitHelper(item).adjust(top(item)); });
    EXPECT_FALSE(changed);
    EXPECT_NEAR(height(item), 100, 1e-9);
    EXPECT_NE(log.find("itemData"), std::string::npos) << log;
}

}  // namespace inkarnpageitemtexthelpergeometrytest
