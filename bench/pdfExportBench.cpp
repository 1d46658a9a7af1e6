// The host's PDF export of documents of 20 and 100 pages with 10 frames each (text frames
// with three lines, ovals and empty frames): the time and the bytes per page of one
// export through the PDF export command. After the runs the time per page at each size, the
// ratio of the larger size's time to the smaller's beside the ratio of the sizes, and
// "linear" when the time grows at most 1.3 times as fast as the size.

#include "bench/ScaleReporter.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/export/ExportClasses.h"
#include "host/export/IOutputPages.h"
#include "host/export/ISysFileData.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kPdfBenchFramesPerPage = 10;
constexpr int kPdfBenchRepetitions = 3;

struct PdfBenchDocument {
    docfixture::DocumentBuilder builder;
    bool made = false;
};

struct PdfBenchState {
    std::string folder;
    std::map<int, std::unique_ptr<PdfBenchDocument>> documents;
};
PdfBenchState* gPdfBench = nullptr;

// Two columns of five frames a page: every other a text frame, then an oval or an empty
// frame.
PdfBenchDocument* PdfBenchMade(int pages) {
    std::unique_ptr<PdfBenchDocument>& slot = gPdfBench->documents[pages];
    if (slot)
        return slot->made ? slot.get() : nullptr;
    slot = std::make_unique<PdfBenchDocument>();
    docfixture::DocumentBuilder& builder = slot->builder;
    if (builder.Pages(pages).PageSize(612, 792).Build().IsNull())
        return nullptr;
    docfixture::TextBuilder text(builder);
    for (int page = 0; page < pages; ++page) {
        for (int i = 0; i < kPdfBenchFramesPerPage; ++i) {
            const double left = 36 + (i % 2) * 282;
            const double top = 36 + (i / 2) * 144;
            const PMRect rect(left, top, left + 258, top + 120);
            UIDRef frame;
            if (i % 2 == 0)
                frame = text.TextFrame(page, rect,
                                       "Product " + std::to_string(page * kPdfBenchFramesPerPage + i) +
                                           "\rA short description of the product\rPrice 12.50");
            else if (i % 4 == 1)
                frame = builder.Oval(page, rect);
            else
                frame = builder.Rectangle(page, rect);
            if (frame.IsNull())
                return nullptr;
        }
    }
    slot->made = true;
    return slot.get();
}

void BM_PdfExport(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    PdfBenchDocument* document = PdfBenchMade(pages);
    if (!document)
        return state.SkipWithError("the document could not be made");
    const std::string target = gPdfBench->folder + "/export-" + std::to_string(pages) + ".pdf";
    for (auto _ : state) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPDFExportCmdBoss));
        InterfacePtr<ISysFileData>(cmd.get(), IID_ISYSFILEDATA)->Set(IDFile(target));
        InterfacePtr<IOutputPages> output(cmd.get(), IID_IOUTPUTPAGES);
        output->InitializeFrom(document->builder.GetDataBase());
        for (int page = 0; page < pages; ++page)
            output->AppendOutputPage(document->builder.GetPage(page));
        if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) {
            ErrorUtils::ResetGlobalErrorCode();
            return state.SkipWithError("the export failed");
        }
    }
    const double bytes = static_cast<double>(std::filesystem::file_size(target));
    state.counters["units"] = pages;
    state.counters["bytes_per_page"] = bytes / pages;
    state.counters["per_page"] = benchmark::Counter(static_cast<double>(pages),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_PdfExport)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(kPdfBenchRepetitions);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char pattern[] = "/tmp/karn-bench-pdf-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    {
        docfixture::TextSession session;
        RegisterExportClasses(session.GetSession().GetObjectModel());
        PdfBenchState state;
        state.folder = pattern;
        gPdfBench = &state;
        ScaleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintSummary();
        gPdfBench = nullptr;
    }
    std::filesystem::remove_all(pattern);
    benchmark::Shutdown();
    return 0;
}
