// A cell's strokes from its rule names and the document's line styles (grouped sides, the
// server's setting for empty rules, missing styles reported once), its insets on its own
// address, its paragraph style, and the swatch-name cache across documents.

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpUserDetail.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/ISwatchUtils.h"
#include "host/session/Application.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/ITextModelCmds.h"
#include "indesign/logicCode/SwatchNameCache.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"
#include "tests/indesign/logicCode/TableCellFixture.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkarnpageitemtexttablecellhelperstrokestest {

using logictest::TableCellFixture;
using logictest::tagOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The tag needs no more than an ID here, because these tests look at strokes, insets and styles
// and not at what the table's element says.
const dtpXMLElement kTableTag = tagOf(L"KARNTABLE", {{L"ID", L"T"}});

// Counts matches that don't overlap, since the next search starts after the whole match: "aaaa"
// holds "aa" twice. The part must not be empty, or the search would stay at the same position for
// ever.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A cell of one row and one column with the content "c", so that a write with it merges nothing.
// The rules come in the order above, below, left, right, which is also the order of the weights
// the tests compare.
dtpTable::Row::Cell ruled(const std::wstring& above, const std::wstring& below, const std::wstring& left,
                          const std::wstring& right) {
    dtpTable::Row::Cell cell;
    cell.content = L"c";
    cell.rowSpan = 1;
    cell.columnSpan = 1;
    cell.verticalJustification = -1;
    cell.ruleAbove = above;
    cell.ruleBelow = below;
    cell.ruleLeft = left;
    cell.ruleRight = right;
    return cell;
}

// The name goes in before its values. No gap colour is set, which is what lets a test see the
// default swatch there. The tint 50 differs from the 100 a stroke has by itself, so a tint taken
// from the style can be told from one left alone.
void addStyle(dtpLineStyleMap& styles, const std::wstring& name, double weight, const std::wstring& colour) {
    styles.insert(name);
    styles.set(name, dtpLineStyleMap::StyleWeight, weight);
    styles.set(name, dtpLineStyleMap::StyleColour, colour);
    styles.set(name, dtpLineStyleMap::StyleTint, 50.0);
    styles.set(name, dtpLineStyleMap::StyleLineType, std::uint64_t{23081});
}

// Puts four line styles in the document and tags the table before any cell is written. The weights
// 2, 3, 4 and 5 differ from each other and from the host's own 1, so a side's weight alone tells
// which style it got, or that nothing was written.
class inKARNPageItemTextTableCellHelperStrokesTest : public TableCellFixture {
protected:
    inKARNPageItemTextTableCellHelperStrokesTest() {
        // The login and the setting caches live in process-wide objects, so an earlier test could
        // leave a server's setting behind. They are cleared before the first cell is touched and
        // again in the destructor.
        forgetServer();
        dtpLineStyleMap styles;
        addStyle(styles, L"A", 2, L"Black");
        addStyle(styles, L"B", 3, L"Paper");
        addStyle(styles, L"C", 4, L"Black");
        addStyle(styles, L"D", 5, L"Black");
        setLineStyles(builder.GetDocument(), styles);
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and can't be
        // used in a constructor.
        EXPECT_TRUE(cell(0, 0).tagTable(kTableTag));
    }
    ~inKARNPageItemTextTableCellHelperStrokesTest() override { forgetServer(); }

