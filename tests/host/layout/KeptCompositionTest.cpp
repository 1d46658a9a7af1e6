/*
 * Tests that a story's composition is made once, kept while nothing it depends on changes, and
 * made again after a change. The tests measure this with the composer's running counters: they
 * read a counter, ask the story's interfaces, and look at the difference. What the kept
 * composition shows is compared, as one line of text, with a composition made on the spot, so a
 * stale answer fails even when the count is right. One fixture holds a short overset thread for
 * the tests of single changes, and another a thread of 24 small frames for counting how many
 * frames an edit makes the composer enter again.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/layout/Composer.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextAccess.h"
#include "host/text/TextIDs.h"

#include <cctype>
#include <functional>
#include <sstream>

namespace keptcompositiontest {

using namespace texttests;

namespace {
// What a composition shows, in one line: the frames' ranges, the parcels' bounds, the lines.
std::string Summary(const StoryComposition& c) {
    // Two compositions count as equal when these strings match, so a field left out here can
    // differ without a test noticing.
    std::ostringstream out;
    for (const FrameComposition& f : c.frames)
        out << "frame " << f.frame.Get() << " " << f.textStart << "+" << f.textSpan << "; ";
    for (const Parcel& p : c.parcels)
        out << "parcel " << p.bounds.Left() << " " << p.bounds.Top() << " " << p.bounds.Right() << " "
            << p.bounds.Bottom() << "; ";
    for (const WaxLine& l : c.lines)
        out << "line " << l.start << "+" << l.span << " at " << l.left << " " << l.top << " " << l.height << "; ";
    out << "end " << c.composedEnd << " of " << c.length;
    return out.str();
}

std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += (i > 1 ? "\r" : "") + std::string("Line ") + std::to_string(i);
    return text;
}

// Forty lines through two threaded frames that show 20 and 15 of them, a third frame beside
// them outside the thread, and a paragraph style of 12 points on every paragraph.
class HostLayoutKeptComposition : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        // A 12 point line is 14.4 high, so this frame's 288 holds 20 lines and the next one's 216
        // holds 15. Five of the forty stay overset, which the overset table test relies on.
        first = text_.TextFrame(0, PMRect(36, 36, 236, 324), Lines(40));
        second = text_.TextFrame(0, PMRect(300, 36, 500, 252), "");
        third = text_.TextFrame(0, PMRect(36, 400, 236, 700), "");
        ASSERT_TRUE(first.GetDataBase() && second.GetDataBase() && third.GetDataBase()) << text_.GetLastError();
        ASSERT_TRUE(text_.Thread({first, second})) << text_.GetLastError();
        story = text_.Story(first);
        style = text_.ParagraphStyle("Body", 12);
        // The style must cover every paragraph, because the "style change" case edits the style
        // alone and expects the composition to differ.
        ASSERT_TRUE(text_.ApplyParagraphStyle(story, 0, Model(story)->TotalLength(), style)) << text_.GetLastError();
    }

    // The composition as the story's interfaces give it (the kept one).
    StoryComposition Kept() { return Query<IWaxStrand>(story)->GetComposition(); }
    // A composition made now, whatever is kept.
    StoryComposition Fresh() { return Composer::Compose(story.GetDataBase(), story.GetUID()); }
    // The counter belongs to the composer and not to one story, so tests compare two readings and
    // never an absolute value. They take the second reading before calling Fresh(), to keep that
    // extra composition out of the count.
    uint64_t Compositions() { return Composer::GetCompositionCount(); }

    // Asks every reading interface of the story and its frames.
    void AskEverything() {
        // The answers are thrown away, since what matters is how many compositions the questions
        // cause. A failing ASSERT leaves this function only; the calling test goes on.
        InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
        ASSERT_TRUE(frames);
        for (int32_t i = 0; i < frames->GetFrameCount(); ++i) {
            frames->GetTextStart(i);
            frames->GetTextSpan(i);
            InterfacePtr<ITextFrameColumn> column = Query<ITextFrameColumn>(story.GetDataBase(), frames->GetNthFrameUID(i));
            ASSERT_TRUE(column);
            column->GetTextStart();
            column->GetTextSpan();
            column->GetFrameIndex();
            column->GetColumnBounds();
            column->GetParcelKeys();
            column->GetTableParts();
        }
        frames->IsOverset();
        frames->GetFrameIndexForText(100);
        InterfacePtr<ITextParcelList> parcels = Query<ITextParcelList>(story);
        ASSERT_TRUE(parcels);
        parcels->GetParcelCount();
        parcels->GetParcelContaining(10);
        InterfacePtr<IWaxStrand> wax = Query<IWaxStrand>(story);
        wax->GetLines();
        wax->GetLineAt(5);
    }

    // The text column interfaces are queried on this column item, not on the frame item the
    // fixture holds.
    UID Column(const UIDRef& frame) { return TextAccess::GetColumnItem(frame.GetDataBase(), frame.GetUID()); }

    ErrorCode Resize(const UIDRef& frame, PMReal height) {
        // The path's box is in the frame's inner coordinates, while the command is given
        // pasteboard bounds, so it is transformed first. Left, top and right stay as they are and
        // only the bottom moves.
        const PMRect b = SpreadLayout::GetInnerToPasteboard(DB(), frame.GetUID())
                             .TransformBounds(Query<IGeometry>(frame)->GetPathBoundingBox());
        return Run(kSetBoundingBoxCmdBoss, UIDList(frame), [&](ICommand* cmd) {
            QueryOn<IBoundsData>(cmd)->Set(
                BoundsData{kPasteboardSpace, {PMRect(b.Left(), b.Top(), b.Right(), b.Top() + height)}});
        });
    }

    UIDRef first;
    UIDRef second;
    UIDRef third;
    UIDRef story;
    UIDRef style;

    // The insertion is processed as a command so that the undo and redo cases have something to
    // take back and repeat. Going in at 0, it shifts every later text range.
    ErrorCode InsertThroughCommand(const std::string& text) {
        InterfacePtr<ICommand> insert(Cmds(story)->InsertCmd(0, U16(text)));
        return Process(insert);
    }
    // Neither the text nor the frames' sizes are touched, so the change has to show through the
    // positions in the summary.
    ErrorCode AddPageBeforeTheFrames() {
        const std::vector<UID> spreads = DocAccess::GetSpreads(DB());
        if (spreads.empty())
            return kFailure;
        return Run(kNewPageCmdBoss, UIDList(), [&](ICommand* cmd) {
            QueryOn<IPageCmdData>(cmd)->Set(PageCmdData{UIDRef(DB(), spreads.front()), 1, 0, kPMPageSizeNeighbor, {}});
        });
    }
};

TEST_F(HostLayoutKeptComposition, AnUnchangedStoryComposesOnceHoweverOftenItIsAsked) {
    const uint64_t before = Compositions();
    for (int i = 0; i < 5; ++i)
        AskEverything();
    // Exactly one more also means that SetUp must leave no current composition behind; if one were
    // already kept, the count would not move and this would fail.
    EXPECT_EQ(Compositions(), before + 1);
    EXPECT_EQ(Summary(Kept()), Summary(Fresh()));
}

TEST_F(HostLayoutKeptComposition, AnotherStoryKeepsItsOwnComposition) {
    const UIDRef other = text_.TextFrame(0, PMRect(300, 400, 500, 700), "Other story");
    const UIDRef otherStory = text_.Story(other);
    ASSERT_TRUE(otherStory.GetDataBase()) << text_.GetLastError();
    const std::string mine = Summary(Kept());
    const std::string theirs = Summary(Query<IWaxStrand>(otherStory)->GetComposition());
    EXPECT_NE(mine, theirs);
    // The first story is asked again after the second was composed, so a single shared slot for
    // the kept composition would have to be refilled between the two.
    EXPECT_EQ(Summary(Kept()), mine);
    EXPECT_EQ(Summary(Query<IWaxStrand>(otherStory)->GetComposition()), theirs);
}

struct Change {
    const char* name;
    std::function<void(HostLayoutKeptComposition&)> prepare;  // before the composition is first asked
    std::function<void(HostLayoutKeptComposition&)> change;
};

// GoogleTest finds this by its name and signature and prints the change's name in failure messages
// instead of the object's bytes.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

// Each entry must alter something that Summary prints, or the test's "the change shows" check
// fails. The functions are called from outside the class, so the fixture members they use have to
// be public.
const Change kChanges[] = {
    {"text edit", nullptr,
     [](HostLayoutKeptComposition& t) { ASSERT_EQ(t.InsertThroughCommand("A new first line\r"), kSuccess); }},
    {"style change", nullptr,
     [](HostLayoutKeptComposition& t) {
         InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(t.style);
         ASSERT_TRUE(info);
         // The attributes are read, altered and put back whole, so the style keeps its other
         // settings.
         TextAttributes attributes = info->GetAttributes();
         attributes.Set(kTextAttrPointSizeBoss, 18);
         info->SetAttributes(attributes);
     }},
    {"frame resize", nullptr,
     [](HostLayoutKeptComposition& t) { ASSERT_EQ(t.Resize(t.first, 144), kSuccess) << t.lastError; }},
    {"thread change", nullptr,
     [](HostLayoutKeptComposition& t) { ASSERT_TRUE(t.text_.Thread({t.first, t.second, t.third})); }},
    {"column change", nullptr,
     [](HostLayoutKeptComposition& t) {
         InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(t.DB(), t.Column(t.first));
         ASSERT_TRUE(columns);
         TextFrameOptions options = columns->GetOptions();
         options.columnCount = 2;
         columns->SetOptions(options);
     }},
    {"page added before the frame", nullptr,
     [](HostLayoutKeptComposition& t) { ASSERT_EQ(t.AddPageBeforeTheFrames(), kSuccess) << t.lastError; }},
    {"undo", [](HostLayoutKeptComposition& t) { ASSERT_EQ(t.InsertThroughCommand("Undone\r"), kSuccess); },
     [](HostLayoutKeptComposition& t) { ASSERT_TRUE(t.Processor().Undo(t.DB())); }},
    {"redo",
     [](HostLayoutKeptComposition& t) {
         // The composition first asked is then the one without the inserted text, and the redo is
         // the change that must be noticed.
         ASSERT_EQ(t.InsertThroughCommand("Redone\r"), kSuccess);
         ASSERT_TRUE(t.Processor().Undo(t.DB()));
     },
     [](HostLayoutKeptComposition& t) { ASSERT_TRUE(t.Processor().Redo(t.DB())); }},
    {"hidden frame interface", nullptr,
     [](HostLayoutKeptComposition& t) {
         // No command runs here: the interface is hidden directly on the second frame's column
         // item, and the kept composition must still be given up.
         t.DB()->GetObject(t.Column(t.second))->HideInterface(IID_IMULTICOLUMNTEXTFRAME);
     }},
};

class HostLayoutKeptCompositionChange : public HostLayoutKeptComposition,
                                        public ::testing::WithParamInterface<Change> {};

TEST_P(HostLayoutKeptCompositionChange, IsSeenByTheNextComposition) {
    const Change& c = GetParam();
    if (c.prepare)
        c.prepare(*this);
    // An ASSERT inside a prepare or change function returns from that function only, so the test
    // has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    AskEverything();
    const std::string before = Summary(Kept());
    c.change(*this);
    ASSERT_FALSE(HasFatalFailure());
    // Read after the change and before the next question, so the one composition expected below is
    // the one the question causes. A change that composed the story again by itself would leave
    // nothing to count.
    const uint64_t count = Compositions();
    const std::string after = Summary(Kept());
    EXPECT_EQ(Compositions(), count + 1) << "the change composes the story again";
    EXPECT_NE(after, before) << "the change shows";
    EXPECT_EQ(after, Summary(Fresh()));
    AskEverything();
    // Read after Fresh() and a full round of questions, so the second round alone is measured and
    // must add nothing.
    const uint64_t again = Compositions();
    AskEverything();
    EXPECT_EQ(Compositions(), again) << "and is kept once made";
}

INSTANTIATE_TEST_SUITE_P(Changes, HostLayoutKeptCompositionChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "text edit" becomes "textedit". Names must also stay
                             // unique once stripped. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// What an edit in a long thread costs: the frames composed again are the few around the
// edit and up to the frame asked, whatever the thread's length.
class HostLayoutKeptCompositionCost : public TextFixture {
public:
    static constexpr int kFrames = 24;

    void SetUp() override {
        TextFixture::SetUp();
        std::vector<UIDRef> frames;
        for (int i = 0; i < kFrames; ++i) {
            // Four frames to a row and six rows: frame 23 lands at left 426, top 586. A height of
            // 44 holds three lines of 14.4, 43.2 in all, so the 72 lines just fill the 24 frames.
            const PMReal left = 36 + (i % 4) * 130;
            const PMReal top = 36 + (i / 4) * 110;
            // Three lines of 12 points each.
            frames.push_back(text_.TextFrame(0, PMRect(left, top, left + 120, top + 44), i == 0 ? Lines(3 * kFrames) : ""));
            ASSERT_TRUE(frames.back().GetDataBase()) << text_.GetLastError();
        }
        ASSERT_TRUE(text_.Thread(frames)) << text_.GetLastError();
        story = text_.Story(frames.front());
        list.reset(Model(story)->QueryFrameList());
        ASSERT_TRUE(list);
    }

    // Frames entered and compositions made while answering.
    struct Cost {
        uint64_t frames = 0;
        uint64_t compositions = 0;
    };
    template <class Ask>
    Cost CostOf(Ask ask) {
        // Both counters are running totals, so they are read before and after the question and the
        // difference is its cost.
        const uint64_t frames = Composer::GetFramesComposedCount();
        const uint64_t compositions = Composer::GetCompositionCount();
        ask();
        return Cost{Composer::GetFramesComposedCount() - frames, Composer::GetCompositionCount() - compositions};
    }
    ErrorCode InsertAt(TextIndex at, const std::string& text) {
        InterfacePtr<ICommand> insert(Cmds(story)->InsertCmd(at, U16(text)));
        return Process(insert);
    }
    std::string Answers() { return Summary(Query<IWaxStrand>(story)->GetComposition()); }

    UIDRef story;
    InterfacePtr<IFrameList> list;
};

TEST_F(HostLayoutKeptCompositionCost, AnEditComposesOnlyTheFramesAroundItUpToTheFrameAsked) {
    // Besides checking the layout, this question needs the whole story composed, so the costs
    // below start from a complete kept composition.
    ASSERT_FALSE(list->IsOverset());
    const TextIndex late = list->GetTextStart(20);
    // Both indexes are read before any edit. This one stays right after the first insertion, which
    // goes in much further on.
    const TextIndex early = list->GetTextStart(3);

    // A line made longer in frame 20: the frames from the one before it up to the one asked.
    ASSERT_EQ(InsertAt(late + 2, " and more words that wrap"), kSuccess);
    Cost cost = CostOf([&] { (void)list->GetTextSpan(20); });
    EXPECT_EQ(cost.compositions, 1u);
    EXPECT_LE(cost.frames, 3u) << "frames before the edit are kept";
    // Frames before the edit are asked without composing anything.
    cost = CostOf([&] { (void)list->GetTextStart(5); });
    EXPECT_EQ(cost.frames, 0u);
    EXPECT_EQ(cost.compositions, 0u);
    // The whole story: only the frames after the one asked before are composed.
    cost = CostOf([&] { (void)list->IsOverset(); });
    EXPECT_LE(cost.frames, static_cast<uint64_t>(kFrames - 20));
    // The kept composition was pieced together from old and new frames, and it must equal one made
    // in a single run.
    EXPECT_EQ(Answers(), Summary(Composer::Compose(story.GetDataBase(), story.GetUID())));

    // An edit early in the thread asked about early: the rest waits for a question about it.
    ASSERT_EQ(InsertAt(early + 1, " early words that wrap too"), kSuccess);
    // Answering where frame 4 starts needs the frames up to the edited frame 3, not the twenty
    // that follow.
    cost = CostOf([&] { (void)list->GetTextStart(4); });
    EXPECT_LE(cost.frames, 3u);
    // Asking for the whole composition now finishes the frames that were left waiting.
    EXPECT_EQ(Answers(), Summary(Composer::Compose(story.GetDataBase(), story.GetUID())));
}

// A story composed to its end also answers for the tables no frame reached: a table put into
// the overset text after that has its rows' heights, though nothing composed changed.
TEST_F(HostLayoutKeptComposition, ATablePutIntoTheOversetTextHasItsRowHeights) {
    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    ASSERT_TRUE(frames);
    ASSERT_TRUE(frames->IsOverset());
    const TextIndex overset = Kept().composedEnd;
    // The table goes in just before the story's final return. The 35 lines shown end at 271 (9
    // times 7 and 26 times 8), well short of that point, which the check on the table's start
    // confirms.
    const UIDRef table = text_.Table(story, Model(story)->TotalLength() - 1, 0, 2, 0, 2, 30);
    ASSERT_FALSE(table.IsNull()) << text_.GetLastError();
    ASSERT_GT(Model(story)->GetContent().GetTableSpan(table.GetUID())->start, overset);
    InterfacePtr<ITableGeometry> geometry = Query<ITableGeometry>(table);
    ASSERT_TRUE(geometry);
    EXPECT_DOUBLE_EQ(geometry->GetRowHeight(1), 30);
    EXPECT_EQ(Summary(Kept()), Summary(Fresh()));
}

// A pass over many stories does not keep them all composed: the compositions of the stories
// asked last stay, and one asked long ago is composed anew when asked again.
TEST_F(HostLayoutKeptComposition, TheCompositionsOfTheStoriesAskedLastAreKept) {
    std::vector<UIDRef> stories;
    for (int i = 0; i < 70; ++i) {
        // Strips 4 high, stacked without overlap from 300 down to 580, each with a story of its
        // own.
        const UIDRef frame = text_.TextFrame(0, PMRect(300, 300 + i * 4, 500, 304 + i * 4), "Story " + std::to_string(i));
        stories.push_back(text_.Story(frame));
        ASSERT_TRUE(stories.back().GetDataBase()) << text_.GetLastError();
    }
    auto ask = [](const UIDRef& each) { (void)Query<IWaxStrand>(each)->GetLines(); };
    for (const UIDRef& each : stories)
        ask(each);
    // The checks below bracket how many compositions are kept. Story 20 was followed by 49 others
    // and must still be there, so at least 50 stay; story 0 was followed by 69 and must be gone,
    // so fewer than 70 do. A limit outside that range fails this test.
    const uint64_t count = Compositions();
    ask(stories.back());
    ask(stories[20]);
    EXPECT_EQ(Compositions(), count) << "kept";
    ask(stories.front());
    EXPECT_EQ(Compositions(), count + 1) << "composed anew";
    EXPECT_EQ(Summary(Query<IWaxStrand>(stories.front())->GetComposition()),
              Summary(Composer::Compose(stories.front().GetDataBase(), stories.front().GetUID())));
}

TEST_F(HostLayoutKeptComposition, AReopenedDocumentComposesItsStoriesAnew) {
    AskEverything();
    const std::string before = Summary(Kept());
    const IDFile file(env.Path("kept.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    // The document is closed before it is opened again, so the fixture's references into the old
    // database, such as first and style, must not be used from here on.
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    // A reopened document keeps its objects' UIDs.
    story = UIDRef(opened.GetDataBase(), story.GetUID());
    ASSERT_TRUE(Model(story));
    // Read after opening, so only the composition made for the next question is counted.
    const uint64_t count = Compositions();
    EXPECT_EQ(Summary(Kept()), before);
    EXPECT_EQ(Compositions(), count + 1);
    EXPECT_EQ(Summary(Kept()), Summary(Fresh()));
    // The fixture's builder made the first document, not this one, so the test closes it itself.
    LayoutHelper::CloseDocument(opened);
}
}  // namespace

}  // namespace keptcompositiontest
