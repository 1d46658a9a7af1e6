/*
 * Keeps the tally of an update in one shared object and turns it into a report. Counts are stored
 * by the value of their type, which also picks the text key of their report line. Items, frames
 * and paths go into sets, so adding one again changes nothing. Reporting clears nothing, so reset
 * has to run before the next update, or old totals and processed items carry over into it.
 */
#include "generic/dtpUpdateCounts.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"

#include <cstddef>
#include <string>
#include "generic/dtpProcessSingleton.h"

namespace {

// The report line of each count, in the order of UpdateType.
const char* const kCountKeys[] = {
    "0xa7a00kKARNUpdatedTextKey",
    "0xa7a00kKARNUpdatedAssetsKey",
    "0xa7a00kKARNUpdatedTablesKey",
    "0xa7a00kKARNUpdatedTemplateSectionsKey",
    "0xa7a00kKARNUpdatedRepeatAreasKey",
    "0xa7a00kKARNUpdatedAttributeGroupsKey",
};
const char* const kUpdatedItemsKey = "0xa7a00kKARNUpdatedItemsKey";
const char* const kOversetFramesKey = "0xa7a00kKARNOversetFramesKey";
const char* const kMissingAssetFilesKey = "0xa7a00kKARNMissingAssetFilesKey";
const char* const kUpdatedNothingKey = "0xa7a00kKARNUpdatedNothingKey";

bool isKnown(int type) {
    // The bound is the number of text keys, but callers index the counts with the value, so a new
    // type needs both arrays to grow together. The sign is tested before the cast, which would
    // turn -1 into a huge number.
    return type >= 0 && static_cast<std::size_t>(type) < std::size(kCountKeys);
}

}  // namespace

dtpUpdateCounts* dtpUpdateCounts::it() {
    return &dtpProcessSingleton<dtpUpdateCounts>::get();
}

void dtpUpdateCounts::reset() {
    fCounts.fill(0);
    fProcessedItems.clear();
    fOversetFrames.clear();
    fMissingAssetFiles.clear();
}

void dtpUpdateCounts::incrementCount(UpdateType type) {
    // Tested before the type, so an unknown type is not logged either while counting is
    // suppressed.
    if (fSuppressCount) return;
    // A negative value would index before the counts.
    if (!isKnown(type)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Unknown type (%d)", static_cast<int>(type));
        return;
    }
    ++fCounts[static_cast<std::size_t>(type)];
}

std::int32_t dtpUpdateCounts::getCount(UpdateType type) const {
    return isKnown(type) ? fCounts[static_cast<std::size_t>(type)] : 0;
}

bool dtpUpdateCounts::isItemProcessed(const dtpPageItemIDData& item) const {
    return fProcessedItems.find(item) != fProcessedItems.end();
}

void dtpUpdateCounts::addProcessedItem(const dtpPageItemIDData& item) {
    fProcessedItems.insert(item);
}

void dtpUpdateCounts::addOversetFrame(const dtpPageItemIDData& frame) {
    fOversetFrames.insert(frame);
}

void dtpUpdateCounts::addMissingAssetFile(const std::wstring& path) {
    fMissingAssetFiles.insert(path);
}

void dtpUpdateCounts::addProcessedItem(const dtpPageItem* item) {
    if (item == nullptr) return;
    // Goes through the other overload, so an item added by pointer is found by the same lookup as
    // one added by its ID data.
    addProcessedItem(dtpPageFactory::getPageItemIDData(*item));
}

void dtpUpdateCounts::logUpdates(bool display) const {
    std::wstring text;
    for (std::size_t type = 0; type < fCounts.size(); ++type) {
        // Counts of 3 texts and 1 table give two lines, with nothing for the types in between.
        if (fCounts[type] <= 0) continue;
        text += dtpKARNStringSupport::getLocalisedString(kCountKeys[type]);
        // No separator is added, so a space before the number has to come from the localised text.
        text += std::to_wstring(fCounts[type]);
        text += L'\n';
    }
    if (!fOversetFrames.empty()) {
        text += dtpKARNStringSupport::getLocalisedString(kOversetFramesKey);
        text += std::to_wstring(fOversetFrames.size());
        text += L'\n';
    }
    if (!fMissingAssetFiles.empty()) {
        text += dtpKARNStringSupport::getLocalisedString(kMissingAssetFilesKey);
        text += std::to_wstring(fMissingAssetFiles.size());
        text += L'\n';
    }
    // An update that found nothing to change says so, not a bare count.
    if (text.empty()) text = dtpKARNStringSupport::getLocalisedString(kUpdatedNothingKey) + L"\n";

    if (display) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kUpdatedItemsKey, text, dtpLog::Info);
    } else {
        // The UTF-8 text is a temporary that lives until the call ends, which is long enough for
        // the pointer passed here.
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "%s", dtpKARNStringUtils::toUTF8(text).c_str());
    }
}
