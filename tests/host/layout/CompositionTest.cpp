#include "tests/host/layout/LayoutTestSupport.h"

#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextCmdData.h"

#include <cmath>

namespace compositiontest {

using namespace texttests;

namespace {
// Each line has seven characters, and returns stand only between lines. The story's own final
// return completes the last one, so every paragraph spans 8 positions and 30 lines make 240. The
// buffer fits even a ten-digit number: 5 + 10 + 1 = 16.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "Line %02d", i);
        text += (i > 1 ? "\r" : "") + std::string(line);
    }
    return text;
}

class HostLayoutComposition : public TextFixture {
public:
    // The column interface sits on the frame's column item, not on the frame itself, hence the
    // lookup in between.
    InterfacePtr<ITextFrameColumn> Column(const UIDRef& frame) {
        return Query<ITextFrameColumn>(DB(), TextAccess::GetColumnItem(DB(), frame.GetUID()));
    }
    StoryComposition Compose(const UIDRef& story) { return Query<IWaxStrand>(story)->GetComposition(); }
    // The path box is in the item's inner coordinates; Resize needs it in pasteboard space, the
    // space it names in its bounds data.
    PMRect PasteboardBounds(const UIDRef& frame) {
        return SpreadLayout::GetInnerToPasteboard(DB(), frame.GetUID())
            .TransformBounds(Query<IGeometry>(frame)->GetPathBoundingBox());
    }
    // Moves only the bottom edge. Top, left and right stay as they are, so the line breaks hold
    // and just the number of lines that fit changes.
    ErrorCode Resize(const UIDRef& frame, PMReal height) {
        const PMRect b = PasteboardBounds(frame);
        return Run(kSetBoundingBoxCmdBoss, UIDList(frame), [&](ICommand* cmd) {
            QueryOn<IBoundsData>(cmd)->Set(
                BoundsData{kPasteboardSpace, {PMRect(b.Left(), b.Top(), b.Right(), b.Top() + height)}});
        });
    }
};

constexpr double kLine = 14.4;  // 1.2 x 12 points
}  // namespace

// Thirty one-line paragraphs of 12 points through two threaded frames: twenty lines fill
// the first frame exactly (20 x 14.4 = 288), the other ten go on in the second.
TEST_F(HostLayoutComposition, ThirtyLinesFlowThroughTwoThreadedFrames) {
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 324), Lines(30));
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 252), "");
    ASSERT_TRUE(first.GetDataBase() && second.GetDataBase()) << text_.GetLastError();
    // The order of the list is the order in which the text flows.
    ASSERT_TRUE(text_.Thread({first, second})) << text_.GetLastError();
    const UIDRef story = text_.Story(first);
    ASSERT_EQ(Model(story)->TotalLength(), 240);

    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    ASSERT_EQ(frames->GetFrameCount(), 2);
    EXPECT_EQ(frames->GetTextStart(0), 0);
    // Twenty lines of 8 positions; the second frame gets the remaining 80.
    EXPECT_EQ(frames->GetTextSpan(0), 160);
    EXPECT_EQ(frames->GetTextStart(1), 160);
    EXPECT_EQ(frames->GetTextSpan(1), 80);
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_EQ(frames->GetFrameIndexForText(159), 0);
    EXPECT_EQ(frames->GetFrameIndexForText(239), 1);

    const StoryComposition c = Compose(story);
    ASSERT_EQ(c.lines.size(), 30u);
    // Line positions share the coordinates of the column bounds, so they are compared without a
    // transform.
    const PMReal top1 = Column(first)->GetColumnBounds().at(0).Top();
    const PMReal top2 = Column(second)->GetColumnBounds().at(0).Top();
    for (int i = 0; i < 30; ++i) {
        const WaxLine& line = c.lines[static_cast<size_t>(i)];
        const PMReal top = i < 20 ? top1 + i * kLine : top2 + (i - 20) * kLine;
        EXPECT_NEAR(line.top, top, 1e-9) << "line " << i;
        EXPECT_NEAR(line.baseline, top + 9.6, 1e-9) << "line " << i;
        EXPECT_DOUBLE_EQ(line.height, kLine);
        // The return takes a position in the span but adds no width, hence 42 for a span of 8.
        EXPECT_DOUBLE_EQ(line.width, 42);  // seven characters of 6 points
        EXPECT_EQ(line.start, i * 8);
        EXPECT_EQ(line.span, 8);
    }
    // FrameText writes a return as a backslash and an r, so the expected strings contain both
    // characters.
    EXPECT_EQ(docfixture::FrameText(second),
              "Line 21\\rLine 22\\rLine 23\\rLine 24\\rLine 25\\rLine 26\\rLine 27\\rLine "
              "28\\rLine 29\\rLine 30\\r");
    EXPECT_FALSE(Column(second)->GetIsEmpty());
}

