/*
 * Walks a document's page items, has modifiable graphic items reset their asset paths, and turns
 * the outcome into an XML reply and a message. perform clears the count and the pending set,
 * passes what the iterator yields to relinkPageItem, which recurses into table cells and child
 * items, and then calls report. The book is kept through addImageToProcess and imageProcessed: a
 * reference enters the pending set and leaves it once its image is done, so whatever remains at
 * the end is listed as a problem.
 */
#include "generic/functionHandling/dtpRelinkAssetHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/dtpXMLElement.h"

namespace {

constexpr const char* kRelinkKey = "0xa7a00kKARNAssetRelinkKey";
constexpr const char* kDoneKey = "0xa7a00kKARNAssetRelinkDoneKey";
constexpr const char* kErrorKey = "0xa7a00kKARNAssetRelinkErrKey";

}  // namespace

dtpRelinkAssetHandler::dtpRelinkAssetHandler()
    // The document walk reaches the master spreads too, and each table once; the children
    // of text items are taken by the item's own relink.
    : filter(dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, true, false, false)) {}

dtpRelinkAssetHandler* dtpRelinkAssetHandler::it() {
    return &dtpProcessSingleton<dtpRelinkAssetHandler>::get();
}

std::wstring dtpRelinkAssetHandler::getElementName() { return L"relinkAssets"; }

std::wstring dtpRelinkAssetHandler::perform(dtpDocument& document, bool onlyMissing) {
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
    // Count and pending set are cleared at the start, not at the end, so the getters still give
    // the last run's result after perform returns.
    relinkedCount = 0;
    pendingAssets.clear();
    running = true;
    if (items) {
        while (items->hasNext()) relinkPageItem(items->get(), onlyMissing);
    }
    running = false;
    // The identities serve one run; kept longer, they would make the next run skip the same items.
    relinkedItems.clear();
    return report(onlyMissing);
}

void dtpRelinkAssetHandler::relinkPageItem(std::unique_ptr<dtpPageItem> item, bool onlyMissing) {
    if (!item || !item->canModify()) return;
    if (auto* asset = dynamic_cast<dtpPageItemAsset*>(item.get())) {
        // insert gives false for an identity already in the set, so a second meeting ends here.
        // Outside perform nothing is recorded, and a direct call relinks the item each time.
        if (running && !relinkedItems.insert(dtpPageFactory::getPageItemIDData(*asset)).second) return;
        asset->resetAssetPath(onlyMissing);
        return;
    }
    if (auto* table = dynamic_cast<dtpPageItemTable*>(item.get())) {
        const dtpPageItemTableHelper* cells = table->getPageItemTableHelper();
        if (cells == nullptr) return;
        for (std::unique_ptr<dtpPageItemText> cell = cells->firstItem(); cell; cell = cells->nextItem())
            relinkPageItem(std::move(cell), onlyMissing);
        return;
    }
    // Inside an item the inline graphics of table cells count too; the tables themselves are
    // walked through their cells.
    dtpPageItemFilter childFilter = filter;
    // Changed on a copy, because filter itself serves the next document walk.
    childFilter.includeTables = false;
    childFilter.allInlineItems = true;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(childFilter, item.get());
    if (!children) return;
    while (children->hasNext()) relinkPageItem(children->get(), onlyMissing);
}

std::wstring dtpRelinkAssetHandler::report(bool onlyMissing) const {
    dtpXMLElement reply;
    reply.setElement(getElementName(), true);
    reply.setAttrValue(L"DoneCount", static_cast<long>(relinkedCount));
    // With 3 images relinked and A and B pending, the message is "3", the done text, a line break,
    // the error text and " A, B".
    std::wstring message = std::to_wstring(relinkedCount) + L" " + dtpKARNStringSupport::getLocalisedString(kDoneKey);
    if (!pendingAssets.empty()) {
        message += L"\n" + dtpKARNStringSupport::getLocalisedString(kErrorKey);
        bool first = true;
        for (const dtpKARNObjectRef& asset : pendingAssets) {
            dtpXMLElement problem;
            problem.setElement(L"ProblemObject", true);
            problem.setAttrValue(L"O", L"OT", asset);
            reply.addChild(problem);
            if (!first) message += L",";
            message += L" " + asset.objectID;
            first = false;
        }
        // Pending assets raise an alert in either mode; a run with onlyMissing that leaves none
        // pending is just logged.
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kRelinkKey, message, dtpLog::Error);
    } else if (onlyMissing) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "%ls [%ls]",
                            dtpKARNStringSupport::getLocalisedString(kRelinkKey).c_str(), message.c_str());
    } else {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kRelinkKey, message, dtpLog::Info);
    }
    return reply.toString(dtpXMLElement::Hierarchy);
}

void dtpRelinkAssetHandler::addImageToProcess(const dtpKARNObjectRef& asset) {
    if (asset.empty()) return;
    pendingAssets.insert(asset);
}

void dtpRelinkAssetHandler::imageProcessed(const dtpKARNObjectRef& asset) {
    // Counts images, not assets: two reports for one reference add 2, though the set holds it at
    // most once.
    ++relinkedCount;
    pendingAssets.erase(asset);
}
