#pragma once

// A document of text frames of typed value tags of the generated catalogue, one frame per
// product, ten frames to a page, and the whole updates the document benchmarks run over it.

#include "bench/GeneratedCatalogue.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace benchcatalogue {

// One whole update in an abortable command sequence, kept when asked; true when it wrote the
// values expected.
inline bool update(dtpDocument& document, bool keep, int values) {
    const std::unique_ptr<dtpKARNCommandSequence> sequence =
        dtpPageFactory::createCommandSequence("Update document", true);
    dtpUpdateOptions options(true, true, true, -1, -1);
    options.fDisplayUpdateCount = false;
    const bool ok = document.update(options) && dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text) == values;
    if (ok && keep && sequence) sequence->normalEnd();
    return ok;
}

// One whole update between start and stop, in a command sequence undone after stop outside the
// run's timing; true when it wrote the values expected.
inline bool updateUndone(benchmark::State& state, dtpDocument& document, int values, const std::function<void()>& start,
                         const std::function<void()>& stop) {
    auto sequence = dtpPageFactory::createCommandSequence("Update document", true);
    dtpUpdateOptions options(true, true, true, -1, -1);
    options.fDisplayUpdateCount = false;
    start();
    const bool ok = document.update(options) && dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text) == values;
    stop();
    state.PauseTiming();
    sequence.reset();
    state.ResumeTiming();
    return ok;
}

struct TaggedFramesDocument {
    static constexpr int kFramesPerPage = 10;

    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    std::unique_ptr<dtpDocument> document;
    // The edition of the catalogue the document shows.
    int edition = 0;

    // Frames of the first products with their first attributes; one frame fills its page.
    // Threaded: one story of all the products' text runs through the frames in order; with
    // table rows, each product's text ends in a paragraph of its own and a table of the story,
    // that many body rows of two empty columns, follows it.
    bool make(int frames, int tagsPerFrame, bool threaded = false, int tableRows = 0) {
        builder.PageSize(600, 800).Pages((frames + kFramesPerPage - 1) / kFramesPerPage);
        if (builder.Build().IsNull()) return false;
        const double height = frames == 1 ? 760 : 75;
        std::string story;
        // Where each product's table goes, in the story as typed.
        std::vector<TextIndex> tableAt;
        if (threaded) {
            for (int product = 0; product < frames; ++product) {
                story += frameText(product, tagsPerFrame);
                if (tableRows > 0) {
                    story += "\r";
                    tableAt.push_back(static_cast<TextIndex>(story.size()));
                }
            }
        }
        std::vector<UIDRef> made;
        for (int product = 0; product < frames; ++product) {
            const double top = 20 + (product % kFramesPerPage) * 77;
            const std::string content = !threaded ? frameText(product, tagsPerFrame) : product == 0 ? story : "";
            made.push_back(text.TextFrame(product / kFramesPerPage, PMRect(20, top, 580, top + height), content));
            if (made.back().IsNull()) return false;
        }
        if (threaded && frames > 1 && !text.Thread(made)) return false;
        if (!tableAt.empty()) {
            const UIDRef storyRef = text.Story(made.front());
            // From the last, so that the places before stay where they were typed.
            for (auto at = tableAt.rbegin(); at != tableAt.rend(); ++at)
                if (text.Table(storyRef, *at, 0, tableRows, 0, 2).IsNull()) return false;
        }
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
        return true;
    }

    // Made, then placed by a first update in the edition the catalogue serves.
    bool place(int frames, int tagsPerFrame, const GeneratedCatalogue& catalogue, bool threaded = false,
               int tableRows = 0) {
        if (!make(frames, tagsPerFrame, threaded, tableRows)) return false;
        edition = catalogue.edition();
        return update(*document, true, frames * tagsPerFrame);
    }
};

}  // namespace benchcatalogue
