// The text adapter of a table cell: its kind and table model, the cell's text range, insert
// position, insets and row heights, the XML structure it builds (story, table, cells), the
// tag that moves from the cell's element into its text, cell references and origins, the
// text iterator over a cell, and the neutral answers when the host lacks a piece.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTextRef.h"
#include "host/db/HostObjectUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLTagList.h"
#include "indesign/logicCode/inKARNTextIterator.h"
#include "tests/indesign/logicCode/TableCellFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkarnpageitemtexttablecellhelpertest {

using logictest::TableCellFixture;
using logictest::tagOf;
using ::testing::HasSubstr;

namespace {

// The positions are offsets into the cell's content, with the end not included: 4 and 9 in
// "abcdEFGHIjkl" mean "EFGHI". An empty attribute together with an empty range stands for a
// reference that has nothing to tag.
dtpReference referenceOf(int start, int end, const std::wstring& attribute, const std::wstring& object = L"P-1") {
    dtpReference reference;
    reference.startPos = start;
    reference.endPos = end;
    reference.attribID = dtpAttribID(attribute);
    reference.objectRef = dtpKARNObjectRef(object, L"Product");
    return reference;
}

// C, W and VO turn up again in the tags of references in the cells, whereas ID stays on the
// table's element. The expected strings list the attributes in alphabetical order, not in the
// order given here.
const dtpXMLElement kTableTag = tagOf(L"KARNTABLE", {{L"C", L"ctx"}, {L"W", L"ws"}, {L"VO", L"v1"}, {L"ID", L"T"}});

class inKARNPageItemTextTableCellHelperTest : public TableCellFixture {
protected:
    // The table's first frame in its layout, or a null reference if the layout is missing or has
    // no parts. Callers that go on to use it should check for null first.
    UIDRef firstTableFrame() const {
        InterfacePtr<ITableLayout> layout = Query<ITableLayout>(table);
        const std::vector<TablePart> parts = layout ? layout->GetFrames() : std::vector<TablePart>();
        return parts.empty() ? UIDRef::gNull : UIDRef(db(), parts.front().tableFrame);
    }
    // Cell (1, 1) holding "xyz" with a KARNREF tag and origins on its element.
    void tagCellWithOrigins() {
        ASSERT_TRUE(text.CellText(table, 1, 1, "xyz"));
        inKARNPageItemTextTableCellHelper helper = cell(1, 1);
        // The table is tagged before the origins and the reference are set, because both are
        // stored on the cell's element, which the tagging creates. A failing ASSERT leaves only
        // this helper and not the test.
        ASSERT_TRUE(helper.tagTable(kTableTag));
        dtpTable::Row::Cell server;
        server.references.push_back(referenceOf(0, 3, L"Name"));
        helper.setCellOrigins(server);
        // The reference covers the whole content, 0 to 3 of "xyz", so its tag goes on the cell's
        // own element and not inline. The origins set just before must stay beside it.
        helper.updateCellReference(referenceOf(0, 3, L"Name"), L"xyz", kTableTag);
    }
};

}  // namespace

TEST_F(inKARNPageItemTextTableCellHelperTest, TheKindComesFromTheItemAndATableFrameLeadsToItsModel) {
    EXPECT_EQ(cell(0, 0).getItemKind(), inKARNPageItemTextTableCellHelper::kTableModel);
    EXPECT_EQ(cell(0, 0).getModelUIDRef(), table);

    const UIDRef tableFrame = firstTableFrame();
    ASSERT_FALSE(tableFrame.IsNull());
    // The same table reached through its frame instead of its model. The text range, the clone and
    // the grid address must work the same way from there.
    inKARNPageItemTextTableCellHelper overFrame(tableFrame, GridAddress(2, 1));
    EXPECT_EQ(overFrame.getItemKind(), inKARNPageItemTextTableCellHelper::kTableFrame);
    EXPECT_EQ(overFrame.getModelUIDRef(), table);
    ASSERT_TRUE(text.CellText(table, 2, 1, "kl"));
    long start = 0;
    long last = 0;
    long storyEnd = 0;
    overFrame.getTextRange(start, last, storyEnd);
    EXPECT_EQ(last - start, 2);
    InterfacePtr<ITableFrame> shown(overFrame.queryTableFrame());
    EXPECT_EQ(::GetUID(shown.get()), tableFrame.GetUID());

    // clone() returns a plain pointer that the caller owns, so it goes straight into a unique_ptr.
    // The cast then shows that the copy is still a cell helper and not just its base type.
    std::unique_ptr<dtpPageItemTextHelper> copy(overFrame.clone());
    auto* clone = dynamic_cast<inKARNPageItemTextTableCellHelper*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getItemKind(), inKARNPageItemTextTableCellHelper::kTableFrame);
    EXPECT_EQ(clone->getGridAddress(), GridAddress(2, 1));
    EXPECT_TRUE(clone->isTableTextCell());
}

