// A server cell written into a host cell: spans cut, warned or merged, fill, rotation,
// justification and writing direction, the three rules for the text and its tags, a cell
// without references, and the cell brought up to date in place with and without the kinds of
// its references; the companion's notice, and what a missing or failing host piece leaves.

#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/doc/ISwatchUtils.h"
#include "indesign/logicCode/IinKARNTableCompanion.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/indesign/logicCode/TableCellFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkarnpageitemtexttablecellhelperdatatest {

using logictest::TableCellFixture;
using logictest::tagOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Writes server cells into a host table, brings them up to date and compares the text, the XML
// tags, the cell attributes and the commands used. A reference runs from its start up to but not
// including its end, so 0 to 3 covers "Red". Most update tests write the cell first, because the
// update compares the new content with the placed value (PV) which that write left in the cell's
// tag. The update counters are shared by the process and zeroed around each test. The last test
// fills a whole table by walking over its cells.
dtpReference referenceOf(int start, int end, const std::wstring& attribute) {
    dtpReference reference;
    reference.startPos = start;
    reference.endPos = end;
    reference.attribID = dtpAttribID(attribute);
    reference.objectRef = dtpKARNObjectRef(L"P-1", L"Product");
    return reference;
}

// Gives a one by one cell with no justification (-1) and with known reference kinds. Tests change
// only the fields they are about.
dtpTable::Row::Cell serverCell(const std::wstring& content, std::vector<dtpReference> references = {}) {
    dtpTable::Row::Cell cell;
    cell.content = content;
    cell.references = std::move(references);
    cell.rowSpan = 1;
    cell.columnSpan = 1;
    cell.verticalJustification = -1;
    cell.kindInformation = true;
    return cell;
}

// Written cells carry the version v1 from this tag. The updates pass other versions, so the VO
// found afterwards tells whether the tag was rewritten.
const dtpXMLElement kTableTag = tagOf(L"KARNTABLE", {{L"C", L"ctx"}, {L"W", L"ws"}, {L"VO", L"v1"}, {L"ID", L"T"}});

class inKARNPageItemTextTableCellHelperDataTest : public TableCellFixture {
protected:
    // The counters outlive a test, so they are zeroed here and again in the destructor.
    inKARNPageItemTextTableCellHelperDataTest() { dtpUpdateCounts::it()->reset(); }
    ~inKARNPageItemTextTableCellHelperDataTest() override { dtpUpdateCounts::it()->reset(); }

    // Writes the server cell into the host cell; what was logged.
    std::string write(int32_t row, int32_t column, const dtpTable::Row::Cell& server,
                      const dtpXMLElement& tag = kTableTag) {
        // Makes processed() count only the commands of the latest write. Without it, a merge from
        // an earlier write in the same test would be counted too.
        processor().ClearRecords();
        return loggedWhile([&] { cell(row, column).setTableCellData(server, tag, serverTable, nullptr); });
    }
    // Unlike write(), this leaves the command records alone.
    std::string update(int32_t row, int32_t column, const dtpTable::Row::Cell& server, const dtpUpdateOptions& options,
                       const dtpXMLElement& tag = kTableTag) {
        return loggedWhile(
            [&] { cell(row, column).updateTableCell(server, dtpVersionedRef(tag), serverTable, nullptr, options); });
    }
    // Commands are matched by their display name, so a changed name would make a count of 0 pass
    // unnoticed.
    int processed(const std::string& name) const {
        int count = 0;
        for (const CommandRecord& record : session->GetCommandProcessor().GetProcessedCommands())
            if (record.name == name) ++count;
        return count;
    }
    // Gives no value in two cases: the address is not the first cell of a span, or the cell there
    // does not have the attribute set. A test on a covered cell would therefore look like one on
    // an unset attribute.
    std::optional<double> attributeOf(int32_t row, int32_t column, ClassID cls) const {
        const int32_t index = tableData().FindAnchor(GridAddress(row, column));
        if (index < 0) return std::nullopt;
        return tableData().cells[static_cast<size_t>(index)].attributes.Get(cls);
    }
    static int textUpdates() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text); }

    // Stays without rows and columns; the single text cells written here do not need the server's
    // sizes.
    dtpTable serverTable;
};

