// The space a frame's text takes, measured on the composed lines: the width its paragraphs
// would need on one line, the width of a column, the last character shown and the
// rectangles a stretch of text covers. Composition's fixed rule makes the numbers: a
// character of 12 points advances 6, a line is 14.4 high with its baseline 9.6 below its
// top.

#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ITextColumnSettings.h"
#include "host/layout/LayoutIDs.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkarnpageitembasetexthelperspacetest {

using logictest::LogicDocumentFixture;

namespace {

constexpr ClassID kListed{0x1A401};
constexpr ClassID kMeasureA{0x1B18};
constexpr ClassID kMeasureB{0x1B16};
constexpr ClassID kMeasureC{0x1B17};

class inKARNPageItemBaseTextHelperSpaceTest : public LogicDocumentFixture {
protected:
    void SetUp() override { builder.Layer("Locked").Build(); }

    // Sets paragraph attributes over [start, end) of the frame's story.
    void setParagraph(const UIDRef& frame, TextIndex start, TextIndex end, TextAttributes::Map values) {
        const UIDRef story = text.Story(frame);
        InterfacePtr<ITextModelCmds> commands = Query<ITextModelCmds>(story);
        ASSERT_TRUE(commands);
        InterfacePtr<ICommand> apply(
            commands->ApplyCmd(start, end - start, TextAttributes(std::move(values)), kParaAttrStrandBoss));
        ASSERT_TRUE(apply);
        ASSERT_EQ(CmdUtils::ProcessCommand(apply), kSuccess);
    }

    HostObject* storyObject(const UIDRef& frame) { return db()->GetObject(text.Story(frame).GetUID()); }
};

struct Box {
    double left, top, right, bottom;
};

// The rectangles relative to a corner, so that expectations read as page-free numbers.
std::vector<Box> relative(const std::vector<dtpSpaceUsageModel::Rectangle>& rects, const PMRect& origin) {
    std::vector<Box> out;
    for (const auto& r : rects)
        out.push_back({r.left - origin.Left(), r.top - origin.Top(), r.right - origin.Left(), r.bottom - origin.Top()});
    return out;
}

void expectBoxes(const std::vector<Box>& actual, const std::vector<Box>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(actual[i].left, expected[i].left, 1e-9);
        EXPECT_NEAR(actual[i].top, expected[i].top, 1e-9);
        EXPECT_NEAR(actual[i].right, expected[i].right, 1e-9);
        EXPECT_NEAR(actual[i].bottom, expected[i].bottom, 1e-9);
    }
}

}  // namespace