TEST_F(inKARNPageItemTextTableCellHelperTest, AHelperOverAnyOtherItemAnswersNeutrally) {
    // The item is a text frame, which is neither a table model nor a table frame, so there is no
    // table for the grid address to refer to.
    inKARNPageItemTextTableCellHelper helper(frame, GridAddress(0, 0));
    EXPECT_EQ(helper.getItemKind(), inKARNPageItemTextTableCellHelper::kNoTable);
    EXPECT_TRUE(helper.getModelUIDRef().IsNull());
    // The values start at 9 so that an output the call left untouched would show: the sum below is
    // 0 only if they were really written.
    long start = 9;
    long last = 9;
    long storyEnd = 9;
    long cellStart = 9;
    const std::string logged = loggedWhile([&] { helper.getTextRange(start, last, storyEnd, &cellStart); });
    EXPECT_EQ(start + last + storyEnd + cellStart, 0);
    EXPECT_THAT(logged, HasSubstr("table cell has no thread - how can this happen?"));
    EXPECT_THAT(logged, HasSubstr("tableModel"));
    InterfacePtr<ITextModel> model(helper.getTextModel());
    EXPECT_FALSE(model);
    EXPECT_EQ(helper.getInsertPos(100, 100), 0);
    EXPECT_FALSE(helper.getFrameXMLReference().IsValid());
    EXPECT_TRUE(helper.getTableCellOrigins().empty());
    EXPECT_EQ(helper.getLeftRightInsets(), 0);
    EXPECT_FALSE(helper.tagTable(kTableTag));
}