    // Drops the login together with everything read through it. If the config cache or the flag
    // stayed, a later test could still see the setting for empty rules although its own server is
    // gone or serves another value.
    static void forgetServer() {
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpAuthenticateInterface::it()->settingsFromLogin = false;
        dtpAuthenticateInterface::it()->configCache.clear();
    }
    // A karn-sim server that serves the setting for empty rules.
    void serveSkipEmpty(const std::string& value) {
        // The order matters: the server starts, its catalogue gets the value, and only then does
        // the login point at it, so the first read of the setting finds the new value. A failing
        // ASSERT leaves only this helper; the calling test goes on.
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        ASSERT_TRUE(server) << error;
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            // The sample catalogue may already have an entry of this name. It is removed first, so
            // that the value pushed below is the only one.
            std::erase_if(c.configValues,
                          [](const karnsim::ConfigValue& v) { return v.name == "DTPSettingsTableSkipEmptyCellEntry"; });
            c.configValues.push_back({"DTPSettingsTableSkipEmptyCellEntry", value});
        }));
        const std::string password = "karn-demo";
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
    }

    // Clears the command records first, so strokeCommands() counts this write alone, and returns
    // what was logged meanwhile. A failure armed with FailNextCommand before the call must survive
    // the clearing; the failure tests rely on that.
    std::string write(int32_t row, int32_t column, const dtpTable::Row::Cell& server) {
        processor().ClearRecords();
        return loggedWhile([&] { cell(row, column).setTableCellData(server, kTableTag, serverTable, nullptr); });
    }
    // Goes by the command's name, so it counts commands and not sides: one command that carries
    // three sides counts once.
    int strokeCommands() const {
        int count = 0;
        for (const CommandRecord& record : session->GetCommandProcessor().GetProcessedCommands())
            if (record.name == "Cell Strokes") ++count;
        return count;
    }
    // The weights of the cell's top, bottom, left and right strokes.
    std::array<double, 4> weights(int32_t row, int32_t column) const {
        const int32_t index = tableData().FindAnchor(GridAddress(row, column));
        // An address without an anchor gives -1 for each side, a weight no test expects, so the
        // comparison fails instead of reading outside the cells.
        if (index < 0) return {-1, -1, -1, -1};
        const auto& strokes = tableData().cells[static_cast<size_t>(index)].strokes;
        return {strokes[TableCell::kTop].weight, strokes[TableCell::kBottom].weight, strokes[TableCell::kLeft].weight,
                strokes[TableCell::kRight].weight};
    }
    // The address must lie in the table, as there is no check for a negative index here, unlike in
    // weights(). The reference points into the live table data, so read it after the last write to
    // the table.
    const CellStroke& stroke(int32_t row, int32_t column, TableCell::Side side) const {
        return tableData().cells[static_cast<size_t>(tableData().FindAnchor(GridAddress(row, column)))].strokes[side];
    }
    // Looks only in the fixture's own document. A swatch of another document has to be compared
    // through its own UID, as the cache tests do.
    UID swatch(const char* name) const {
        InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
        return swatches ? swatches->FindSwatch(db(), PMString(name)) : kInvalidUID;
    }

    dtpTable serverTable;
    // Stays null in tests without a server. The destructor's body runs before the members are
    // destroyed, so the login is dropped while the server it points to still runs.
    std::unique_ptr<karnsim::Server> server;
};

// ---- Stroke groups.

struct GroupCase {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from case to case.
    const char* name;
    const wchar_t* rules[4];  // top, bottom, left, right
    // One command for each different rule name: A, A, B, A gives 2.
    int commands;
    std::array<double, 4> weights;
    // With the first stroke command failing: the weights that remain.
    std::array<double, 4> withoutFirst;
};
// GoogleTest finds this by its name and prints the case's name in a failure; without it the struct
// would appear as raw bytes.
void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.name;
}

class StrokeGroupTest : public inKARNPageItemTextTableCellHelperStrokesTest,
                        public ::testing::WithParamInterface<GroupCase> {};

}  // namespace

TEST_P(StrokeGroupTest, SidesNamingTheSameRuleShareOneStrokeInTheOrderTopBottomLeftRight) {
    const GroupCase& c = GetParam();
    const dtpTable::Row::Cell server = ruled(c.rules[0], c.rules[1], c.rules[2], c.rules[3]);
    const std::string logged = write(1, 1, server);
    EXPECT_THAT(logged, Not(HasSubstr("not found")));
    // In the case AABA, rule A covers top, bottom and right with one command and B covers left
    // with another. That makes 2 commands and the weights 2, 2, 3, 2, although B stands between
    // the sides that share A.
    EXPECT_EQ(strokeCommands(), c.commands);
    EXPECT_EQ(weights(1, 1), c.weights);

    // The first group's command failing shows which sides it carried; the others still go.
    processor().FailNextCommand(kTableEditCmdBoss, kFailure, PMString("no strokes"));
    write(2, 1, server);
    // Cell (2, 1) has not been written before, so a side whose command failed still shows the
    // host's weight 1. In AABA that is top, bottom and right, while left gets 3. The armed failure
    // hits the next table edit command, so this needs the first stroke command to be the first
    // such command of the write.
    EXPECT_EQ(weights(2, 1), c.withoutFirst);
}

