// Overset text of a text frame, the split part that takes the rest of its story, and the
// frames a story shows in. Lines follow the host's composition: 12-point text, 14.4 points of
// leading, 6 points a character.

#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/core/HostObject.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/ItemCmdData.h"
#include "host/layout/LayoutIDs.h"
#include "host/text/TextIDs.h"
#include "generic/dtpPageFactory.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inkarnpageitemtexthelpersplittest {

using logictest::LogicDocumentFixture;
using testing::HasSubstr;

namespace {

// Two lines fit.
const PMRect kTwoLines(10, 10, 200, 40);
// As high as the two-line frame and 60 points below its bottom, so it also takes two lines and
// does not overlap it.
const PMRect kBelow(10, 100, 200, 130);
// With the final return this is 28 characters. The paragraphs start at 0, 4, 8, 14, 19 and 24, so
// a frame showing two lines ends at 8 and one showing four ends at 19.
const std::string kSixParagraphs = "one\rtwo\rthree\rfour\rfive\rsix";

// Only the page size is set here. Each test calls Build itself, because one of them must load a
// plug-in before the document exists.
class inKARNPageItemTextHelperSplitTest : public LogicDocumentFixture {
protected:
    inKARNPageItemTextHelperSplitTest() { builder.PageSize(300, 300); }

    // The children of the spread layer that holds the frame, back to front.
    std::vector<UID> stacking(const UIDRef& frame) const {
        // The frame's parent in the hierarchy is the layer, so its list of children is the
        // stacking order. A new frame changes this list even when it changes no text.
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(frame);
        if (!hierarchy) return {};
        InterfacePtr<IHierarchy> layer = Query<IHierarchy>(db(), hierarchy->GetParentUID());
        return layer ? layer->GetChildren() : std::vector<UID>();
    }

    // The item that holds the columns is a child of the frame and has its own UID. It is the one
    // whose height is measured and whose interfaces are hidden in the tests below.
    UIDRef columnOf(const UIDRef& frame) const {
        return inKARNPageItemTextHelper(frame).getFrameUIDRef();
    }

    // Nothing reveals the interface again, so callers use a fresh frame for each case. The
    // assertion leaves this method only, and the calling test goes on.
    void hide(UID uid, PMIID iid) {
        HostObject* object = db()->GetObject(uid);
        ASSERT_NE(object, nullptr);
        object->HideInterface(iid);
    }

    // The split position and the old bottom for a part 90 to 120 points below the frame's
    // top, in pasteboard coordinates.
    static double topBelow(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame).Top() + 90; }
    // The part is 30 points high, from 90 to 120, which holds two lines of 14.4 points, 28.8 in
    // all, and not a third.
    static double bottomBelow(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame).Top() + 120; }

    static UIDRef frameOf(const std::unique_ptr<dtpPageItem>& item) {
        return inKARNLogicUtils::getUIDRef(dtpPageFactory::getPageItemIDData(item));
    }
};

// Order and duplicates are kept, so a comparison also fails when a frame is listed twice or out of
// place.
std::vector<UID> uidsOf(const std::vector<dtpPageItemIDData>& parts) {
    std::vector<UID> uids;
    for (const dtpPageItemIDData& part : parts) uids.push_back(inKARNLogicUtils::getUIDRef(part).GetUID());
    return uids;
}

}  // namespace