TEST_F(inKARNPageItemTextTableCellHelperTest, NewIdentityDataChangesTheKindOnlyForATable) {
    inKARNPageItemTextTableCellHelper helper = cell(1, 2);
    // An item that is no table leaves the kind as it was, and the grid address too. The table
    // frame set afterwards does change the kind, and the helper still leads to the same model.
    helper.setPageItemIDData(dtpPageItemIDData(frame));
    EXPECT_EQ(helper.getItemKind(), inKARNPageItemTextTableCellHelper::kTableModel);
    EXPECT_EQ(helper.getGridAddress(), GridAddress(1, 2));
    helper.setPageItemIDData(dtpPageItemIDData(firstTableFrame()));
    EXPECT_EQ(helper.getItemKind(), inKARNPageItemTextTableCellHelper::kTableFrame);
    EXPECT_EQ(helper.getModelUIDRef(), table);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, TheRangeLeavesOutTheClosingCharacterAndThePositionsStayInTheCell) {
    ASSERT_TRUE(text.CellText(table, 1, 1, "xyz"));
    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    long start = 0;
    long last = 0;
    long storyEnd = 0;
    long cellStart = 0;
    long shown = 0;
    helper.getTextRange(start, last, storyEnd, &cellStart, &shown);
    // "a", the table's start and four empty cells come first.
    EXPECT_EQ(start, 6);
    EXPECT_EQ(last, start + 3);
    // For a cell the end of the story means the end of the cell's own text, not that of the story
    // the table stands in.
    EXPECT_EQ(storyEnd, last);
    EXPECT_EQ(cellStart, start);
    // The frame shows the whole cell, so the shown text ends where the text does. The next test
    // covers the other extreme.
    EXPECT_EQ(shown, last);

    InterfacePtr<ITableFrame> part(helper.queryTableFrame());
    ASSERT_TRUE(part);
    const PMRect bounds = part->GetCellBounds(GridAddress(1, 1));
    // The point lies 1 inside the cell's left edge, halfway down. Only the limits are checked, as
    // the exact character would depend on how the text is laid out.
    const long inside = helper.getInsertPos(bounds.Left() + 1, (bounds.Top() + bounds.Bottom()) / 2);
    EXPECT_GE(inside, start);
    EXPECT_LE(inside, last);
    // A point in no parcel of the cell gives one past the closing character.
    EXPECT_EQ(helper.getInsertPos(-500, -500), start + 4);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, ACellThatNoFrameShowsHasNoShownText) {
    // A frame too small for the table's rows leaves them overset.
    const UIDRef small = text.TextFrame(0, PMRect(10, 450, 200, 460), "c");
    // A table with its own story in a frame only 10 high, from 450 to 460, so the second row,
    // which the helper below points to, has no place in it.
    const UIDRef overset = text.Table(text.Story(small), 1, 0, 2, 0, 2, 20, 50);
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_TRUE(text.CellText(overset, 1, 0, "pq"));
    inKARNPageItemTextTableCellHelper helper(overset, GridAddress(1, 0));
    long start = 0;
    long last = 0;
    long storyEnd = 0;
    // Starts at -1, so the result must have been set by the call. A shown end equal to the start
    // means that none of the text is visible.
    long shown = -1;
    helper.getTextRange(start, last, storyEnd, nullptr, &shown);
    EXPECT_EQ(last - start, 2);
    EXPECT_EQ(shown, start);
    // The point is inside the small frame, but the cell has no parcel there. So the answer is one
    // past the closing character: two for "pq" and one more, start + 3.
    EXPECT_EQ(helper.getInsertPos(20, 455), start + 3);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, RowHeightsAreSummedFromTheCellsRowAndInsetsPairwise) {
    const UIDRef tall = text.Table(story, 0, 0, 8, 0, 2, 10, 50);
    ASSERT_EQ(text.GetLastError(), "");
    InterfacePtr<ITableCommands> commands = Query<ITableCommands>(tall);
    ASSERT_TRUE(commands);
    // Each row gets its own height, 10 for row 0 up to 17 for row 7, so a sum tells which rows
    // went into it.
    for (int32_t row = 0; row < 8; ++row) ASSERT_EQ(commands->ResizeRows(RowRange(row, 1), 10 + row), kSuccess);
    inKARNPageItemTextTableCellHelper helper(tall, GridAddress(5, 1));
    // The count starts at the helper's row, 5: rows 5, 6 and 7 give 15 + 16 + 17 = 48. Counting
    // from row 0 would give 33.
    EXPECT_DOUBLE_EQ(helper.getRowHeight(3), 15 + 16 + 17);
    // Past the last row the sum stops where the rows do.
    const std::string logged = loggedWhile([&] { EXPECT_DOUBLE_EQ(helper.getRowHeight(5), 15 + 16 + 17); });
    EXPECT_THAT(logged, HasSubstr("rowHeight"));

    AttributeBossList insets;
    // The values 1, 2, 4 and 8 make every sum unique. Left and right give 1 + 4 = 5, top and
    // bottom 2 + 8 = 10, and any other pair would give another number.
    for (const auto& [cls, value] : std::vector<std::pair<ClassID, double>>{{kCellAttrInsetLeftBoss, 1},
                                                                            {kCellAttrInsetTopBoss, 2},
                                                                            {kCellAttrInsetRightBoss, 4},
                                                                            {kCellAttrInsetBottomBoss, 8}}) {
        InterfacePtr<IPMUnknown> attribute(TableAttributes::Make(cls, value));
        insets.ApplyAttribute(attribute.get());
    }
    // The area's end is not included, so rows 5 to 6 and columns 1 to 2 mean the single cell (5,
    // 1).
    ASSERT_EQ(commands->ApplyCellOverrides(GridArea(5, 1, 6, 2), insets), kSuccess);
    EXPECT_DOUBLE_EQ(helper.getLeftRightInsets(), 5);
    EXPECT_DOUBLE_EQ(helper.getTopBottomInsets(), 10);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, TaggingTheTableTagsTheStoryFirstAndEveryCellOnce) {
    EXPECT_EQ(elements(), "");
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    EXPECT_TRUE(helper.tagTable(kTableTag));
    // The story's element is read from the story itself, because the text from elements() starts
    // at the table and doesn't show it.
    InterfacePtr<IXMLReferenceData> storyData = Query<IXMLReferenceData>(story);
    ASSERT_TRUE(storyData);
    InterfacePtr<IIDXMLElement> storyElement(storyData->GetReference(), IID_IIDXMLELEMENT);
    ASSERT_TRUE(storyElement);
    EXPECT_EQ(logictest::utf8Of(storyElement->GetTagString()), "Story");
    // An empty cell is one character wide, its closing character. The table starts at 1, after the
    // "a", so the nine cells take the positions 2 to 10, row by row.
    EXPECT_EQ(elements(),
              "KARNTABLE[C=ctx ID=T VO=v1 W=ws]@1-11{KARNREF[]@2-2 KARNREF[]@3-3 KARNREF[]@4-4 KARNREF[]@5-5 "
              "KARNREF[]@6-6 KARNREF[]@7-7 KARNREF[]@8-8 KARNREF[]@9-9 KARNREF[]@10-10}");
    // Tagged already: nothing changes, whatever the tag says.
    EXPECT_TRUE(cell(2, 2).tagTable(tagOf(L"KARNTABLE", {{L"ID", L"other"}})));
    EXPECT_THAT(elements(), HasSubstr("KARNTABLE[C=ctx ID=T VO=v1 W=ws]"));

    // Asking for a name that exists gives the same tag again, while a new name makes one. If each
    // request made a tag, the two references for KARNREF would differ.
    const UIDRef tag = inKARNPageItemTextTableCellHelper::acquireTag(builder.GetDocument(), L"KARNREF");
    EXPECT_EQ(inKARNPageItemTextTableCellHelper::acquireTag(builder.GetDocument(), L"KARNREF"), tag);
    const UIDRef made = inKARNPageItemTextTableCellHelper::acquireTag(builder.GetDocument(), L"KARNNEW");
    ASSERT_FALSE(made.IsNull());
    EXPECT_NE(made, tag);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, MarkingARangeTagsAnUntaggedTableAsTableFirst) {
    ASSERT_TRUE(text.CellText(table, 0, 1, "hello"));
    inKARNPageItemTextTableCellHelper helper = cell(0, 1);
    auto [start, last] = rangeOf(0, 1);
    // The end is not included, so start + 1 to start + 3 marks the "el" of "hello". The two
    // markers add two characters to the cell's text, seen as ^ below.
    EXPECT_TRUE(helper.markRange(tagOf(L"KARNREF", {{L"AR", L"Name"}}), start + 1, start + 3));
    EXPECT_EQ(cellText(0, 1), "h^el^lo");
    // Cell (0, 1) starts at 3 and now holds seven characters and its closing one, so it ends at
    // 10. The inline element covers its two markers and "el", 4 to 7, and the cells after it move
    // on to 11 and beyond.
    EXPECT_EQ(elements(), "Table[]@1-18{KARNREF[]@2-2 KARNREF[]@3-10{KARNREF[AR=Name]@4-7} KARNREF[]@11-11 "
                          "KARNREF[]@12-12 KARNREF[]@13-13 KARNREF[]@14-14 KARNREF[]@15-15 KARNREF[]@16-16 "
                          "KARNREF[]@17-17}");
}

