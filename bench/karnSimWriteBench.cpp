// The cost of one write to karn-sim keeping its catalogue folder (--persist), as stored
// documents double: 100, 200, 400 and 800 documents saved before, each with 16 kB of content
// and four page previews of 4 kB. One pass saves 20 new documents below SEC-FOOT, each
// carrying a value of P-1002 as the main road's save does, and writes a product's value on its
// own between them: 40 writes. The summary gives the processor time per write at each number
// of stored documents; with the units of a pass the same at every size, "linear" there means
// the time per write stays within 1.3 times its least: flat. A full run repeats every size
// three times and judges the least (Repetitions.h); bench/smoke asks for one repetition.

#include "bench/ClientTime.h"
#include "bench/ScaleReporter.h"
#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueStore.h"
#include "tools/karn-sim/CatalogueWrites.h"
#include "tools/karn-sim/HeldCatalogue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kDocumentsPerPass = 20;
constexpr int kPagesPerDocument = 4;
constexpr size_t kPreviewBytes = 4 * 1024;

// A copy of the sample catalogue served with persistence, and the saves made to it.
struct Folder {
    fs::path path;
    std::unique_ptr<karnsim::CatalogueStore> store;
    karnsim::DocumentIdReservations ids;
    int saved = 0;

    ~Folder() {
        store.reset();
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }

    bool saveDocument(std::string& status) {
        karnsim::DocumentWriteRequest request;
        request.objectType = "DTPDocument";
        request.name = "Footwear " + std::to_string(++saved) + ".indd";
        request.parent = karnsim::ObjectRef{"SEC-FOOT", "PublicationSection"};
        request.fileName = request.name;
        request.fileBytes.assign(16 * 1024, static_cast<unsigned char>('a' + saved % 26));
        for (int page = 0; page < kPagesPerDocument; ++page) {
            karnsim::DocumentPage preview;
            preview.content.assign(kPreviewBytes, static_cast<unsigned char>('0' + page));
            preview.plannedPageObjectID = "PG-2";
            request.pages.push_back(std::move(preview));
        }
        request.additional = {{karnsim::ObjectRef{"P-1002", "Product"},
                               {{"A-ShortDesc", "", {"Saved " + std::to_string(saved)}, {}}}}};
        std::string error;
        const bool kept = store->modify(
            [&](karnsim::Catalogue& c) { status = karnsim::storeDocument(c, request, {ids, "editor"}); }, &error);
        if (!kept) status = error;
        return kept && status == "OK";
    }

    bool writeValue() {
        int result = -1;
        const bool kept = store->modify([&](karnsim::Catalogue& c) {
            result = karnsim::writeAttributeValue(c, *c.findObject("P-1001"),
                                                  {"A-Colour", "", {"Colour " + std::to_string(saved)}, {}});
        });
        return kept && result == karnsim::kWriteDone;
    }
};

struct Environment {
    std::map<int, std::unique_ptr<Folder>> folders;

    bool setUp() { return true; }

    // The folder with that many documents stored, made on first use.
    Folder* folder(int documents, std::string& error) {
        std::unique_ptr<Folder>& made = folders[documents];
        if (made) return made.get();
        made = std::make_unique<Folder>();
        std::string pattern = (fs::temp_directory_path() / "karn-sim-write-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            error = "no temporary folder";
            return nullptr;
        }
        made->path = pattern;
        fs::copy(KARN_SIM_SAMPLE_CATALOGUE, made->path, fs::copy_options::recursive);
        karnsim::CatalogueLoad load = karnsim::loadCatalogue(made->path);
        if (!load.ok()) {
            error = load.errors.front();
            return nullptr;
        }
        // Held as a --persist start holds it.
        const std::shared_ptr<const karnsim::HeldCatalogue> held = karnsim::HeldCatalogue::openOwn(made->path, error);
        if (!held) return nullptr;
        made->store = std::make_unique<karnsim::CatalogueStore>(std::move(load.catalogue), held, true);
        std::string status;
        for (int n = 0; n < documents; ++n) {
            if (!made->saveDocument(status)) {
                error = "a document was not stored: " + status;
                return nullptr;
            }
        }
        return made.get();
    }
};

Environment* gEnvironment = nullptr;

void BM_KarnSimWriteAtStoredDocuments(benchmark::State& state) {
    std::string error;
    Folder* folder = gEnvironment->folder(static_cast<int>(state.range(0)), error);
    if (folder == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    ClientTime time;
    std::string status;
    for (auto _ : state) {
        time.start();
        for (int n = 0; n < kDocumentsPerPass; ++n) {
            if (!folder->saveDocument(status) || !folder->writeValue()) {
                time.stop();
                state.SkipWithError(("a write was not kept: " + status).c_str());
                return;
            }
        }
        time.stop();
    }
    time.report(state, 2 * kDocumentsPerPass, "write");
}
BENCHMARK(BM_KarnSimWriteAtStoredDocuments)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runScaleBenchmarksOver(argc, argv, gEnvironment, "the benchmark's folders could not be made");
}