// A 100-point column takes 16 characters: "aaaaaaaaaa " wraps before "bbbbbbbbbb". Each
// line counts without its trailing space, so the first paragraph needs 60 + 60 on one line;
// the short text after its end starts afresh and does not add to it.
TEST_F(inKARNPageItemBaseTextHelperSpaceTest, UsedWidthAddsTheLinesOfEachParagraph) {
    const struct {
        const char* what;
        const char* text;
        TextAttributes::Map indents;
        double width;
    } cases[] = {
        {"return", "aaaaaaaaaa bbbbbbbbbb\rcc", {}, 120},
        {"line feed", "aaaaaaaaaa bbbbbbbbbb\ncc", {}, 120},
        {"unwrapped", "aaaa\rbbbbbbbbbbbbbb", {}, 84},
        // Indents: the second measure less the third.
        {"indented", "aaaaaaaaaa bbbbbbbbbb\rcc", {{kMeasureB, 10}, {kMeasureC, 4}}, 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = text.TextFrame(0, PMRect(0, 0, 100, 200), c.text);
        ASSERT_EQ(text.GetLastError(), "");
        if (!c.indents.empty()) setParagraph(frame, 0, 22, c.indents);
        EXPECT_DOUBLE_EQ(inKARNPageItemTextHelper(frame).getUsedWidth(), c.width);
    }
}

// A list item's text starts at its first tab stop, 12.7 mm (36 points) without one, unless
// its second measure is below its first.
TEST_F(inKARNPageItemBaseTextHelperSpaceTest, AListItemStartsAtTheDefaultTabStop) {
    const struct {
        const char* what;
        TextAttributes::Map attributes;
        double width;
    } cases[] = {
        {"listed", {{kListed, 1}}, 36 + 18},
        {"listed, third measure", {{kListed, 1}, {kMeasureC, 6}}, 30 + 18},
        {"listed, second below first", {{kListed, 1}, {kMeasureA, 5}}, 18},
        {"list switched off", {{kListed, 0}}, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = text.TextFrame(0, PMRect(0, 0, 200, 100), "abc");
        ASSERT_EQ(text.GetLastError(), "");
        setParagraph(frame, 0, 3, c.attributes);
        EXPECT_DOUBLE_EQ(inKARNPageItemTextHelper(frame).getUsedWidth(), c.width);
    }
}

TEST_F(inKARNPageItemBaseTextHelperSpaceTest, FrameWidthIsOneColumnsWidth) {
    const UIDRef three = text.TextFrame(0, PMRect(0, 0, 300, 100), "x", 3);
    const UIDRef one = text.TextFrame(0, PMRect(0, 200, 300, 300), "x");
    ASSERT_EQ(text.GetLastError(), "");
    EXPECT_DOUBLE_EQ(inKARNPageItemTextHelper(three).getFrameWidth(), 92);
    EXPECT_DOUBLE_EQ(inKARNPageItemTextHelper(one).getFrameWidth(), 300);
    EXPECT_EQ(inKARNPageItemTextHelper(UIDRef::gNull).getFrameWidth(), 0);

    // A fixed column width holds whatever the frame's width and count.
    const inKARNPageItemTextHelper fixed(three);
    InterfacePtr<ITextColumnSettings> settings = Query<ITextColumnSettings>(fixed.getFrameUIDRef());
    ASSERT_TRUE(settings);
    settings->SetFixedColumnWidth(true, 70);
    EXPECT_DOUBLE_EQ(fixed.getFrameWidth(), 70);
    // Without column settings the frame is one column.
    settings->SetFixedColumnWidth(false, 0);
    db()->GetObject(fixed.getFrameUIDRef().GetUID())->HideInterface(IID_ITEXTCOLUMNSETTINGS);
    EXPECT_DOUBLE_EQ(fixed.getFrameWidth(), 300);
}

TEST_F(inKARNPageItemBaseTextHelperSpaceTest, SpaceUsageGivesOneRectanglePerLinePiece) {
    // 66 points take "aaaaaaaaa " and wrap: three lines of ten characters.
    const UIDRef frame = text.TextFrame(0, PMRect(0, 0, 66, 100), "aaaaaaaaa bbbbbbbbb ccccccccc");
    const UIDRef sizes = text.TextFrame(0, PMRect(100, 0, 300, 100), "Hello world");
    ASSERT_EQ(text.GetLastError(), "");
    // "world" in 24 points: its own run, merged with the first on the same line, whose
    // ascent is now 19.2.
    ASSERT_TRUE(text.PointSize(text.Story(sizes), 6, 11, 24));
    const PMRect at = inKARNPageItemHelper::getLocation(frame);
    const PMRect atSizes = inKARNPageItemHelper::getLocation(sizes);
    const inKARNPageItemTextHelper helper(frame);

    {
        SCOPED_TRACE("inside one line");
        expectBoxes(relative(helper.getSpaceUsage(1, 3), at), {{6, 0, 24, 9.6}});
    }
    {
        SCOPED_TRACE("over three lines");
        expectBoxes(relative(helper.getSpaceUsage(5, 24), at),
                    {{30, 0, 60, 9.6}, {0, 14.4, 60, 24}, {0, 28.8, 30, 38.4}});
    }
    {
        SCOPED_TRACE("two runs on a line");
        expectBoxes(relative(inKARNPageItemTextHelper(sizes).getSpaceUsage(0, 10), atSizes),
                    {{0, 0, 36 + 60, 19.2}});
    }
}

TEST_F(inKARNPageItemBaseTextHelperSpaceTest, SpaceUsageStopsAtTheFramesEnd) {
    // Two lines fit in each frame; the story runs on from the first into the second.
    const UIDRef first = text.TextFrame(0, PMRect(0, 0, 66, 30), "aaaaaaaaa bbbbbbbbb ccccccccc");
    const UIDRef second = builder.TextFrame(0, PMRect(0, 100, 66, 130));
    ASSERT_TRUE(text.Thread({first, second}));
    const PMRect at = inKARNPageItemHelper::getLocation(first);
    const PMRect atSecond = inKARNPageItemHelper::getLocation(second);

    expectBoxes(relative(inKARNPageItemTextHelper(first).getSpaceUsage(0, 100), at),
                {{0, 0, 60, 9.6}, {0, 14.4, 60, 24}});
    expectBoxes(relative(inKARNPageItemTextHelper(second).getSpaceUsage(20, 100), atSecond), {{0, 0, 54, 9.6}});
    EXPECT_EQ(inKARNPageItemTextHelper(first).getLastShownTextIndex(), 20);
    EXPECT_EQ(inKARNPageItemTextHelper(second).getLastShownTextIndex(), 30);
}

TEST_F(inKARNPageItemBaseTextHelperSpaceTest, UsedHeightIsAlwaysZero) {
    const UIDRef frame = text.TextFrame(0, PMRect(0, 0, 66, 100), "aaaaaaaaa bbbbbbbbb");
    EXPECT_EQ(inKARNPageItemTextHelper(frame).getUsedHeight(), 0);
    EXPECT_EQ(inKARNPageItemTextHelper(UIDRef::gNull).getUsedHeight(), 0);
}

TEST_F(inKARNPageItemBaseTextHelperSpaceTest, AStoryOnALockedLayerCannotBeModified) {
    const UIDRef open = text.TextFrame(0, PMRect(0, 0, 100, 100), "x");
    const UIDRef locked = text.TextFrame(0, PMRect(0, 200, 100, 300), "y", 1, PMRect(), "Locked");
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_TRUE(builder.LockLayer("Locked"));
    EXPECT_TRUE(inKARNPageItemTextHelper(open).canModify());
    EXPECT_FALSE(inKARNPageItemTextHelper(locked).canModify());
    EXPECT_FALSE(inKARNPageItemTextHelper(UIDRef::gNull).canModify());
}

// Without the composed lines or the lock data the measures are neutral and say what was
// missing.
TEST_F(inKARNPageItemBaseTextHelperSpaceTest, MissingHostObjectsGiveNeutralResults) {
    const UIDRef frame = text.TextFrame(0, PMRect(0, 0, 100, 100), "Hello world", 3);
    ASSERT_EQ(text.GetLastError(), "");
    const inKARNPageItemTextHelper helper(frame);
    storyObject(frame)->HideInterface(IID_IWAXSTRAND);
    std::string log = loggedWhile([&] {
        EXPECT_EQ(helper.getUsedWidth(), 0);
        EXPECT_TRUE(helper.getSpaceUsage(0, 5).empty());
    });
    EXPECT_NE(log.find("waxStrand"), std::string::npos) << log;

    storyObject(frame)->HideInterface(IID_IITEMLOCKDATA);
    log = loggedWhile([&] { EXPECT_FALSE(helper.canModify()); });
    EXPECT_NE(log.find("itemLockData"), std::string::npos) << log;

    db()->GetObject(helper.getFrameUIDRef().GetUID())->HideInterface(IID_IGEOMETRY);
    log = loggedWhile([&] { EXPECT_EQ(helper.getFrameWidth(), 0); });
    EXPECT_NE(log.find("geom"), std::string::npos) << log;
}

}  // namespace inkarnpageitembasetexthelperspacetest
