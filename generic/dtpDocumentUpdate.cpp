// The whole-document update and the compare-then-apply road of frame update data: every
// server read of a pass is gathered first and fetched in one batched call, so that the
// items are rewritten from the prefetch cache alone.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateApplication.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKeyletterPass.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

// Every item of the document that the filter yields.
std::unique_ptr<dtpPageItemIterator> iterate(dtpDocument& document, const dtpPageItemFilter& filter) {
    return dtpPageFactory::createPageItemIterator(filter, &document);
}

// Applies the frame's records to the part; false at the first record the part cannot
// narrow to or update. Each record narrows a page item of its own: narrowed to a cell whose
// text lies outside the frame's story, an item holds the cell's adapters, from which no later
// record of the frame would be found.
bool applyRecords(const dtpPageItemIDData& identity, const dtpFrameUpdateData& frame) {
    for (const dtpFrameUpdateData::UpdateData& record : dtpFrameUpdateApplication::recordsToApply(frame)) {
        const std::unique_ptr<dtpPageItem> part = dtpPageFactory::getPageItem(identity, -1);
        // An identity that makes no page item has nothing to apply.
        if (!part) return true;
        const bool applied =
            part->mutateToTextRange(static_cast<long>(record.fRangeStart), static_cast<long>(record.fRangeEnd)) &&
            part->update(dtpFrameUpdateApplication::optionsFor(record));
        part->resyncPageItem(nullptr);
        if (!applied) return false;
    }
    return true;
}

// A failed server call fails the operation it belongs to, whose caller then undoes it.
using ServerFailureMark = dtpObjectRetrievalInterface::FailureMark;

// A table answers as a page item through the text frame that holds it: its identity makes that
// frame again, never the table. It is updated as the item it is, while its frame is being
// updated; once that frame is processed, its tables are too.
bool isKnownByItsFrame(const dtpPageItem& item) {
    return dynamic_cast<const dtpPageItemTable*>(&item) != nullptr;
}

// A range in force names the one record being applied, and the frame that holds it is marked
// processed before its records are: of the tables anchored in the frame, the one whose own
// record lies at the range is updated whatever the marks say, and no other.
bool hasRangeInForce(const dtpUpdateOptions& options) {
    return options.fRangeStart != -1 && options.fRangeEnd != -1;
}

bool isTableOfTheRange(const dtpPageItem& item, const dtpUpdateOptions& options) {
    const auto* table = dynamic_cast<const dtpPageItemTable*>(&item);
    std::int64_t start = 0;
    std::int64_t end = 0;
    return table != nullptr && table->getRecordRange(start, end) && start == options.fRangeStart &&
           end == options.fRangeEnd;
}

// Nothing is recorded as processed: the identity is the frame's, and the frame's other tables
// are still to come. A table spread over several frames marks its other fragments itself.
bool updateInItsFrame(dtpPageItem& table, const dtpUpdateOptions& options) {
    bool updated = true;
    if (table.canModify() && !table.update(options)) {
        dtpLogMessage::error(__FILE__, __LINE__, "updateIteratorItems", "Problem updating part %ls",
                             dtpPageFactory::getPageItemIDData(table).toString().c_str());
        updated = false;
    }
    table.resyncPageItem(nullptr);
    return updated;
}

// Keeps the ranges of a text frame's story while its frames are updated, last first, so that
// the story is composed once for all of them rather than once per frame after an edit. A
// template section's update may rewrite a frame before it asks for its range: its stories
// are asked afresh.
class KeptStoryTextRangesScope {
public:
    KeptStoryTextRangesScope(dtpPageItem& item, const dtpUpdateOptions& options) {
        auto* text = dynamic_cast<dtpPageItemText*>(&item);
        if (text == nullptr || options.fTemplateSection) return;
        fHelper = text->getPageItemTextHelper();
        if (fHelper != nullptr) fHelper->keepStoryTextRanges(true);
    }
    ~KeptStoryTextRangesScope() {
        if (fHelper != nullptr) fHelper->keepStoryTextRanges(false);
    }
    KeptStoryTextRangesScope(const KeptStoryTextRangesScope&) = delete;
    KeptStoryTextRangesScope& operator=(const KeptStoryTextRangesScope&) = delete;

private:
    dtpPageItemTextHelper* fHelper = nullptr;
};

// The reads of every item the filter yields and the update may modify, in the order of
// first use. The page items' attribute ids travel with a request but are neither sent nor read
// back, and for a whole document they weigh more than the rest of the requests: they go here.
std::vector<dtpObjectDetailRequest> updateReadsOf(dtpDocument& document, const dtpPageItemFilter& filter,
                                                  const dtpUpdateOptions& options) {
    dtpQueryHolder holder;
    if (const std::unique_ptr<dtpPageItemIterator> items = iterate(document, filter)) {
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (item && item->canModify()) item->getUpdateQuery(holder, options, false);
        }
    }
    std::vector<dtpObjectDetailRequest> requests = holder.takeQueryRequests();
    for (dtpObjectDetailRequest& request : requests) request.attribIDs = std::set<dtpAttribID>();
    return requests;
}

}  // namespace

