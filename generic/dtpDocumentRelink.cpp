// Relinking a whole document to other versions, page plans and publication sections: the
// items are rebound first, then brought up to date, then the document's own plan marks and
// place tags follow.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

DTP_LOG_AS_PART_OF("dtpDocument.cpp");

namespace {

constexpr const char* kFlow = "relinkDocument";

// Every item, inside groups and on the master spreads; not the tables in text.
const dtpPageItemFilter& relinkFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, true, false, true, true, false, false);
    return filter;
}

// The same without descending into groups: a group updates its members itself.
const dtpPageItemFilter& updateFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, true, false, false);
    return filter;
}

// The new version of each old version, as far as the server knows it. Versions that map onto
// themselves are read only when unmapped ones are to go, since only then can they change.
std::map<std::wstring, dtpVersionDetail> newVersionDetails(const std::map<std::wstring, std::wstring>& versions,
                                                           bool deleteUnmapped) {
    std::vector<std::wstring> wanted;
    for (const auto& [oldVersion, newVersion] : versions) {
        if (deleteUnmapped || oldVersion != newVersion) wanted.push_back(newVersion);
    }
    const dtpVersionDetailList mapping = dtpVersionInterface::it()->getMapping(wanted);
    std::map<std::wstring, dtpVersionDetail> details;
    for (const auto& [oldVersion, newVersion] : versions) {
        for (const dtpVersionDetail& detail : mapping) {
            if (detail.versionID == newVersion) {
                details.emplace(oldVersion, detail);
                break;
            }
        }
    }
    return details;
}

// Calls the operation on every modifiable item the filter yields.
template <class Operation>
void forEachModifiable(dtpDocument& document, const dtpPageItemFilter& filter, Operation operation) {
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (item && item->canModify()) operation(*item);
    }
}

}  // namespace

void dtpDocument::relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                                 const std::map<std::wstring, std::wstring>& plans,
                                 const std::map<std::wstring, std::wstring>& sections, bool deleteUnmapped,
                                 bool updateAllValues, bool tryTableContent) {
    dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kFlow, "enter\n");
    const std::map<std::wstring, dtpVersionDetail> details = newVersionDetails(versions, deleteUnmapped);

    dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kFlow, "starting to relink\n");
    dtpUpdateOptions options = dtpUpdateOptions::everything(true);
    options.fForced = false;
    options.fDontUpdateValue = !updateAllValues;
    options.fTryTableContent = tryTableContent;
    options.fVersionChange = deleteUnmapped ? 2 : 1;
    dtpUpdateCounts::it()->reset();

    if (const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(relinkFilter(), this)) {
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            if (item->canModify()) {
                item->relinkDocument(sections, details, options);
            } else {
                dtpLogMessage::warning(__FILE__, __LINE__, "relinkDocument",
                                       "Page item cannot be modified - relink is skipping\n");
            }
        }
    }

    if (updateAllValues) {
        dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kFlow, "build updateQuery\n");
        dtpQueryHolder holder;
        forEachModifiable(*this, updateFilter(),
                          [&](dtpPageItem& item) { item.getUpdateQuery(holder, options, false); });
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
    }
    forEachModifiable(*this, updateFilter(), [&](dtpPageItem& item) { item.update(options); });

    dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kFlow, "doing document\n");
    if (fHelper) fHelper->relinkDocument(plans, sections);
    dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kFlow, "done\n");
}