// Ten lines fit the first of three frames: the others show nothing and start where the
// text ended, not at the story's start.
TEST_F(HostLayoutComposition, FramesAfterTheTextStartWhereItEnded) {
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 324), Lines(10));
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 252), "");
    const UIDRef third = text_.TextFrame(0, PMRect(300, 300, 500, 400), "");
    ASSERT_TRUE(text_.Thread({first, second, third})) << text_.GetLastError();
    const UIDRef story = text_.Story(first);
    ASSERT_EQ(Model(story)->TotalLength(), 80);
    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    ASSERT_EQ(frames->GetFrameCount(), 3);
    EXPECT_EQ(frames->GetTextSpan(0), 80);
    // An empty frame has start 80 and span 0: it begins at the end of the text, one past the last
    // position.
    for (int32_t index = 1; index < 3; ++index) {
        EXPECT_EQ(frames->GetTextStart(index), 80) << index;
        EXPECT_EQ(frames->GetTextSpan(index), 0) << index;
    }
    EXPECT_EQ(Column(third)->GetTextStart(), 80);
    EXPECT_TRUE(Column(third)->GetIsEmpty());
}

// The second frame is 100 high and 100 / 14.4 = 6.9, so it takes six lines, or 48 positions.
// Composition stops at 160 + 48 = 208, and the last four lines have no frame.
TEST_F(HostLayoutComposition, OversetIsWhatTheLastFrameCannotTake) {
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 324), Lines(30));
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 136), "");  // 100 high: six lines
    ASSERT_TRUE(text_.Thread({first, second}));
    const UIDRef story = text_.Story(first);
    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    EXPECT_TRUE(frames->IsOverset());
    EXPECT_EQ(frames->GetTextSpan(0), 160);
    EXPECT_EQ(frames->GetTextStart(1), 160);
    EXPECT_EQ(frames->GetTextSpan(1), 48);
    EXPECT_EQ(frames->GetFrameIndexForText(207), 1);
    // Position 208 is the first one overset; a position that no frame shows has index -1.
    EXPECT_EQ(frames->GetFrameIndexForText(208), -1);
    EXPECT_EQ(frames->GetFrameIndexForText(239), -1);
    EXPECT_EQ(Compose(story).composedEnd, 208);

    // 100.8 is enough for a seventh line (within 1e-8), 100.8 - 1e-7 is not.
    ASSERT_EQ(Resize(second, 7 * kLine - 1e-7), kSuccess) << lastError;
    // The frame list was queried before the resize and still gives current values, so it need not
    // be fetched again.
    EXPECT_EQ(frames->GetTextSpan(1), 48);
    ASSERT_EQ(Resize(second, 7 * kLine - 1e-9), kSuccess);
    EXPECT_EQ(frames->GetTextSpan(1), 56);

    // Taking lines out of the story leaves none overset, and the last frame holds the rest.
    ASSERT_TRUE(text_.Delete(story, 0, 80));
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_EQ(frames->GetTextSpan(0), 160);
    EXPECT_EQ(frames->GetTextSpan(1), 0);
    EXPECT_TRUE(Column(second)->GetIsEmpty());
}

TEST_F(HostLayoutComposition, LinesBreakAtSpacesElseBetweenCharacters) {
    // Columns of 50 points hold eight characters of 6 points.
    const UIDRef story = NewStory("aaaa bbbb cccc abcdefghijkl", PMRect(36, 36, 86, 336));
    // Eight characters of "aaaa bbbb" would fit, but the break goes back to the last space, and
    // that space stays on the line it ends. The twelve-letter word has no space to go back to and
    // is cut after eight.
    const StoryComposition c = Compose(story);
    std::vector<std::string> lines;
    for (const WaxLine& line : c.lines)
        lines.push_back(TextConvert::ToUTF8(Model(story)->GetText(line.start, line.start + line.span)));
    EXPECT_EQ(lines, (std::vector<std::string>{"aaaa ", "bbbb ", "cccc ", "abcdefgh", "ijkl\r"}));
    // A trailing space hangs: it counts in the advances, not in the visible width.
    EXPECT_DOUBLE_EQ(c.lines[0].width, 30);
    // The visible width needs the story's text, as the line itself holds only positions and
    // widths: 30 less the 6 of the trailing space is 24.
    EXPECT_DOUBLE_EQ(c.lines[0].GetVisibleWidth(Model(story)->GetContent().GetText()), 24);
}