// ---- Spans.

struct SpanCase {
    const char* name;
    GridAddress at;
    int32_t rowSpan;
    int32_t columnSpan;
    // The span the host cell has after the write; one by one means that nothing was merged.
    GridSpan expected;
    const char* warning;  // "" for none
};
// Lets GoogleTest print the case by its name.
void PrintTo(const SpanCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second test base.
class SpanTest : public inKARNPageItemTextTableCellHelperDataTest, public ::testing::WithParamInterface<SpanCase> {};

}  // namespace

TEST_P(SpanTest, SpansAreCutToTheTableWarnedWhenBelowOneAndMergedWhenLarger) {
    const SpanCase& c = GetParam();
    dtpTable::Row::Cell server = serverCell(L"v");
    server.rowSpan = c.rowSpan;
    server.columnSpan = c.columnSpan;
    const std::string logged = write(c.at.row, c.at.col, server);
    const int32_t index = tableData().FindAnchor(c.at);
    ASSERT_GE(index, 0);
    EXPECT_EQ(tableData().cells[static_cast<size_t>(index)].span, c.expected);
    // A span of one by one must not run the merge command at all; any larger one runs it exactly
    // once.
    const bool merges = c.expected.rowSpan > 1 || c.expected.colSpan > 1;
    EXPECT_EQ(processed("Merge Cells"), merges ? 1 : 0);
    if (*c.warning == '\0') {
        EXPECT_THAT(logged, Not(HasSubstr("invalid")));
    } else {
        EXPECT_THAT(logged, HasSubstr(c.warning));
    }
    // Holds for every case: a cut or corrected span does not keep the text from being written.
    EXPECT_EQ(cellText(c.at.row, c.at.col), "v");
}

