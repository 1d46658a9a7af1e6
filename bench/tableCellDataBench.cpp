// A server table of 75, 150 and 300 rows of 8 columns inserted into a story through the text
// adapter and every cell written through the cell's text adapter (tags, origins, a ruled edge,
// the value through the tagged-text import), beside the host's own table insertion and plain cell
// text of the same content. The counters tell how many host commands each run processed and how
// many cells it wrote.
// Each road runs one iteration: a full run repeats it three times (Repetitions.h); bench/smoke asks
// for one repetition of the smallest table.

#include "bench/LogicBenchSession.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpTable.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ICommand.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TextChars.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

// setUp makes one server table for each of these sizes and insertTable looks it up with at(),
// which throws for any other row count. A size added to a benchmark's Arg list therefore has to
// stand here too.
constexpr int32_t kRows[] = {75, 150, 300};
constexpr int32_t kColumns = 8;
// The frame's text is "ab", so index 1 puts the table between the two letters. The same index
// finds the table's model again after the insertion.
constexpr TextIndex kAt = 1;

// Both roads take their cell text from here, so that they write the same content: row 12, column 3
// gives "Item 12-3".
std::wstring contentOf(int32_t row, int32_t column) {
    return L"Item " + std::to_wstring(row) + L"-" + std::to_wstring(column);
}

// The session, document and server tables that all runs share. The order of the members matters:
// text is initialised from builder, so builder has to be declared before it.
struct Environment {
    LogicBenchSession bench;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    UIDRef frame;
    UIDRef story;
    std::map<int32_t, dtpTable> tables;
    dtpXMLElement tag;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return false;
        if (builder.Build().IsNull()) return false;
        frame = text.TextFrame(0, PMRect(36, 36, 576, 756), "ab");
        story = text.Story(frame);
        if (story.IsNull()) return false;
        InterfacePtr<IinKARNLogicDocPersistData> data(builder.GetDocument(), IID_IINKARNLOGICDOCPERSISTDATA);
        if (!data) return false;
        // The holder is a local object: the style is entered in it and handed back through
        // setData. The style's name has to be the one serverTable gives as ruleBelow.
        dtpKARNDocDataHolder holder = data->getData();
        holder.lineStyles.insert(L"Rule");
        holder.lineStyles.set(L"Rule", dtpLineStyleMap::StyleWeight, 0.5);
        holder.lineStyles.set(L"Rule", dtpLineStyleMap::StyleColour, std::wstring(L"Black"));
        data->setData(holder);

        tag.name = L"KARNTABLE";
        tag.attributes = {{L"ID", L"T-1"}, {L"VO", L"v1"}};
        // The tables are filled once here, so the runs time only their insertion and not their
        // making.
        for (const int32_t rows : kRows) tables[rows] = serverTable(rows);
        return true;
    }

    static dtpTable serverTable(int32_t rows) {
        dtpTable table;
        table.columns.resize(kColumns);
        for (dtpTable::Column& column : table.columns) column.width = dtpTable::Dimension{3, 60, false};
        for (int32_t row = 0; row < rows; ++row) {
            dtpTable::Row& server = table.getRow(row);
            for (int32_t column = 0; column < kColumns; ++column) {
                dtpTable::Row::Cell cell;
                cell.content = contentOf(row, column);
                cell.rowSpan = 1;
                cell.columnSpan = 1;
                cell.verticalJustification = -1;
                cell.kindInformation = true;
                cell.ruleBelow = L"Rule";
                dtpReference reference;
                // The reference ends where the text ends, at 9 for "Item 12-3". All eight cells of
                // a row refer to the same product, P-12 in row 12.
                reference.endPos = static_cast<int>(cell.content.size());
                reference.attribID = dtpAttribID(L"Name");
                reference.objectRef = dtpKARNObjectRef(L"P-" + std::to_wstring(row), L"Product");
                cell.references.push_back(reference);
                server.cells.push_back(cell);
            }
        }
        // Called once every row is complete. No cell is empty at this point, as contentOf always
        // returns some text.
        table.mergeEmpties();
        return table;
    }

    // The server table of that many rows through the text adapter, or the host's own table of
    // the same size.
    UIDRef insertTable(bool throughAdapter, int32_t rows) const {
        InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
        if (!utils) return UIDRef();
        if (!throughAdapter) return utils->InsertTable(story, kAt, 0, rows, kColumns, 0, 0, 0, 60);
        // The returned item serves only as the sign that the insertion worked and is destroyed on
        // return. The caller gets the table's model, looked up at the insertion index, so that
        // both roads hand back the same kind of reference.
        const std::unique_ptr<dtpPageItemTable> item =
            inKARNPageItemTextHelper(frame).insertTableFragment(tables.at(rows), tag, kAt, static_cast<unsigned long>(rows),
                                                                true, 1);
        return item ? utils->GetTableModelRef(story, kAt) : UIDRef();
    }
    // Takes the table out again and forgets the undo steps, outside the timing.
    void removeTable(const UIDRef& made) {
        // With the table gone the story is "ab" again and kAt holds for the next run. The undo
        // history is cleared after the deletion, so that a step the deletion leaves goes as well.
        InterfacePtr<ITableCommands> commands = Query<ITableCommands>(made);
        if (commands) commands->DeleteTable();
        bench.session().GetCommandProcessor().ClearUndoHistory(builder.GetDataBase());
    }
    size_t processedCommands() { return bench.session().GetCommandProcessor().GetProcessedCommands().size(); }
};

