// Fitting a text frame of a 300-line story to its content, growing from a frame that shows 10
// lines and shrinking from one twice the story's depth, beside one composition of the same
// story. Each fit measures the story in a frame enlarged by the page, so it costs a handful of
// compositions; the counters report how many, per fit.

#include "bench/LogicBenchSession.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/layout/Composer.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kLines = 300;
constexpr double kLine = 14.4;

// The overset state fitting asks for, from the story's composition: 2 when it fits, 1 when a
// tall enough frame would take it, 0 otherwise.
class FitHelper : public inKARNPageItemTextHelper {
public:
    using inKARNPageItemTextHelper::inKARNPageItemTextHelper;
    int getOversetState() const override {
        InterfacePtr<ITextModel> model(getTextModel());
        if (!model) return 0;
        InterfacePtr<IFrameList> frames(model->QueryFrameList());
        if (!frames) return 0;
        if (frames->GetFrameIndexForText(model->TotalLength() - 1) >= 0) return 2;
        const UIDRef column = getFrameUIDRef();
        const StoryComposition tall = Composer::Compose(column.GetDataBase(), ::GetUID(model.get()),
                                                        Composer::FrameOverride{column.GetUID(), 1e5});
        return tall.IsOverset() ? 0 : 1;
    }
};

struct Environment {
    LogicBenchSession bench;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    UIDRef frame;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error)) return false;
        builder.PageSize(612, 4600);
        if (builder.Build().IsNull()) return false;
        std::string content;
        for (int i = 0; i < kLines; ++i) content += (i > 0 ? "\r" : "") + std::string("Line of the story");
        frame = text.TextFrame(0, PMRect(36, 36, 576, 136), content, 1, PMRect(0, 4, 0, 4));
        if (frame.IsNull()) return false;
        dtpKARNPageItemDataHolder data;
        data.fitHeightToContent = true;
        inKARNPageItemHelper(frame).setKARNPageItemData(data);
        return true;
    }
    double top() const { return inKARNPageItemHelper::getLocation(frame).Top(); }
};

Environment* gEnvironment = nullptr;

void fit(benchmark::State& state, double startHeight) {
    Environment& env = *gEnvironment;
    inKARNPageItemHelper item(env.frame);
    FitHelper helper(env.frame);
    uint64_t compositions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        item.setBottom(env.top() + startHeight);
        const uint64_t before = Composer::GetCompositionCount();
        state.ResumeTiming();
        const bool changed = helper.adjust(env.top() + 4400);
        state.PauseTiming();
        compositions += Composer::GetCompositionCount() - before;
        if (!changed) state.SkipWithError("the frame did not change");
        state.ResumeTiming();
    }
    state.counters["compositions"] =
        benchmark::Counter(static_cast<double>(compositions), benchmark::Counter::kAvgIterations);
    state.counters["height"] = inKARNPageItemHelper::getLocation(env.frame).Height();
}

void BM_FitGrowing(benchmark::State& state) {
    fit(state, 10 * kLine);
}
BENCHMARK(BM_FitGrowing)->Unit(benchmark::kMillisecond);

void BM_FitShrinking(benchmark::State& state) {
    fit(state, 2 * kLines * kLine);
}
BENCHMARK(BM_FitShrinking)->Unit(benchmark::kMillisecond);

void BM_OneComposition(benchmark::State& state) {
    Environment& env = *gEnvironment;
    InterfacePtr<ITextModel> model(inKARNPageItemTextHelper(env.frame).getTextModel());
    const UID story = ::GetUID(model.get());
    for (auto _ : state) {
        const StoryComposition composed = Composer::Compose(env.builder.GetDataBase(), story);
        benchmark::DoNotOptimize(composed.lines.data());
    }
}
BENCHMARK(BM_OneComposition)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runBenchmarksOver(argc, argv, gEnvironment, "the benchmark's document could not be made");
}
