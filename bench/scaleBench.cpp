// The connector's roads through a document as the catalogue grows, each at four sizes doubling:
//   - query_requests: the reads of one object each gathered into retrieval requests (per object);
//   - collector_records: the value records of one object gathered for the comparison (per record);
//   - records_to_apply: a frame's records, each with one nested inside, reduced to those applied
//     (per record);
//   - place_elements: each placement of a document found again by its object and by its
//     placement, and its record rewritten (per placement);
//   - mark_placements: placements marked one after another into a document (per placement);
//   - mounts_from_plan: the plan mounts of a document whose placements each fill their own cell
//     (per placement);
//   - keyletters: the key-letter tags of one update pass (the pass opened as an update opens it),
//     one per product with a key-letter frame each (per tag);
//   - markup_paragraphs: a styled value of many paragraphs converted to the server's markup
//     against the server's value (per paragraph);
//   - update_frames: a whole-document update rewriting 10 values in each frame (per frame);
//   - update_tags_in_frame: an update rewriting every value of one frame (per tag).
//   - update_threaded_frames: an update rewriting every value of a story threaded through
//     the frames (per frame).
//   - update_threaded_tables: the same with a small table of the story in every frame besides
//     its values (per frame).
// After the runs each road prints its time per unit at every size (the client's processor time,
// without the in-process server's, the fastest of five repetitions that run interleaved with the road's
// other sizes' in random order), the ratio of the largest size's total
// time to the smallest's beside the ratio of the sizes, and "linear" when the time grows at most
// 1.3 times as fast as the size, else "super-linear".
// Each road runs in a process of its own, which the program starts by running itself on that
// road alone: no road's time depends on the heap, the open documents or the caches that roads
// before it left.

#include "bench/ClientTime.h"
#include "bench/FreedMemoryKept.h"
#include "bench/GeneratedCatalogue.h"
#include "bench/LogicBenchSession.h"
#include "bench/Repetitions.h"
#include "bench/ScaleReporter.h"
#include "bench/ScaleRoadProcesses.h"
#include "bench/TaggedFramesDocument.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpFrameUpdateApplication.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKeyletterPass.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpStringToKARN.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpXMLElement.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/IIDXMLElement.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRepetitions = 5;
// Each repetition of a road that repeats its pass runs that long, however its repetitions are
// interleaved with others.
constexpr double kRepetitionSeconds = 0.5;
constexpr int kFramesPerPage = 10;
constexpr int kTagsPerFrame = 10;
// A threaded frame with a table holds fewer values, so that its values and its table fit it.
constexpr int kTagsPerTableFrame = 3;
constexpr int kRowsPerFrameTable = 2;
constexpr int kMostProducts = 400;
constexpr int kMostAttributes = 200;

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

dtpKARNObjectRef product(int index) {
    return dtpKARNObjectRef(wide(benchcatalogue::productID(index)), L"Product");
}

struct Environment {
    LogicBenchSession bench;
    benchcatalogue::GeneratedCatalogue catalogue;

    bool setUp() {
        std::string error;
        if (!bench.start(true, error) ||
            !catalogue.start(kMostProducts, kMostAttributes, KARN_SIM_SAMPLE_CATALOGUE, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }
};
Environment* gEnvironment = nullptr;

// Reports the road's units and the client's processor time: karn-sim's share of an update, a
// fixed cost per object, would hide the client's growth.
class RoadClock {
public:
    explicit RoadClock(benchmark::State& state) : fState(state) {}
    void start() { fTime.start(); }
    void stop() { fTime.stop(); }
    // The units of one pass over the road, and the passes each iteration ran.
    void report(int64_t units, int passesPerIteration = 1) const {
        fTime.report(fState, static_cast<double>(units), "unit", passesPerIteration);
    }

private:
    benchmark::State& fState;
    ClientTime fTime;
};

// Whether the arguments only ask for the benchmarks' names.
bool listsScaleRoadsOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).starts_with("--benchmark_list_tests")) return true;
    return false;
}

// Repetitions and the measuring time of a road that repeats its pass come from the command line's
// defaults (main), so that the smoke run's single short repetition holds.
#define KARN_SCALE_ROAD(fn, first) \
    BENCHMARK(fn)->Arg(first)->Arg(2 * (first))->Arg(4 * (first))->Arg(8 * (first))->Unit(benchmark::kMillisecond)