// The host table has three rows and three columns. A cell in row 2 with three rows has only 3 - 2
// = 1 left, which is cut without a word. A span of 0 is raised to 1 and warned about, with the
// cell's row and column counted from 0, as in 1/2 for row 1 and column 2.
INSTANTIATE_TEST_SUITE_P(
    Spans, SpanTest,
    ::testing::Values(SpanCase{"ThreeRowsInTheLastRowAreCutSilently", {2, 0}, 3, 1, {1, 1}, ""},
                      SpanCase{"ZeroRowsWarn", {1, 1}, 0, 1, {1, 1}, "Table cell had invalid rowSpan 1/1"},
                      SpanCase{"ZeroColumnsWarn", {1, 2}, 1, 0, {1, 1}, "Table cell had invalid colSpan 1/2"},
                      SpanCase{"OneByOneNeverMerges", {0, 0}, 1, 1, {1, 1}, ""},
                      SpanCase{"TwoByTwoMerges", {0, 0}, 2, 2, {2, 2}, ""}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AMergeOverAnotherMergedCellIsWarnedAndTheCellStillFilled) {
    dtpTable::Row::Cell big = serverCell(L"big");
    // Covers rows 1 and 2 in columns 1 and 2.
    big.rowSpan = 2;
    big.columnSpan = 2;
    write(1, 1, big);
    dtpTable::Row::Cell across = serverCell(L"across");
    // From 0/1 down over two rows it would take in 1/1, which is part of the merged cell but not
    // the whole of it. Such a merge is left out, but the text still goes into 0/1.
    across.rowSpan = 2;
    const std::string logged = write(0, 1, across);
    EXPECT_THAT(logged,
                HasSubstr("Cell merge is invalid, ignored top-left row 0/col 1, bottom-right row 1/col 1"));
    // The merge of the first cell is not seen here, because the second write cleared the records.
    EXPECT_EQ(processed("Merge Cells"), 0);
    EXPECT_EQ(cellText(0, 1), "across");
}

// ---- Cell attributes.

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AFillIsTheNamedSwatchAndAMissingOneIsReportedOncePerProcess) {
    dtpTable::Row::Cell paper = serverCell(L"p");
    paper.backgroundColour = L"Paper";
    write(0, 0, paper);
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    ASSERT_TRUE(swatches);
    const UID paperUID = swatches->FindSwatch(db(), PMString("Paper"));
    // The attribute holds the swatch's UID as a number, not the colour's name.
    EXPECT_EQ(attributeOf(0, 0, kCellAttrFillColorBoss), std::optional<double>(paperUID.Get()));

    dtpTable::Row::Cell missing = serverCell(L"m");
    // The report comes once per process, so this name must not be used by another test that runs
    // earlier, or the first write here would stay silent.
    missing.backgroundColour = L"Cell-Data-Mauve";
    const std::string first = write(0, 1, missing);
    const std::string second = write(0, 2, missing);
    EXPECT_THAT(first, HasSubstr("Color not found Cell-Data-Mauve"));
    EXPECT_THAT(second, Not(HasSubstr("Color not found")));
    // Without a swatch the attribute is not set at all, so the cell keeps its fill, and its text
    // is written as usual.
    EXPECT_EQ(attributeOf(0, 1, kCellAttrFillColorBoss), std::nullopt);
    EXPECT_EQ(attributeOf(0, 2, kCellAttrFillColorBoss), std::nullopt);
    EXPECT_EQ(cellText(0, 2), "m");
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, RotationJustificationAndVerticalWritingAreSetOnlyWhenGiven) {
    dtpTable::Row::Cell set = serverCell(L"r");
    set.rotation = 90;
    // Justification and rotation arrive with the values given here.
    set.verticalJustification = 2;
    set.storyDirection = 1;
    write(1, 0, set);
    EXPECT_EQ(attributeOf(1, 0, kCellAttrRotationBoss), std::optional<double>(90));
    EXPECT_EQ(attributeOf(1, 0, kCellAttrVertJustificationBoss), std::optional<double>(2));
    // The server's direction 1 is stored as 2 on the host, so the two numberings are not the same.
    EXPECT_EQ(attributeOf(1, 0, kCellAttrWritingDirectionBoss), std::optional<double>(2));

    write(1, 1, serverCell(L"n"));
    EXPECT_EQ(attributeOf(1, 1, kCellAttrRotationBoss), std::nullopt);
    EXPECT_EQ(attributeOf(1, 1, kCellAttrVertJustificationBoss), std::nullopt);
    EXPECT_EQ(attributeOf(1, 1, kCellAttrWritingDirectionBoss), std::nullopt);
    // With nothing to set, the attribute command is left out entirely, not run with empty values.
    EXPECT_EQ(processed("Cell Options"), 0);
}

// ---- The text rules.