// One rule on sides that are not neighbours in the order, one rule on all sides, and four
// different rules. With AAAA the only command fails and all four sides stay at 1; with ABCD only
// the top does.
INSTANTIATE_TEST_SUITE_P(
    Groups, StrokeGroupTest,
    ::testing::Values(GroupCase{"AABA", {L"A", L"A", L"B", L"A"}, 2, {2, 2, 3, 2}, {1, 1, 3, 1}},
                      GroupCase{"AAAA", {L"A", L"A", L"A", L"A"}, 1, {2, 2, 2, 2}, {1, 1, 1, 1}},
                      GroupCase{"ABCD", {L"A", L"B", L"C", L"D"}, 4, {2, 3, 4, 5}, {1, 3, 4, 5}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

// Style B is used because its colour is Paper: a colour that fell back to the default swatch,
// Black, would show.
TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, AStrokeTakesTheStylesSwatchTintAndLineType) {
    write(0, 1, ruled(L"B", L"B", L"B", L"B"));
    const CellStroke& top = stroke(0, 1, TableCell::kTop);
    EXPECT_EQ(top.color, swatch("Paper"));
    EXPECT_EQ(top.tint, 50);
    EXPECT_EQ(top.lineType, ClassID(23081));
    // No gap colour: the default swatch.
    EXPECT_EQ(top.gapColor, swatch("Black"));
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, ALegacyStyleWithoutTintOrLineTypeKeepsTheStrokesOwn) {
    dtpLineStyleMap styles;
    styles.insert(L"Old");
    // Only the weight is set. The 1.5 proves that the style was applied, while the tint, the gap
    // tint and the line type must come through as the stroke had them and not as zero.
    styles.set(L"Old", dtpLineStyleMap::StyleWeight, 1.5);
    setLineStyles(builder.GetDocument(), styles);
    write(0, 2, ruled(L"Old", L"Old", L"Old", L"Old"));
    const CellStroke& top = stroke(0, 2, TableCell::kTop);
    EXPECT_EQ(top.weight, 1.5);
    EXPECT_EQ(top.tint, 100);
    EXPECT_EQ(top.gapTint, 100);
    EXPECT_EQ(top.lineType, kSolidPathStrokerBoss);
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, EmptyRulesLeaveTheHostsStrokesWithoutTheServersSetting) {
    write(1, 0, ruled(L"", L"A", L"", L""));
    // The one command is for the bottom side. The three empty sides send nothing and keep the
    // weight 1.
    EXPECT_EQ(strokeCommands(), 1);
    EXPECT_EQ(weights(1, 0), (std::array<double, 4>{1, 2, 1, 1}));
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, WithTheServersNEmptyRulesClearTheirSidesSilently) {
    serveSkipEmpty("N");
    const std::string logged = write(1, 0, ruled(L"", L"A", L"", L""));
    // The empty name forms a group of its own: top, left and right go in one command with weight
    // 0, and the bottom's A in the other.
    EXPECT_EQ(strokeCommands(), 2);
    EXPECT_EQ(weights(1, 0), (std::array<double, 4>{0, 2, 0, 0}));
    EXPECT_THAT(logged, Not(HasSubstr("not found")));
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, AnotherServerSettingLeavesEmptyRulesAlone) {
    // The same cell as in the two tests before. With "Y" the result is 1, 2, 1, 1, just as without
    // a server, so it is the value and not the mere presence of the setting that clears the sides.
    serveSkipEmpty("Y");
    write(1, 0, ruled(L"", L"A", L"", L""));
    EXPECT_EQ(weights(1, 0), (std::array<double, 4>{1, 2, 1, 1}));
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, AMissingLineStyleIsReportedOncePerProcessAndDrawsNothing) {
    // The report comes once per process, so this name must not be used by another test in the same
    // program; an earlier use would swallow the message expected here.
    const std::string first = write(0, 0, ruled(L"Cell-Strokes-Missing", L"A", L"A", L"A"));
    const std::string second = write(0, 1, ruled(L"Cell-Strokes-Missing", L"A", L"A", L"A"));
    EXPECT_THAT(first, HasSubstr("Line style not found Cell-Strokes-Missing"));
    EXPECT_THAT(second, Not(HasSubstr("Line style not found")));
    // A missing style is not treated like an empty rule. Without any server setting its side still
    // gets weight 0 and the default swatch, where an empty rule would have left the host's 1.
    EXPECT_EQ(weights(0, 1)[0], 0);
    EXPECT_EQ(stroke(0, 1, TableCell::kTop).color, swatch("Black"));
}

// ---- Insets.

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, ZeroInsetsAreNotWritten) {
    write(2, 2, ruled(L"", L"", L"", L""));
    // The fixture's styles set no insets, so all four are zero and the command that carries insets
    // must not appear among those of this write.
    for (const CommandRecord& record : processor().GetProcessedCommands()) EXPECT_NE(record.name, "Cell Options");
    EXPECT_EQ(cell(2, 2).getLeftRightInsets(), 0);
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, InsetsGoOnTheCellsOwnAddressEvenWhenItSpansMore) {
    // Rows 1 and 2 of column 2 become one cell, written while the styles give no insets.
    dtpTable::Row::Cell tall = ruled(L"", L"", L"", L"");
    tall.rowSpan = 2;
    // Must come before the styles get their insets. Otherwise cell (1, 2) would have insets of its
    // own and the check for 0 further down would say nothing about the write to its neighbour.
    write(1, 2, tall);
    dtpLineStyleMap styles;
    // Left and above alone are set, and with different values, so the sums below are 3 + 0 and 2 +
    // 0 and a swap of the two directions would show.
    styles.leftInset = 3;
    styles.aboveInset = 2;
    setLineStyles(builder.GetDocument(), styles);
    // A cell across columns 1 and 2 of row 1 cannot merge over it; its insets stay its own.
    dtpTable::Row::Cell wide = ruled(L"", L"", L"", L"");
    wide.columnSpan = 2;
    write(1, 1, wide);
    EXPECT_EQ(cell(1, 1).getLeftRightInsets(), 3);
    EXPECT_EQ(cell(1, 1).getTopBottomInsets(), 2);
    // Cell (1, 2) lies in the span that the wide cell asked for. Insets applied to the whole asked
    // span would have reached it and given 3.
    EXPECT_EQ(cell(1, 2).getLeftRightInsets(), 0);
    // A merged cell gets them on its anchor, which is its own address.
    dtpTable::Row::Cell merged = ruled(L"", L"", L"", L"");
    merged.columnSpan = 2;
    write(0, 0, merged);
    EXPECT_EQ(tableData().cells.front().span, (GridSpan{1, 2}));
    EXPECT_EQ(cell(0, 0).getLeftRightInsets(), 3);
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, AFailedInsetCommandIsReported) {
    dtpLineStyleMap styles;
    styles.rightInset = 4;
    setLineStyles(builder.GetDocument(), styles);
    // Without a server the empty rules send no stroke command, so the armed failure falls on the
    // command for the insets.
    processor().FailNextCommand(kTableEditCmdBoss, kFailure, PMString("no insets"));
    const std::string logged = write(0, 0, ruled(L"", L"", L"", L""));
    EXPECT_THAT(logged, HasSubstr("Error apply insets to cells"));
    EXPECT_EQ(cell(0, 0).getLeftRightInsets(), 0);
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, WithoutDocumentDataTheCellGetsNoStrokesOrInsets) {
    // Hidden only now, after the fixture has stored the line styles through the document. The
    // cell's text doesn't depend on this data, so "c" is still written.
    db()->GetObject(builder.GetDocument().GetUID())->HideInterface(IID_IINKARNLOGICDOCPERSISTDATA);
    const std::string logged = write(0, 0, ruled(L"A", L"A", L"A", L"A"));
    EXPECT_THAT(logged, HasSubstr("docData"));
    EXPECT_EQ(strokeCommands(), 0);
    EXPECT_EQ(cellText(0, 0), "c");
}

// ---- Paragraph style.

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, TheTextStyleBecomesTheCellsParagraphStyle) {
    const UIDRef body = text.ParagraphStyle("Cell Body", 9);
    ASSERT_EQ(text.GetLastError(), "");
    dtpTable::Row::Cell styled = ruled(L"", L"", L"", L"");
    styled.textStyle = L"Cell Body";
    write(2, 0, styled);
    inKARNPageItemTextTableCellHelper helper = cell(2, 0);
    auto [start, last] = rangeOf(2, 0);
    InterfacePtr<ITextModel> model(helper.getTextModel());
    ASSERT_TRUE(model);
    InterfacePtr<IAttributeStrand> paragraphs(model->QueryStrand(kParaAttrStrandBoss));
    ASSERT_TRUE(paragraphs);
    // The style is read at the cell's first character in the paragraph strand of the story, so
    // what counts is what the text really has and not what the helper reports.
    EXPECT_EQ(paragraphs->GetStyleUID(static_cast<TextIndex>(start)), body.GetUID());
    EXPECT_EQ(cellText(2, 0), "c");

    // Without a text style the cell keeps the style it has.
    write(2, 0, ruled(L"", L"", L"", L""));
    // The start position is still good: the second write puts the same "c" in the cell and changes
    // nothing before it. The empty text style must not reset the paragraph to a default.
    EXPECT_EQ(paragraphs->GetStyleUID(static_cast<TextIndex>(start)), body.GetUID());
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, WithoutTextCommandsNoStyleIsApplied) {
    InterfacePtr<ITextModel> model(cell(0, 0).getTextModel());
    ASSERT_TRUE(model);
    // Hides the commands on the very story whose model the helper returns. The helper then finds
    // the text model but can't change it, and has to report that by name.
    db()->GetObject(::GetUID(model.get()))->HideInterface(IID_ITEXTMODELCMDS);
    const std::string logged = loggedWhile([&] { cell(0, 0).setParagraphStyle(L"Cell Body"); });
    EXPECT_THAT(logged, HasSubstr("textModelCmds"));
}