void BM_query_requests(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const dtpAttribID attribute(L"A-Bench0");
    const dtpContextID context(L"EN");
    const dtpWorkspaceID workspace(L"Main");
    std::vector<dtpKARNObjectRef> refs;
    for (int i = 0; i < objects; ++i) refs.push_back(dtpKARNObjectRef(L"P-" + std::to_wstring(i), L"Product"));
    RoadClock clock(state);
    for (auto _ : state) {
        clock.start();
        dtpQueryHolder holder;
        // Each object twice, the second time after all others: a request found again.
        for (int pass = 0; pass < 2; ++pass)
            for (const dtpKARNObjectRef& object : refs) holder.addAttrib(attribute, context, workspace, object, L"", L"");
        benchmark::DoNotOptimize(holder.getQueryRequests().size());
        clock.stop();
    }
    clock.report(objects);
}
KARN_SCALE_ROAD(BM_query_requests, 2000);

void BM_collector_records(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const dtpContextID context(L"EN");
    const dtpWorkspaceID workspace(L"Main");
    const dtpKARNObjectRef object(L"P-1", L"Product");
    std::vector<dtpAttribID> attributes;
    for (int i = 0; i < records; ++i) attributes.emplace_back(L"A-" + std::to_wstring(i));
    RoadClock clock(state);
    for (auto _ : state) {
        clock.start();
        dtpFrameUpdateDataManipulator collector(context, L"");
        // Every record twice: the second is found to be known.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < records; ++i)
                collector.add(context, workspace, object, attributes[static_cast<size_t>(i)], 20 * i, 20 * i + 10,
                              L"placed value", L", ", L"", L"");
        benchmark::DoNotOptimize(collector.fData.fObjectMap.size());
        clock.stop();
    }
    clock.report(records);
}
KARN_SCALE_ROAD(BM_collector_records, 1000);

void BM_records_to_apply(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    dtpFrameUpdateData frame(dtpContextID(L"EN"), L"");
    const dtpFrameUpdateData::ObjectData key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                             dtpKARNObjectRef(L"P-1", L"Product"), L"");
    for (int i = 0; i < records / 2; ++i) {
        frame.add(key, dtpFrameUpdateData::UpdateData(dtpAttribID(L"A-" + std::to_wstring(i)), 20 * i, 20 * i + 10,
                                                      L"v", L", ", L""));
        frame.add(key, dtpFrameUpdateData::UpdateData(dtpAttribID(L"N-" + std::to_wstring(i)), 20 * i + 2,
                                                      20 * i + 5, L"v", L", ", L""));
    }
    RoadClock clock(state);
    for (auto _ : state) {
        clock.start();
        benchmark::DoNotOptimize(dtpFrameUpdateApplication::recordsToApply(frame).size());
        clock.stop();
    }
    clock.report(records);
}
KARN_SCALE_ROAD(BM_records_to_apply, 2000);

// Documents made on first use and kept for the program, so that repeated runs time the road.
struct PlacedDocument {
    docfixture::DocumentBuilder builder;
    std::unique_ptr<inKARNDocumentHelper> helper;
    std::vector<dtpKARNPlaceDataHolder> records;

    // Each placement in a cell of its own when the cells are distinct, else in one of few.
    bool make(int placements, bool distinctCells = false) {
        builder.PageSize(600, 800).Pages(1);
        const UIDRef document = builder.Build();
        if (document.IsNull()) return false;
        helper = std::make_unique<inKARNDocumentHelper>(document);
        const UID tag = acquireTag(builder.GetDataBase(), dtpKARNPlaceDataHolder::getTagName());
        for (int i = 0; i < placements; ++i) {
            dtpPlaceData request;
            request.appendItem(product(i));
            request.plannedPage = dtpKARNObjectRef(L"PLAN" + std::to_wstring(i % 7), L"Planned Page");
            request.cellLeft = distinctCells ? 10.0 * i : 10.0 * (i % 5);
            request.cellTop = 10.0 * (i % 3);
            records.emplace_back(request, 0, 0);
            InterfacePtr<IIDXMLElement> element(helper->queryPlaceElement(tag, records.back(), true));
            if (!element) return false;
        }
        return true;
    }
};

struct KeyletterDocument {
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    std::vector<UIDRef> tagFrames;

