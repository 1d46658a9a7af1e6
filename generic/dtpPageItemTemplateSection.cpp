// A frame with a data source in a template that a place request fills: it is bound to the
// placed object, numbered from the document's section counter, and repeated once for each
// object the placed object references through the source, each copy filled with its object.
// The copies' template items hang below the frame's own, so that the template tree moves and
// splits them with the frame; the frame itself gives way to its first copy.

#include "generic/dtpPageItem.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"

#include <memory>
#include <string>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

namespace {

constexpr const char* kCategory = "dtpPageItem";
constexpr int kDeleteFlagCleared = 1;
constexpr int kDataSourceRemoved = 2;

bool tracing() {
    return dtpLog::it().isOn(dtpLogLevels::Debug, kCategory);
}

}  // namespace

int dtpPageItem::processTemplateSection(const dtpPlaceData& placeData, TemplateCache& cache, std::uint64_t* count,
                                        dtpTemplateItem* templateItem) {
    dtpKARNPageItemDataHolder data = getKARNPageItemDataWithVersionUpdates();
    if (data.attribID.sourceRef.empty()) return 1;

    if (setForTemplateSection(false) != 0) {
        dtpLogMessage::error(
            __FILE__, __LINE__, __func__,
            "Delete no content and/or source reference removed on template section in apply to template");
    }

    if (placeData.itemCursor < placeData.items.size()) {
        if (const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(this)) {
            data.parentObject = placeData.getObjectRef();
            dtpKARNDocDataHolder documentData(document->getDocDataHolder());
            ++documentData.sectionID;
            data.sectionID = documentData.sectionID;
            document->setDocDataHolder(documentData);
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Cannot find document for template section?");
        }
        setKARNPageItemData(data);
        fSectionObjects = dtpObjectRetrievalInterface::it()->getRefObjects(
            data.getContextID(), data.getWorkspaceID(), data.parentObject, data.getMasterVersionObjectID(),
            data.attribID.sourceRef, getPlaceDataHolder().plannedPageID);
    }

    // Mounting the copies empties the section objects; whether the section is empty is
    // decided by what it referenced, or a section with copies would count as empty and its
    // item, by then standing for the first copy, be mounted twice or deleted.
    const std::size_t referenced = fSectionObjects.size();
    handleTemplateSection(cache, templateItem);
    if (count != nullptr) *count = referenced;

    if (referenced != 0) return 1;
    if (!data.deleteWhenNoContent) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                             "applyToTemplate adding this into fMountedItems %x\n",
                             static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this)));
        fMountedItems.push_back(this);
        return 1;
    }
    if (fHelper) fHelper->destroy();
    fHelper.reset();
    return 2;
}

void dtpPageItem::handleTemplateSection(TemplateCache& cache, dtpTemplateItem* templateItem) {
    if (tracing()) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "handleTemplateSection - for item %ls\n",
                             dtpPageFactory::getPageItemIDData(*this).toString().c_str());
    }
    if (!fHelper || fSectionObjects.empty()) return;
    if (templateItem == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Parent for template section not specified");
        return;
    }
    templateItem->clearChildren();
    for (const dtpObjectDetail& object : fSectionObjects) {
        std::unique_ptr<dtpPageItem> copy = fHelper->duplicate();
        if (!copy) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "handleTemplateSection - should copy 1 thing");
            continue;
        }
        std::unique_ptr<dtpTemplateItem> copyItem = std::make_unique<dtpTemplateItem>(copy, nullptr);
        if (copyItem->getPageItem() == nullptr) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Couldn't create template item");
            continue;
        }
        handleCopiedSection(copyItem, object.object, cache);
        templateItem->addChild(std::move(copyItem));
    }
    finishedMounting();
}

void dtpPageItem::handleCopiedSection(std::unique_ptr<dtpTemplateItem>& templateItem, const dtpKARNObjectRef& object,
                                      TemplateCache& cache) {
    dtpPageItem* copy = templateItem ? templateItem->getPageItem() : nullptr;
    if (copy == nullptr) return;
    if (tracing()) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                             "handleCopiedSection - page item %ls, for object %ls\n",
                             dtpPageFactory::getPageItemIDData(*copy).toString().c_str(), object.objectID.c_str());
    }
    dtpKARNPageItemDataHolder data(copy->getKARNPageItemData());
    data.object = object;
    copy->setKARNPageItemData(data);

    // A copy filled without a version has nothing to map: asking the server for the empty
    // version would only bring an error to the user for every copy.
    const std::wstring master = data.getMasterVersionObjectID();
    const dtpVersionDetailList versions =
        master.empty() ? dtpVersionDetailList() : dtpVersionInterface::it()->getMapping({master});
    dtpPlaceData placeData;
    placeData.init(versions.empty() ? dtpVersionDetail() : versions.front());
    placeData.versionList.assign(versions.begin(), versions.end());
    placeData.appendItem(object);

    templateItem->locateAnchorItems({});
    templateItem->buildApplyCache(cache);
    applyToTemplateSection(templateItem.get(), placeData, cache);

    // Filling may have exchanged the copy's page item; the node still owns whichever it holds.
    dtpPageItem* filled = templateItem->getPageItem();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                         "handleCopiedSection adding copied item to fMountedItems %x\n",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(filled)));
    if (filled != nullptr) fMountedItems.push_back(filled);
}

int dtpPageItem::setForTemplateSection(bool forTemplateSection) {
    if (!forTemplateSection) return 0;
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    int changed = 0;
    if (data.deleteWhenNoContent) {
        data.deleteWhenNoContent = false;
        changed |= kDeleteFlagCleared;
    }
    if (!data.attribID.sourceRef.empty()) {
        data.attribID = dtpAttribID::Factory::createNoSource(data.attribID);
        changed |= kDataSourceRemoved;
    }
    if (changed != 0) setKARNPageItemData(data);
    return changed;
}