Environment* gEnvironment = nullptr;

// The frame both roads share: insert the table, let write fill its cells, count the commands, take
// the table out. Insertion and filling are timed together.
template <typename WriteCells>
void insertAndFill(benchmark::State& state, bool throughAdapter, WriteCells&& write) {
    Environment& env = *gEnvironment;
    const auto rows = static_cast<int32_t>(state.range(0));
    uint64_t commands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The processor's records are emptied first, so that the count read after the cells are
        // written belongs to this run alone.
        env.bench.session().GetCommandProcessor().ClearRecords();
        state.ResumeTiming();
        const UIDRef made = env.insertTable(throughAdapter, rows);
        if (made.IsNull()) {
            state.SkipWithError("the table could not be inserted");
            break;
        }
        write(made, rows);
        state.PauseTiming();
        // Read before removeTable, or the commands of the deletion would be counted too.
        commands += env.processedCommands();
        env.removeTable(made);
        state.ResumeTiming();
    }
    // The sum over the iterations is divided by their number when reported. The cell count below
    // is worked out from the table's size, 75 * 8 = 600 for the smallest, and needs no averaging.
    state.counters["commands"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = rows * kColumns;
}

void BM_CellDataOfEveryCell(benchmark::State& state) {
    Environment& env = *gEnvironment;
    insertAndFill(state, true, [&](const UIDRef& made, int32_t rows) {
        const dtpTable& table = env.tables.at(rows);
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                // A helper is made for each cell, so its construction is part of the measured
                // time.
                inKARNPageItemTextTableCellHelper cell(made, GridAddress(row, column));
                cell.setTableCellData(table.rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)], env.tag,
                                      table, nullptr);
            }
        }
    });
}
BENCHMARK(BM_CellDataOfEveryCell)->Arg(kRows[0])->Arg(kRows[1])->Arg(kRows[2])->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HostCellText(benchmark::State& state) {
    insertAndFill(state, false, [&](const UIDRef& made, int32_t rows) {
        InterfacePtr<ITableModel> model = Query<ITableModel>(made);
        InterfacePtr<ITextModelCmds> commands =
            model ? Query<ITextModelCmds>(UIDRef(made.GetDataBase(), model->GetData().story)) : InterfacePtr<ITextModelCmds>();
        if (!commands) return;
        for (int32_t row = 0; row < rows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                InterfacePtr<IPMUnknown> content(model->QueryCellContent(GridAddress(row, column)));
                InterfacePtr<ITextStoryThread> thread(content.get(), IID_ITEXTSTORYTHREAD);
                const std::wstring value = contentOf(row, column);
                // The position before the thread's last character: a thread that starts at 40 with
                // a span of 1 gives 40. It is asked for anew at every cell, since text inserted
                // earlier can move the threads behind it.
                const TextIndex end = thread->GetTextStart() + thread->GetTextSpan() - 1;
                // Each wide character becomes one UTF-16 unit, which is enough here because
                // contentOf yields only ASCII.
                InterfacePtr<ICommand> insert(commands->InsertCmd(end, std::u16string(value.begin(), value.end())));
                CmdUtils::ProcessCommand(insert);
            }
        }
    });
}
BENCHMARK(BM_HostCellText)->Arg(kRows[0])->Arg(kRows[1])->Arg(kRows[2])->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // setUp returns false without printing its reason, so this message stands for any of its
    // failures.
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's document could not be made", 3);
}