    bool make(int keyletters) {
        const int pages = (keyletters + kFramesPerPage - 1) / kFramesPerPage;
        builder.PageSize(600, 800).Pages(pages);
        if (builder.Build().IsNull()) return false;
        for (int page = 0; page < pages; ++page) {
            tagFrames.push_back(text.TextFrame(page, PMRect(300, 700, 500, 780), "tag"));
            if (tagFrames.back().IsNull()) return false;
        }
        for (int i = 0; i < keyletters; ++i) {
            const double top = 10 + 60 * (i % kFramesPerPage);
            const UIDRef frame =
                text.TextFrame(i / kFramesPerPage, PMRect(10, top, 90, top + 50), "K" + std::to_string(i));
            if (frame.IsNull()) return false;
            dtpKARNPageItemDataHolder data;
            data.frameType = dtpKARNPageItemDataHolder::KEY_LETTER;
            data.object = product(i);
            data.templateContext = dtpContextID(L"EN");
            inKARNPageItemHelper(frame).setKARNPageItemData(data);
        }
        return true;
    }
};

using UpdateDocument = benchcatalogue::TaggedFramesDocument;

struct Documents {
    std::map<int, std::unique_ptr<PlacedDocument>> placed;
    std::map<int, std::unique_ptr<PlacedDocument>> cells;
    std::map<int, std::unique_ptr<KeyletterDocument>> keyletters;
    std::map<int, std::unique_ptr<UpdateDocument>> frames;
    std::map<int, std::unique_ptr<UpdateDocument>> tags;
    std::map<int, std::unique_ptr<UpdateDocument>> threaded;
    std::map<int, std::unique_ptr<UpdateDocument>> threadedTables;
};
Documents* gDocuments = nullptr;

template <class Document, class Make>
Document* made(std::map<int, std::unique_ptr<Document>>& documents, int size, Make make) {
    auto found = documents.find(size);
    if (found == documents.end()) {
        auto document = std::make_unique<Document>();
        found = documents.emplace(size, make(*document) ? std::move(document) : nullptr).first;
    }
    return found->second.get();
}

void BM_place_elements(benchmark::State& state) {
    const int placements = static_cast<int>(state.range(0));
    PlacedDocument* document =
        made(gDocuments->placed, placements, [&](PlacedDocument& made) { return made.make(placements); });
    if (document == nullptr) return state.SkipWithError("the placements could not be made");
    const UID tag = acquireTag(document->builder.GetDataBase(), dtpKARNPlaceDataHolder::getTagName());
    RoadClock clock(state);
    bool found = true;
    for (auto _ : state) {
        clock.start();
        for (dtpKARNPlaceDataHolder& record : document->records) {
            InterfacePtr<IIDXMLElement> byObject(document->helper->queryPlaceElement(record.object, tag));
            InterfacePtr<IIDXMLElement> byPlacement(document->helper->queryPlaceElement(tag, record, false));
            found = found && byObject && byPlacement;
        }
        clock.stop();
    }
    if (!found) state.SkipWithError("a placement was not found again");
    clock.report(placements);
}
KARN_SCALE_ROAD(BM_place_elements, 100);

// The plan mounts of a document whose placements each fill a cell of their own.
void BM_mounts_from_plan(benchmark::State& state) {
    const int placements = static_cast<int>(state.range(0));
    PlacedDocument* document =
        made(gDocuments->cells, placements, [&](PlacedDocument& made) { return made.make(placements, true); });
    if (document == nullptr) return state.SkipWithError("the placements could not be made");
    RoadClock clock(state);
    size_t mounts = 0;
    for (auto _ : state) {
        clock.start();
        mounts = document->helper->getItemsMountedFromPlan(L"").size();
        clock.stop();
    }
    if (mounts != static_cast<size_t>(placements)) state.SkipWithError("a placement was not mounted");
    clock.report(placements);
}
KARN_SCALE_ROAD(BM_mounts_from_plan, 250);

