/*
 * Builds a rich document for each case, runs one command on it, and checks that a single undo
 * restores the earlier database snapshot and a redo the later one. The cases are a table of names
 * and captureless functions, which receive the fixture and reach the story, table, element and
 * styles through its members. Build must run first, since those members are empty until then, and
 * the undo history is cleared before the command so that undo can only reach the step under test.
 * To cover another command, add an entry to the table.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/cmd/IStringData.h"
#include "host/core/IPMStream.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocAccess.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/ItemCmdData.h"
#include "host/layout/FitFrameToContent.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITaggedText.h"
#include "host/text/IXMLImport.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextCmdData.h"

#include <fstream>

namespace undotest {

using namespace texttests;

namespace {
// A document with a story holding text, a tagged range, a table and an inline, a second
// frame with a story of its own, and a style of each kind; one command case after another.
class HostTextUndo : public TextFixture {
public:
    // Makes the shared starting document and stores its parts in the members. The order matters:
    // the tag and the table are placed by index in the fresh text, and the anchor character goes
    // in at 2 only afterwards, which moves everything behind it. It returns void because the
    // ASSERT macros leave the function with a plain return.
    void Build() {
        story = NewStory("Alpha beta\rGamma");
        // The fixture's frame member changes with each call to NewStory, so the story's frame is
        // kept under a name of its own.
        storyFrame = frame;
        other = text_.TextFrame(0, PMRect(400, 36, 560, 336), "Other");
        otherStory = text_.Story(other);
        element = text_.Tag(story, 0, 5, "KARNREF", {{"ID", "1"}});
        table = text_.Table(story, 13, 0, 2, 0, 2);
        ASSERT_TRUE(table.GetDataBase() && element.GetDataBase()) << text_.GetLastError();
        ASSERT_TRUE(text_.CellText(table, 0, 0, "cell"));
        paraStyle = text_.ParagraphStyle("Head", 18);
        charStyle = text_.CharacterStyle("Em");
        ASSERT_TRUE(paraStyle.GetDataBase() && charStyle.GetDataBase()) << text_.GetLastError();
        // An inline needs its U+FFFC character in the text before the command can attach an item
        // to it.
        InterfacePtr<ICommand> anchor(Cmds(story)->InsertCmd(2, u"\uFFFC"));
        ASSERT_EQ(Process(anchor), kSuccess);
        box = builder.SpreadRectangle(0, PMRect(0, 0, 20, 10));
        // The command that makes an inline refuses an item that still has a parent, so the
        // rectangle is taken off the spread first.
        ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(box)), kSuccess);
        ASSERT_EQ(Run(kChangeILGCmdBoss, UIDList(story),
                      [&](ICommand* cmd) {
                          QueryOn<IRangeData>(cmd)->Set(RangeData{2, 2});
                          QueryOn<IUIDData>(cmd)->Set(box);
                      }),
                  kSuccess)
            << lastError;
        // Drops the steps that built the document, so they cannot be undone in place of the case's
        // command.
        Processor().ClearUndoHistory(DB());
    }
    // Takes ownership of a command from an ITextModelCmds factory and releases it after
    // processing.
    ErrorCode Edit(ICommand* cmd) {
        InterfacePtr<ICommand> owned(cmd);
        return Process(owned);
    }
    XMLReference Ref(const UIDRef& ref) { return XMLReference(ref.GetDataBase(), ref.GetUID()); }

    // Filled by Build, except spare, which stays empty until the "new story" case creates its
    // frame in prepare.
    UIDRef spare, story, storyFrame, other, otherStory, element, table, paraStyle, charStyle, box;
};

// The functions are plain pointers, so the lambdas in the table cannot capture anything and take
// all their state from the fixture passed in. A case without a prepare step leaves the pointer
// null, and the test skips it.
struct UndoCase {
    const char* name;
    ErrorCode (*run)(HostTextUndo&);
    // What the case needs first, not part of the step undone.
    void (*prepare)(HostTextUndo&) = nullptr;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages; without it, the parameter would appear as raw bytes.
void PrintTo(const UndoCase& c, std::ostream* os) {
    *os << c.name;
}

// Applies one attribute to the table, as a row override or a cell override depending on the flag,
// so both attribute cases share the setup of the list.
ErrorCode TableAttr(HostTextUndo& t, ClassID attr, double value, bool row) {
    AttributeBossList list;
    InterfacePtr<IPMUnknown> a(TableAttributes::Make(attr, value));
    list.ApplyAttribute(a);
    InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(t.table);
    return row ? cmds->ApplyRowOverrides(RowRange(0, 1), list) : cmds->ApplyCellOverrides(GridArea(0, 0, 1, 2), list);
}

// Initialised before a session exists, which is harmless because it holds only names and function
// pointers; the model is first touched when a test calls run.
const UndoCase kCases[] = {
    {"insert text", [](HostTextUndo& t) { return t.Edit(t.Cmds(t.story)->InsertCmd(7, u"new ")); }},
    {"delete text with a marker", [](HostTextUndo& t) { return t.Edit(t.Cmds(t.story)->DeleteCmd(0, 3)); }},
    {"delete a table",
     [](HostTextUndo& t) {
         // The table's index is asked for, not written as 13, because the anchor inserted later in
         // Build moved it. This case removes the table by deleting its whole text span, while
         // "delete the table" further down goes through the table's own command.
         const TextIndex at = Query<ITableTextContainer>(t.table)->GetTextIndex();
         return t.Edit(t.Cmds(t.story)->DeleteCmd(at, Query<ITableTextContainer>(t.table)->GetTextSpan()));
     }},
    {"paste",
     [](HostTextUndo& t) {
         // Copies everything but the final return, so the range takes in the tagged text, the
         // inline and the table, and all that the paste creates in the other story has to vanish
         // on undo.
         const TextScrapPtr scrap = t.Model(t.story)->CopyRange(0, t.Model(t.story)->TotalLength() - 1);
         return t.Edit(t.Cmds(t.otherStory)->PasteCmd(2, scrap));
     }},
    {"paragraph style",
     [](HostTextUndo& t) {
         return t.Edit(t.Cmds(t.story)->ApplyStyleCmd(0, 3, t.paraStyle.GetUID(), kParaAttrStrandBoss));
     }},
    {"character style",
     [](HostTextUndo& t) {
         return t.Edit(t.Cmds(t.story)->ApplyStyleCmd(1, 3, t.charStyle.GetUID(), kCharAttrStrandBoss));
     }},
    {"attributes",
     [](HostTextUndo& t) {
         TextAttributes attributes;
         attributes.Set(kTextAttrPointSizeBoss, 30);
         return t.Edit(t.Cmds(t.story)->ApplyCmd(1, 4, attributes, kCharAttrStrandBoss));
     }},
    {"break",
     [](HostTextUndo& t) {
         return t.Run(kInsertBreakCharacterCmdBoss, UIDList(t.story), [](ICommand* cmd) {
             QueryOn<IRangeData>(cmd)->Set(RangeData{8, 9});
             QueryOn<IIntData>(cmd)->Set(kColumnBreak);
         });
     }},
    {"new story", [](HostTextUndo& t) { return t.Run(kNewStoryCmdBoss, UIDList(t.spare)); },
     [](HostTextUndo& t) { t.spare = t.builder.TextFrame(0, PMRect(36, 400, 200, 500)); }},
    {"delete story", [](HostTextUndo& t) { return t.Run(kDeleteStoryCmdBoss, UIDList(t.otherStory)); }},
    {"thread frames",
     [](HostTextUndo& t) {
         // The order of the list decides which frame comes first in the thread. The second frame
         // has a story of its own, so undo must bring back that story as well as the link between
         // frame and story.
         UIDList items(t.DB());
         items.Append(t.storyFrame.GetUID());
         items.Append(t.other.GetUID());
         return t.Run(kTextLinkCmdBoss, items);
     }},
    {"tag text",
     [](HostTextUndo& t) {
         XMLReference made;
         // Cases that call the utilities directly return the error code without passing through
         // Process, so a failure here leaves lastError as it was.
         return QueryUtils<IXMLElementCommands>()->CreateElement(W("T"), t.story, 9, 11, XMLReference(), &made);
     }},
    {"tag a table",
     [](HostTextUndo& t) {
         XMLReference made;
         return QueryUtils<IXMLElementCommands>()->CreateTableElement(t.table, W("KARNTABLE"), W("KARNREF"), &made);
     }},
    {"delete an element",
     [](HostTextUndo& t) { return QueryUtils<IXMLElementCommands>()->DeleteElement(t.Ref(t.element)); }},
    {"retag",
     [](HostTextUndo& t) { return QueryUtils<IXMLElementCommands>()->SetElementTag(t.Ref(t.element), W("X")); }},
    {"element for an item",
     [](HostTextUndo& t) {
         XMLReference made;
         return QueryUtils<IXMLElementCommands>()->CreateElement(W("KARNPLACE"), XMLReference(), -1, &made, t.other);
     }},
    {"set an attribute",
     [](HostTextUndo& t) {
         return QueryUtils<IXMLAttributeCommands>()->SetAttributeValue(t.Ref(t.element), W("ID"), W("2"));
     }},
    {"change several attributes",
     [](HostTextUndo& t) {
         // ID appears twice, first without a value and then with 5, around the new attribute A.
         // However many edits the list holds, one undo has to return ID to the 1 set in Build and
         // remove A.
         const std::vector<XMLAttributeEdit> edits = {{W("ID"), std::nullopt}, {W("A"), W("x")}, {W("ID"), W("5")}};
         return QueryUtils<IXMLAttributeCommands>()->ChangeAttributes(t.Ref(t.element), edits);
     }},
    {"delete an attribute",
     [](HostTextUndo& t) { return QueryUtils<IXMLAttributeCommands>()->DeleteAttribute(t.Ref(t.element), W("ID")); }},
    {"new tag",
     [](HostTextUndo& t) {
         UID made;
         return QueryUtils<IXMLTagCommands>()->CreateTag(t.story, W("Fresh"), -1, &made);
     }},
    {"insert a table",
     [](HostTextUndo& t) {
         // InsertTable answers with a reference and not an error code, so a reference without a
         // database is turned into kFailure.
         return QueryUtils<ITableUtils>()->InsertTable(t.story, 4, 1, 2, 3, 1, 0, 10, 40).GetDataBase() ? kSuccess
                                                                                                        : kFailure;
     }},
    {"insert rows",
     [](HostTextUndo& t) {
         return Query<ITableCommands>(t.table)->InsertRows(RowRange(0, 2), ITableCommands::kAfter, 5);
     }},
    {"delete rows", [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->DeleteRows(RowRange(0, 1)); }},
    {"resize rows", [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->ResizeRows(RowRange(0, 2), 33); }},
    {"resize columns", [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->ResizeCols(ColRange(1, 1), 70); }},
    {"row attributes", [](HostTextUndo& t) { return TableAttr(t, kRowAttrKeepWithNextBoss, 1, true); }},
    {"cell attributes", [](HostTextUndo& t) { return TableAttr(t, kCellAttrInsetLeftBoss, 4, false); }},
    {"cell strokes",
     [](HostTextUndo& t) {
         CellStrokeData stroke;
         // The sides are bit flags, joined with | so that one call changes both edges.
         stroke.sides = CellStrokeData::kTop | CellStrokeData::kBottom;
         stroke.weight = 0;
         return Query<ITableCommands>(t.table)->ApplyCellStrokes(GridArea(0, 0, 2, 2), stroke);
     }},
    {"header rows",
     [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->ConvertToHeaderRows(RowRange(0, 1)); }},
    {"footer rows",
     [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->ConvertToFooterRows(RowRange(1, 1)); }},
    {"merge cells", [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->MergeCells(GridArea(0, 0, 2, 1)); }},
    {"delete the table", [](HostTextUndo& t) { return Query<ITableCommands>(t.table)->DeleteTable(); }},
    {"paragraph style made",
     [](HostTextUndo& t) {
         // The command works on the document's workspace, and the new style's name is passed
         // through the command's own IStyleInfo.
         return t.Run(kCreateParaStyleCmdBoss, UIDList(DocAccess::GetDocWorkspace(t.DB())),
                      [](ICommand* cmd) { QueryOn<IStyleInfo>(cmd)->SetName(PMString("Fresh")); });
     }},
    {"character style made",
     [](HostTextUndo& t) {
         return t.Run(kCreateCharStyleCmdBoss, UIDList(DocAccess::GetDocWorkspace(t.DB())),
                      [](ICommand* cmd) { QueryOn<IStyleInfo>(cmd)->SetName(PMString("Fresh")); });
     }},
    {"style group made",
     [](HostTextUndo& t) {
         return t.Run(kCreateStyleGroupCmdBoss, UIDList(DocAccess::GetDocWorkspace(t.DB())),
                      [](ICommand* cmd) { QueryOn<IStyleInfo>(cmd)->SetName(PMString("Group")); });
     }},
    {"tagged text imported",
     [](HostTextUndo& t) {
         // The import reads bytes, so each UTF-16 unit is written high byte first: "<" (U+003C)
         // becomes 00 3C.
         const std::u16string text = U16("<UNICODE-MAC>\r<pstyle:New>x");
         std::vector<uint8_t> bytes;
         for (char16_t c : text) {
             bytes.push_back(static_cast<uint8_t>(c >> 8));
             bytes.push_back(static_cast<uint8_t>(c));
         }
         // The stream is given the address of xfer, so xfer must be declared before it: locals are
         // destroyed in reverse order, and the stream goes first.
         MemoryXferBytes xfer(bytes);
         InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&xfer));
         InterfacePtr<IImportProvider> provider(dynamic_cast<IImportProvider*>(
             t.env.GetSession().GetObjectModel().CreateObject(kTaggedTextImportProviderBoss, IID_IIMPORTPROVIDER)));
         UIDRef result;
         return provider->ImportThis(t.DB(), stream, 0, &result);
     }},
    {"XML imported",
     [](HostTextUndo& t) {
         // The temporary stream is destroyed at the end of this statement, which flushes and
         // closes the file before the import command opens it.
         std::ofstream(t.env.Path("index.xml")) << "<AlphaIndex><Entry page=\"3\">Apple</Entry></AlphaIndex>";
         InterfacePtr<IXMLImportData> data(dynamic_cast<IXMLImportData*>(
             t.env.GetSession().GetObjectModel().CreateObject(kXMLImportDataBoss, IID_IXMLIMPORTDATA)));
         data->Set(t.DB(), IDFile(t.env.Path("index.xml")), t.Ref(t.element));
         return t.Run(kImportXMLFileCmdBoss, UIDList(t.story), [&](ICommand* cmd) {
             QueryOn<IPMUnknownData>(cmd)->Set(InterfacePtr<IPMUnknown>(data.get(), IID_IUNKNOWN));
         });
     }},
    {"fit a frame", [](HostTextUndo& t) { return FitFrameToContent(t.other, 0); }},
    {"copy a text frame",
     [](HostTextUndo& t) {
         return t.Run(kCopyCmdBoss, UIDList(t.DB()), [&](ICommand* cmd) {
             CopyCmdData data;
             data.items = UIDList(t.storyFrame);
             data.target = t.builder.GetSpreadLayer(0);
             data.offset = PMPoint(5, 5);
             QueryOn<ICopyCmdData>(cmd)->Set(data);
         });
     }},
    {"delete a text frame", [](HostTextUndo& t) { return t.Run(kDeleteCmdBoss, UIDList(t.storyFrame)); }},
};

// Joins the document fixture with GoogleTest's parameter access; the cases see only the
// HostTextUndo part.
class HostTextUndoCases : public HostTextUndo, public ::testing::WithParamInterface<UndoCase> {};
}  // namespace

// Comparing snapshots, not chosen properties, also catches side effects that a case does not name.
// Since Undo is called only once, a command that left several separate steps in the history would
// fail.
TEST_P(HostTextUndoCases, UndoRestoresTheDocumentExactly) {
    Build();
    if (GetParam().prepare)
        GetParam().prepare(*this);
    // Cleared again because prepare may have added steps since Build, and the snapshot must be
    // taken after them: undo should return to the prepared document.
    Processor().ClearUndoHistory(DB());
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    ASSERT_EQ(GetParam().run(*this), kSuccess) << lastError;
    ASSERT_TRUE(Processor().CanUndo(DB()));
    // A command that did nothing would pass the undo check trivially, so the change itself is
    // checked first.
    EXPECT_NE(DB()->TakeSnapshot(), before) << "the command changed nothing";
    const DatabaseSnapshot after = DB()->TakeSnapshot();
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    // And redo brings the change back.
    ASSERT_TRUE(Processor().Redo(DB()));
    // Redo must reproduce the command's result exactly, compared with the snapshot taken before
    // the undo.
    EXPECT_EQ(DB()->TakeSnapshot(), after);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "insert text" becomes
// insert_text. Names must also be unique, so two cases may not differ only in spaces or
// punctuation. The cast is there because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(EveryTextCommand, HostTextUndoCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) {
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace undotest
