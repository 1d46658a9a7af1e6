/*
 * Writes an XML picture of a document to a stream, all of it from the constructor. The layers and
 * document data come first, then the pages, then the page items in reading order. Two caches tie
 * the steps together: doPages fills the page cache, which the item comparison consults, and
 * getInfo keeps each item's page and bounds by identity for both sorting and writing. Pages
 * therefore have to be written before items. While an item writes its content it gets the handler
 * itself, and so can use its stream, flags and methods.
 */
#include "generic/functionHandling/dtpDumpDocumentHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpProcessReset.h"

#include <algorithm>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

const char* const kTraceCategory = "dumpDoc";

// Only feeds the trace; main thread only.
int sComparisonCount = 0;
// The count runs on from one dump to the next; the callback registered here sets it back to 0.
const dtpProcessReset::Registration kResetComparisonCount([] { sComparisonCount = 0; });

// Items without a host adapter: page 0, zero bounds.
const dtpDumpDocumentHandler::PageItemInfo kNoAdapterInfo{};

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

// Numbers as a stream writes them by default, whatever the locale of the caller's stream.
std::ostringstream classicLine() {
    // Under a locale with a decimal comma, 1234.5 would otherwise come out with a comma. The
    // default precision of six digits applies, so 1234.5678 is written as 1234.57.
    std::ostringstream line;
    line.imbue(std::locale::classic());
    return line;
}

}  // namespace

void dtpDumpDocumentHandler::PageItemInfo::dump(std::ostream& stream, const std::wstring& layerName,
                                                bool anchored) const {
    std::ostringstream line = classicLine();
    // All four bounds must be exactly 0, and the item must be anchored. An item that is not
    // anchored gets a LOCATION line even with zero bounds.
    if (anchored && left == 0 && top == 0 && right == 0 && bottom == 0) {
        line << "<OVERSET";
    } else {
        line << "<LOCATION L=\"" << left << "\" T=\"" << top << "\" R=\"" << right << "\" B=\"" << bottom << '"';
    }
    line << " LAYER=\"" << utf8(layerName) << "\" />\n";
    // Goes out as one finished string, so number settings of the target stream have no effect on
    // the bounds.
    stream << line.str();
}

dtpDumpDocumentHandler::dtpDumpDocumentHandler(std::ostream& stream, bool writeIdentities, dtpDocument& document)
    : fStream(stream),
      fFilter(dtpPageItemFilter::withFlags(true, true, true, false, false, false, false, false, false, false)),
      fWriteIdentities(writeIdentities) {
    // May be null: the dump then says 0 pages and leaves out layers and page blocks, but still
    // asks the factory for items.
    const dtpDocumentHelper* helper = document.getDocumentHelper();
    fStream << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    fStream << "<DOCUMENT TYPE=\"InDesign\" PAGES=\"" << (helper != nullptr ? helper->getNumPages() : 0) << "\">\n";
    writeLayers(document);
    document.getDocDataHolder().dump(fStream);
    fStream << "\n";
    // Has to precede doPageItems, since isItemAAboveB logs an error for items on a page missing
    // from the cache.
    doPages(helper);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(fFilter, &document);
    doPageItems(items.get());
    fStream << "</DOCUMENT>\n";
    fStream.flush();
}

void dtpDumpDocumentHandler::writeLayers(const dtpDocument& document) {
    const dtpDocumentHelper* helper = document.getDocumentHelper();
    if (helper == nullptr) return;
    // A set: name order.
    for (const std::wstring& layer : helper->getLayers(false)) {
        fStream << "<LAYER NAME=\"" << utf8(layer) << '"';
        // Unlocked layers get no attribute at all, rather than one saying false.
        if (!document.canCreateOnLayer(layer, false)) fStream << " LOCKED=\"TRUE\"";
        fStream << "/>\n";
    }
}

void dtpDumpDocumentHandler::doPages(const dtpDocumentHelper* helper) {
    if (helper == nullptr) return;
    const int count = helper->getNumPages();
    for (int pageIndex = 0; pageIndex < count; ++pageIndex) {
        // Creates the cache entry, which getPageInfo then fills in place. The key is the index
        // counted from 0, not the page number printed in the block.
        dtpSpaceUsageModel::PageInfo& page = fPageCache[pageIndex];
        helper->getPageInfo(page, pageIndex);
        std::ostringstream block = classicLine();
        block << "<PAGE NUMBER=\"" << helper->getPageNumber(pageIndex) << "\">\n";
        page.page.dump(block, "LOCATION");
        block << "\n";
        page.margin.dump(block, "MARGINS");
        block << "\n";
        for (const dtpSpaceUsageModel::Rectangle& column : page.columns) {
            column.dump(block, "COLUMN");
            block << "\n";
        }
        block << "</PAGE>\n";
        fStream << block.str();
    }
}