// Placements marked one after another into a fresh document, each with its own frame; only the
// marking runs on the clock, and the benchmark's own timing pauses for the rest when given.
// The document is closed afterwards: left open in the session, every pass would keep its
// document and the next take fresh pages from the system, a page fault every placement or
// so that roads run before would have spared by freeing memory. True when the last placement
// was found marked and the document closed.
bool markIntoFreshDocument(benchmark::State* timing, RoadClock& clock, int placements) {
    if (timing != nullptr) timing->PauseTiming();
    auto document = std::make_unique<PlacedDocument>();
    bool marked = document->make(0);
    std::vector<std::unique_ptr<dtpPageItem>> frames;
    for (int i = 0; marked && i < placements; ++i) {
        const double top = 10 + (i % 50) * 15;
        const UIDRef frame = document->builder.Rectangle(0, PMRect(10 + (i / 50) * 30, top, 35 + (i / 50) * 30, top + 10));
        frames.push_back(dtpPageFactory::getPageItem(dtpPageItemIDData(frame), 0));
    }
    if (timing != nullptr) timing->ResumeTiming();
    if (!marked) return false;
    clock.start();
    for (int i = 0; i < placements; ++i) {
        dtpPlaceData request;
        request.appendItem(product(i));
        document->helper->markPlacedItems(request, {frames[static_cast<size_t>(i)].get()}, {});
    }
    clock.stop();
    if (timing != nullptr) timing->PauseTiming();
    InterfacePtr<IIDXMLElement> last(document->helper->queryPlaceElement(product(placements - 1), kInvalidUID));
    marked = last != nullptr;
    last.reset();
    frames.clear();
    const UIDRef closing = document->builder.GetDocument();
    document.reset();
    marked = LayoutHelper::CloseDocument(closing) == kSuccess && marked;
    if (timing != nullptr) timing->ResumeTiming();
    return marked;
}

// Every size marks about as many placements per repetition, and first marks one document of
// its own size off the clock: the memory a pass takes from the system is then there before
// the timed passes, whether a large road ran before or none did, so that no size alone pays
// for the process growing.
constexpr int kMarkedPerRepetition = 1600;

void BM_mark_placements(benchmark::State& state) {
    const int placements = static_cast<int>(state.range(0));
    const int passes = std::max(1, kMarkedPerRepetition / placements);
    RoadClock warmUp(state);
    bool marked = markIntoFreshDocument(nullptr, warmUp, placements);
    RoadClock clock(state);
    for (auto _ : state)
        for (int pass = 0; pass < passes; ++pass) marked = markIntoFreshDocument(&state, clock, placements) && marked;
    if (!marked) state.SkipWithError("a placement was not marked");
    clock.report(placements, passes);
}
KARN_SCALE_ROAD(BM_mark_placements, 100)->Iterations(1);

void BM_keyletters(benchmark::State& state) {
    const int keyletters = static_cast<int>(state.range(0));
    KeyletterDocument* document =
        made(gDocuments->keyletters, keyletters, [&](KeyletterDocument& made) { return made.make(keyletters); });
    if (document == nullptr) return state.SkipWithError("the key letters could not be made");
    std::vector<std::unique_ptr<dtpPageItem>> frames;
    for (const UIDRef& frame : document->tagFrames)
        frames.push_back(dtpPageFactory::getPageItem(dtpPageItemIDData(frame), 0));
    std::vector<dtpTextRef> tags;
    for (int i = 0; i < keyletters; ++i) {
        dtpXMLElement element;
        element.setElement(L"KARNREF", true);
        element.setAttrValue(L"A", dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR);
        element.setAttrValue(L"O", product(i).objectID);
        element.setAttrValue(L"OT", L"Product");
        element.setAttrValue(L"C", L"EN");
        tags.emplace_back(element);
    }
    RoadClock clock(state);
    bool found = true;
    for (auto _ : state) {
        clock.start();
        // One pass, as a document update opens it.
        const dtpKeyletterPass pass;
        for (int i = 0; i < keyletters; ++i) {
            auto* frame = dynamic_cast<dtpPageItemText*>(frames[static_cast<size_t>(i / kFramesPerPage)].get());
            const dtpAttributeValue value = tags[static_cast<size_t>(i)].getAttributeValue(frame);
            found = found && value.values.size() == 1 && value.values[0] == L"K" + std::to_wstring(i);
        }
        clock.stop();
    }
    if (!found) state.SkipWithError("a key letter was not found");
    clock.report(keyletters);
}
KARN_SCALE_ROAD(BM_keyletters, 50);

