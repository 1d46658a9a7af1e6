// Normalising a server table whose rows are mostly empty (the server sends a row for every
// line a tall cell covers): 2,000 against 20,000 empty rows. The time per run should grow with
// the row count (a ratio near 10), not with its square.

#include "generic/dtpTable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

dtpTable tableWithEmptyRows(int emptyRows) {
    dtpTable table;
    for (int i = 0; i < 3; ++i) {
        dtpTable::Column column;
        column.width = {3, 20.0, false};
        table.columns.push_back(column);
    }
    dtpTable::Row first;
    dtpTable::Row::Cell tall;
    tall.content = std::wstring(1024, L'x');
    tall.rowSpan = emptyRows + 1;
    tall.columnSpan = 1;
    first.cells.push_back(tall);
    dtpTable::Row::Cell wide;
    wide.content = L"w";
    wide.rowSpan = 1;
    wide.columnSpan = 2;
    first.cells.push_back(wide);
    table.rows.push_back(first);
    table.rows.resize(static_cast<std::size_t>(emptyRows) + 1);
    return table;
}

void BM_MergeEmpties(benchmark::State& state) {
    const dtpTable input = tableWithEmptyRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dtpTable table = input;
        table.mergeEmpties();
        benchmark::DoNotOptimize(table.rows.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MergeEmpties)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
