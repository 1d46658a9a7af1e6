// The pages of the destination and the publication template during the run, and the event
// values of the section being mounted.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpPageItem.h"

void dtpAutoPlaceHandler2::createDocFromPubTemplate() {}

void dtpAutoPlaceHandler2::applyPubTemplateToPage(int) {}

void dtpAutoPlaceHandler2::insertPages(long, int) {}

bool dtpAutoPlaceHandler2::ensurePlaceLocation(dtpMount::Position) { return false; }

bool dtpAutoPlaceHandler2::createPageAndEnsurePlaceLocation(dtpPagePlaceData&, dtpLocation&) { return false; }

void dtpAutoPlaceHandler2::adjustPlaceLocationForNewPage(int) {}

void dtpAutoPlaceHandler2::deleteFurnitureItems(dtpDocument&, long) {}

std::set<dtpPageItem*> dtpAutoPlaceHandler2::getItemsOnPage(dtpDocumentHelper*, int) { return {}; }

void dtpAutoPlaceHandler2::removeContinuationNotes(std::set<dtpPageItem*>&, bool) {}

void dtpAutoPlaceHandler2::markItemsAsFurniture(std::set<dtpPageItem*>&) {}

int dtpAutoPlaceHandler2::getPubLevel(const std::wstring& objectTypeID) const {
    if (objectTypeID == fPublicationTypeID || objectTypeID == fVersionTypeID) return 0;
    return objectTypeID == fSectionTypeID ? 1 : 2;
}

dtpKARNObjectRef dtpAutoPlaceHandler2::getTopSection(const dtpKARNObjectRef& section) const { return section; }

std::pair<bool, std::wstring> dtpAutoPlaceHandler2::getValue(const std::wstring&) const { return {false, L""}; }
