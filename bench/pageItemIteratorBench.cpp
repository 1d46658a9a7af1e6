// Iterating the page items of a document of 200 pages with 10 text frames each, every fifth
// frame's story holding a table, under the default filter: the time per item yielded, beside
// walking the same items through the host's own spread visits (each spread's items, and the
// tables of each text frame's story). The iterator's share above the visit is its page
// assignment, the filter's kind and layout tests and the table collection per text frame.
// On the stand-in host most of it is the composition behind each text frame's text range,
// whose pasteboard positions place every spread before the frame's own afresh.

#include "bench/LogicBenchSession.h"
#include "generic/dtpPageItemFilter.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ItemManipulator.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPages = 200;
constexpr int kFramesPerPage = 10;

// A session with the logic plug-in and the document; made once, for every run.
class IterationDocument {
public:
    IterationDocument() {
        std::string error;
        fBench.start(true, error);

        fBuilder.PageSize(600, 800).Pages(kPages).Build();
        docfixture::TextBuilder text(fBuilder);
        for (int page = 0; page < kPages; ++page) {
            for (int frame = 0; frame < kFramesPerPage; ++frame) {
                const PMReal top = 20 + frame * 75;
                const UIDRef made = text.TextFrame(page, PMRect(20, top, 580, top + 70), "frame text");
                if (frame % 5 == 4) text.Table(text.Story(made), 10, 0, 2, 0, 3);
            }
        }
    }

    UIDRef document() const { return fBuilder.GetDocument(); }
    Database* database() const { return fBuilder.GetDataBase(); }

private:
    LogicBenchSession fBench;
    docfixture::DocumentBuilder fBuilder;
};

// Made on first use, taken down by main after the runs.
std::unique_ptr<IterationDocument> gDocument;

IterationDocument& iterationDocument() {
    if (!gDocument) gDocument = std::make_unique<IterationDocument>();
    return *gDocument;
}

void BM_PageItemIterator(benchmark::State& state) {
    IterationDocument& document = iterationDocument();
    const inKARNDocumentHelper helper(document.document());
    const dtpPageItemFilter filter;
    int64_t items = 0;
    for (auto _ : state) {
        inKARNPageItemIterator iterator(filter, &helper);
        while (iterator.hasNext()) {
            benchmark::DoNotOptimize(iterator.getPageIndex());
            ++items;
        }
    }
    state.SetItemsProcessed(items);
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}

// Counts each top-level item and, for a text frame, the tables of its story.
class CountingVisitor : public ItemManipulator {
public:
    bool ManipulateItem(IHierarchy* item) override {
        ++count;
        const Database* db = ::GetDataBase(item);
        for (const UID child : item->GetChildren()) {
            InterfacePtr<IMultiColumnTextFrame> frame = Query<IMultiColumnTextFrame>(db, child);
            if (!frame) continue;
            InterfacePtr<ITextStoryThreadDictHier> tables = Query<ITextStoryThreadDictHier>(db, frame->GetStoryUID());
            if (!tables) continue;
            for (UID table = tables->NextUID(frame->GetStoryUID()); table.IsValid(); table = tables->NextUID(table))
                ++count;
        }
        return true;
    }
    int64_t count = 0;
};

void BM_HostSpreadVisit(benchmark::State& state) {
    IterationDocument& document = iterationDocument();
    int64_t items = 0;
    for (auto _ : state) {
        InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(document.document());
        CountingVisitor visitor;
        for (int32_t index = 0; index < spreads->GetSpreadCount(); ++index) {
            InterfacePtr<ISpread> spread = Query<ISpread>(document.database(), spreads->GetNthSpreadUID(index));
            spread->VisitItems(&visitor);
        }
        items += visitor.count;
    }
    state.SetItemsProcessed(items);
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_PageItemIterator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostSpreadVisit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gDocument.reset();
    return 0;
}