TEST_F(inKARNPageItemTextTableCellHelperTest, TaggedTextAtTheCellsEndMovesTheCellTagInlineAndKeepsTheOrigins) {
    tagCellWithOrigins();
    // Checks the starting point: the tag and the origins are both on the cell's element. Otherwise
    // the test could pass without anything having moved.
    const std::string originsBefore = cellElement(1, 1);
    ASSERT_THAT(originsBefore, HasSubstr("A=Name"));
    ASSERT_THAT(originsBefore, HasSubstr("CELLORIGINS="));

    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    auto [start, last] = rangeOf(1, 1);
    // Text that begins with a tag, put at the very end of the cell. The cell's element covers all
    // of its text, so a tag left there would claim the new text as well as "xyz".
    EXPECT_TRUE(helper.insertText(L"<KARNREF AR=\"Size\">", last, true));

    // Only the origins stay on the cell; the tag now spans the old text, and the new text
    // follows its closing marker.
    const std::string after = cellElement(1, 1);
    EXPECT_THAT(after, ::testing::StartsWith("KARNREF[CELLORIGINS="));
    EXPECT_THAT(after, ::testing::Not(HasSubstr("A=Name")));
    // The new text stands in the cell as written, tag and all; inserting it doesn't turn it into
    // an element.
    EXPECT_EQ(cellText(1, 1), "^xyz^<KARNREF AR=\"Size\">");
    EXPECT_THAT(elements(), HasSubstr("{KARNREF[A=Name C=ctx O=P-1 OT=Product PV=xyz VO=v1 W=ws]@"));
    EXPECT_EQ(helper.getTableCellOrigins().size(), 1u);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, PlainTextOrTextInsideTheCellLeavesTheCellElementAlone) {
    tagCellWithOrigins();
    const std::string before = cellElement(1, 1);
    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    auto [start, last] = rangeOf(1, 1);
    // The insertion at the end comes first, so start and last, which were read before it, are
    // still right for the second one at start + 1.
    EXPECT_TRUE(helper.insertText(L"plain", last, true));
    // The text starts with a tag but goes inside the cell and not at its end. Both conditions are
    // needed before the cell's tag moves inline.
    EXPECT_TRUE(helper.insertText(L"<KARNREF AR=\"Size\">", start + 1, true));
    EXPECT_EQ(cellElement(1, 1), before);
    EXPECT_EQ(cellText(1, 1), "x<KARNREF AR=\"Size\">yzplain");
}

