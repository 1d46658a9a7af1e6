// Mounting one plan variant: which cells differ from the base, mounting the variant or one of its
// cells, and removing copied variant content.

#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool listed(const std::vector<std::wstring>& ids, const std::wstring& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The plan with the mount variant as its only version.
dtpObjectDetail planForVariant(const dtpObjectDetail& plan, const std::wstring& variantID) {
    dtpObjectDetail copy = plan;
    copy.pagePlan.versionObjectIDs = {variantID};
    return copy;
}

}  // namespace

using MountVariantHandler = dtpVariantFlatPlanHandler::MountVariantHandler;

MountVariantHandler::MountVariantHandler(const dtpVariantFlatPlanHandler& owner, dtpDocument& document)
    : fOwner(owner), fDocument(document) {}

MountVariantHandler::~MountVariantHandler() = default;

// Swaps the first occurrence of baseName for variantName: with "Base" and "UK", the layer
// "Base_Text" becomes "UK_Text". A layer that does not contain the base name gets the variant name
// and LAYER_SUFFIX in front instead, so its copy still lands on a layer of its own.
std::wstring MountVariantHandler::getDestLayerName(const std::wstring& sourceLayer, const std::wstring& baseName,
                                                   const std::wstring& variantName) const {
    std::wstring dest = sourceLayer;
    const std::size_t at = dest.find(baseName);
    if (at != std::wstring::npos) return dest.replace(at, baseName.size(), variantName);
    return variantName + dtpVariantFlatPlanHandler::LAYER_SUFFIX + sourceLayer;
}

// Depends on fBaseID, so getLayerDataFromDoc has to run first. An unknown base gives an empty
// name, which makes duplicateBaseVariant return without copying.
std::wstring MountVariantHandler::getBaseVariantName() const {
    const auto base = fOwner.fVariants.find(fBaseID);
    return base == fOwner.fVariants.end() ? std::wstring() : dtpVariantFlatPlanHandler::getVariantName(base->second);
}

// The first price variant stands for the whole source: duplicatePriceVariant uses its layers as
// the originals for each price variant of the mount variant. The ID looked up is fBaseID for a
// base copy and fSourceID for a sibling copy.
std::wstring MountVariantHandler::getFirstPriceName(bool fromBase) const {
    const auto variant = fOwner.fVariants.find(fromBase ? fBaseID : fSourceID);
    if (variant == fOwner.fVariants.end() || variant->second.priceVariants.empty()) return {};
    return dtpVariantFlatPlanHandler::getVariantName(variant->second.priceVariants.front());
}

// Collects the layers on which the given variant has items of this plan. The mount variant cannot
// be its own source, so asking for it returns an empty ID and leaves the layer set as it was;
// callers read an empty ID as having nothing to copy from.
std::wstring MountVariantHandler::getLayerDataFromDoc(const std::wstring& variantID, std::set<std::wstring>& layers) {
    if (variantID == fOwner.fMountVariantID) return {};
    layers.clear();
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
    const std::wstring furniture = dtpKARNObjectRef::Factory::createFurnitureObjectRef().objectTypeID;
    const std::wstring planNote = dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"").objectTypeID;
    const std::wstring& planID = fOwner.fPlan.object.objectID;
    if (std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &fDocument)) {
        while (iterator->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = iterator->get();
            if (!item || !item->getPageItemHelper()) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            // Items of other plans, furniture and plan notes must not contribute layers, or the
            // copy would create variant layers for content that is not the variant's own.
            if (record.plannedPageID != planID || record.object.objectTypeID == furniture ||
                record.object.objectTypeID == planNote)
                continue;
            // An item may serve several versions, so membership in its version set counts here,
            // not its master version.
            if (item->getKARNPageItemData().versionSet.count(variantID) != 0) layers.insert(item->getLayerName());
        }
    }
    return variantID;
}