void BM_markup_paragraphs(benchmark::State& state) {
    const int paragraphs = static_cast<int>(state.range(0));
    std::wstring tagged = L"<pstyle:Body>";
    std::wstring context;
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        const std::wstring number = std::to_wstring(paragraph + 1);
        tagged += L"Paragraph " + number + L" has <ct:Bold>bold words<ct:> and <ct:Italic>italic ones<ct:>.\r\n";
        context += L"Paragraph " + number + L" has <b>bold words</b> and <i>italic ones</i>.\n";
    }
    const dtpStringToKARN& converter = dtpStringToKARN::it();
    RoadClock clock(state);
    for (auto _ : state) {
        clock.start();
        std::wstring text = tagged;
        converter.process(text, context);
        benchmark::DoNotOptimize(text);
        clock.stop();
    }
    clock.report(paragraphs);
}
KARN_SCALE_ROAD(BM_markup_paragraphs, 25);

void timeUpdates(benchmark::State& state, UpdateDocument* document, int values, int64_t units) {
    if (document == nullptr) return state.SkipWithError("the document could not be made or placed");
    if (!gEnvironment->catalogue.serve(1 - document->edition)) return state.SkipWithError("the server did not change");
    RoadClock clock(state);
    bool complete = true;
    for (auto _ : state) {
        complete = benchcatalogue::updateUndone(
                       state, *document->document, values, [&] { clock.start(); }, [&] { clock.stop(); }) &&
                   complete;
    }
    if (!complete) state.SkipWithError("an update did not rewrite every value");
    clock.report(units);
}

void BM_update_frames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = made(gDocuments->frames, frames,
                                    [&](UpdateDocument& made) { return made.place(frames, kTagsPerFrame, gEnvironment->catalogue); });
    timeUpdates(state, document, frames * kTagsPerFrame, frames);
}
KARN_SCALE_ROAD(BM_update_frames, 50)->Iterations(1);

void BM_update_tags_in_frame(benchmark::State& state) {
    const int tags = static_cast<int>(state.range(0));
    UpdateDocument* document =
        made(gDocuments->tags, tags, [&](UpdateDocument& made) { return made.place(1, tags, gEnvironment->catalogue); });
    timeUpdates(state, document, tags, tags);
}
KARN_SCALE_ROAD(BM_update_tags_in_frame, 25)->Iterations(1);

// One story threaded through all the frames, a product's tags in each (per frame): the
// frames' shares come from one composition of the story.
void BM_update_threaded_frames(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = made(gDocuments->threaded, frames, [&](UpdateDocument& made) {
        return made.place(frames, kTagsPerFrame, gEnvironment->catalogue, true);
    });
    timeUpdates(state, document, frames * kTagsPerFrame, frames);
}
KARN_SCALE_ROAD(BM_update_threaded_frames, 25)->Iterations(1);

// One story threaded through all the frames, a product's tags and a table of the story in each
// (per frame): finding the tables of a frame must not cost the story's tables for every frame.
void BM_update_threaded_tables(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    UpdateDocument* document = made(gDocuments->threadedTables, frames, [&](UpdateDocument& made) {
        return made.place(frames, kTagsPerTableFrame, gEnvironment->catalogue, true, kRowsPerFrameTable);
    });
    timeUpdates(state, document, frames * kTagsPerTableFrame, frames);
}
KARN_SCALE_ROAD(BM_update_threaded_tables, 25)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemoryInProcess();
    // The program runs itself once per road, and each of those runs saves its road's points.
    const std::string pointsFile = scaleroads::takePointsFile(argc, argv);
    if (pointsFile.empty() && !listsScaleRoadsOnly(argc, argv)) {
        ScaleReporter reporter;
        const bool complete = scaleroads::runEachRoadAlone(argc, argv, reporter);
        reporter.PrintSummary(
            "Each road ran in a process of its own, from the same state whatever ran before it, its sizes'\n"
            "repetitions interleaved in random order; time: the client's processor time, without the server's.");
        benchmark::Shutdown();
        return complete ? 0 : 1;
    }
    // The repetitions of every size run at scattered times among the others', so that a burst
    // of other work on the machine cannot slow all of one size's repetitions together. A flag
    // given on the command line still decides: it comes later.
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments = benchrepetitions::withDefault(argc, argv, kRepetitions, false, kRepetitionSeconds);
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), interleaved);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    int status = 0;
    {
        Environment environment;
        gEnvironment = &environment;
        if (!environment.setUp()) {
            status = 1;
        } else {
            Documents documents;
            gDocuments = &documents;
            ScaleReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            if (pointsFile.empty())
                reporter.PrintSummary();
            else if (!reporter.SavePoints(pointsFile))
                status = 1;
            gDocuments = nullptr;
        }
        gEnvironment = nullptr;
    }
    benchmark::Shutdown();
    return status;
}