// ---- The swatch-name cache.

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, TheSwatchCacheAnswersPerDocumentAndReportsAMissingNamePerDocument) {
    // One cache serves the whole process, so names and answers from other tests may already be in
    // it. The checks hold because it keeps documents apart.
    SwatchNameCache& cache = SwatchNameCache::it();
    std::string logged = loggedWhile([&] {
        EXPECT_EQ(cache.getSwatchUID(db(), L"Paper"), swatch("Paper"));
        EXPECT_EQ(cache.getSwatchUID(db(), L""), swatch("Black"));
        EXPECT_EQ(cache.getSwatchUID(db(), L"Cell-Strokes-Gold"), swatch("Black"));
        // The second request for the missing name gets the default swatch again but must add no
        // message; the count below is 1 for two requests.
        EXPECT_EQ(cache.getSwatchUID(db(), L"Cell-Strokes-Gold"), swatch("Black"));
    });
    EXPECT_EQ(countOf(logged, "Swatch not found Cell-Strokes-Gold"), 1);

    // A second document with one more swatch than the first.
    docfixture::DocumentBuilder second;
    const UIDRef document = second.Build();
    ASSERT_FALSE(document.IsNull());
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    UIDRef teal;
    ASSERT_EQ(swatches->CreateSwatch(document, PMString("Teal"), SwatchColor{SwatchColor::kRGB, {0, 0.5, 0.5, 0}}, &teal),
              kSuccess);
    logged = loggedWhile([&] {
        EXPECT_EQ(cache.getSwatchUID(document.GetDataBase(), L"Teal"), teal.GetUID());
        // The first document has already reported this name. Here it is reported once more, since
        // the memory of missing names is kept per document too.
        EXPECT_EQ(cache.getSwatchUID(document.GetDataBase(), L"Cell-Strokes-Gold"),
                  swatches->GetDefaultSwatchUID(document.GetDataBase()));
        // Back in the first document, which has no "Teal".
        EXPECT_EQ(cache.getSwatchUID(db(), L"Teal"), swatch("Black"));
    });
    EXPECT_EQ(countOf(logged, "Swatch not found Cell-Strokes-Gold"), 1);
    // "Teal" was found in the second document and is missing in the first, so the one message
    // comes from the last request. An answer carried over from the second document would give a
    // wrong UID and no message.
    EXPECT_EQ(countOf(logged, "Swatch not found Teal"), 1);
}