TEST_F(HostLayoutComposition, TabsSizesAndColumns) {
    // Two columns of (220 - 12) / 2 = 104 points, with the default gutter of 12.
    const UIDRef s = NewStory("a\tb\rBIG\rcolumn two", PMRect(36, 36, 256, 80), 2);
    // "a", the tab, "b" and the return take positions 0 to 3, so "BIG" is 4 up to but not
    // including 7. The composition is read after this, since the size changes the line's height.
    ASSERT_TRUE(text_.PointSize(s, 4, 7, 24));  // "BIG"
    const StoryComposition c = Compose(s);
    ASSERT_GE(c.lines.size(), 3u);
    // "a" 6 points, the tab to 36, "b" to 42.
    EXPECT_DOUBLE_EQ(c.lines[0].width, 42);
    // Index 1 is the tab: it reaches from 6 to the stop at 36, so its width depends on where it
    // starts.
    EXPECT_DOUBLE_EQ(c.lines[0].runs[0].widths[1], 30);
    // 24 points: 28.8 high, ascent 19.2, each character 12 wide.
    EXPECT_DOUBLE_EQ(c.lines[1].height, 28.8);
    EXPECT_DOUBLE_EQ(c.lines[1].ascent, 19.2);
    EXPECT_DOUBLE_EQ(c.lines[1].width, 36);
    // The frame is 44 high: two lines (14.4 + 28.8 = 43.2) in the first column, the third in
    // the second column.
    const std::vector<PMRect> columns = Column(frame)->GetColumnBounds();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_DOUBLE_EQ(columns[0].Width(), 104);
    EXPECT_DOUBLE_EQ(columns[1].Left() - columns[0].Right(), 12);
    // A third line would need 43.2 + 14.4 = 57.6 of the 44 points, so it starts at the top of the
    // next column.
    EXPECT_DOUBLE_EQ(c.lines[2].left, columns[1].Left());
    EXPECT_DOUBLE_EQ(c.lines[2].top, columns[1].Top());
}

TEST_F(HostLayoutComposition, AFrameBreakStartsTheNextParagraphInTheNextFrame) {
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 324), "one two");
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 252), "");
    ASSERT_TRUE(text_.Thread({first, second}));
    const UIDRef story = text_.Story(first);
    // The range is empty, so the break goes in before "two" without replacing anything.
    ASSERT_EQ(Run(kInsertBreakCharacterCmdBoss, UIDList(story),
                  [](ICommand* cmd) {
                      QueryOn<IRangeData>(cmd)->Set(RangeData{4, 4});
                      QueryOn<IIntData>(cmd)->Set(kFrameBreak);
                  }),
              kSuccess)
        << lastError;
    // In the text the break reads as a return. It counts as part of the first frame, and "two"
    // moves on although that frame has plenty of room left.
    EXPECT_EQ(Text(story), "one \\rtwo\\r");
    EXPECT_EQ(docfixture::FrameText(first), "one \\r");
    EXPECT_EQ(docfixture::FrameText(second), "two\\r");
}

TEST_F(HostLayoutComposition, AnInlineItemTakesItsOwnWidthAndHeight) {
    const UIDRef story = NewStory("ab");
    // The placeholder character must be in the story before an item can be tied to its position,
    // which the later command names as 1.
    InterfacePtr<ICommand> insert(Cmds(story)->InsertCmd(1, u"\uFFFC"));
    ASSERT_EQ(Process(insert), kSuccess);
    const UIDRef box = builder.SpreadRectangle(0, PMRect(0, 0, 40, 30));
    // The rectangle leaves the spread for the inline.
    ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(box)), kSuccess) << lastError;
    ASSERT_EQ(Run(kChangeILGCmdBoss, UIDList(story),
                  [&](ICommand* cmd) {
                      QueryOn<IRangeData>(cmd)->Set(RangeData{1, 1});
                      QueryOn<IUIDData>(cmd)->Set(box);
                  }),
              kSuccess)
        << lastError;
    const StoryComposition c = Compose(story);
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(c.lines[0].width, 6 + 40 + 6);
    // The box is taller than a 14.4 line and stands wholly above the baseline, so height and
    // ascent are both 30.
    EXPECT_DOUBLE_EQ(c.lines[0].height, 30);
    EXPECT_DOUBLE_EQ(c.lines[0].ascent, 30);
}

