// The stand-in pagination plug-in: tableMount answers a stored answer step by step, by the
// state it is sent, with the object's table cut to the step's body rows.

#include "SampleServerFixture.h"
#include "SoapClient.h"

#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueValidation.h"
#include "tools/karn-sim/TableMountSteps.h"

#include <optional>

namespace karnsim::test::tablemountstepstest {
namespace {

// Builds a row with a single cell. Without a type it counts as a body row; the tests pass 1 for
// the header and 99 for the footer.
TableRow row(const std::string& content, std::optional<int> type = std::nullopt, int rowSpan = 1)
{
    TableRow row;
    row.type = type;
    TableCell cell;
    cell.content = content;
    cell.rowSpan = rowSpan;
    row.cells.push_back(cell);
    return row;
}

// A row without cells yields an empty string instead of being skipped, so the result has one entry
// per row and positions can be compared.
std::vector<std::string> firstCells(const Table& table)
{
    std::vector<std::string> contents;
    for (const TableRow& r : table.rows) {
        contents.push_back(r.cells.empty() ? "" : r.cells.front().content);
    }
    return contents;
}

TEST(KarnSimTableMountSteps, ReadsABodyRowOrARangeOfThem)
{
    struct Case {
        const char* text;
        std::optional<std::pair<size_t, size_t>> range;
    };
    // Body rows count from 1, so "0" and "0-2" are refused. A single number is a range of one row,
    // so "3" reads as 3 to 3. Reversed ends, a missing end, spaces around the dash and a third
    // number give no range at all rather than a partly read one.
    const Case cases[] = {
        {"3", std::make_pair(3, 3)}, {"2-5", std::make_pair(2, 5)}, {"4-4", std::make_pair(4, 4)},
        {"0", std::nullopt},         {"0-2", std::nullopt},         {"5-2", std::nullopt},
        {"", std::nullopt},          {"2-", std::nullopt},          {"-2", std::nullopt},
        {"a-b", std::nullopt},       {"2 - 3", std::nullopt},       {"1-2-3", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<BodyRowRange> range = readBodyRows(c.text);
        // This has to stop the test on a mismatch, because the lines below read the expected range
        // without checking that it is there.
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.text;
        if (range) {
            EXPECT_EQ(range->first, c.range->first) << c.text;
            EXPECT_EQ(range->last, c.range->second) << c.text;
        }
    }
}

TEST(KarnSimTableMountSteps, CutsTheBodyRowsAndKeepsHeaderAndFooter)
{
    Table table;
    table.id = "T";
    // Only the four untyped rows are counted as body rows. The cell of b2 spans three rows and so
    // reaches down over b3 and b4, which makes it the one affected by a cut after b3.
    table.rows = {row("head", 1), row("b1"), row("b2", std::nullopt, 3), row("b3"), row("b4"), row("foot", 99)};
    ASSERT_EQ(bodyRowCount(table), 4u);

    const Table middle = withBodyRows(table, BodyRowRange{2, 3});
    EXPECT_EQ(firstCells(middle), (std::vector<std::string>{"head", "b2", "b3", "foot"}));
    ASSERT_EQ(middle.rows.size(), 4u);
    // Index 1 is b2, since the header stays at index 0. Its span covered b2, b3 and b4; with b4
    // cut, 3 becomes 2.
    EXPECT_EQ(middle.rows[1].cells[0].rowSpan, 2) << "the span loses the row that was cut";

    // An end beyond the table is clipped here, not refused: of 4 to 9 only body row 4 exists, so
    // b4 comes back between header and footer.
    const Table past = withBodyRows(table, BodyRowRange{4, 9});
    EXPECT_EQ(firstCells(past), (std::vector<std::string>{"head", "b4", "foot"}));
    EXPECT_EQ(withBodyRows(table, BodyRowRange{1, 4}).rows.size(), table.rows.size());
}

TEST(KarnSimTableMountSteps, TakesTheFirstStepForTheStateSentOrForAnyState)
{
    TableMountAnswer answer;
    // Each step holds the state it answers, the action, the state to answer with and the body
    // rows. The second has no state to match and so fits whatever is sent. Order decides: "a"
    // meets its own step first, while "c" is caught by the second step before its own is reached.
    answer.steps = {TableMountStep{std::string("a"), 3, "b", std::nullopt},
                    TableMountStep{std::nullopt, 5, "any", std::nullopt},
                    TableMountStep{std::string("c"), 4, "never", std::nullopt}};
    ASSERT_NE(chooseStep(answer, "a"), nullptr);
    EXPECT_EQ(chooseStep(answer, "a")->state, "b");
    EXPECT_EQ(chooseStep(answer, "c")->state, "any") << "an earlier step for any state wins";
    // With the step for any state gone, "c" reaches its own step, and "x", which no step names,
    // gets a null pointer that callers must check for.
    answer.steps.erase(answer.steps.begin() + 1);
    EXPECT_EQ(chooseStep(answer, "c")->state, "never");
    EXPECT_EQ(chooseStep(answer, "x"), nullptr);
}

TEST(KarnSimTableMountSteps, RowsBeyondTheTableOrUnreadableAreRefusedAtLoad)
{
    CatalogueLoad load = loadCatalogue(kSampleCatalogue);
    ASSERT_TRUE(load.ok());
    for (TableMountAnswer& answer : load.catalogue.tableMounts) {
        if (answer.objectID == "P-1016") {
            // Body row 12 exists but 13 does not, and one row too many is enough for an error.
            // Validation is stricter here than withBodyRows, which clips such a range.
            answer.steps.push_back(TableMountStep{std::string("x"), 3, "y", std::string("12-13")});
            answer.steps.push_back(TableMountStep{std::string("y"), 3, "z", std::string("two")});
        }
    }
    std::vector<std::string> errors;
    validateCatalogue(load.catalogue, errors);
    // Exactly two errors also shows that the rest of the sample validates without complaint. They
    // come in the order of the steps.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "table mount of P-1016: rows \"12-13\" goes past the table's 12 body rows");
    EXPECT_EQ(errors[1], "table mount of P-1016: rows \"two\" is not a body row or a range of them (\"3\", \"2-5\")");
}

struct Answer {
    // A value none of the tests expects, so a call that brought no result cannot pass for a real
    // action such as 0.
    int action = -9;
    std::string state;
    std::vector<std::string> rows;  // the first cell's content of each row
    size_t columns = 0;
};

class KarnSimTableMountAnswers : public SampleServer {
protected:
    // The answer of the sample's size pager for the state sent.
    Answer ask(const std::string& state)
    {
        SoapClient<ObjectRetrievalWSBinding> c(*fServer, "ObjectRetrievalWS");
        auto u = userDetail<obj__UserDetail>(kUser, kPassword);
        obj__ObjectSelector selector;
        selector.tableForm = 2;
        selector.tableIDs = {"A-Sizes2"};
        // The request holds pointers to these locals, to the selector and to the user, so they
        // must stay alive until the call below has returned.
        std::string id = "P-1016", type = "Product";
        obj__ObjectDetailRetriever request;
        request.format = "InDesign";
        request.objectTypeID = &type;
        request.contextID = "EN";
        request.objectID = &id;
        request.selector = &selector;
        request.workspaceID = "Main";
        obj__TableMounted mounted;
        mounted.frameWidth = 80;
        mounted.frameHeight = 120;
        mounted.rowHeights = {6.35, 6.35};
        mounted.state = state;
        obj__tableMountResponse r;
        Answer answer;
        // A fatal assertion only compiles in a function returning void. This one returns an
        // Answer, so failures are recorded and the default Answer is handed back.
        EXPECT_EQ(c->obj__tableMount(&u, &request, &mounted, r), SOAP_OK) << c.fault();
        if (r._result == nullptr) {
            ADD_FAILURE() << "no answer";
            return answer;
        }
        answer.action = r._result->action;
        answer.state = r._result->state;
        if (r._result->table != nullptr) {
            for (const obj__TableRow* row : r._result->table->rows) {
                answer.rows.push_back(row->cells.empty() ? "" : row->cells.front()->content);
            }
            answer.columns = r._result->table->columns.size();
        }
        return answer;
    }
};

TEST_F(KarnSimTableMountAnswers, AnswersContinueContinueNextAndDoneWithTheirRows)
{
    struct Step {
        std::string sent;
        int action;
        std::string next;
        std::vector<std::string> rows;
    };
    const std::string head = "Size";
    const std::string foot = "Measure the back from the collar bone to the hip.";
    // Each row sends the state the previous one was answered with, as a client would. Of the 12
    // body rows the first step delivers 5 to 8 (XL to L Women), the second 9 to 12, and the last
    // all of them.
    const Step steps[] = {
        {"", 3, "part2", {head, "XL", "S Women", "M Women", "L Women", foot}},
        {"part2", 4, "part3", {head, "Short", "Regular", "Long", "Extra long", foot}},
        {"part3", 5, "done", {head, "XS", "S", "M", "L", "XL", "S Women", "M Women", "L Women", "Short", "Regular",
                              "Long", "Extra long", foot}},
    };
    for (const Step& step : steps) {
        const Answer answer = ask(step.sent);
        EXPECT_EQ(answer.action, step.action) << step.sent;
        EXPECT_EQ(answer.state, step.next) << step.sent;
        EXPECT_EQ(answer.rows, step.rows) << step.sent;
        EXPECT_EQ(answer.columns, 3u);
    }
}

TEST_F(KarnSimTableMountAnswers, AStateNoStepAnswersGetsTheStoredAnswerAndWithoutStepsAsBefore)
{
    // No step matches "lost", so the stored answer comes uncut: 12 body rows plus header and
    // footer make 14.
    const Answer unknown = ask("lost");
    EXPECT_EQ(unknown.action, 0);
    EXPECT_EQ(unknown.state, "");
    EXPECT_EQ(unknown.rows.size(), 14u);

    ASSERT_TRUE(fServer->state().catalogue.modify([](Catalogue& c) {
        for (TableMountAnswer& answer : c.tableMounts) {
            if (answer.objectID == "P-1016") {
                answer.steps.clear();
            }
        }
    }));
    const Answer plain = ask("");
    EXPECT_EQ(plain.action, 0);
    EXPECT_EQ(plain.state, "");
    EXPECT_EQ(plain.rows.size(), 14u);

    // With the stored answer itself removed, the server still delivers the whole table, but with
    // action 5 and the state it was sent. A non-empty state is sent below so that the echo can be
    // told from an empty default.
    ASSERT_TRUE(fServer->state().catalogue.modify([](Catalogue& c) {
        std::erase_if(c.tableMounts, [](const TableMountAnswer& a) { return a.objectID == "P-1016"; });
    }));
    const Answer none = ask("sent");
    EXPECT_EQ(none.action, 5);
    EXPECT_EQ(none.state, "sent");
    EXPECT_EQ(none.rows.size(), 14u);
}

}  // namespace
}  // namespace karnsim::test::tablemountstepstest
