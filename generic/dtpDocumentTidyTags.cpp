// Tidying a document's tags and the version information that no longer applies to it.

#include "generic/dtpDocument.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"

DTP_LOG_AS_PART_OF("dtpDocument.cpp");

namespace {

bool isTemplate(const dtpKARNDocDataHolder& data) {
    switch (data.dataLevel) {
        case dtpKARNDocDataHolder::PRODUCT_TEMPLATE:
        case dtpKARNDocDataHolder::PAGE_TEMPLATE:
        case dtpKARNDocDataHolder::PUBLICATION_TEMPLATE:
        case dtpKARNDocDataHolder::PRICE_TEMPLATE:
            return true;
        default:
            return false;
    }
}

// Every item, inside groups and on the master spreads as well.
const dtpPageItemFilter& everyItemFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, true, true, true, false, false);
    return filter;
}

// The frames that can carry versions: text and graphic frames and tables, inside groups.
const dtpPageItemFilter& versionedItemFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
    return filter;
}

}  // namespace

void dtpDocument::tidyTags() {
    if (!fHelper) {
        dtpLogMessage::error(__FILE__, __LINE__, "tidyTags", "Document helper is null");
        return;
    }
    fHelper->tidyTags();
    dtpKARNDocDataHolder data(fHelper->getKARNDocData());

    if (isTemplate(data)) {
        // A template carries no versions of its own: they come with each placement.
        if (const std::unique_ptr<dtpPageItemIterator> items =
                dtpPageFactory::createPageItemIterator(everyItemFilter(), this)) {
            while (items->hasNext()) {
                if (const std::unique_ptr<dtpPageItem> item = items->get()) item->eraseVersionInformation();
            }
        }
        if (!data.dropVersions.empty()) {
            data.dropVersions.clear();
            fHelper->setKARNDocData(data);
        }
        return;
    }

    if (data.dropVersions.empty()) return;
    const std::unique_ptr<dtpPageItemIterator> items =
        dtpPageFactory::createPageItemIterator(versionedItemFilter(), this);
    // Versions to drop are only forgotten once no item is seen to hold any.
    if (!items) {
        dtpLogMessage::error(__FILE__, __LINE__, "tidyTags", "Page item iterator creation failed.");
        return;
    }
    while (items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) {
            dtpLogMessage::error(__FILE__, __LINE__, "tidyTags", "Didn't get page item from iterator.");
            continue;
        }
        if (!item->getKARNPageItemData().versionSet.empty()) {
            dtpLogMessage::info(__FILE__, __LINE__, "tidyTags",
                                "Item found with versions applied - not clearing drop version list");
            return;
        }
    }
    data.dropVersions.clear();
    fHelper->setKARNDocData(data);
}