TEST_F(HostLayoutComposition, AHitTestFindsTheNearestCharacter) {
    const UIDRef story = NewStory("abc\rdef");
    (void)story;
    const PMRect column = Column(frame)->GetColumnBounds().at(0);
    auto hit = [&](PMReal dx, PMReal dy) {
        return Column(frame)->HitTest(PMPoint(column.Left() + dx, column.Top() + dy));
    };
    // A hit returns the nearest gap between characters. The first character is 6 wide, so its
    // middle is at 3: 2.9 gives 0 and 3.1 gives 1.
    EXPECT_EQ(hit(0, 1), 0);
    EXPECT_EQ(hit(2.9, 1), 0);
    EXPECT_EQ(hit(3.1, 1), 1);
    EXPECT_EQ(hit(100, 1), 3);  // past "abc": before its return
    // The second line starts at position 4 and y 14.4. An x of 7 is past the first character's end
    // at 6 but before the second's middle at 9, which gives 5.
    EXPECT_EQ(hit(7, 20), 5);   // second line, second character
    EXPECT_EQ(hit(7, 200), 5);  // below the last line: in the last line
    // Points below the text or past a line's end are brought to the nearest line or position, but
    // one left of the column is no hit at all.
    EXPECT_EQ(Column(frame)->HitTest(PMPoint(column.Left() - 5, column.Top())), -1);
}

TEST_F(HostLayoutComposition, ThePageDumpShowsEachFramesText) {
    // The frame is 28.8 high, exactly two lines, so "three" goes on to the second frame.
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 64.8), "one\rtwo\rthree");
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 136), "");
    ASSERT_TRUE(text_.Thread({first, second}));
    EXPECT_EQ(docfixture::DumpPage(DB(), 0, docfixture::WithFrameText()),
              "page 0 \"1\" single master=A-Master size=600x800 margins=36,36,36,36 columns=1\n"
              "  Layer 1: text [36 36 236 64.8] columns=1 gutter=12 inset=0,0,0,0 story text=\"one\\rtwo\\r\"\n"
              "  Layer 1: text [300 36 500 136] columns=1 gutter=12 inset=0,0,0,0 story text=\"three\\r\"\n");
}

TEST_F(HostLayoutComposition, ASplitPartThreadedAfterAFrameTakesWhatItCannotShow) {
    const UIDRef story = NewStory(Lines(10), PMRect(36, 36, 236, 108));  // 72 high: five lines
    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    ASSERT_TRUE(frames->IsOverset());
    // A frame below, as a split makes it, threaded after the first.
    const UIDRef part = LayoutHelper::CreateTextFrame(builder.GetSpreadLayer(0), PMRect(-264, -292, -64, -148));
    ASSERT_TRUE(part.GetDataBase());
    // The part is 144 high, room for ten lines, so it takes the five that the first frame leaves
    // over.
    ASSERT_EQ(QueryUtils<ITextUtils>()->LinkFrames(frame, part), kSuccess);
    EXPECT_FALSE(frames->IsOverset());
    EXPECT_EQ(frames->GetFrameCount(), 2);
    // The first frame's five lines are 5 x 8 = 40 positions.
    EXPECT_EQ(frames->GetTextStart(1), 40);
    EXPECT_EQ(docfixture::FrameText(part), "Line 06\\rLine 07\\rLine 08\\rLine 09\\rLine 10\\r");
    // Parcels: one per column, keyed in thread order.
    InterfacePtr<ITextParcelList> parcels = Query<ITextParcelList>(story);
    EXPECT_EQ(parcels->GetParcelCount(), 2);
    EXPECT_EQ(parcels->GetParcelContaining(45), 1);
    // The parcel's frame field holds the UID of the column item, not that of the text frame.
    EXPECT_EQ(parcels->GetParcel(1)->frame, TextAccess::GetColumnItem(DB(), part.GetUID()));
    EXPECT_FALSE(parcels->IsDamaged());
    // Here -1 means that no frame is damaged: linking left nothing waiting to be composed.
    EXPECT_EQ(frames->GetFirstDamagedFrameIndex(), -1);
}

TEST_F(HostLayoutComposition, AStoryWithoutFramesIsAllOverset) {
    UIDList made;
    // The command takes no items. It gets the document through its UID data and hands the new
    // story back in the output list.
    ASSERT_EQ(Run(
                  kNewStoryCmdBoss, UIDList(),
                  [&](ICommand* cmd) { QueryOn<IUIDData>(cmd)->Set(builder.GetDocument()); }, &made),
              kSuccess);
    InterfacePtr<IFrameList> frames(Model(made.GetRef(0))->QueryFrameList());
    EXPECT_EQ(frames->GetFrameCount(), 0);
    // Nothing was typed, yet with no frame to show it the story still counts as overset, and no
    // lines are made for it.
    EXPECT_TRUE(frames->IsOverset());
    EXPECT_EQ(frames->GetFrameIndexForText(0), -1);
    EXPECT_TRUE(Compose(made.GetRef(0)).lines.empty());
}

}  // namespace compositiontest