TEST_F(inKARNPageItemTextTableCellHelperTest, ReplacingTheWholeCellClearsItsElementAndModifyingKeepsTheOrigins) {
    tagCellWithOrigins();
    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    auto [start, last] = rangeOf(1, 1);
    // The range is the whole cell, so the new tag takes the place of the old one on the cell's
    // element and nothing goes inline. The old object's attributes must go, the origins must stay.
    EXPECT_TRUE(helper.modifyResolvedAttrib(L"new", tagOf(L"KARNREF", {{L"AR", L"Colour"}, {L"PV", L"new"}}), start,
                                            last));
    EXPECT_EQ(cellText(1, 1), "new");
    const std::string modified = cellElement(1, 1);
    EXPECT_THAT(modified, HasSubstr("AR=Colour"));
    EXPECT_THAT(modified, HasSubstr("CELLORIGINS="));
    // The search runs over the element's whole text, the value of CELLORIGINS included, so it also
    // needs the origins to be written in a form that doesn't contain "O=P-1".
    EXPECT_THAT(modified, ::testing::Not(HasSubstr("O=P-1")));

    // The range is read again after the change. "new" happens to be as long as "xyz", but that is
    // not something to build on.
    std::tie(start, last) = rangeOf(1, 1);
    // No tag is given this time, so nothing describes the new text. The element loses its
    // attributes and the origins as well, in contrast to modifyResolvedAttrib above.
    EXPECT_TRUE(helper.replaceResolvedAttrib(L"other", start, last));
    EXPECT_EQ(cellText(1, 1), "other");
    EXPECT_EQ(cellElement(1, 1), "KARNREF[]");
    EXPECT_TRUE(helper.getTableCellOrigins().empty());
}

TEST_F(inKARNPageItemTextTableCellHelperTest, ACellReferenceInsideTheContentGoesInlineAfterThePlainText) {
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    ASSERT_TRUE(helper.tagTable(kTableTag));
    long position = 0;
    // Inserts the plain "abcd" that lies between the position and the reference, then "EFGHI" with
    // its tag. The position moves to the reference's end, and "jkl" is left for whoever goes on
    // from there.
    helper.insertCellReference(referenceOf(4, 9, L"Weight"), L"abcdEFGHIjkl", position, kTableTag);
    // The position counts characters of the content and not of the cell: the cell has 11 with the
    // two markers, the position is 9.
    EXPECT_EQ(position, 9);
    EXPECT_EQ(cellText(0, 0), "abcd^EFGHI^");
    EXPECT_THAT(elements(), HasSubstr("{KARNREF[A=Weight C=ctx O=P-1 OT=Product PV=EFGHI VO=v1 W=ws]@"));
    EXPECT_EQ(cellElement(0, 0), "KARNREF[]");

    // Nothing to tag and no attribute: nothing is inserted and the position stays.
    long unchanged = 2;
    inKARNPageItemTextTableCellHelper empty = cell(0, 2);
    // The range from 2 to 2 is empty and there is no attribute. Even the text before the reference
    // must not be inserted, or the unmoved position would make the next call insert it twice.
    empty.insertCellReference(referenceOf(2, 2, L""), L"abcdef", unchanged, kTableTag);
    EXPECT_EQ(unchanged, 2);
    EXPECT_EQ(cellText(0, 2), "");
}

