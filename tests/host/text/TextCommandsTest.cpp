/*
 * Runs text commands on small stories and checks the text, attribute runs, anchors and frames they
 * leave, or the error code when they refuse. Edits built by ITextModelCmds go through Do and
 * commands made from a class ID through Run; both end in Process, which keeps the message in
 * lastError and resets the global error code before the next command. The builders set up the
 * starting state, and interfaces queried from the story read the result back. Indices count the
 * story's closing return too, so "ab" alone has length 3.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IItemLockData.h"
#include "host/doc/ILockPosition.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IInlineData.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/ITextUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextIterator.h"
#include "host/text/TextStyles.h"

namespace textcommandstest {

using namespace texttests;

namespace {
class HostTextCommands : public TextFixture {
public:
    // Takes over the raw pointer that the ITextModelCmds factories hand out, so the command is
    // released when the call ends. A null command comes back from Process as kFailure, which
    // matches neither kSuccess nor the specific codes expected here, so a factory that made
    // nothing shows up as a failed check.
    ErrorCode Do(ICommand* cmd) {
        InterfacePtr<ICommand> owned(cmd);
        return Process(owned);
    }
};
}  // namespace

TEST_F(HostTextCommands, EditsThatDoNotFitTheStoryFailAndChangeNothing) {
    const UIDRef story = NewStory("ab");
    const UIDRef table = text_.Table(story, 2, 0, 1, 0, 2);
    ASSERT_TRUE(table.GetDataBase());
    ASSERT_EQ(Text(story), "ab[[||]]\\r");
    // Taken after the table is in place, so the comparison covers the table's data as well as the
    // plain text.
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    struct Case {
        const char* what;
        ICommand* cmd;
        ErrorCode code;
    };
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    // The story is nine characters long: "ab" at 0 and 1, the table from 2 to 7, the final return
    // at 8. Index 9 is therefore past the last legal insertion point, 7 is still inside the table,
    // and deleting three characters from 1 would take "b" and only part of the table. All the
    // commands are created before the first one runs, which works because none of them may change
    // the story.
    const Case cases[] = {
        {"insert after the final return", cmds->InsertCmd(9, u"x"), kTextRangeError},
        {"insert at a negative index", cmds->InsertCmd(-1, u"x"), kTextRangeError},
        {"insert between a table's last cell and its end", cmds->InsertCmd(7, u"x"), kTextRangeError},
        {"delete the final return", cmds->DeleteCmd(8, 1), kTextRangeError},
        {"delete a negative length", cmds->DeleteCmd(1, -1), kTextRangeError},
        {"delete across a table's start", cmds->DeleteCmd(1, 3), kTextRangeError},
        {"apply a character style as paragraph style", cmds->ApplyStyleCmd(0, 1, UID(999999), kParaAttrStrandBoss),
         kTextDataError},
        {"apply a style past the story", cmds->ApplyStyleCmd(5, 10, kInvalidUID, kCharAttrStrandBoss), kTextRangeError},
        {"apply to no strand", cmds->ApplyCmd(0, 1, TextAttributes(), ClassID(0x1234)), kTextDataError},
        {"paste nothing", cmds->PasteCmd(0, nullptr), kTextDataError},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT keeps the loop going after a mismatch, so the remaining
        // commands still reach Do and are released. Process overwrites lastError for each command,
        // so a non-empty text belongs to this case and not to an earlier one.
        EXPECT_EQ(Do(c.cmd), c.code) << c.what;
        EXPECT_FALSE(lastError.empty()) << c.what;
        EXPECT_EQ(DB()->TakeSnapshot(), before) << c.what;
    }
    // A copy that cuts the table is refused.
    EXPECT_EQ(Model(story)->CopyRange(1, 3), nullptr);
}

TEST_F(HostTextCommands, InsertedTableCharactersBecomeReplacementCharacters) {
    const UIDRef story = NewStory("");
    ASSERT_EQ(Do(Cmds(story)->InsertCmd(0, u"a\uE100b\uE102")), kSuccess);
    // The literal is split because a \x escape takes in as many hex digits as follow, and "b" is
    // one. Written in one piece, \xBD would swallow the letter.
    EXPECT_EQ(Text(story),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\\r");
    // The replaced characters must not leave a table anchor behind: the story holds plain text
    // only.
    EXPECT_TRUE(Model(story)->GetContent().GetAnchors().empty());
}

TEST_F(HostTextCommands, StrandsReportParagraphsAndCharacterRuns) {
    const UIDRef story = NewStory("one\rtwo three");
    const UIDRef head = text_.ParagraphStyle("Head", 20);
    ASSERT_TRUE(text_.ApplyParagraphStyle(story, 5, 5, head));  // a zero length: the paragraph at 5
    ASSERT_TRUE(text_.PointSize(story, 8, 13, 9));
    InterfacePtr<IAttributeStrand> paragraphs(Model(story)->QueryStrand(kParaAttrStrandBoss));
    InterfacePtr<IAttributeStrand> chars(Model(story)->QueryStrand(kCharAttrStrandBoss));
    ASSERT_TRUE(paragraphs && chars);
    EXPECT_EQ(Model(story)->QueryStrand(ClassID(0x1)), nullptr);
    const IAttributeStrand::Run second = paragraphs->GetRunAt(6);
    // "one" and its return fill 0 to 3, so the second paragraph starts at 4. Its ten characters,
    // closing return included, end at 14, which shows that the end of a run is exclusive.
    EXPECT_EQ(second.start, 4);
    EXPECT_EQ(second.end, 14);
    EXPECT_EQ(second.format.style, head.GetUID());
    EXPECT_NE(paragraphs->GetStyleUID(0), head.GetUID());
    // "three" covers 8 to 13, the range given its own point size, so the run starting at 8 is five
    // long and stops before the final return.
    EXPECT_EQ(chars->GetRunLength(8), 5);
    EXPECT_EQ(chars->GetOverrides(9).Get(kTextAttrPointSizeBoss), 9.0);
    InterfacePtr<IComposeScanner> scanner = Query<IComposeScanner>(story);
    EXPECT_EQ(scanner->GetPointSize(0), 12);  // [Basic Paragraph]
    EXPECT_EQ(scanner->GetPointSize(5), 20);  // Head
    EXPECT_EQ(scanner->GetPointSize(9), 9);   // the override
    // Neither a style nor an override sets an indent here, and the scanner reports that as no
    // value instead of 0.
    EXPECT_EQ(scanner->GetAttribute(9, 9, kTextAttrLeftIndentBoss), std::nullopt);
}

TEST_F(HostTextCommands, ApplyingAStyleClearsOrKeepsOverrides) {
    const UIDRef story = NewStory("abc");
    ASSERT_TRUE(text_.PointSize(story, 0, 3, 9));
    const UIDRef em = text_.CharacterStyle("Em", 14);
    // The builder keeps overrides: the size stays 9 over the style's 14.
    ASSERT_TRUE(text_.ApplyCharacterStyle(story, 0, 2, em));
    EXPECT_EQ(Query<IComposeScanner>(story)->GetPointSize(0), 9);
    // Clearing them lets the style's size through.
    ASSERT_EQ(Do(Cmds(story)->ApplyStyleCmd(0, 2, em.GetUID(), kCharAttrStrandBoss, true)), kSuccess);
    EXPECT_EQ(Query<IComposeScanner>(story)->GetPointSize(0), 14);
    // Index 2 lies outside the range 0 to 2, so its override of 9 survives the clearing.
    EXPECT_EQ(Query<IComposeScanner>(story)->GetPointSize(2), 9);
    // Paragraph overrides replace and clear the same way.
    TextAttributes indent;
    indent.Set(kTextAttrLeftIndentBoss, 18);
    // A length of 0 is enough for the paragraph strand: the whole paragraph around index 0 takes
    // the indent, which is why it can be read back at 1.
    ASSERT_EQ(Do(Cmds(story)->ApplyCmd(0, 0, indent, kParaAttrStrandBoss)), kSuccess);
    EXPECT_EQ(Query<IComposeScanner>(story)->GetAttribute(1, 1, kTextAttrLeftIndentBoss), 18.0);
    // With the last argument true, an empty attribute set still has an effect: it removes the
    // overrides that are there.
    ASSERT_EQ(Do(Cmds(story)->ApplyCmd(0, 0, TextAttributes(), kParaAttrStrandBoss, true)), kSuccess);
    EXPECT_EQ(Query<IComposeScanner>(story)->GetAttribute(1, 1, kTextAttrLeftIndentBoss), std::nullopt);
}

TEST_F(HostTextCommands, ABreakReplacesItsRangeByAReturnThatStartsTheNextParagraphElsewhere) {
    const UIDRef story = NewStory("one two");
    ASSERT_EQ(Run(kInsertBreakCharacterCmdBoss, UIDList(story),
                  [](ICommand* cmd) {
                      QueryOn<IRangeData>(cmd)->Set(RangeData{3, 4});  // the space
                      QueryOn<IIntData>(cmd)->Set(kColumnBreak);
                  }),
              kSuccess);
    // The return takes the place of the space at 3, so the length stays 8 and "two" still starts
    // at 4. The break itself is no character of its own; it is stored as an override on the
    // paragraph at 4.
    EXPECT_EQ(Text(story), "one\\rtwo\\r");
    InterfacePtr<IAttributeStrand> paragraphs(Model(story)->QueryStrand(kParaAttrStrandBoss));
    EXPECT_EQ(paragraphs->GetOverrides(4).Get(kTextAttrBreakBeforeBoss), double(kBreakNextColumn));
    EXPECT_FALSE(paragraphs->GetOverrides(0).Has(kTextAttrBreakBeforeBoss));
    EXPECT_EQ(Run(kInsertBreakCharacterCmdBoss, UIDList(story),
                  [](ICommand* cmd) {
                      // The story has eight characters, so 20 lies past its end.
                      QueryOn<IRangeData>(cmd)->Set(RangeData{20, 20});
                  }),
              kTextRangeError);
}

TEST_F(HostTextCommands, AnInlineIsMadeAtItsAnchorAndGoesWithIt) {
    const UIDRef story = NewStory(
        "a\xEF\xBF\xBC"
        "b");  // "a", U+FFFC, "b"
    const UIDRef box = builder.SpreadRectangle(0, PMRect(0, 0, 20, 10));
    // Returns only the error code and serves the two refusals. The successful call below is
    // written out because it also needs the item list the command leaves.
    auto makeInline = [&](TextIndex at, const UIDRef& item) {
        return Run(kChangeILGCmdBoss, UIDList(story), [&](ICommand* cmd) {
            QueryOn<IRangeData>(cmd)->Set(RangeData{at, at});
            QueryOn<IUIDData>(cmd)->Set(item);
        });
    };
    EXPECT_EQ(makeInline(1, box), kBadItemListError);  // it still has a parent
    // The rectangle has to leave the spread first, since the command accepts only an item without
    // a parent.
    ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(box)), kSuccess);
    EXPECT_EQ(makeInline(0, box), kTextRangeError);  // no anchor character there
    UIDList made;
    ASSERT_EQ(Run(
                  kChangeILGCmdBoss, UIDList(story),
                  [&](ICommand* cmd) {
                      QueryOn<IRangeData>(cmd)->Set(RangeData{1, 1});
                      QueryOn<IUIDData>(cmd)->Set(box);
                  },
                  &made),
              kSuccess)
        << lastError;
    EXPECT_EQ(made.At(0), box.GetUID());
    // The command reports the box, not the inline, so the inline is found as the new parent of the
    // box.
    const UID inlineItem = DocAccess::GetParent(DB(), box.GetUID());
    InterfacePtr<IInlineData> data = Query<IInlineData>(DB(), inlineItem);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetStoryUID(), story.GetUID());
    EXPECT_EQ(data->GetTextIndex(), 1);
    UIDList anchored;
    QueryUtils<ITextUtils>()->CollectAnchoredItems(Model(story), 0, 2, &anchored);
    EXPECT_EQ(anchored.GetUIDs(), std::vector<UID>{inlineItem});
    std::vector<IItemStrand::OwnedItemData> owned;
    Query<IItemStrand>(story)->CollectOwnedItems(0, 2, &owned);
    // ASSERT, because the lines below index the first element.
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].item, inlineItem);
    EXPECT_EQ(owned[0].at, 1);
    EXPECT_EQ(owned[0].itemClass, kInlineClass);
    // The anchor keeps its index while text goes in before it; deleting it takes the inline.
    ASSERT_TRUE(text_.Insert(story, 0, "xx"));
    // The same interface pointer is asked again: two characters inserted at 0 move the anchor from
    // 1 to 3, and the index follows.
    EXPECT_EQ(data->GetTextIndex(), 3);
    ASSERT_TRUE(text_.Delete(story, 3, 4));
    EXPECT_FALSE(UIDRef(DB(), inlineItem).ExistsInDB());
    EXPECT_FALSE(box.ExistsInDB());
}

TEST_F(HostTextCommands, ThreadingAFrameWithAStoryOfItsOwnJoinsTheTexts) {
    const UIDRef first = text_.TextFrame(0, PMRect(36, 36, 236, 136), "one");
    const UIDRef second = text_.TextFrame(0, PMRect(300, 36, 500, 136), "two");
    // Read before threading, because afterwards the second frame leads to the joined story and the
    // old UID could no longer be found through it.
    const UID oldStory = TextAccess::GetFrameStory(DB(), TextAccess::GetColumnItem(DB(), second.GetUID()));
    ASSERT_TRUE(text_.Thread({first, second}));
    const UIDRef story = text_.Story(first);
    // The return that closed "one" stays and now separates the two texts, so each remains a
    // paragraph of its own.
    EXPECT_EQ(Text(story), "one\\rtwo\\r");
    EXPECT_FALSE(UIDRef(DB(), oldStory).ExistsInDB());
    EXPECT_EQ(Model(story)->GetFrameUIDs().size(), 2u);
    EXPECT_EQ(text_.Story(second), story);
    // A frame cannot follow itself; one that is no text frame cannot be threaded.
    UIDList same(DB());
    same.Append(first.GetUID());
    same.Append(first.GetUID());
    EXPECT_EQ(Run(kTextLinkCmdBoss, same), kBadItemListError);
    UIDList notText(DB());
    notText.Append(first.GetUID());
    notText.Append(builder.Rectangle(0, PMRect(0, 0, 10, 10)).GetUID());
    EXPECT_EQ(Run(kTextLinkCmdBoss, notText), kBadItemListError);
}

TEST_F(HostTextCommands, ANewStoryTakesItsFramesFromTheirOldStories) {
    const UIDRef story = NewStory("text");
    UIDList made;
    ASSERT_EQ(Run(kNewStoryCmdBoss, UIDList(frame), nullptr, &made), kSuccess) << lastError;
    EXPECT_NE(made.At(0), story.GetUID());
    // A new story is never quite empty: it holds the closing return.
    EXPECT_EQ(Text(made.GetRef(0)), "\\r");
    // The old story keeps its text, without frames.
    EXPECT_EQ(Text(story), "text\\r");
    EXPECT_TRUE(Model(story)->GetFrameUIDs().empty());
    // Without items, a story in the document of IUIDData.
    ASSERT_EQ(Run(
                  kNewStoryCmdBoss, UIDList(),
                  [&](ICommand* cmd) { QueryOn<IUIDData>(cmd)->Set(builder.GetDocument()); }, &made),
              kSuccess);
    EXPECT_TRUE(made.GetRef(0).ExistsInDB());
    // With neither items nor a document in IUIDData, the command cannot tell where to create the
    // story.
    EXPECT_EQ(Run(kNewStoryCmdBoss, UIDList()), kBadItemListError);
}

TEST_F(HostTextCommands, AStoryIsLockedWhileAFrameOfItIs) {
    const UIDRef story = NewStory("abc");
    InterfacePtr<IItemLockData> lock = Query<IItemLockData>(story);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->GetInsertLock());
    ASSERT_EQ(Run(kSetLockPositionCmdBoss, UIDList(frame), [](ICommand* cmd) { QueryOn<IBoolData>(cmd)->Set(true); }),
              kSuccess);
    // Only the frame was in the command's item list. The lock read through the story's own
    // interface follows it, without querying the interface again.
    EXPECT_TRUE(lock->GetInsertLock());
}

TEST_F(HostTextCommands, ATextIteratorWalksCodePointsWithinTheStory) {
    const UIDRef story = NewStory(
        "a\xF0\x9F\x98\x80"
        "b");  // "a", U+1F600, "b": one index each
    TextIterator it(Model(story), 1);
    EXPECT_EQ(*it, char32_t(0x1F600));
    ++it;
    EXPECT_EQ(*it, U'b');
    // The story is "a", the emoji, "b" and the return, so its length is 4. Moving ten on from 2
    // stops at 4 instead of running past the end, where reading gives 0; a negative position is
    // likewise raised to 0.
    it += 10;
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_EQ(it.Position(), 4);
    EXPECT_EQ(*it, 0u);
    it.SetPosition(-3);
    EXPECT_EQ(it.Position(), 0);
    EXPECT_TRUE(TextIterator().IsNull());
}

}  // namespace textcommandstest