TEST_F(inKARNPageItemTextTableCellHelperDataTest, OneReferenceOverTheWholeTextTagsTheCellsElement) {
    // The reference covers all three characters, so its attribute and value go on the cell's own
    // element and no inline element is made.
    write(0, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}));
    EXPECT_EQ(cellText(0, 0), "Red");
    const std::string element = cellElement(0, 0);
    EXPECT_THAT(element, HasSubstr("A=Colour"));
    EXPECT_THAT(element, HasSubstr("PV=Red"));
    EXPECT_THAT(element, HasSubstr("VO=v1"));
    EXPECT_THAT(element, HasSubstr("CELLORIGINS="));
    // An inline reference would appear in the dump in this form, as it does in the next test.
    EXPECT_THAT(elements(), Not(HasSubstr("{KARNREF[A=")));
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AReferenceEndingEarlyIsInlineWithPlainTextAfterIt) {
    // The reference covers only "12"; " kg" lies outside it. The value therefore gets an element
    // of its own inside the cell.
    write(1, 1, serverCell(L"12 kg", {referenceOf(0, 2, L"Weight")}));
    // The carets are the markers around the inline element, with the plain text after the second
    // one.
    EXPECT_EQ(cellText(1, 1), "^12^ kg");
    EXPECT_THAT(elements(), HasSubstr("{KARNREF[A=Weight C=ctx O=P-1 OT=Product PV=12 VO=v1 W=ws]@"));
    EXPECT_THAT(cellElement(1, 1), ::testing::StartsWith("KARNREF[CELLORIGINS="));
    // The attribute sits on the inline element alone; the cell's element keeps just the cell's own
    // data.
    EXPECT_THAT(cellElement(1, 1), Not(HasSubstr("A=Weight")));
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, SeveralReferencesMakeOneCellTagWithoutAttribute) {
    // The first reference covers "A" at 0 and the second "B" at 4, with the separator between them
    // in neither.
    write(2, 2, serverCell(L"A / B", {referenceOf(0, 1, L"X"), referenceOf(4, 5, L"Y")}));
    EXPECT_EQ(cellText(2, 2), "A / B");
    const std::string element = cellElement(2, 2);
    EXPECT_THAT(element, HasSubstr("PV=A / B"));
    const dtpTextRef tag = cell(2, 2).getFrameTextRef();
    // Two references have no single attribute or object, so the cell's tag carries neither and
    // holds the whole text as its placed value.
    EXPECT_FALSE(tag.hasAttrKey(L"A"));
    EXPECT_FALSE(tag.hasAttrKey(L"O"));
    EXPECT_THAT(elements(), Not(HasSubstr("{KARNREF[A=")));
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, ACellWithoutReferencesIsPlainTextAndRewritingReplacesIt) {
    write(0, 2, serverCell(L"plain"));
    EXPECT_EQ(cellText(0, 2), "plain");
    EXPECT_THAT(cellElement(0, 2), ::testing::StartsWith("KARNREF[CELLORIGINS="));
    // The second write must replace the text; adding to it would give "plainagain".
    write(0, 2, serverCell(L"again"));
    EXPECT_EQ(cellText(0, 2), "again");
}

// ---- Updates with the kinds of the references.

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AnEqualPlacedValueRefreshesTheTagOnly) {
    const dtpTable::Row::Cell server = serverCell(L"Red", {referenceOf(0, 3, L"Colour")});
    write(0, 0, server);
    // The content equals the placed value, so the text is not touched, but the tag still moves on
    // to the new version.
    update(0, 0, server, dtpUpdateOptions(), tagOf(L"KARNTABLE", {{L"VO", L"v2"}}));
    EXPECT_EQ(cellText(0, 0), "Red");
    EXPECT_THAT(cellElement(0, 0), HasSubstr("VO=v2"));
    // Also shows that the first write is not counted: the counter serves updates only.
    EXPECT_EQ(textUpdates(), 0);
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, ANewValueOrTheForcedFlagRewritesTheText) {
    write(0, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}));
    // Typed into the cell: the placed value still says "Red".
    ASSERT_TRUE(text.CellText(table, 0, 0, "!"));
    // The comparison is made with the placed value in the tag, not with the text in the cell. Both
    // sides say "Red", so the typed mark survives.
    update(0, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}), dtpUpdateOptions());
    EXPECT_EQ(cellText(0, 0), "Red!");

    dtpUpdateOptions forced;
    // Skips the comparison: the text is written again although the placed value is equal, and the
    // typed mark goes.
    forced.fForced = true;
    update(0, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}), forced);
    EXPECT_EQ(cellText(0, 0), "Red");
    EXPECT_EQ(textUpdates(), 1);

    // "Blue" differs from the placed value "Red", so no flag is needed. The counter goes on from 1
    // to 2.
    update(0, 0, serverCell(L"Blue", {referenceOf(0, 4, L"Colour")}), dtpUpdateOptions());
    EXPECT_EQ(cellText(0, 0), "Blue");
    EXPECT_THAT(cellElement(0, 0), HasSubstr("PV=Blue"));
    EXPECT_EQ(textUpdates(), 2);
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, LeavingValuesAloneKeepsTheTextAndItsPlacedValue) {
    write(1, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}));
    dtpUpdateOptions keep;
    // The version in the tag is refreshed, while text and placed value stay at "Red" together. Had
    // the placed value moved to "Blue", a later normal update would find no difference and leave
    // the old text standing.
    keep.fDontUpdateValue = true;
    update(1, 0, serverCell(L"Blue", {referenceOf(0, 4, L"Colour")}), keep,
           tagOf(L"KARNTABLE", {{L"VO", L"v3"}}));
    EXPECT_EQ(cellText(1, 0), "Red");
    EXPECT_THAT(cellElement(1, 0), HasSubstr("PV=Red"));
    EXPECT_THAT(cellElement(1, 0), HasSubstr("VO=v3"));
    EXPECT_EQ(textUpdates(), 0);
}

