#pragma once

// The column models of a continuation-notes document's pages, read once per page while the
// notes of one column are looked for: every note is checked against the page it lies on.

#include "generic/dtpDocument.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include <map>

class dtpDocumentHelper;

class dtpModularPlaceHandler::DocPageInfoCache {
public:
    // Takes the helper over.
    explicit DocPageInfoCache(dtpDocumentHelper* helper);

    dtpDocument& document() { return fDocument; }
    // The page's basic column model (no space used); read on the first request only.
    const dtpPagePlaceData* getPageInfo(int pageIndex);

private:
    dtpDocument fDocument;
    std::map<int, dtpPagePlaceData> fPages;
};
