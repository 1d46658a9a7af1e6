/*
 * Checks what becomes of a story and of the tagged elements, table and inline in it when its
 * frames are copied or deleted, when the document is saved and opened again, and when a range is
 * pasted elsewhere. SetUp builds one story in two threaded frames, and the tests act on it through
 * commands. They then compare a text dump, the XML tree and the UIDs by which the parts name their
 * story. The text dump shows the inline as @, an element as braces and a table as [[...]] with a
 * bar ending each cell, so one string covers both content and order.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayoutHelper.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IInlineData.h"
#include "host/text/IStoryList.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/ITableModel.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextAccess.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextStyles.h"

#include <fstream>
#include <sstream>

namespace lifecycletest {

using namespace texttests;

namespace {
// A story with a tagged word, a tagged table and an inline, shown by two threaded frames.
class HostTextLifecycle : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        // This frame is 28.8 high and the next 300, so the story can run over from the first into
        // the second once they are threaded.
        first = text_.TextFrame(0, PMRect(36, 36, 236, 64.8), "one two\rthree\rfour");
        second = text_.TextFrame(0, PMRect(300, 36, 500, 336), "");
        ASSERT_TRUE(text_.Thread({first, second}));
        story = text_.Story(first);
        // The range 4 to 7 is "two". The element adds a marker character on each side, so
        // afterwards the word stands at 5 to 7 and the end marker at 8.
        ASSERT_TRUE(text_.Tag(story, 4, 7, "KARNREF", {{"ID", "9"}}).GetDataBase());
        // Index 16 already counts the two markers: "one {two}" and its return take 0 to 9, "three"
        // and its return 10 to 15, so the table lands right before "four". Before the tagging the
        // same place was 14.
        table = text_.Table(story, 16, 0, 1, 0, 2);
        ASSERT_TRUE(table.GetDataBase());
        ASSERT_TRUE(text_.CellText(table, 0, 1, "cell"));
        XMLReference made;
        // Tags the table and its cells in one go: the one row of two cells gives a KARNTABLE
        // element with two KARNREF children, as the expected trees below show.
        ASSERT_EQ(QueryUtils<IXMLElementCommands>()->CreateTableElement(table, W("KARNTABLE"), W("KARNREF"), &made),
                  kSuccess);
        // U+FFFC is the character that holds an inline's place in the text. It goes in at 0 after
        // the tag and the table, because it moves every index behind it by one.
        InterfacePtr<ICommand> anchor(Cmds(story)->InsertCmd(0, u"\uFFFC"));
        ASSERT_EQ(Process(anchor), kSuccess);
        const UIDRef box = builder.SpreadRectangle(0, PMRect(0, 0, 20, 10));
        // The box is made as an ordinary page item, so it has to leave the spread's hierarchy
        // before the story takes it over at the placeholder's index.
        ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(box)), kSuccess);
        ASSERT_EQ(Run(kChangeILGCmdBoss, UIDList(story),
                      [&](ICommand* cmd) {
                          QueryOn<IRangeData>(cmd)->Set(RangeData{0, 0});
                          QueryOn<IUIDData>(cmd)->Set(box);
                      }),
                  kSuccess);
        Processor().ClearUndoHistory(DB());
    }
    // Gives the element tree from the root as one string, so a test can compare tags, nesting and
    // sibling order at once.
    std::string Structure(const Database* db) {
        InterfacePtr<IIDXMLElement> root(QueryUtils<IXMLUtils>()->QueryRootElement(db));
        return Tree(db, root->GetXMLReference().GetUID());
    }
    // Recurses depth first. A leaf is its bare tag and a parent is followed by its children in
    // parentheses, parted by spaces, as in "Root(Story(KARNREF))".
    std::string Tree(const Database* db, UID uid) {
        InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(db, uid);
        std::string out = Utf8(e->GetTagString());
        if (e->GetChildCount() == 0)
            return out;
        out += "(";
        for (int32_t i = 0; i < e->GetChildCount(); ++i)
            out += (i ? " " : "") + Tree(db, e->GetNthChild(i).GetUID());
        return out + ")";
    }
    // Returns the copy of the first frame, or a null reference if nothing was copied. The check is
    // an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    UIDRef Copy(const std::vector<UIDRef>& frames) {
        UIDList copies;
        EXPECT_EQ(CopyOntoSpread(frames, PMPoint(0, 400), &copies), kSuccess) << lastError;
        return copies.Length() > 0 ? copies.GetRef(0) : UIDRef();
    }
    // Goes from the frame to its column item, which is what the text layer knows a frame by, and
    // from there to the story. The lookup is in the fixture's own database, so it does not fit
    // frames of another document.
    UID StoryOf(const UIDRef& frame) {
        return TextAccess::GetFrameStory(DB(), TextAccess::GetColumnItem(DB(), frame.GetUID()));
    }

    UIDRef first, second, story, table;
};
}  // namespace

TEST_F(HostTextLifecycle, CopyingTheFramesOfAThreadCopiesTheStoryWithEverythingInIt) {
    const std::string text = Text(story);
    EXPECT_EQ(text, "@one {two}\\rthree\\r[[|cell|]]four\\r");
    UIDList copies;
    // Both frames go into one command, so that the thread between them can be rebuilt among the
    // copies. The items travel in the command data, and the command's own list is empty.
    ASSERT_EQ(Run(
                  kCopyCmdBoss, UIDList(DB()),
                  [&](ICommand* cmd) {
                      CopyCmdData data;
                      data.items = UIDList(DB());
                      data.items.Append(first.GetUID());
                      data.items.Append(second.GetUID());
                      data.target = builder.GetSpreadLayer(0);
                      QueryOn<ICopyCmdData>(cmd)->Set(data);
                  },
                  &copies),
              kSuccess)
        << lastError;
    const UIDRef copyStory(DB(), StoryOf(copies.GetRef(0)));
    ASSERT_TRUE(copyStory.GetUID().IsValid());
    // The same text under a different UID shows a real copy, not two more frames on the old story.
    EXPECT_NE(copyStory.GetUID(), story.GetUID());
    EXPECT_EQ(StoryOf(copies.GetRef(1)), copyStory.GetUID());
    EXPECT_EQ(Text(copyStory), text);
    // The copy shows the copies of the frames, in thread order, and composes the same.
    EXPECT_EQ(Model(copyStory)->GetFrameUIDs(), (std::vector<UID>{TextAccess::GetColumnItem(DB(), copies.At(0)),
                                                                  TextAccess::GetColumnItem(DB(), copies.At(1))}));
    EXPECT_EQ(docfixture::FrameText(copies.GetRef(0)), docfixture::FrameText(first));
    EXPECT_EQ(docfixture::FrameText(copies.GetRef(1)), docfixture::FrameText(second));
    // Its own elements, table and inline.
    EXPECT_EQ(Structure(DB()),
              "Root(Story(KARNREF KARNTABLE(KARNREF KARNREF)) Story(KARNREF KARNTABLE(KARNREF KARNREF)))");
    const StoryContent& content = Model(copyStory)->GetContent();
    for (const TextAnchor& anchor : content.GetAnchors()) {
        // Each object anchored in the copy must be unknown to the original, or deleting one story
        // would take parts from the other.
        EXPECT_EQ(Model(story)->GetContent().FindAnchor(anchor.object, anchor.kind), -1) << "shared object";
        if (anchor.kind == TextAnchor::kInline) {
            EXPECT_EQ(Query<IInlineData>(DB(), anchor.object)->GetStoryUID(), copyStory.GetUID());
        }
        if (anchor.kind == TextAnchor::kTable) {
            InterfacePtr<ITableModel> copyTable = Query<ITableModel>(DB(), anchor.object);
            EXPECT_EQ(copyTable->GetData().story, copyStory.GetUID());
            // The frame that shows the table also names its anchor story, separately from the
            // table model checked above.
            EXPECT_EQ(Query<IOwnedItem>(DB(), copyTable->GetData().frames[0])->GetAnchorStoryUID(), copyStory.GetUID());
            // Checks the link both ways: the table names its element, and that element's content
            // names this copied table.
            InterfacePtr<IXMLReferenceData> tableElement = Query<IXMLReferenceData>(DB(), anchor.object);
            EXPECT_EQ(Query<IIDXMLElement>(tableElement->GetReference().GetUIDRef())->GetContent().item, anchor.object);
        }
    }
    InterfacePtr<IStoryList> stories = Query<IStoryList>(DocAccess::GetDocument(DB()));
    EXPECT_EQ(stories->GetStoryCount(), 2);
}

TEST_F(HostTextLifecycle, CopyingOneFrameOfAThreadCopiesTheWholeStoryIntoIt) {
    const UIDRef copy = Copy({second});
    const UIDRef copyStory(DB(), StoryOf(copy));
    // The list has a single entry, so the copy is not threaded to the frame that was left out, yet
    // the text is complete.
    EXPECT_EQ(Model(copyStory)->GetFrameUIDs(), std::vector<UID>{TextAccess::GetColumnItem(DB(), copy.GetUID())});
    EXPECT_EQ(Text(copyStory), Text(story));
}

TEST_F(HostTextLifecycle, AStoryGoesWithItsLastFrame) {
    // Taken as a copy, since the story that holds the list is gone by the time the anchored
    // objects are looked up.
    const std::vector<TextAnchor> anchors = Model(story)->GetContent().GetAnchors();
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(first)), kSuccess);
    ASSERT_TRUE(story.ExistsInDB());
    EXPECT_EQ(Model(story)->GetFrameUIDs(), std::vector<UID>{TextAccess::GetColumnItem(DB(), second.GetUID())});
    // The remaining frame now shows the story from its start.
    EXPECT_EQ(docfixture::FrameText(second), Text(story));
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(second)), kSuccess);
    EXPECT_FALSE(story.ExistsInDB());
    for (const TextAnchor& anchor : anchors)
        EXPECT_FALSE(UIDRef(DB(), anchor.object).ExistsInDB());
    EXPECT_EQ(Query<ITableModel>(table), nullptr);
    // The elements for the word and the table go, while a childless Story element stays under the
    // root.
    EXPECT_EQ(Structure(DB()), "Root(Story)");
    InterfacePtr<IStoryList> stories = Query<IStoryList>(DocAccess::GetDocument(DB()));
    EXPECT_EQ(stories->GetStoryCount(), 0);
}

TEST_F(HostTextLifecycle, DeletingAStoryEmptiesItsFrames) {
    ASSERT_EQ(Run(kDeleteStoryCmdBoss, UIDList(story)), kSuccess) << lastError;
    EXPECT_FALSE(story.ExistsInDB());
    EXPECT_FALSE(StoryOf(first).IsValid());
    EXPECT_FALSE(StoryOf(second).IsValid());
    // The command takes stories only and refuses a frame in its list.
    EXPECT_EQ(Run(kDeleteStoryCmdBoss, UIDList(first)), kBadItemListError);
}

TEST_F(HostTextLifecycle, CopyingIntoAnotherDocumentBringsStylesAndTagsByName) {
    const UIDRef head = text_.ParagraphStyle("Head", 20, "", "Group");
    ASSERT_TRUE(text_.ApplyParagraphStyle(story, 0, 1, head));
    DocumentBuilder otherBuilder;
    ASSERT_TRUE(otherBuilder.Build().GetDataBase());
    Database* target = otherBuilder.GetDataBase();
    ASSERT_EQ(Run(kCopyCmdBoss, UIDList(DB()),
                  [&](ICommand* cmd) {
                      CopyCmdData data;
                      // Only one frame of the thread is copied, but the whole story comes along.
                      data.items = UIDList(first);
                      data.target = otherBuilder.GetSpreadLayer(0);
                      QueryOn<ICopyCmdData>(cmd)->Set(data);
                  }),
              kSuccess)
        << lastError;
    InterfacePtr<IStoryList> stories = Query<IStoryList>(DocAccess::GetDocument(target));
    ASSERT_EQ(stories->GetStoryCount(), 1);
    const UIDRef copy(target, stories->GetNthStoryUID(0));
    EXPECT_EQ(Text(copy), Text(story));
    InterfacePtr<IStyleGroupManager> styles = TextStyles::QueryManager(target, IStyleInfo::kParagraphStyle);
    // The style is looked up by name because a UID means something only within its own database.
    // U+E00B parts the group from the style in the full name.
    const UID copiedHead = styles->FindByName(PMString(u"Group\uE00BHead", false));
    ASSERT_TRUE(copiedHead.IsValid());
    EXPECT_EQ(Model(copy)->GetContent().GetParagraphFormat(0).style, copiedHead);
    EXPECT_EQ(Structure(target), "Root(Story(KARNREF KARNTABLE(KARNREF KARNREF)))");
}

TEST_F(HostTextLifecycle, ASavedDocumentKeepsItsStoriesExactly) {
    // The dump and the text are kept as strings, because the document they come from is closed
    // before they are compared.
    const std::string dump = docfixture::DumpDocument(DB(), docfixture::WithFrameText());
    const std::string text = Text(story);
    const IDFile file(env.Path("text.kdoc"));
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), file), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
    const UIDRef opened = LayoutHelper::OpenDocument(file);
    ASSERT_TRUE(opened.GetDataBase());
    EXPECT_EQ(docfixture::DumpDocument(opened.GetDataBase(), docfixture::WithFrameText()), dump);
    InterfacePtr<IStoryList> stories = Query<IStoryList>(opened);
    ASSERT_EQ(stories->GetStoryCount(), 1);
    EXPECT_EQ(Text(UIDRef(opened.GetDataBase(), stories->GetNthStoryUID(0))), text);
    EXPECT_EQ(Structure(opened.GetDataBase()), "Root(Story(KARNREF KARNTABLE(KARNREF KARNREF)))");
}

TEST_F(HostTextLifecycle, APastedRangeBringsCopiesOfItsElementsTablesAndInlines) {
    const UIDRef target = text_.TextFrame(0, PMRect(36, 400, 236, 500), "[]");
    const UIDRef targetStory = text_.Story(target);
    // The range stops one short of the total length, leaving out the story's final return. Pasted
    // at 1 it stands between "[" and "]" without splitting the paragraph there.
    const TextScrapPtr scrap = Model(story)->CopyRange(0, Model(story)->TotalLength() - 1);
    ASSERT_TRUE(scrap);
    InterfacePtr<ICommand> paste(Cmds(targetStory)->PasteCmd(1, scrap));
    ASSERT_EQ(Process(paste), kSuccess) << lastError;
    EXPECT_EQ(Text(targetStory), "[@one {two}\\rthree\\r[[|cell|]]four]\\r");
    EXPECT_EQ(Structure(DB()), "Root(Story(KARNREF KARNTABLE(KARNREF KARNREF)) Story(KARNREF KARNTABLE(KARNREF KARNREF)))");
    for (const TextAnchor& anchor : Model(targetStory)->GetContent().GetAnchors())
        EXPECT_EQ(Model(story)->GetContent().FindAnchor(anchor.object, anchor.kind), -1) << "shared object";
    // The pasted table is a table of the target story, with cells to address.
    const UID copy = Model(targetStory)->GetContent().GetTableAt(21);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(Query<ITableModel>(DB(), copy)->GetData().story, targetStory.GetUID());
    // Writing into the pasted table must change the target only; the last check finds the
    // original's first cell still empty.
    EXPECT_TRUE(text_.CellText(UIDRef(DB(), copy), 0, 0, "new"));
    EXPECT_EQ(Text(targetStory), "[@one {two}\\rthree\\r[[new|cell|]]four]\\r");
    EXPECT_EQ(Text(story), "@one {two}\\rthree\\r[[|cell|]]four\\r");
}

}  // namespace lifecycletest