// ---- Updates of cells rebuilt from their tags.

TEST_F(inKARNPageItemTextTableCellHelperDataTest, ACellRebuiltFromTagsNeedsExactlyOneReference) {
    write(2, 0, serverCell(L"A / B", {referenceOf(0, 1, L"X"), referenceOf(4, 5, L"Y")}));
    dtpTable::Row::Cell rebuilt = serverCell(L"C / D", {referenceOf(0, 1, L"X"), referenceOf(4, 5, L"Y")});
    // Marks the cell as rebuilt from its tags, without the kinds of its references. The update
    // then follows other rules than in the tests above.
    rebuilt.kindInformation = false;
    const std::string logged = update(2, 0, rebuilt, dtpUpdateOptions());
    EXPECT_THAT(logged,
                HasSubstr("inKARNPageItemTextTableCellHelper::updateTableCell - each cell should have 1 reference"));
    // With two references the update only logs and leaves the text as it was.
    EXPECT_EQ(cellText(2, 0), "A / B");
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, PlainTextFromTagsIsRewrittenWhenForcedOrChangedAndRetaggedOnAVersionChange) {
    write(2, 1, serverCell(L"same", {referenceOf(0, 4, L"")}));
    dtpTable::Row::Cell rebuilt = serverCell(L"same", {referenceOf(0, 4, L"")});
    rebuilt.kindInformation = false;

    // Same text and default options: nothing is done, so even the new version in the tag is
    // ignored. With known kinds the tag would have been refreshed.
    update(2, 1, rebuilt, dtpUpdateOptions(), tagOf(L"KARNTABLE", {{L"VO", L"v4"}}));
    EXPECT_THAT(cellElement(2, 1), HasSubstr("VO=v1"));
    EXPECT_EQ(textUpdates(), 0);

    dtpUpdateOptions versionChange;
    // Allows the tag to be refreshed for a new version although the text is equal. The text is not
    // written, so the counter stays at 0.
    versionChange.fVersionChange = 1;
    update(2, 1, rebuilt, versionChange, tagOf(L"KARNTABLE", {{L"VO", L"v4"}}));
    EXPECT_THAT(cellElement(2, 1), HasSubstr("VO=v4"));
    EXPECT_EQ(cellText(2, 1), "same");
    EXPECT_EQ(textUpdates(), 0);

    dtpUpdateOptions forced;
    forced.fForced = true;
    // The content is still the same, but a forced rewrite is done and counted.
    update(2, 1, rebuilt, forced);
    EXPECT_EQ(textUpdates(), 1);

    rebuilt.content = L"other";
    // Changed content is enough without any flag and brings the counter to 2.
    update(2, 1, rebuilt, dtpUpdateOptions());
    EXPECT_EQ(cellText(2, 1), "other");
    EXPECT_EQ(textUpdates(), 2);
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AnAttributeFromTagsComparesItsPlacedValueAndAnEarlyEndChangesNothing) {
    write(1, 2, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}));
    dtpTable::Row::Cell rebuilt = serverCell(L"Green", {referenceOf(0, 5, L"Colour")});
    rebuilt.kindInformation = false;
    // The reference covers all five characters and "Green" differs from the placed value "Red", so
    // text and placed value are both replaced.
    update(1, 2, rebuilt, dtpUpdateOptions());
    EXPECT_EQ(cellText(1, 2), "Green");
    EXPECT_THAT(cellElement(1, 2), HasSubstr("PV=Green"));

    // The text has nine characters and the reference ends at 5. For a cell rebuilt from tags this
    // stops the update, even a forced one; no inline element is made as it would be in a write
    // with known kinds.
    dtpTable::Row::Cell early = serverCell(L"Green tea", {referenceOf(0, 5, L"Colour")});
    early.kindInformation = false;
    dtpUpdateOptions forced;
    forced.fForced = true;
    update(1, 2, early, forced);
    EXPECT_EQ(cellText(1, 2), "Green");
    // The one update counted is the change to "Green".
    EXPECT_EQ(textUpdates(), 1);
}

