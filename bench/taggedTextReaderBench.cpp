// The host's tagged-text reader on text that never closes its tags ("<cstyle:" over and over,
// as a damaged or hostile value may hold), beside well-formed text of the same length. Both
// should grow linearly with the input: the reported complexity is O(N).

#include "host/text/TaggedText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::u32string repeated(std::u32string_view piece, int64_t length) {
    std::u32string text;
    text.reserve(static_cast<size_t>(length));
    while (static_cast<int64_t>(text.size()) < length)
        text += piece;
    return text;
}

void parse(benchmark::State& state, std::u32string_view piece) {
    const std::u32string input = repeated(piece, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TaggedText::Parse(input));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 4);
}

void BM_UnclosedTags(benchmark::State& state) { parse(state, U"<cstyle:"); }
void BM_ClosedTags(benchmark::State& state) { parse(state, U"<cstyle:Strong>ab"); }

BENCHMARK(BM_UnclosedTags)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN);
BENCHMARK(BM_ClosedTags)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity(benchmark::oN);

}  // namespace
