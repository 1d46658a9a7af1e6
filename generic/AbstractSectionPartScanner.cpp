/*
 * Copies the section, layer name and object of one item at construction and later compares the
 * parts an iterator yields against those copies. Matches go to the deriving class through the
 * virtual processSectionPart.
 */
#include "generic/AbstractSectionPartScanner.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"

AbstractSectionPartScanner::AbstractSectionPartScanner(const dtpPageItem* item) : fItem(item) {
    // A null item leaves section 0 with an empty layer name and object.
    if (fItem == nullptr) return;
    const dtpKARNPageItemDataHolder& record = fItem->getKARNPageItemData();
    fSectionID = record.sectionID;
    fLayerName = fItem->getLayerName();
    fObject = record.object;
}

AbstractSectionPartScanner::~AbstractSectionPartScanner() = default;

void AbstractSectionPartScanner::scanItems(bool all) {
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(fFilter, fItem);
    while (items && items->hasNext()) {
        std::unique_ptr<dtpPageItem> part = items->get();
        if (!part) continue;
        const dtpKARNPageItemDataHolder& record = part->getKARNPageItemData();
        if (!isMatchingSection(record, *part)) continue;
        // With the item bound to A, parts bound to A, to B and to nothing yield only B.
        if (!all && (record.object.empty() || record.object == fObject)) continue;
        // The call may move the part out, so record must not be read after it.
        processSectionPart(part, items->getPageIndex());
    }
}

bool AbstractSectionPartScanner::isMatchingSection(const dtpKARNPageItemDataHolder& record,
                                                   const dtpPageItem& part) const {
    return !record.attribID.sourceRef.empty() && record.sectionID == fSectionID && part.getLayerName() == fLayerName;
}