bool dtpDocument::update(const dtpUpdateOptions& options) {
    if (!fHelper) return false;
    const ServerFailureMark mark;
    const dtpKeyletterPass keyletters;
    const dtpPageItemFilter filter = getUpdateFilter(options, false);

    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    bool updated = false;
    {
        // The reads go once answered: the items are rewritten from the caches, and kept
        // the reads would add their weight to the caches' for the whole rewrite.
        const std::vector<dtpObjectDetailRequest> requests = updateReadsOf(*this, filter, options);
        // Without the server's answers no item is touched: a value the server could not be
        // asked for is not an empty value.
        updated = retrieval->prefetchData(requests, true) && !mark.failedSince();
    }

    dtpUpdateCounts::it()->reset();
    if (updated) {
        if (const std::unique_ptr<dtpPageItemIterator> items = iterate(*this, filter)) {
            updated = updateIteratorItems(*items, options);
        }
    }
    if (mark.failedSince()) updated = false;
    // A failed update is undone by its caller: its counts would report work that is gone.
    if (updated) dtpUpdateCounts::it()->logUpdates(options.fDisplayUpdateCount);
    retrieval->clearPrefetchCache(false);
    return updated;
}

bool dtpDocument::updateIteratorItems(dtpPageItemIterator& iterator, const dtpUpdateOptions& options) {
    dtpUpdateCounts* counts = dtpUpdateCounts::it();
    const ServerFailureMark mark;
    bool updated = true;
    // A table answers with its frame's identity, and a table tag that rewrote its table records
    // that identity as processed. A frame whose tables this pass found unprocessed keeps them
    // open for the rest of the pass, so that the tables after the first one rewritten are
    // updated too.
    std::set<dtpPageItemIDData> framesWithOpenTables;
    while (iterator.hasNext()) {
        // After a failed server call the update is undone anyway: no further item is touched.
        if (mark.failedSince()) return false;
        const std::unique_ptr<dtpPageItem> item = iterator.get();
        if (!item) continue;
        const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*item);
        if (isKnownByItsFrame(*item)) {
            if (hasRangeInForce(options)) {
                if (isTableOfTheRange(*item, options) && !updateInItsFrame(*item, options)) updated = false;
                continue;
            }
            if (framesWithOpenTables.count(identity) == 0) {
                if (counts->isItemProcessed(identity)) continue;
                framesWithOpenTables.insert(identity);
            }
            if (!updateInItsFrame(*item, options)) updated = false;
            continue;
        }
        if (counts->isItemProcessed(identity)) continue;
        const std::vector<dtpPageItemIDData> parts = item->getPageItemDataList();
        const KeptStoryTextRangesScope keptRanges(*item, options);
        for (auto identity = parts.rbegin(); identity != parts.rend() && !mark.failedSince(); ++identity) {
            const std::unique_ptr<dtpPageItem> part = dtpPageFactory::getPageItem(*identity, -1);
            if (!part) {
                dtpLogMessage::error(__FILE__, __LINE__, "updateIteratorItems", "Null item part for %ls",
                                     identity->toString().c_str());
                updated = false;
            } else {
                if (part->canModify() && !part->update(options)) {
                    dtpLogMessage::error(__FILE__, __LINE__, "updateIteratorItems", "Problem updating part %ls",
                                         identity->toString().c_str());
                    updated = false;
                }
                part->resyncPageItem(nullptr);
            }
            counts->addProcessedItem(*identity);
        }
    }
    return updated && !mark.failedSince();
}

dtpDocument::FrameUpdateMap dtpDocument::getUpdateData(bool final, bool* compared) {
    FrameUpdateMap frames;
    if (compared) *compared = fHelper != nullptr;
    if (!fHelper) return frames;
    // The records ask the server too (version mappings, attribute names): a record whose
    // question failed is missing or wrong, and the rest would be offered as the whole.
    const ServerFailureMark mark;
    const dtpKeyletterPass keyletters;
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, true, false, false);
    dtpQueryHolder holder;
    if (const std::unique_ptr<dtpPageItemIterator> items = iterate(*this, filter)) {
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (item) item->getUpdateData(frames, holder, final);
        }
    }
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    bool fetched = true;
    if (!frames.empty()) {
        fetched = retrieval->prefetchData(holder.getQueryRequests(), !final);
        if (fetched) dtpFrameUpdateDataManipulator::removeNoChangeItems(frames, final);
    }
    if (!fetched || mark.failedSince()) {
        // Compared with values that never came, every record would differ, and a write-back
        // would overwrite the server with what the document shows.
        frames.clear();
        if (compared) *compared = false;
    }
    if (final) retrieval->clearPrefetchCache(true);
    return frames;
}

bool dtpDocument::performUpdates(FrameUpdateMap& frames) {
    if (!fHelper) return false;
    dtpUpdateCounts* counts = dtpUpdateCounts::it();
    counts->reset();
    const ServerFailureMark mark;
    const dtpKeyletterPass keyletters;
    bool updated = true;
    for (auto frame = frames.begin(); updated && frame != frames.end(); ++frame) {
        if (frame->second.fObjectMap.empty()) continue;
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame->first, -1);
        if (!item || !item->canModify()) continue;
        const std::vector<dtpPageItemIDData> parts = item->getPageItemDataList();
        for (auto identity = parts.rbegin(); updated && identity != parts.rend(); ++identity) {
            if (counts->isItemProcessed(*identity)) continue;
            counts->addProcessedItem(*identity);
            const auto entry = frames.find(*identity);
            if (entry == frames.end() || entry->second.fObjectMap.empty()) continue;
            // A copy: the part's update may reach the map through the caller.
            const dtpFrameUpdateData data = entry->second;
            updated = applyRecords(*identity, data) && !mark.failedSince();
        }
    }
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    return updated;
}
