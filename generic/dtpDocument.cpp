/*
 * Forwards single requests to the host adapter and does whole-document work by walking page items.
 * Forwarding methods test for the adapter first and without it answer false, an empty record or
 * nothing. The walking methods pick items with a flag filter and share one loop, which gets its
 * iterator from the page factory and hands each item to an operation. Closing gives up the
 * adapter, so afterwards the document behaves like one created without any.
 */
#include "generic/dtpDocument.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"

namespace {

// Text frames, also inside groups and on the master spreads.
const dtpPageItemFilter& transformationFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, false, false, false, true, false, true, true, false, false);
    return filter;
}

// Calls the operation on every item the filter yields in the document.
template <class Operation>
void forEachItem(dtpDocument& document, const dtpPageItemFilter& filter, Operation operation) {
    if (document.getDocumentHelper() == nullptr) return;
    const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &document);
    if (!iterator) return;
    while (iterator->hasNext()) {
        // Each item lives for one turn of the loop only, so an operation must copy what it needs
        // and not keep the pointer.
        const std::unique_ptr<dtpPageItem> item = iterator->get();
        if (item) operation(*item);
    }
}

}  // namespace

dtpDocument::dtpDocument(dtpDocumentHelper* helper) : fHelper(helper) {}

dtpDocument::~dtpDocument() = default;

dtpDocument& dtpDocument::operator=(const dtpDocument& other) {
    if (this == &other) return *this;
    fHelper.reset(other.fHelper ? other.fHelper->clone() : nullptr);
    return *this;
}

// Assets need both text and graphic items, attributes and tables only text. With fAllTable alone
// and groupChoice true, text is true while graphics and groups are false, so the fifth flag, the
// opposite of groups, is true; with groupChoice false those two swap. fTemplateSection turns
// groups on whatever groupChoice says.
dtpPageItemFilter dtpDocument::getUpdateFilter(const dtpUpdateOptions& options, bool groupChoice) {
    const bool assets = options.fAllAsset || !options.fAssets.empty();
    const bool text = options.fAllAttr || options.fAllTable || !options.fAttributes.empty() ||
                      !options.fTables.empty() || assets || options.fRepeatArea || options.fAttributeGroup ||
                      options.fTemplateSection;
    const bool graphics = assets || options.fTemplateSection;
    const bool groups = !groupChoice || options.fTemplateSection;
    return dtpPageItemFilter::withFlags(text, graphics, groups, true, !groups, false, true, true, false, false);
}

std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> dtpDocument::getPageItemDataHolders() const {
    std::map<dtpPageItemIDData, dtpKARNPageItemDataHolder> holders;
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, true, true, false, false, false);
    forEachItem(const_cast<dtpDocument&>(*this), filter, [&](const dtpPageItem& item) {
        // Items with equal identity data share one entry, and the last one visited wins.
        holders[dtpPageFactory::getPageItemIDData(item)] = item.getKARNPageItemData();
    });
    return holders;
}

const dtpKARNDocDataHolder& dtpDocument::getDocDataHolder() const {
    static const dtpKARNDocDataHolder empty;
    return fHelper ? fHelper->getKARNDocData() : empty;
}

void dtpDocument::setDocDataHolder(const dtpKARNDocDataHolder& holder) {
    if (fHelper) fHelper->setKARNDocData(holder);
}

bool dtpDocument::getColumnData(dtpPagePlaceData& model, const dtpLocation& location, bool useFreeSpace) const {
    return fHelper && fHelper->getColumnData(model, location, useFreeSpace);
}

bool dtpDocument::getNextColumnData(dtpPagePlaceData& model, bool useFreeSpace,
                                    const std::vector<dtpPageItem*>& excluded, bool& pageCreated) const {
    return fHelper && fHelper->getNextColumnData(model, useFreeSpace, excluded, pageCreated);
}

bool dtpDocument::close(bool deleteFile) {
    if (!fHelper) return false;
    // This check must come before closeDocument: refusing here leaves the host document and the
    // adapter untouched, so closing can be tried again later.
    if (dtpKARNLogicEvent::it()->isRaisingOn(*this)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Document not closed: it is in use while an event is being handled\n");
        return false;
    }
    fHelper->closeDocument(deleteFile);
    fHelper.reset();
    return true;
}

void dtpDocument::displayErrorsOnDocument() {
    if (fHelper) fHelper->displayErrorsOnDocument();
}

void dtpDocument::findInvalidTransformations(std::set<AttributeTransformation>& transformations) const {
    forEachItem(const_cast<dtpDocument&>(*this), transformationFilter(),
                [&](const dtpPageItem& item) { item.findInvalidTransformations(transformations); });
}

bool dtpDocument::removeTransformations(const std::set<AttributeTransformation>& transformations) {
    bool removed = true;
    forEachItem(*this, transformationFilter(), [&](dtpPageItem& item) {
        // The call stands left of && so that every frame is asked even after one has failed; the
        // other way round, the first failure would skip the rest.
        removed = item.removeAttributeTransformations(transformations) && removed;
    });
    return removed;
}

dtpDocumentNS::LayerDataMap dtpDocument::getLayerDataMap(const dtpVersionDetailList& versions,
                                                         const std::vector<dtpPageItem*>& items) {
    dtpDocumentNS::LayerDataMap layers;
    if (versions.size() == 1 && versions.front().layerMappings.empty()) {
        const dtpVersionDetail& version = versions.front();
        for (const dtpPageItem* item : items) {
            if (item == nullptr) continue;
            // Only the first item on a layer creates an entry: items on layers A, A and B give two
            // entries, both for this version.
            const auto [entry, inserted] = layers.try_emplace(item->getLayerName(), version);
            if (inserted) entry->second.versionObjectIDs.insert(version.versionID);
        }
        return layers;
    }
    for (const dtpVersionDetail& version : versions) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            // The first mapping that names a document layer creates its entry with that mapping's
            // owner; later ones add their version ID. If V1 and V2 both map onto layer A with
            // owner V1, the entry keeps that owner and lists both V1 and V2.
            const auto [entry, inserted] =
                layers.try_emplace(mapping.documentLayer, mapping.ownerVersionID, mapping.ownerContextID,
                                   mapping.ownerWorkspaceID);
            dtpDocumentNS::LayerData& layer = entry->second;
            layer.versionObjectIDs.insert(version.versionID);
            // A missing owner is filled in only by a mapping whose owner is the version at hand,
            // with version, context and workspace set together; an owner already set stays.
            if (version.versionID == mapping.ownerVersionID && layer.versionID.empty()) {
                layer.versionID = version.versionID;
                layer.context = mapping.ownerContextID;
                layer.workspace = mapping.ownerWorkspaceID;
            }
        }
    }
    return layers;
}