TEST_F(inKARNPageItemTextTableCellHelperTest, TheCellsOriginsRoundTripThroughItsElement) {
    inKARNPageItemTextTableCellHelper helper = cell(2, 0);
    EXPECT_TRUE(helper.getTableCellOrigins().empty());
    ASSERT_TRUE(helper.tagTable(kTableTag));
    // Tagging gives the cell an element but no origins, so the answer is still empty. Before the
    // tagging there was not even an element to read from.
    EXPECT_TRUE(helper.getTableCellOrigins().empty());
    dtpTable::Row::Cell server;
    // Two objects with two attributes, so the checks below would notice a changed order or an
    // attribute paired with the wrong object.
    server.references = {referenceOf(0, 2, L"Name", L"P-7"), referenceOf(3, 5, L"Size", L"P-8")};
    helper.setCellOrigins(server);
    const std::vector<dtpReference> origins = helper.getTableCellOrigins();
    ASSERT_EQ(origins.size(), 2u);
    // An origin records what the cell showed, not where in its text.
    EXPECT_EQ(origins[0].attribID.id, L"Name");
    EXPECT_EQ(origins[0].objectRef, dtpKARNObjectRef(L"P-7", L"Product"));
    EXPECT_EQ(origins[1].attribID.id, L"Size");
    EXPECT_EQ(origins[1].objectRef, dtpKARNObjectRef(L"P-8", L"Product"));
    // The origins alone do not make a tag of the cell.
    EXPECT_TRUE(helper.getFrameTextRef().getPlacedValue().empty());
}

TEST_F(inKARNPageItemTextTableCellHelperTest, TheFixedAnswersOfACellChangeNothing) {
    ASSERT_TRUE(text.CellText(table, 0, 0, "q"));
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    const std::string before = storyText();
    // These calls belong to the general text helper. A cell answers them with false, null or an
    // empty list, and the calls without a result must leave the story's text as it was, even with
    // null targets.
    EXPECT_FALSE(helper.adjust(500));
    EXPECT_EQ(helper.createSplitPart(0, 10, false, nullptr), nullptr);
    EXPECT_TRUE(helper.getParts().empty());
    helper.applyStyle(L"Body", 0, 3);
    helper.copyInto(nullptr, 0, 0);
    helper.linkTo(nullptr);
    helper.setFillColour(L"Black", 100);
    EXPECT_EQ(storyText(), before);
}

// ---- The text iterator over a cell reports the cell's own element first.

