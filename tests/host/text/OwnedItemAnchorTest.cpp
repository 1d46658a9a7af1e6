// Inline items and table frames tell the story and index of their anchor. After edits in the
// middle of a long story, while they are taken back and made again, in a copy of the story and
// in a document saved and read back, every item answers the anchor its story lists.

#include "tests/host/text/TextTestSupport.h"

#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayoutHelper.h"
#include "host/text/IInlineData.h"
#include "host/text/IStoryList.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextImpls.h"

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace owneditemanchortest {

using namespace texttests;

namespace {
// An item and where it answers its anchor is.
struct ItemAnchor {
    UID item;
    UID story;
    TextIndex index = 0;

    // Compares item, story and index together, so two lists match only if the same items stand in
    // the same order at the same places.
    friend bool operator==(const ItemAnchor&, const ItemAnchor&) = default;
};

// Lets gtest print readable entries when two lists differ.
std::ostream& operator<<(std::ostream& out, const ItemAnchor& a) {
    return out << "item " << a.item.Get() << " in story " << a.story.Get() << " at " << a.index;
}

// The edits below work on groups 0 to 2, so group 3 is left behind each of them as something that
// has to move.
constexpr int kOwnedAnchorGroups = 4;

// One story of text with, in turn, an inline item and a table of two body rows, so that every
// edit in its middle moves items after it.
class HostOwnedItemAnchors : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        story = NewStory("start\r", PMRect(36, 36, 336, 736));
        // Each step inserts before the story's last character, so the groups follow one another.
        // If that character is at n, "text 0 " takes n to n+6, the inline n+7, " more" with its
        // return n+8 to n+13, and the table is anchored at n+14.
        for (int i = 0; i < kOwnedAnchorGroups; ++i) {
            ASSERT_TRUE(text_.Insert(story, Length() - 1, "text " + std::to_string(i) + " "));
            MakeInline(Length() - 1);
            ASSERT_TRUE(text_.Insert(story, Length() - 1, " more\r"));
            ASSERT_TRUE(text_.Table(story, Length() - 1, 0, 2, 0, 2).GetDataBase()) << text_.GetLastError();
        }
        ASSERT_TRUE(text_.Insert(story, Length() - 1, "end"));
        // The tests undo until nothing is left to undo, so the history must begin here or they
        // would take the groups apart too.
        Processor().ClearUndoHistory(DB());
    }

    // Asked afresh at each use, because every insertion changes it.
    TextIndex Length() { return Model(story)->TotalLength(); }
    // An ASSERT that fails in here leaves only this helper, so a caller that must stop has to
    // check for a fatal failure itself.
    void InsertText(TextIndex at, const std::u16string& text) {
        InterfacePtr<ICommand> insert(Cmds(story)->InsertCmd(at, text));
        ASSERT_EQ(Process(insert), kSuccess) << lastError;
    }
    // The reference points into the story's own data and is good only while that story stays in
    // its database.
    const StoryContent& Content(const UIDRef& of) { return Query<ITextModel>(of)->GetContent(); }

    // The builder forgets what can be undone: the box is made first.
    void MakeInline(TextIndex at) {
        const UIDRef box = builder.SpreadRectangle(0, PMRect(0, 0, 20, 10));
        // The steps from here on can be undone: the box leaves the spread, a placeholder goes in
        // at the index, and the box is tied to it. Tying needs the placeholder to be there
        // already.
        ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(box)), kSuccess);
        InterfacePtr<ICommand> anchor(Cmds(story)->InsertCmd(at, u"\uFFFC"));
        ASSERT_EQ(Process(anchor), kSuccess) << lastError;
        ASSERT_EQ(Run(kChangeILGCmdBoss, UIDList(story),
                      [&](ICommand* cmd) {
                          QueryOn<IRangeData>(cmd)->Set(RangeData{at, at});
                          QueryOn<IUIDData>(cmd)->Set(box);
                      }),
                  kSuccess)
            << lastError;
    }

    // The anchors the story lists for its items: each inline's own, each table frame's table's.
    static std::vector<ItemAnchor> Listed(const UIDRef& of) {
        // Follows the order of the story's anchors. A table shown by several frames gives one
        // entry for each, all with the index of the table's anchor.
        std::vector<ItemAnchor> listed;
        for (const TextAnchor& anchor : Query<ITextModel>(of)->GetContent().GetAnchors()) {
            if (anchor.kind == TextAnchor::kInline)
                listed.push_back(ItemAnchor{anchor.object, of.GetUID(), anchor.index});
            if (anchor.kind == TextAnchor::kTable) {
                InterfacePtr<ITableModel> table = Query<ITableModel>(of.GetDataBase(), anchor.object);
                if (!table)
                    continue;
                for (UID frame : table->GetData().frames)
                    listed.push_back(ItemAnchor{frame, of.GetUID(), anchor.index});
            }
        }
        return listed;
    }
    // What those items answer themselves.
    static std::vector<ItemAnchor> Answered(const UIDRef& of) {
        // Goes through the items in the order of Listed, so the two results can be compared entry
        // by entry.
        std::vector<ItemAnchor> answered;
        for (const ItemAnchor& listed : Listed(of)) {
            InterfacePtr<IOwnedItem> owned = Query<IOwnedItem>(of.GetDataBase(), listed.item);
            if (!owned) {
                // An item that cannot answer still gets an entry, with an index of -1 that no
                // listed anchor has. The comparison then fails and names the item, instead of the
                // lists only differing in length.
                answered.push_back(ItemAnchor{listed.item, kInvalidUID, -1});
                continue;
            }
            answered.push_back(ItemAnchor{listed.item, owned->GetAnchorStoryUID(), owned->GetTextIndex()});
        }
        return answered;
    }
    void ExpectItemsAtTheirAnchors(const UIDRef& of, const std::string& when) {
        const std::vector<ItemAnchor> listed = Listed(of);
        // Two empty lists would compare equal, so this makes sure there is something to check.
        EXPECT_GE(listed.size(), 2u) << when;
        EXPECT_EQ(Answered(of), listed) << when;
        // The table model and the inline data tell the story or index through interfaces of their
        // own, so they are checked besides IOwnedItem.
        const StoryContent& content = Content(of);
        for (const TextAnchor& anchor : content.GetAnchors()) {
            if (anchor.kind == TextAnchor::kTable)
                EXPECT_EQ(Query<ITableModel>(of.GetDataBase(), anchor.object)->GetData().story, of.GetUID()) << when;
            if (anchor.kind == TextAnchor::kInline)
                EXPECT_EQ(Query<IInlineData>(of.GetDataBase(), anchor.object)->GetTextIndex(), anchor.index) << when;
        }
    }

    // Finds the nth anchor of a kind, counting from 0. The count goes up only on anchors of that
    // kind, since && skips it for the others: for nth 1 the first match compares 0 and moves on,
    // the second compares 1 and returns. If there are too few, the test is marked as failed and 0
    // comes back.
    TextIndex AnchorOf(int nth, TextAnchor::Kind kind) {
        int seen = 0;
        for (const TextAnchor& anchor : Content(story).GetAnchors())
            if (anchor.kind == kind && seen++ == nth)
                return anchor.index;
        ADD_FAILURE() << "no anchor " << nth << " of kind " << kind;
        return 0;
    }
    UID TableNo(int nth) { return Content(story).GetTableAt(AnchorOf(nth, TextAnchor::kTable)); }

    UIDRef story;
};