// State 2 means the whole story shows. State 1 means text is overset and, when probed, that a
// taller frame would show more. State 0 means the probe found that height does not help. Without
// the probe the last two cannot be told apart, so both give 1. The expected value with the probe
// comes first in the table.
TEST_F(inKARNPageItemTextHelperSplitTest, OversetStatesWithAndWithoutTheProbe) {
    builder.Build();
    const struct {
        const char* what;
        std::function<UIDRef()> make;
        int withProbe;
        int withoutProbe;
    } cases[] = {
        {"the story fits", [&] { return text.TextFrame(0, kTwoLines, "one\rtwo"); }, 2, 2},
        {"more text shows in a taller frame", [&] { return text.TextFrame(0, kTwoLines, kSixParagraphs); }, 1, 1},
        {"the next line is taller than twice the spread",
         [&] {
             // X is at 8 and the final return at 9, so 8 to 10 covers the last line. At the ratio
             // of 14.4 to 12, a size of 1000 needs 1200 points of leading, far beyond twice the
             // 300-point page.
             const UIDRef frame = text.TextFrame(0, kTwoLines, "one\rtwo\rX");
             text.PointSize(text.Story(frame), 8, 10, 1000);
             return frame;
         },
         0, 1},
        {"more table rows show in a taller frame",
         [&] {
             // With rows fixed at 20 points, the 30-point frame has room for one row and not for
             // two. The overset content is then table rows and not lines of text.
             const UIDRef frame = text.TextFrame(0, kTwoLines, "");
             const UIDRef table = text.Table(text.Story(frame), 0, 0, 4, 0, 1, 20);
             text.FixRowHeights(table, 20);
             return frame;
         },
         1, 1},
        {"the last frame of a thread is probed",
         [&] {
             // Seven lines meet two frames of two lines each, so three stay overset at the end of
             // the thread. The helper gets the first frame, yet it is the last one that has to
             // grow to show more.
             const UIDRef first = text.TextFrame(0, kTwoLines, kSixParagraphs + "\rseven");
             text.Thread({first, builder.TextFrame(0, kBelow)});
             return first;
         },
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = c.make();
        ASSERT_EQ(text.GetLastError(), "");
        // The helper is const although the probe resizes a frame for a moment, which is why the
        // state before and after is compared.
        const inKARNPageItemTextHelper helper(frame);
        const std::string before = dump();
        const PMRect column = inKARNPageItemHelper::getLocation(columnOf(frame));
        EXPECT_EQ(helper.getOversetState(false), c.withoutProbe);
        EXPECT_EQ(helper.getOversetState(true), c.withProbe);
        // The probe is the default when no argument is given.
        EXPECT_EQ(helper.getOversetState(), c.withProbe);
        // The probe gives the frame its height back.
        EXPECT_EQ(dump(), before);
        const PMRect after = inKARNPageItemHelper::getLocation(columnOf(frame));
        // Compared with a tolerance, since a height that was enlarged and set back may differ in
        // the last digits.
        EXPECT_NEAR(after.Top(), column.Top(), 1e-9);
        EXPECT_NEAR(after.Bottom(), column.Bottom(), 1e-9);
    }
}

// With the third argument true the split is tried and taken back. The null result is then no sign
// of failure, and the answer is in hasContent, which starts as false here so that the call must
// set it. Text, stacking and thread are checked separately, because a leftover could show in one
// of them alone.
TEST_F(inKARNPageItemTextHelperSplitTest, AProbeLeavesNoFrameAndTellsWhetherTheFrameKeepsContent) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, kTwoLines, kSixParagraphs);
    ASSERT_EQ(text.GetLastError(), "");
    const std::string before = dump();
    const std::vector<UID> order = stacking(frame);
    inKARNPageItemTextHelper helper(frame);

    bool hasContent = false;
    EXPECT_EQ(helper.createSplitPart(topBelow(frame), bottomBelow(frame), true, &hasContent), nullptr);
    EXPECT_TRUE(hasContent);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(stacking(frame), order);
    EXPECT_EQ(uidsOf(helper.getParts()), std::vector<UID>{frame.GetUID()});
}

// A split that leaves the first frame empty would just move the story, so the new frame is removed
// again and null is returned. Here hasContent is false, which tells this case from a probe that
// found content.
TEST_F(inKARNPageItemTextHelperSplitTest, AFrameLeftWithoutTextGetsNoSplitPart) {
    builder.Build();
    // Too low for one line: everything would flow into the new frame.
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 200, 20), kSixParagraphs);
    ASSERT_EQ(text.GetLastError(), "");
    const std::string before = dump();
    inKARNPageItemTextHelper helper(frame);

    // Starts as true, so the false checked below was written by the call.
    bool hasContent = true;
    std::string log;
    log = loggedWhile([&] { EXPECT_EQ(helper.createSplitPart(topBelow(frame), bottomBelow(frame), false, &hasContent), nullptr); });
    EXPECT_FALSE(hasContent);
    EXPECT_EQ(dump(), before);
    EXPECT_THAT(log, HasSubstr("createSplitPart - GetIsEmpty()=true."));
    EXPECT_THAT(log, HasSubstr("createSplitPart - no content so ignored"));
}

