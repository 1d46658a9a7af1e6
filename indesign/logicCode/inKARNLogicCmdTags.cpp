// The facade's operations on a page item's text: tags, the data of a selection and the
// write-back records of a range.

#include "indesign/logicCode/inKARNLogicCmd.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpQueryHolder.h"
#include "host/core/PMString.h"
#include "indesign/logicCode/inKARNCommandSequence.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNTextIterator.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace {
// The localisation key of the name createTag gives its command sequence.
constexpr std::string_view kCreateTagSequenceKey = "0xa7a00kinKARNLogicStringKeyCreateTagCmd";
}  // namespace

// The sequence is opened before the page item is built, so both ways of failing, no page item or a
// refused tag, leave without normalEnd and fall under the rollback. Only a complete tag reaches
// normalEnd.
bool inKARNLogicCmd::createTag(const UIDRef& item, long start, long end, dtpPlaceData::TagType tagType,
                               dtpPlaceData& placeData) {
    // Abortable: a tag the item could only make in part is taken back with the sequence.
    inKARNCommandSequence sequence(PMString(kCreateTagSequenceKey, true), true);
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    if (!pageItem || !pageItem->createTag(start, end, tagType, placeData)) return false;
    sequence.normalEnd();
    return true;
}

// The item must first accept being turned into the text range start to end; if it does not, or no
// page item can be built, the holder comes back as constructed, with no error reported.
dtpKARNPageItemDataHolder inKARNLogicCmd::getDataForSelection(const UIDRef& item, long start, long end) {
    dtpKARNPageItemDataHolder holder;
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    if (pageItem && pageItem->mutateToTextRange(start, end)) pageItem->getSelDataHolder(start, end, holder);
    return holder;
}

// A result of 0 also stands for an item from which no page item could be built.
int inKARNLogicCmd::setForTemplateSection(const UIDRef& item) {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    return pageItem ? pageItem->setForTemplateSection(false) : 0;
}

// The iterator works on the page item's text helper, so a missing helper answers false first, and
// pageItem is declared before the iterator to outlive it.
bool inKARNLogicCmd::isValidTagRange(const UIDRef& item, long start, long end) const {
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    if (!pageItem || pageItem->getPageItemTextHelper() == nullptr) return false;
    inKARNTextIterator iterator(pageItem->getPageItemTextHelper());
    return dtpKARNTextIterator::isValidTagRange(iterator, start, end);
}

// Holds at most one record, keyed by the item's ID data; an item that cannot take the range gives
// an empty map.
std::map<dtpPageItemIDData, dtpFrameUpdateData> inKARNLogicCmd::getWritebackData(const UIDRef& item, long start,
                                                                                 long end) {
    std::map<dtpPageItemIDData, dtpFrameUpdateData> records;
    const std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(item);
    dtpQueryHolder queries;
    if (pageItem && pageItem->mutateToTextRange(start, end))
        records[dtpPageFactory::getPageItemIDData(pageItem)] = pageItem->getUpdateData(queries, true);
    // Order matters: getUpdateData has filled queries, so their objects are fetched in one go
    // before removeNoChangeItems runs, and the cache is cleared only after it.
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    retrieval->prefetchData(queries.getQueryRequests(), false);
    dtpFrameUpdateDataManipulator::removeNoChangeItems(records, true);
    retrieval->clearPrefetchCache(false);
    return records;
}