// ---- The companion and missing or failing host pieces.

TEST_F(inKARNPageItemTextTableCellHelperDataTest, TheCompanionHearsOfEveryCellBeforeItIsWrittenOrUpdated) {
    // Loaded before the first write, since both the write and the update are expected to send it a
    // notice.
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    dtpTable::Row::Cell server = serverCell(L"Red", {referenceOf(0, 3, L"Colour")});
    server.textStyle = L"Body";
    server.rotation = 90;
    write(0, 1, server);
    update(0, 1, server, dtpUpdateOptions());
    const std::vector<NoticeRecord>& notices = session->GetNotices();
    // One notice for the write and one for the update. The update sends its notice although the
    // value is equal and no text is rewritten.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].notice, "cellDataChanging");
    EXPECT_EQ(notices[0].target, table);
    // Stops the test before the last index used below, 5, could reach past the end.
    ASSERT_GE(notices[0].arguments.size(), 6u);
    // The arguments begin with row, column and content as text; the text style follows at index 5.
    EXPECT_EQ(notices[0].arguments[0], "0");
    EXPECT_EQ(notices[0].arguments[1], "1");
    EXPECT_EQ(notices[0].arguments[2], "Red");
    EXPECT_EQ(notices[0].arguments[5], "Body");
    EXPECT_EQ(notices[1].arguments, notices[0].arguments);
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AFailedTableTagLeavesTheCellUntouched) {
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    // The first XML edit of a write is the one that tags the table, so the failure comes before
    // anything is done to the cell.
    processor().FailNextCommand(kXMLEditCmdBoss, kFailure, PMString("no structure"));
    const std::string logged = write(0, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}));
    EXPECT_THAT(logged, HasSubstr("CreateElement failed"));
    EXPECT_EQ(cellText(0, 0), "");
    // The notice is sent only after the table has its tag, so a companion hears nothing of a cell
    // that will not be written.
    EXPECT_TRUE(session->GetNotices().empty());
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, WithoutTableCommandsNothingOfTheCellIsWritten) {
    // The write needs this interface of the table and gives up without it, before the text, even
    // for a cell that needs no merge.
    hideOnTable(IID_ITABLECOMMANDS);
    const std::string logged = write(0, 0, serverCell(L"Red", {referenceOf(0, 3, L"Colour")}));
    EXPECT_THAT(logged, HasSubstr("tableCommands"));
    EXPECT_EQ(cellText(0, 0), "");
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AFailedMergeIsReportedAndTheCellStillFilled) {
    // Tags the table beforehand, so that the armed failure meets the merge and not some earlier
    // step of the write.
    ASSERT_TRUE(cell(0, 0).tagTable(kTableTag));
    processor().FailNextCommand(kTableEditCmdBoss, kFailure, PMString("no merge"));
    dtpTable::Row::Cell big = serverCell(L"big");
    big.columnSpan = 2;
    const std::string logged = write(0, 0, big);
    EXPECT_THAT(logged, HasSubstr("Error merging cells"));
    // The cell at 0/0 keeps its single span. A failed merge is logged, and the text goes into the
    // unmerged cell.
    EXPECT_EQ(tableData().cells.front().span, (GridSpan{1, 1}));
    EXPECT_EQ(cellText(0, 0), "big");
}