TEST_F(inKARNPageItemTextHelperSplitTest, TheSplitPartIsThreadedAndStackedDirectlyBehind) {
    builder.Build();
    // One rectangle is made before the frame and one after it. With neighbours on both sides, a
    // part sent to the very back or left at the front would give a different order.
    const UIDRef behind = builder.Rectangle(0, PMRect(0, 0, 250, 250));
    const UIDRef frame = text.TextFrame(0, kTwoLines, kSixParagraphs, 2);
    const UIDRef front = builder.Rectangle(0, PMRect(5, 5, 50, 50));
    ASSERT_EQ(text.GetLastError(), "");
    InterfacePtr<IStoryOptions> options = Query<IStoryOptions>(text.Story(frame));
    ASSERT_NE(options.get(), nullptr);
    // Change tracking is on for the split, and the texts expected below must come out the same
    // under it.
    options->SetOptions(StoryOptions{.trackChanges = true});
    inKARNPageItemTextHelper helper(frame);

    bool hasContent = false;
    std::string log;
    std::unique_ptr<dtpPageItem> part;
    log = loggedWhile([&] { part = helper.createSplitPart(topBelow(frame), bottomBelow(frame), false, &hasContent); });
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(hasContent);
    const UIDRef split = frameOf(part);
    ASSERT_FALSE(split.IsNull());
    // The returned item already has its text helper, so a caller can go on to split the part in
    // turn.
    EXPECT_NE(part->getPageItemTextHelper(), nullptr);

    EXPECT_EQ(stacking(frame), (std::vector<UID>{behind.GetUID(), split.GetUID(), frame.GetUID(), front.GetUID()}));
    // Two columns of two lines each here, the rest below.
    EXPECT_EQ(docfixture::FrameText(frame), "one\\rtwo\\rthree\\rfour\\r");
    // The frame keeps 4, 4, 6 and 5 characters, which is 19, and the part shows the remaining 9
    // with the final return. The same 19 appears as frameEnd in the log.
    EXPECT_EQ(docfixture::FrameText(split), "five\\rsix\\r");
    const PMRect location = inKARNPageItemHelper::getLocation(frame);
    // The part takes its left and right edges from the frame and its top and bottom from the
    // arguments.
    EXPECT_EQ(inKARNPageItemHelper::getLocation(split),
              PMRect(location.Left(), location.Top() + 90, location.Right(), location.Top() + 120));
    InterfacePtr<IMultiColumnTextFrame> splitColumns = inKARNPageItemTextHelper(split).getTextFrame();
    ASSERT_NE(splitColumns.get(), nullptr);
    // The column count comes from the frame as well, even though the remaining two lines would fit
    // in one column.
    EXPECT_EQ(splitColumns->GetColumnCount(), 2);
    EXPECT_EQ(uidsOf(helper.getParts()), (std::vector<UID>{frame.GetUID(), split.GetUID()}));
    EXPECT_THAT(log, HasSubstr("createSplitPart - GetIsEmpty()=false. frameStart=0, frameEnd=19"));
}

// A frame of three columns counts as one part and not three. In a thread the list is the same from
// whichever frame it is asked, so it begins at the thread's first frame and not at the one the
// helper was made for.
TEST_F(inKARNPageItemTextHelperSplitTest, PartsAreTheDistinctFramesInThreadOrder) {
    builder.Build();
    const UIDRef columns = text.TextFrame(0, kTwoLines, kSixParagraphs, 3);
    ASSERT_EQ(text.GetLastError(), "");
    EXPECT_EQ(uidsOf(inKARNPageItemTextHelper(columns).getParts()), std::vector<UID>{columns.GetUID()});

    // Made first but threaded last, so a list in order of creation would fail.
    const UIDRef first = builder.TextFrame(0, PMRect(10, 200, 200, 230));
    const UIDRef second = text.TextFrame(0, PMRect(10, 50, 200, 80), kSixParagraphs);
    const UIDRef third = builder.TextFrame(0, PMRect(10, 120, 200, 150));
    // Threaded in an order that is neither creation nor position.
    ASSERT_TRUE(text.Thread({second, third, first})) << text.GetLastError();
    const std::vector<UID> thread{second.GetUID(), third.GetUID(), first.GetUID()};
    for (const UIDRef& any : {first, second, third})
        EXPECT_EQ(uidsOf(inKARNPageItemTextHelper(any).getParts()), thread);
}

// The notice names the frame and the split position and comes before the new frame exists, so the
// companion still sees the unsplit state. The plug-in is loaded before the document is built.
TEST_F(inKARNPageItemTextHelperSplitTest, TheCompanionHearsOfTheSplitFirst) {
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    builder.Build();
    const UIDRef frame = text.TextFrame(0, kTwoLines, kSixParagraphs);
    ASSERT_EQ(text.GetLastError(), "");
    // Drops the notices of the setup, so the two counted below belong to the split alone.
    session->ClearRecords();

    inKARNPageItemTextHelper helper(frame);
    // The half point shows that the position reaches the companion with its fraction and is not
    // rounded to whole points.
    const double top = topBelow(frame) + 0.5;
    // hasContent is optional, and null is allowed for it.
    EXPECT_EQ(helper.createSplitPart(top, bottomBelow(frame), true, nullptr), nullptr);
    const std::vector<NoticeRecord>& notices = session->GetNotices();
    // Fatal, since the lines below index into the list.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].notice, "splitting");
    EXPECT_EQ(notices[0].target, frame);
    ASSERT_EQ(notices[0].arguments.size(), 1u);
    EXPECT_DOUBLE_EQ(std::stod(notices[0].arguments[0]), top);
    // The probe's frame goes again.
    EXPECT_EQ(notices[1].notice, "destroying");
    EXPECT_NE(notices[1].target, frame);
}

