#pragma once

// Page items of a test's own choosing: an iterator over a given list, and a frame that
// answers for given parts.

#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"

#include "host/db/UIDRef.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace logictest {

// Yields the given items once each, whatever document they lie in.
class ListIterator : public dtpPageItemIterator {
public:
    explicit ListIterator(std::vector<std::unique_ptr<dtpPageItem>> items) : fItems(std::move(items)) {}
    bool hasNext() override { return ++fNext <= fItems.size(); }
    int getSpreadNumber() const override { return 0; }
    int getPageIndex() const override { return 0; }
    std::unique_ptr<dtpPageItem> get() override { return std::move(fItems[fNext - 1]); }

private:
    std::vector<std::unique_ptr<dtpPageItem>> fItems;
    std::size_t fNext = 0;
};

// A frame that stands for the parts it is given, as a threaded story does for its frames.
class PartsItem : public dtpPageItem {
public:
    PartsItem(const UIDRef& frame, std::vector<dtpPageItemIDData> parts)
        : dtpPageItem(std::unique_ptr<dtpPageItemHelper>(
              dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->getPageItemHelper()->clone())),
          fParts(std::move(parts)) {}
    std::vector<dtpPageItemIDData> getPageItemDataList() const override { return fParts; }

private:
    std::vector<dtpPageItemIDData> fParts;
};

}  // namespace logictest