// The name doubles as the test's name, so it may hold only letters, digits and spaces, and no two
// edits may share one.
struct OwnedAnchorEdit {
    const char* name;
    std::function<void(HostOwnedItemAnchors&)> make;
};

// Each edit is made through the commands themselves, so that undo and redo take it back.
const OwnedAnchorEdit kOwnedAnchorEdits[] = {
    {"text put in before them", [](HostOwnedItemAnchors& t) { t.InsertText(2, u"put in"); }},
    {"text removed across an inline and a table",
     [](HostOwnedItemAnchors& t) {
         // Starts two characters before the second inline, at the "1" of "text 1 ". The cut runs
         // through index span->end + 1, so the inline and the whole table go together and the
         // items of groups 2 and 3 move up.
         const TextIndex start = t.AnchorOf(1, TextAnchor::kInline) - 2;
         const auto span = t.Content(t.story).GetTableSpan(t.TableNo(1));
         ASSERT_TRUE(span);
         InterfacePtr<ICommand> cut(t.Cmds(t.story)->DeleteCmd(start, span->end + 2 - start));
         ASSERT_EQ(t.Process(cut), kSuccess) << t.lastError;
     }},
    {"a table inserted before others",
     [](HostOwnedItemAnchors& t) {
         InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
         ASSERT_TRUE(utils);
         // One before the second inline is the space that ends "text 1 ", so the table goes into
         // the middle of a paragraph, ahead of that inline.
         ASSERT_TRUE(utils->InsertTable(t.story, t.AnchorOf(1, TextAnchor::kInline) - 1, 0, 3, 1, 0, 0, 0, 50)
                         .GetDataBase());
     }},
    {"an inline put in before others",
     [](HostOwnedItemAnchors& t) { t.MakeInline(t.AnchorOf(1, TextAnchor::kTable) - 1); }},
    {"text put in a cell before others",
     [](HostOwnedItemAnchors& t) {
         // The first cell's text ends just before its end character, after the table's start.
         t.InsertText(t.AnchorOf(1, TextAnchor::kTable) + 1, u"in a cell");
     }},
    {"rows added to a table before others",
     [](HostOwnedItemAnchors& t) {
         // New rows bring new cells, whose characters are part of the story's text, so the anchors
         // behind this table move although no text was typed.
         InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(t.DB(), t.TableNo(1));
         ASSERT_TRUE(cmds);
         ASSERT_EQ(cmds->InsertRows(RowRange(0, 1), ITableCommands::kAfter, 0, 2), kSuccess);
     }},
    {"a range with an inline and a table pasted before others",
     [](HostOwnedItemAnchors& t) {
         // Copies from the space before the third inline through its table. The paste goes in
         // before the return that precedes the first table, so new items appear in the list and
         // the old ones behind them move.
         const TextIndex start = t.AnchorOf(2, TextAnchor::kInline) - 1;
         const auto span = t.Content(t.story).GetTableSpan(t.TableNo(2));
         ASSERT_TRUE(span);
         const TextScrapPtr scrap = t.Model(t.story)->CopyRange(start, span->end + 1 - start);
         ASSERT_TRUE(scrap);
         InterfacePtr<ICommand> paste(t.Cmds(t.story)->PasteCmd(t.AnchorOf(0, TextAnchor::kTable) - 1, scrap));
         ASSERT_EQ(t.Process(paste), kSuccess) << t.lastError;
     }},
};