// Each case takes away one thing the helper needs and expects a neutral answer, such as 0, null or
// an empty list, with the missing object named in the log. Restacking is the exception: the part
// is returned all the same. documentUnchanged is false where the fault itself alters the dump or a
// part remains.
TEST_F(inKARNPageItemTextHelperSplitTest, MissingHostObjectsGiveNeutralResults) {
    builder.Build();
    const struct {
        const char* what;
        std::function<void(const UIDRef& frame)> fault;
        std::function<void(inKARNPageItemTextHelper& helper, double top, double bottom)> check;
        const char* logged;
        bool documentUnchanged;
    } cases[] = {
        {"overset without a text frame",
         [&](const UIDRef& frame) { hide(columnOf(frame).GetUID(), IID_IMULTICOLUMNTEXTFRAME); },
         [](inKARNPageItemTextHelper& helper, double, double) { EXPECT_EQ(helper.getOversetState(false), 0); },
         "thisTextFrame",
         // A hidden interface changes how the item is dumped.
         false},
        {"split part without story options",
         [&](const UIDRef& frame) { hide(text.Story(frame).GetUID(), IID_ISTORYOPTIONS); },
         [](inKARNPageItemTextHelper& helper, double top, double bottom) {
             EXPECT_EQ(helper.createSplitPart(top, bottom, false, nullptr), nullptr);
         },
         "storyOptions", true},
        {"split part without column settings",
         [&](const UIDRef& frame) { hide(columnOf(frame).GetUID(), IID_ITEXTCOLUMNSETTINGS); },
         [](inKARNPageItemTextHelper& helper, double top, double bottom) {
             EXPECT_EQ(helper.createSplitPart(top, bottom, false, nullptr), nullptr);
         },
         "textColumn", false},
        {"split part whose frame cannot be made",
         [&](const UIDRef&) { processor().FailNextCommand(kNewPageItemCmdBoss, kFailure, PMString("no frames")); },
         [](inKARNPageItemTextHelper& helper, double top, double bottom) {
             EXPECT_EQ(helper.createSplitPart(top, bottom, false, nullptr), nullptr);
         },
         "CreateTextFrame failed", true},
        {"split part that cannot be restacked",
         [&](const UIDRef&) { processor().RefuseNextCreation(kSendBackwardCmdBoss); },
         [](inKARNPageItemTextHelper& helper, double top, double bottom) {
             // The part exists and is threaded before it is restacked, so a refused command costs
             // just the position in the stack. It shows two lines, and "five" and "six" stay
             // overset.
             std::unique_ptr<dtpPageItem> part = helper.createSplitPart(top, bottom, false, nullptr);
             ASSERT_NE(part, nullptr);
             EXPECT_EQ(docfixture::FrameText(frameOf(part)), "three\\rfour\\r");
         },
         "sendBackwardCmd", false},
        {"parts without a frame list",
         [&](const UIDRef& frame) { hide(text.Story(frame).GetUID(), IID_IFRAMELIST); },
         [](inKARNPageItemTextHelper& helper, double top, double bottom) { EXPECT_TRUE(helper.getParts().empty()); }, "frameList", true},
        // Last: the spread stays without its interface.
        {"probe without the spread",
         [&](const UIDRef& frame) {
             // The spread is found through the frame's hierarchy. The probe needs it, so the
             // answer falls to 0, whereas the same overset text gives 1 when the spread is there.
             InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(frame);
             hide(hierarchy->GetSpreadUID(), IID_ISPREAD);
         },
         [](inKARNPageItemTextHelper& helper, double, double) { EXPECT_EQ(helper.getOversetState(true), 0); }, "spread",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases leave their frames damaged, so each one starts with its own. The dump is
        // taken anew as well and already contains what those cases left behind.
        const UIDRef frame = text.TextFrame(0, kTwoLines, kSixParagraphs);
        ASSERT_EQ(text.GetLastError(), "");
        const std::string before = dump();
        c.fault(frame);
        inKARNPageItemTextHelper helper(frame);
        // Both positions are read before the logged call, so the captured log holds just what the
        // check itself causes.
        const double top = topBelow(frame);
        const double bottom = bottomBelow(frame);
        EXPECT_THAT(loggedWhile([&] { c.check(helper, top, bottom); }), HasSubstr(c.logged));
        if (c.documentUnchanged) {
            EXPECT_EQ(dump(), before);
        }
    }
}

}  // namespace inkarnpageitemtexthelpersplittest
