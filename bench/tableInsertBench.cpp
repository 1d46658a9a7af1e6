// A server table of 300 rows and 8 columns inserted into a story as a host table through the
// text adapter (the whole table: no spare row, stroke order as the host makes it, borders
// cleared, the table tagged), beside the host's own insertion of a table of the same size.
// Each run deletes its table again outside the timing, so every insertion meets the same
// story.

#include "bench/LogicBenchSession.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpXMLElement.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableUtils.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kRows = 300;
constexpr int kColumns = 8;
constexpr long kAt = 5;

struct Environment {
    LogicBenchSession bench;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    UIDRef frame;
    UIDRef story;
    dtpTable table;
    dtpXMLElement tag;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return false;
        builder.PageSize(612, 792);
        if (builder.Build().IsNull()) return false;
        frame = text.TextFrame(0, PMRect(36, 36, 576, 756), "Price list follows.");
        story = text.Story(frame);
        if (frame.IsNull() || story.IsNull()) return false;
        table.rows.resize(kRows);
        table.columns.resize(kColumns);
        for (dtpTable::Column& column : table.columns) column.width = dtpTable::Dimension{3, 60, false};
        tag.setElement(dtpTableRef::getRefElementName(), true);
        tag.setAttrValue(L"O", std::wstring(L"4711"));
        return true;
    }

    // Deletes the table at the insertion index.
    void removeTable() const {
        InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
        InterfacePtr<ITableCommands> commands = Query<ITableCommands>(utils->GetTableModelRef(story, kAt));
        if (commands) commands->DeleteTable();
    }
};

Environment* gEnvironment = nullptr;

void BM_InsertTableFragment(benchmark::State& state) {
    Environment& env = *gEnvironment;
    inKARNPageItemTextHelper helper(env.frame);
    for (auto _ : state) {
        std::unique_ptr<dtpPageItemTable> item = helper.insertTableFragment(env.table, env.tag, kAt, kRows, true, 1);
        if (!item) {
            state.SkipWithError("the table was not inserted");
            return;
        }
        state.PauseTiming();
        item.reset();
        env.removeTable();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_InsertTableFragment)->Unit(benchmark::kMillisecond);

void BM_HostInsertTable(benchmark::State& state) {
    Environment& env = *gEnvironment;
    InterfacePtr<ITableUtils> utils = QueryUtils<ITableUtils>();
    for (auto _ : state) {
        const UIDRef table = utils->InsertTable(env.story, kAt, 0, kRows, kColumns, 0, 0, 0, 60);
        if (table.IsNull()) {
            state.SkipWithError("the host did not insert the table");
            return;
        }
        state.PauseTiming();
        env.removeTable();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_HostInsertTable)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's document could not be made");
}