// gtest finds this by its name and uses it to show the parameter; without it a struct like this is
// printed as raw bytes.
void PrintTo(const OwnedAnchorEdit& edit, std::ostream* out) {
    *out << edit.name;
}

class OwnedAnchorEditCase : public HostOwnedItemAnchors, public ::testing::WithParamInterface<OwnedAnchorEdit> {};

// gtest takes only letters, digits and underscores in a parameter's name, so "text put in before
// them" becomes "text_put_in_before_them".
std::string OwnedAnchorEditName(const ::testing::TestParamInfo<OwnedAnchorEdit>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}
}  // namespace

TEST_P(OwnedAnchorEditCase, EveryItemAnswersItsAnchorAfterTheEditItsUndoAndItsRedo) {
    ExpectItemsAtTheirAnchors(story, "before");
    const std::vector<ItemAnchor> before = Answered(story);
    GetParam().make(*this);
    // A failed ASSERT inside the edit only returns from its lambda, so the test has to stop here
    // by itself.
    ASSERT_FALSE(HasFatalFailure());
    ExpectItemsAtTheirAnchors(story, "after the edit");
    const std::vector<ItemAnchor> after = Answered(story);
    // An edit that moved nothing would let the undo and redo checks below pass without proving
    // anything.
    EXPECT_NE(after, before);
    // One edit can be several commands, as MakeInline is, so this undoes until the history is
    // empty.
    while (Processor().CanUndo(DB()))
        ASSERT_TRUE(Processor().Undo(DB()));
    ExpectItemsAtTheirAnchors(story, "undone");
    // The UIDs are compared too: items removed by the edit must come back as the same objects, not
    // as new ones at the old places.
    EXPECT_EQ(Answered(story), before);
    while (Processor().CanRedo(DB()))
        ASSERT_TRUE(Processor().Redo(DB()));
    ExpectItemsAtTheirAnchors(story, "redone");
    EXPECT_EQ(Answered(story), after);
}

INSTANTIATE_TEST_SUITE_P(EditsInTheMiddle, OwnedAnchorEditCase, ::testing::ValuesIn(kOwnedAnchorEdits),
                         OwnedAnchorEditName);