TEST_F(inKARNPageItemTextTableCellHelperTest, TheIteratorReportsACellElementWithATagAndThenNothing) {
    tagCellWithOrigins();
    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    auto [start, last] = rangeOf(1, 1);
    inKARNTextIterator iterator(&helper);
    // next() gives 1 for a tag it found and 0 at the end. The cell's own element is reported at
    // the start of the cell's text, and not a second time on the call after it.
    EXPECT_EQ(iterator.next(), 1);
    EXPECT_EQ(iterator.getLocation(), start);
    EXPECT_EQ(iterator.name, L"KARNREF");
    EXPECT_EQ(iterator.getAttrValue(L"A"), L"Name");
    EXPECT_EQ(iterator.next(), 0);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, TheIteratorPassesOverACellElementWithOnlyItsOrigins) {
    ASSERT_TRUE(text.CellText(table, 1, 1, "xyz"));
    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    ASSERT_TRUE(helper.tagTable(kTableTag));
    dtpTable::Row::Cell server;
    server.references.push_back(referenceOf(0, 3, L"Name"));
    // Sets the origins without the call to updateCellReference that tagCellWithOrigins() makes, so
    // the element has no tag attributes and the iterator finds nothing to report.
    helper.setCellOrigins(server);
    inKARNTextIterator iterator(&helper);
    EXPECT_EQ(iterator.next(), 0);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, StartingPastTheCellsStartNeverReportsItsElement) {
    tagCellWithOrigins();
    inKARNPageItemTextTableCellHelper helper = cell(1, 1);
    auto [start, last] = rangeOf(1, 1);
    {
        inKARNTextIterator iterator(&helper);
        // The cell's element belongs to the cell's first position. A start one character later has
        // already passed it, although the element still covers the rest of the text.
        iterator.startFrom(start + 1);
        EXPECT_EQ(iterator.next(), 0);
    }
    inKARNTextIterator iterator(&helper);
    // Positions count from the start of the story, so 0 lies before the cell's start and its
    // element is still ahead.
    iterator.startFrom(0);
    EXPECT_EQ(iterator.next(), 1);
}

TEST_F(inKARNPageItemTextTableCellHelperTest, AnInlineTagInACellIsFoundAfterTheCellsElement) {
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    ASSERT_TRUE(helper.tagTable(kTableTag));
    long position = 0;
    // The reference covers only "cd" of the content, so its tag goes inline and the cell's element
    // stays bare. The first result must therefore be the inline tag.
    helper.insertCellReference(referenceOf(2, 4, L"Weight"), L"abcdef", position, kTableTag);
    inKARNTextIterator iterator(&helper);
    EXPECT_EQ(iterator.next(), 1);
    EXPECT_EQ(iterator.getAttrValue(L"A"), L"Weight");
    EXPECT_EQ(iterator.next(), 0);
}

// ---- Missing host pieces.

TEST_F(inKARNPageItemTextTableCellHelperTest, WithoutTheTableModelEveryCellQueryIsNeutral) {
    ASSERT_TRUE(text.CellText(table, 0, 0, "abc"));
    hideOnTable(IID_ITABLEMODEL);
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    std::string logged = loggedWhile([&] {
        // Each of these calls needs the table model to find the cell, and each gives the value
        // that means nothing was found instead of failing. The check after them needs only one of
        // the calls to have logged the missing piece.
        EXPECT_FALSE(helper.getFrameXMLReference().IsValid());
        EXPECT_EQ(helper.getInsertPos(50, 50), 0);
        EXPECT_FALSE(helper.markRange(tagOf(L"KARNREF"), 0, 1));
    });
    EXPECT_THAT(logged, HasSubstr("tableModel"));
}

TEST_F(inKARNPageItemTextTableCellHelperTest, WithoutTheCellAttributesInsetsAndRowHeightsAreZero) {
    hideOnTable(IID_ICELLATTRACCESSOR);
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    const std::string logged = loggedWhile([&] {
        // The heights are read through the same cell attributes as the insets, so without them the
        // sum for two rows is 0.
        EXPECT_EQ(helper.getRowHeight(2), 0);
        EXPECT_EQ(helper.getTopBottomInsets(), 0);
    });
    EXPECT_THAT(logged, HasSubstr("attrAccessor"));
}

TEST_F(inKARNPageItemTextTableCellHelperTest, AFailedTableTaggingCommandLeavesTheTableUntagged) {
    // The armed failure hits the first structure command, and that is the one for the story, since
    // the story is tagged before the table. The message names that step.
    processor().FailNextCommand(kXMLEditCmdBoss, kFailure, PMString("no structure"));
    inKARNPageItemTextTableCellHelper helper = cell(0, 0);
    // Starts as true, so the false checked below can only come from the call.
    bool tagged = true;
    const std::string logged = loggedWhile([&] { tagged = helper.tagTable(kTableTag); });
    EXPECT_FALSE(tagged);
    EXPECT_THAT(logged, HasSubstr("checkStoryTag CreateElement failed"));
    // With no element for the story, neither the table nor any of its cells may get one.
    EXPECT_EQ(elements(), "");
}

}  // namespace inkarnpageitemtexttablecellhelpertest
