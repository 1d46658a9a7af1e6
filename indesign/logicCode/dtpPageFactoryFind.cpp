// The host half of the page factory's search for the page item at a location.

#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"

// Returns the first hit in the iterator's order, so where items overlap that order decides. An
// empty layerName accepts every layer. The loop skips a miss with a bare continue, so it relies on
// get() moving the iterator on.
std::unique_ptr<dtpPageItem> dtpPageFactory::findPageItemAt(dtpDocument& document, const dtpLocation& location,
                                                            const dtpPageItemFilter& filter, std::wstring layerName) {
    std::unique_ptr<dtpPageItemIterator> items = createPageItemIterator(filter, &document);
    if (!items) return nullptr;
    while (items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        if (!item || !item->isInItemBox(location.x, location.y)) continue;
        if (!layerName.empty() && item->getLayerName() != layerName) continue;
        return item;
    }
    return nullptr;
}