TEST_F(HostOwnedItemAnchors, ACopiedStoryAndACopiedInlineKeepTheAnchorsOfTheMovedItems) {
    // Moves the items by 16 characters first, so that a copy made from the indices they had at
    // creation would show up.
    ASSERT_TRUE(text_.Insert(story, 1, "moves everything"));
    UIDList copies;
    ASSERT_EQ(CopyOntoSpread({frame}, PMPoint(0, 0), &copies), kSuccess) << lastError;
    ASSERT_EQ(copies.Length(), 1);
    const UIDRef copyStory = text_.Story(copies.GetRef(0));
    ASSERT_NE(copyStory.GetUID(), story.GetUID());
    ExpectItemsAtTheirAnchors(copyStory, "in the copy");
    ExpectItemsAtTheirAnchors(story, "the original");
    // Only the indices can be compared between the two stories, as the copied items and their
    // story have UIDs of their own.
    std::vector<TextIndex> original, copied;
    for (const ItemAnchor& a : Answered(story))
        original.push_back(a.index);
    for (const ItemAnchor& a : Answered(copyStory))
        copied.push_back(a.index);
    EXPECT_EQ(copied, original);

    // An inline copied alone is listed by no story: it keeps the anchor it was copied with.
    const TextIndex inlineAt = AnchorOf(1, TextAnchor::kInline);
    const UIDRef inlineItem(DB(), Content(story).GetAnchorAt(inlineAt)->object);
    InterfacePtr<ICommand> copyInline(CmdUtils::CreateCommand(kCopyToDocumentCmdBoss));
    ASSERT_TRUE(copyInline);
    QueryOn<ICopyCmdData>(copyInline)->Set(CopyCmdData{UIDList(inlineItem), builder.GetDocument(), {}, {}});
    ASSERT_EQ(Process(copyInline), kSuccess) << lastError;
    ASSERT_EQ(copyInline->GetItemList().Length(), 1);
    // Once processed, the command lists the new item in place of any list given to it.
    InterfacePtr<IOwnedItem> lone = Query<IOwnedItem>(copyInline->GetItemList().GetRef(0));
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->GetAnchorStoryUID(), story.GetUID());
    EXPECT_EQ(lone->GetTextIndex(), inlineAt);
}

TEST_F(HostOwnedItemAnchors, AnInlineListedTwiceByADamagedListStandsAtItsLastAnchor) {
    const TextIndex first = AnchorOf(1, TextAnchor::kInline);
    const UID item = Content(story).GetAnchorAt(first)->object;
    const TextIndex twin = AnchorOf(2, TextAnchor::kInline);
    StoryImpl* impl = TextAccess::GetStory(DB(), story.GetUID());
    ASSERT_TRUE(impl);
    // Adds the second anchor directly to the content, since no command is used to list one item
    // twice. It shares its index with the third inline's own anchor.
    impl->EditContent().AddAnchor(TextAnchor{twin, item, TextAnchor::kInline});
    // The direct change went past the commands, so the items' anchors are brought in line by hand
    // before they are asked.
    impl->SyncOwnedAnchors();
    ASSERT_TRUE(Content(story).HoldsTwinAnchors());
    InterfacePtr<IOwnedItem> owned = Query<IOwnedItem>(DB(), item);
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->GetTextIndex(), twin);
    // Three characters go in ahead of both anchors. The item must follow the later one, to twin +
    // 3, and not fall back to the first.
    InsertText(1, u"abc");
    EXPECT_EQ(owned->GetTextIndex(), twin + 3);
    EXPECT_EQ(owned->GetAnchorStoryUID(), story.GetUID());
}

TEST_F(HostOwnedItemAnchors, ASavedDocumentReadBackKeepsEveryItemsAnchor) {
    ASSERT_TRUE(text_.Insert(story, 1, "moves everything"));
    // A table added ahead of the first one moves the anchors once more before the save, so the
    // file has to keep edited positions.
    ASSERT_TRUE(text_.Table(story, AnchorOf(0, TextAnchor::kTable) - 1, 0, 1, 0, 1).GetDataBase());
    // Holds plain numbers, to be compared with those of another database after this document is
    // closed. Equality also means that items and story keep their UIDs in the file.
    std::vector<std::tuple<uint32_t, uint32_t, TextIndex>> saved;
    for (const ItemAnchor& a : Answered(story))
        saved.emplace_back(a.item.Get(), a.story.Get(), a.index);
    const IDFile file(env.Path("anchors.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    InterfacePtr<IStoryList> stories = Query<IStoryList>(opened);
    ASSERT_EQ(stories->GetStoryCount(), 1);
    const UIDRef reopened(opened.GetDataBase(), stories->GetNthStoryUID(0));
    ExpectItemsAtTheirAnchors(reopened, "read back");
    std::vector<std::tuple<uint32_t, uint32_t, TextIndex>> read;
    for (const ItemAnchor& a : Answered(reopened))
        read.emplace_back(a.item.Get(), a.story.Get(), a.index);
    EXPECT_EQ(read, saved);
}

}  // namespace owneditemanchortest