// Sorts cells by comparing the version filters of each mount object. One for the mount variant
// alone is mounted, one for the base alone is skipped, and one shared by both is mounted if it is
// no template. A shared template enters neither container, which is what marks its cell for
// copying. A cell with several mount objects can end up in both containers, and a single entry in
// either is enough to keep it from being copied.
void MountVariantHandler::calcCellChanges(const std::wstring& baseID) {
    fCellsToMount.clear();
    fCellsToSkip.clear();
    const std::vector<dtpPagePlan::CellArea>& cells = fOwner.fPagePlan->cellAreas;
    for (unsigned long index = 0; index < cells.size(); ++index) {
        const std::wstring& id = cells[index].cellID;
        for (const dtpPagePlan::MountObject& mount : cells[index].mounts) {
            // For example, with base B and mount variant M, a filter of {M} puts the cell in
            // fCellsToMount, {B} in fCellsToSkip, and {B, M} on a template in neither. A filter
            // naming neither of them changes nothing.
            const bool inBase = listed(mount.filterVersionObjectIDs, baseID);
            const bool inMount = listed(mount.filterVersionObjectIDs, fOwner.fMountVariantID);
            if (inMount && !inBase)
                fCellsToMount[id] = index;
            else if (inBase && !inMount)
                fCellsToSkip.insert(id);
            else if (inBase && inMount && !mount.isTemplate)
                fCellsToMount[id] = index;
        }
    }
}

// With a usable base, shared cells are duplicated from the base layers and the differing ones are
// mounted from the plan. Without a base, or when the plan has a pickup page, the whole page is
// mounted from the plan for this variant.
bool MountVariantHandler::mountVariant() {
    fResult = false;
    fBaseID = getLayerDataFromDoc(fOwner.fBaseVariantID, fBaseLayers);
    const dtpObjectDetail plan = planForVariant(fOwner.fPlan, fOwner.fMountVariantID);
    if (!fBaseID.empty() && fOwner.fPagePlan->pickupPage.objectID.empty()) {
        dtpKARNLogicEvent::it()->beforeMountPlan(fDocument, fOwner.fPlan);
        // Must come before the duplication, because processLayerItems reads both cell containers
        // to decide which items to leave out.
        calcCellChanges(fBaseID);
        duplicateBaseVariant(L"");
        if (!fCellsToMount.empty()) {
            dtpFlatPlanHandler cells(fDocument);
            // These are the cells the duplication left out, so no cell is filled twice. They are
            // mounted with the narrowed plan, which lists the mount variant as its one version.
            for (const auto& [id, index] : fCellsToMount) cells.mountPageCell(plan, static_cast<int>(index));
        }
        dtpKARNLogicEvent::it()->afterMountPlan(fDocument, fOwner.fPlan);
        return fResult;
    }
    dtpFlatPlanHandler planned(fDocument);
    fResult = planned.mountPlannedPage(plan);
    return fResult;
}

// Decides for one cell what mountVariant decides for the page: a cell that differs from the base
// is mounted from the plan, and one shared with it is duplicated from the base layers. With no
// base to compare against, the cell is mounted directly.
bool MountVariantHandler::mountPageCell(int cellIndex) {
    const dtpObjectDetail plan = planForVariant(fOwner.fPlan, fOwner.fMountVariantID);
    dtpFlatPlanHandler cells(fDocument);
    fResult = false;
    fBaseID = getLayerDataFromDoc(fOwner.fBaseVariantID, fBaseLayers);
    if (fBaseID.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Mount page cell called without a variant - should never happen");
        fResult = cells.mountPageCell(plan, cellIndex);
        return fResult;
    }
    const std::vector<dtpPagePlan::CellArea>& areas = fOwner.fPagePlan->cellAreas;
    const std::wstring id =
        cellIndex >= 0 && static_cast<std::size_t>(cellIndex) < areas.size() ? areas[cellIndex].cellID : L"";
    calcCellChanges(fBaseID);
    const auto toMount = fCellsToMount.find(id);
    // The map holds one index per cell ID, and a later area with the same ID overwrites an earlier
    // one. Comparing the index makes sure the entry really belongs to the area asked for.
    if (toMount != fCellsToMount.end() && toMount->second == static_cast<unsigned long>(cellIndex)) {
        fResult = cells.mountPageCell(plan, cellIndex);
    } else if (fCellsToSkip.count(id) == 0) {
        dtpKARNLogicEvent::it()->beforeMountPlanCell(fDocument, fOwner.fPlan);
        duplicateBaseVariant(id);
        dtpKARNLogicEvent::it()->afterMountPlanCell(fDocument, fOwner.fPlan);
    }
    return fResult;
}