TEST_F(inKARNPageItemTextTableCellHelperStrokesTest, TheCacheForgetsAClosedDocument) {
    SwatchNameCache& cache = SwatchNameCache::it();
    uint64_t closedSerial = 0;
    {
        docfixture::DocumentBuilder first;
        const UIDRef document = first.Build();
        ASSERT_FALSE(document.IsNull());
        InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
        UIDRef teal;
        ASSERT_EQ(swatches->CreateSwatch(document, PMString("Teal"), SwatchColor{SwatchColor::kRGB, {0, 1, 1, 0}}, &teal),
                  kSuccess);
        // Puts "Teal" into the cache for this document. Without this request there would be
        // nothing stale for the later document to run into.
        EXPECT_EQ(cache.getSwatchUID(document.GetDataBase(), L"Teal"), teal.GetUID());
        // Read before the document is closed, as its database must not be used afterwards.
        closedSerial = document.GetDataBase()->GetSerial();
        ASSERT_TRUE(session->GetApplication().CloseDocument(document.GetDataBase()));
    }
    docfixture::DocumentBuilder later;
    const UIDRef document = later.Build();
    ASSERT_FALSE(document.IsNull());
    EXPECT_NE(document.GetDataBase()->GetSerial(), closedSerial);
    // Whatever its address, the later document is asked afresh: it has no "Teal".
    const std::string logged = loggedWhile([&] {
        EXPECT_EQ(cache.getSwatchUID(document.GetDataBase(), L"Teal"),
                  QueryUtils<ISwatchUtils>()->GetDefaultSwatchUID(document.GetDataBase()));
    });
    // The message proves that the later document was really searched: a leftover entry would have
    // answered without one.
    EXPECT_THAT(logged, HasSubstr("Swatch not found Teal"));
}

}  // namespace inkarnpageitemtexttablecellhelperstrokestest
