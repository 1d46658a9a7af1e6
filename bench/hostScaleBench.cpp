// What the stand-in host costs as its documents grow, in three roads a pagination walks:
//   - a story threaded through one frame on each of 20 to 160 pages: its frames iterated and
//     each frame's text range asked (time per frame);
//   - 50 to 400 pages of 10 frames: every frame's bounds converted to the pasteboard (time per
//     frame);
//   - a story of 100 to 800 tagged elements: the text indices of each element (time per
//     element).
// After the runs each road prints its time per unit at every size (processor time, the
// fastest of a few repetitions), the ratio of the largest size's total time to the
// smallest's beside the ratio of the sizes, and "linear" when the time grows at most 1.3
// times as fast as the size, else "super-linear".

#include "bench/ScaleReporter.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ITransform.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLUtils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLinesPerFrame = 20;  // a 200 x 288 frame holds 20 lines of 14.4 points
constexpr int kFramesPerPage = 10;
constexpr int kRepetitions = 5;

std::string NumberedLines(const char* word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "%s %05d", word, i);
        text += (i > 0 ? "\r" : "") + std::string(line);
    }
    return text;
}

// One document per road and size, made on first use and kept for the whole program, so
// that the benchmark library's repeated calls time the road and not the building.
struct ThreadedStory {
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    UIDRef story;

    bool Make(int pages) {
        builder.PageSize(300, 400).Pages(pages).Facing(true);
        if (builder.Build().IsNull())
            return false;
        std::vector<UIDRef> frames;
        for (int p = 0; p < pages; ++p) {
            frames.push_back(text.TextFrame(p, PMRect(50, 50, 250, 338),
                                            p == 0 ? NumberedLines("Line", pages * kLinesPerFrame) : ""));
            if (frames.back().IsNull())
                return false;
        }
        if (!text.Thread(frames))
            return false;
        story = text.Story(frames.front());
        return !story.IsNull();
    }
};

struct FramedPages {
    docfixture::DocumentBuilder builder;
    std::vector<UIDRef> frames;

    bool Make(int pages) {
        builder.PageSize(300, 400).Pages(pages).Facing(true);
        if (builder.Build().IsNull())
            return false;
        for (int p = 0; p < pages; ++p) {
            for (int f = 0; f < kFramesPerPage; ++f) {
                const PMReal top = 10 + 38 * f;
                frames.push_back(builder.Rectangle(p, PMRect(20, top, 280, top + 30)));
                if (frames.back().IsNull())
                    return false;
            }
        }
        return true;
    }
};

struct TaggedStory {
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    std::vector<UIDRef> elements;

    bool Make(int count) {
        builder.PageSize(300, 400).Pages(1);
        if (builder.Build().IsNull())
            return false;
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 280, 380), NumberedLines("Item", count));
        const UIDRef story = text.Story(frame);
        if (story.IsNull())
            return false;
        // From the last line back, so that the lines before keep their indices.
        const TextIndex lineLength = 11;  // "Item 00000" and its return
        for (int i = count - 1; i >= 0; --i) {
            elements.push_back(text.Tag(story, i * lineLength, i * lineLength + lineLength - 1, "Item"));
            if (elements.back().IsNull())
                return false;
        }
        return true;
    }
};

// Every document made so far, by size; main lets them go before the session ends.
struct Documents {
    std::map<int, std::unique_ptr<ThreadedStory>> threaded;
    std::map<int, std::unique_ptr<FramedPages>> framed;
    std::map<int, std::unique_ptr<TaggedStory>> tagged;

    auto& Of(ThreadedStory*) { return threaded; }
    auto& Of(FramedPages*) { return framed; }
    auto& Of(TaggedStory*) { return tagged; }
};
Documents* gDocuments = nullptr;

template <class Document>
Document* Made(int size) {
    auto& made = gDocuments->Of(static_cast<Document*>(nullptr));
    auto found = made.find(size);
    if (found == made.end()) {
        auto document = std::make_unique<Document>();
        found = made.emplace(size, document->Make(size) ? std::move(document) : nullptr).first;
    }
    return found->second.get();
}

void PerUnit(benchmark::State& state, int64_t units) {
    state.counters["units"] = static_cast<double>(units);
    state.counters["per_unit"] =
        benchmark::Counter(static_cast<double>(units), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}

void BM_ThreadedStoryFrameRanges(benchmark::State& state) {
    ThreadedStory* document = Made<ThreadedStory>(static_cast<int>(state.range(0)));
    if (!document)
        return state.SkipWithError("the threaded story could not be made");
    const Database* db = document->story.GetDataBase();
    InterfacePtr<ITextModel> model = Query<ITextModel>(document->story);
    int64_t frames = 0;
    for (auto _ : state) {
        InterfacePtr<IFrameList> list(model->QueryFrameList());
        frames = list->GetFrameCount();
        for (int32_t i = 0; i < frames; ++i) {
            InterfacePtr<ITextFrameColumn> column = Query<ITextFrameColumn>(db, list->GetNthFrameUID(i));
            benchmark::DoNotOptimize(column->GetTextStart() + column->GetTextSpan());
        }
    }
    PerUnit(state, frames);
}
BENCHMARK(BM_ThreadedStoryFrameRanges)
    ->Arg(20)->Arg(40)->Arg(80)->Arg(160)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

void BM_FrameBoundsOnPasteboard(benchmark::State& state) {
    FramedPages* document = Made<FramedPages>(static_cast<int>(state.range(0)));
    if (!document)
        return state.SkipWithError("the pages could not be made");
    for (auto _ : state) {
        for (const UIDRef& frame : document->frames) {
            InterfacePtr<ITransform> transform = Query<ITransform>(frame);
            InterfacePtr<IGeometry> geometry = Query<IGeometry>(frame);
            benchmark::DoNotOptimize(
                transform->GetInnerToPasteboardMatrix().TransformBounds(geometry->GetPathBoundingBox()));
        }
    }
    PerUnit(state, static_cast<int64_t>(document->frames.size()));
}
BENCHMARK(BM_FrameBoundsOnPasteboard)
    ->Arg(50)->Arg(100)->Arg(200)->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

void BM_ElementIndices(benchmark::State& state) {
    TaggedStory* document = Made<TaggedStory>(static_cast<int>(state.range(0)));
    if (!document)
        return state.SkipWithError("the tagged story could not be made");
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    for (auto _ : state) {
        for (const UIDRef& element : document->elements) {
            InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(element);
            TextIndex start = 0;
            TextIndex end = 0;
            benchmark::DoNotOptimize(utils->GetElementIndices(e.get(), &start, &end));
        }
    }
    PerUnit(state, static_cast<int64_t>(document->elements.size()));
}
BENCHMARK(BM_ElementIndices)
    ->Arg(100)->Arg(200)->Arg(400)->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    {
        docfixture::TextSession session;
        Documents documents;
        gDocuments = &documents;
        ScaleReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintSummary();
        gDocuments = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