TEST_F(inKARNPageItemTextTableCellHelperDataTest, AFailedAttributeCommandIsReportedAfterTheText) {
    // As in the merge test, the table's tag is out of the way before the failure is armed.
    ASSERT_TRUE(cell(0, 0).tagTable(kTableTag));
    dtpTable::Row::Cell rotated = serverCell(L"turn");
    rotated.rotation = 180;
    // The strokes of a cell without rules apply nothing: the first table command is the
    // cell's attributes.
    processor().FailNextCommand(kTableEditCmdBoss, kFailure, PMString("no options"));
    const std::string logged = write(2, 2, rotated);
    EXPECT_THAT(logged, HasSubstr("Error apply attributes to cells"));
    EXPECT_EQ(attributeOf(2, 2, kCellAttrRotationBoss), std::nullopt);
    // The text was written before the attributes were applied, so it remains when the rotation
    // fails.
    EXPECT_EQ(cellText(2, 2), "turn");
}

// ---- A whole server table through the table's walk.

TEST_F(inKARNPageItemTextTableCellHelperDataTest, EveryCellOfAnInsertedServerTableIsWrittenThroughTheWalk) {
    dtpTable server;
    server.columns.resize(2);
    for (dtpTable::Column& column : server.columns) column.width = dtpTable::Dimension{3, 60, false};
    for (int32_t row = 0; row < 2; ++row) {
        for (int32_t column = 0; column < 2; ++column) {
            // Each text names its own row and column, so a cell written to the wrong place would
            // show in the story's text.
            const std::wstring content = L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column);
            // The server table starts without rows; asking for a row by its index makes it
            // available for its cells.
            server.getRow(row).cells.push_back(
                serverCell(content, {referenceOf(0, static_cast<int>(content.size()), L"Name")}));
        }
    }
    server.mergeEmpties();
    const dtpXMLElement tag = tagOf(L"KARNTABLE", {{L"O", L"4711"}});
    std::unique_ptr<dtpPageItemTable> item =
        inKARNPageItemTextHelper(frame).insertTableFragment(server, tag, 0, 2, true, 1);
    ASSERT_NE(item, nullptr);
    // The item keeps its table helper, so the item has to live as long as the walk uses this
    // pointer.
    dtpPageItemTableHelper* tableHelper = item->getPageItemTableHelper();
    ASSERT_NE(tableHelper, nullptr);
    int written = 0;
    // Each step hands over a new item for one cell, and a null item ends the walk. The iterator's
    // row and cell number belong to the item returned last.
    for (std::unique_ptr<dtpPageItemText> cellItem = tableHelper->firstItem(); cellItem;
         cellItem = tableHelper->nextItem()) {
        // The second index counts the cells in the server's row, not the columns of the grid. Here
        // the two agree, as no cell spans more than one column.
        const dtpTable::Row::Cell& source = server.rows[static_cast<size_t>(tableHelper->getIteratorRow())]
                                                .cells[static_cast<size_t>(tableHelper->getIteratorNthCell())];
        ASSERT_NE(cellItem->getPageItemTextHelper(), nullptr);
        EXPECT_TRUE(cellItem->getPageItemTextHelper()->isTableTextCell());
        // Called on the cell's own adapter with the table helper that drives the walk, where
        // write() above passes null.
        cellItem->getPageItemTextHelper()->setTableCellData(source, tag, server, tableHelper);
        ++written;
    }
    // Two rows of two cells, each visited once.
    EXPECT_EQ(written, 4);
    // The cells follow one another row by row, each closed by a bar, inside the brackets that
    // stand for the table.
    EXPECT_THAT(storyText(), HasSubstr("[[r0c0|r0c1|r1c0|r1c1|]]"));
    EXPECT_THAT(elements(), HasSubstr("KARNTABLE[O=4711"));
}

}  // namespace inkarnpageitemtexttablecellhelperdatatest