void dtpDumpDocumentHandler::doPageItems(dtpPageItemIterator* iterator) {
    if (iterator == nullptr) return;
    std::vector<std::unique_ptr<dtpPageItem>> items;
    while (iterator->hasNext()) {
        std::unique_ptr<dtpPageItem> item = iterator->get();
        // Neither can be placed on a page: the order would not be strict with them.
        if (!item || item->getPageItemHelper() == nullptr) continue;
        // Called for its side effect: it stores the page index the iterator reports. Later calls
        // without an index, from the sort and from doPageItem, find this entry and do not ask the
        // helper.
        getInfo(*item, iterator->getPageIndex());
        items.push_back(std::move(item));
    }
    // Sorting needs a strict order, which is why items without a helper were dropped above: they
    // would all share one empty record.
    std::sort(items.begin(), items.end(),
              [this](const std::unique_ptr<dtpPageItem>& a, const std::unique_ptr<dtpPageItem>& b) {
                  return isItemAAboveB(a.get(), b.get());
              });
    // A position of -1 marks these items as not anchored in text.
    for (const std::unique_ptr<dtpPageItem>& item : items) doPageItem(*item, -1);
}

void dtpDumpDocumentHandler::doPageItem(const dtpPageItem& item, long textPosition) {
    fStream << "<PAGEITEM";
    if (fWriteIdentities) fStream << " ID=\"" << utf8(dtpPageFactory::getPageItemIDData(item).toString()) << '"';
    const std::string type = item.getPageItemType();
    if (!type.empty()) fStream << " TYPE=\"" << type << '"';
    // Position 0 counts as anchored, as an anchor may stand at the very start of a text.
    const bool anchored = textPosition >= 0;
    if (anchored) fStream << " ANCHOR=\"" << textPosition << '"';
    fStream << " >\n";
    getInfo(item).dump(fStream, item.getLayerName(), anchored);
    fStream << utf8(item.getKARNPageItemData().toString()) << "\n";
    fStream << utf8(item.getPlaceDataHolder().toString()) << "\n";
    // Runs before the closing tag, so whatever the item writes through the handler, nested items
    // included, lies inside its PAGEITEM element.
    item.dumpItem(*this);
    fStream << "</PAGEITEM>\n";
}

const dtpDumpDocumentHandler::PageItemInfo& dtpDumpDocumentHandler::getInfo(const dtpPageItem& item, int pageIndex) {
    const dtpPageItemHelper* helper = item.getPageItemHelper();
    if (helper == nullptr) return kNoAdapterInfo;
    // An existing entry is returned unchanged, so the first call decides the page index and later
    // arguments are ignored. Entries of a std::map stay in place when others are added, which lets
    // isItemAAboveB hold two of these references at once.
    const auto [entry, added] = fItemCache.try_emplace(dtpPageFactory::getPageItemIDData(item));
    if (added) {
        PageItemInfo& info = entry->second;
        // INT_MIN stands for "no index given". An index of 3 is stored as 3, without asking the
        // helper.
        info.pageIndex = pageIndex == INT_MIN ? helper->getPageIndex() : pageIndex;
        item.getLocation(info.left, info.top, info.right, info.bottom, false, false);
    }
    return entry->second;
}

namespace {

// Strict: page index, top, left, then identity.
bool comesBefore(const dtpDumpDocumentHandler::PageItemInfo& a, const dtpPageItemIDData& aIdentity,
                 const dtpDumpDocumentHandler::PageItemInfo& b, const dtpPageItemIDData& bIdentity) {
    // Values are compared exactly, without a tolerance, which could make the order contradict
    // itself. On one page, an item with top 10 and left 50 precedes one with top 10.5 and left 0;
    // left counts only when the tops are equal. Identity settles items at the same spot, so
    // repeated dumps do not depend on the sort.
    if (a.pageIndex != b.pageIndex) return a.pageIndex < b.pageIndex;
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return aIdentity < bIdentity;
}

}  // namespace

bool dtpDumpDocumentHandler::isItemAAboveB(const dtpPageItem* a, const dtpPageItem* b) {
    ++sComparisonCount;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "comparison %d pA:%lx, pB:%lx\n",
                         sComparisonCount, reinterpret_cast<unsigned long>(a), reinterpret_cast<unsigned long>(b));
    if (a == nullptr || b == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "invalid value pA:%lx, pB:%lx\n",
                             reinterpret_cast<unsigned long>(a), reinterpret_cast<unsigned long>(b));
        // Never before anything: the order stays strict.
        return false;
    }
    const PageItemInfo& infoA = getInfo(*a);
    const PageItemInfo& infoB = getInfo(*b);
    // Only logged: the order uses the page index alone and does not need the cached page.
    if (infoA.pageIndex == infoB.pageIndex && fPageCache.find(infoA.pageIndex) == fPageCache.end()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Page %d not in cache - why?", infoA.pageIndex);
    }
    const dtpPageItemIDData identityA = dtpPageFactory::getPageItemIDData(*a);
    const dtpPageItemIDData identityB = dtpPageFactory::getPageItemIDData(*b);
    const bool aBeforeB = comesBefore(infoA, identityA, infoB, identityB);
    // The reverse comparison is only a self-check, and the result returned is always aBeforeB. Two
    // different items must give opposite answers; a NaN bound, for example, could make both false.
    const bool bBeforeA = comesBefore(infoB, identityB, infoA, identityA);
    // Only one item compared with itself may give the same answer both ways.
    if (aBeforeB == bBeforeA && identityA != identityB) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "contract failure, same result pA:%lx, pB:%lx\n",
                             reinterpret_cast<unsigned long>(a), reinterpret_cast<unsigned long>(b));
    }
    return aBeforeB;
}
