// The asset frame as a cell of a table: the references and assets it stands for, and its
// update from a cell of the server's table.

#include "generic/dtpPageItemAsset.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReference.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"

#include <set>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItemAsset.cpp");

namespace {

// The frame's assets, in their set order, each reached through the type.
std::vector<dtpAssetDetail> typedAssets(const std::set<dtpAssetDetail>& assets, const dtpAttribID& type) {
    std::vector<dtpAssetDetail> typed(assets.begin(), assets.end());
    // Elements of a set are const, so the type is written into the vector's copies.
    for (dtpAssetDetail& asset : typed) asset.referenceType = type;
    return typed;
}

}  // namespace

dtpTable::Row::Cell dtpPageItemAsset::getCell() const {
    dtpTable::Row::Cell cell;
    const std::vector<dtpReference> origins = getTableCellOrigins();
    cell.kindInformation = !origins.empty();
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    const dtpAttribID type = data.attribID.id == L"asset" ? ownAssetContent() : data.attribID;
    // Without an attribute or an adapter the frame contributes no assets; any origins are still
    // returned, just as they were recorded.
    const bool showsAttribute = !data.attribID.empty() && fAssetHelper;

    if (!origins.empty()) {
        cell.references = origins;
        if (!showsAttribute) return cell;
        const std::set<dtpAssetDetail> assets = fAssetHelper->getBasicAssetDetails(false);
        // Only the first asset in set order is tested. If it names no object, the first origin
        // keeps its own asset references; otherwise they are replaced by all the frame's assets,
        // and further origins stay untouched.
        if (!assets.empty() && !assets.begin()->object.empty()) {
            cell.references.front().assetReferences = typedAssets(assets, type);
        }
    } else if (showsAttribute) {
        // With no origins, one reference is built from the frame's own binding, even when the
        // frame is empty at the moment.
        dtpReference reference;
        reference.attribID = type;
        reference.objectRef = data.object;
        reference.assetReferences = typedAssets(fAssetHelper->getBasicAssetDetails(false), type);
        cell.addReference(reference);
    }
    return cell;
}

void dtpPageItemAsset::updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tag, const dtpTable&,
                                       dtpPageItemTableHelper&, const dtpUpdateOptions& options) {
    // Assets on either side are enough, so a frame that shows an image still accepts a cell that
    // no longer has one.
    if (!cell.containsAssets() && !getCell().containsAssets()) {
        dtpReportError::method(__FILE__, __LINE__, "updateTableCell",
                               "dtpPageItemAsset::updateTableCell - shouldn't be called for text cells.");
        return;
    }
    dtpUpdateOptions cellOptions(true, true, true, -1, -1);
    // Only the forced flag is taken over from the caller's options.
    cellOptions.fForced = options.fForced;
    // A cell without references gives nothing to rebind to, so the frame updates over its present
    // binding.
    if (cell.references.empty()) {
        update(cellOptions);
        return;
    }

    const dtpReference& first = cell.references.front();
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    if (data.setVersionInformation(tag.getVersionObjectID(), tag.getVersionContextID(), tag.getWorkspaceID(),
                                   tag.getTemplateContextID())) {
        cellOptions.fVersionChange = 1;
    }
    dtpKARNObjectRef target = first.objectRef;
    // For these two reference types the frame is bound to the first asset's object, not to the
    // object that refers to it.
    if ((first.refType == 1 || first.refType == 2) && !first.assetReferences.empty()) {
        target = first.assetReferences.front().object;
    }
    if (data.object != target) {
        data.object = target;
        // A new target forces the update even when the caller did not ask for it.
        cellOptions.fForced = true;
    }
    setKARNPageItemData(data);

    // The frame reads the assets the table delivered, not the server's.
    const dtpObjectRetrievalInterface::TempCachedAssets lent(data.getContextID(), data.getWorkspaceID(), target,
                                                             first.assetReferences);
    update(cellOptions);
}