// Does the duplication half of mountVariant: cells that differ from the base are worked out so
// that they can be left alone, but they are not mounted here. fResult turns true once
// copyLayersToVariant starts and stays so unless a layer fails.
bool MountVariantHandler::copyVariantContent() {
    fResult = false;
    fBaseID = getLayerDataFromDoc(fOwner.fBaseVariantID, fBaseLayers);
    if (fBaseID.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Copy variant content requested but base not found");
        return fResult;
    }
    calcCellChanges(fBaseID);
    duplicateBaseVariant(L"");
    return fResult;
}

// The sibling takes the role the base has in copyVariantContent: cells are compared against it,
// and its layers supply the items.
bool MountVariantHandler::copySiblingVariantContent(const dtpPagePlan::Variant& source,
                                                    const dtpPagePlan::Variant& target) {
    fResult = false;
    fSourceID = getLayerDataFromDoc(source.versionObjectID, fSourceLayers);
    if (fSourceID.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Copy sibling variant content requested but source not found");
        return fResult;
    }
    calcCellChanges(fSourceID);
    duplicateSiblingVariant(source, L"", target);
    return fResult;
}

namespace {

std::set<std::wstring> cellIDsOf(const std::map<std::wstring, unsigned long>& cells) {
    std::set<std::wstring> ids;
    for (const auto& [id, index] : cells) ids.insert(id);
    return ids;
}

}  // namespace

// The counterpart of copyVariantContent. Cells in fCellsToMount hold content mounted for the
// variant itself, so they are passed as the cells to keep. If no cell differs, the keep set is
// empty and the variant's items go from every cell of the plan.
bool MountVariantHandler::removeCopiedVariantContent() {
    fResult = false;
    fBaseID = getLayerDataFromDoc(fOwner.fBaseVariantID, fBaseLayers);
    if (fBaseID.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Remove of copied content requested but base not found");
        return fResult;
    }
    calcCellChanges(fBaseID);
    fResult = deleteCells(cellIDsOf(fCellsToMount), {});
    return fResult;
}

// Same removal as for the base, but the sibling decides what counts as common: content the mount
// variant does not share with it survives.
bool MountVariantHandler::removeCommonSiblingVariantContent(const dtpPagePlan::Variant& source) {
    fResult = false;
    fSourceID = getLayerDataFromDoc(source.versionObjectID, fSourceLayers);
    if (fSourceID.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Remove of common sibling content requested but source not found");
        return fResult;
    }
    calcCellChanges(fSourceID);
    fResult = deleteCells(cellIDsOf(fCellsToMount), {});
    return fResult;
}

// keepCells wins over onlyCells, and an empty onlyCells means no restriction. Finding nothing to
// delete still counts as success; false means the document gave no iterator.
bool MountVariantHandler::deleteCells(const std::set<std::wstring>& keepCells,
                                      const std::set<std::wstring>& onlyCells) {
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &fDocument);
    if (!iterator) return false;
    const std::wstring& planID = fOwner.fPlan.object.objectID;
    // Destroyed after the walk: removing items under a running iterator would upset it.
    std::vector<std::unique_ptr<dtpPageItem>> marked;
    while (iterator->hasNext()) {
        std::unique_ptr<dtpPageItem> item = iterator->get();
        if (!item || !item->getPageItemHelper()) continue;
        // Protects other variants' items in the same cell, since base and variant copies share
        // plan and cell IDs and differ by version.
        if (!fOwner.isVersionUsedByMountVariant(item->getKARNPageItemData().getMasterVersionObjectID())) continue;
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        if (record.plannedPageID != planID) continue;
        const std::wstring& cellID = record.cell.cellID;
        if (keepCells.count(cellID) != 0) continue;
        if (!onlyCells.empty() && onlyCells.count(cellID) == 0) continue;
        // Moving the item into the list keeps it alive beyond this pass of the loop, so it can be
        // destroyed below.
        marked.push_back(std::move(item));
    }
    for (const std::unique_ptr<dtpPageItem>& item : marked) item->destroy();
    return true;
}
