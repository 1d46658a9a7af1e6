// A server cell that shows an asset: the cell text replaced by an inline graphic frame sized
// to the cell (or to the asset's transformation link), the frame bound to the asset and the
// cell's first row grown to hold it; on update the graphics in the cell brought up to date.

#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemTableHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/QueryUtils.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemAssetNewHelper.h"

// Filling and updating both start from the cell's text range and take the object to show from the
// first reference of the server cell. Filling runs in a fixed order: clear the text, insert the
// frame, place the asset, fit the frame to it, then measure it to see whether the row must grow.
// Updating looks for items anchored in the text, gives their graphics the current version and
// object, and falls back to filling when nothing is anchored. Version data comes from the table's
// tag, not from the cell.
DTP_LOG_AS_PART_OF("inKARNPageItemTextTableCellHelper.cpp");

namespace {

// Asset size options of a cell's request: 4 scale to the frame, 5 a fixed scale, 6 fit the
// column width, 7 fit the row height.
constexpr int kScaleToFrame = 4;
constexpr int kFixedScale = 5;
constexpr int kFitWidth = 6;
constexpr int kFitHeight = 7;

// The size of the space inside the insets; never less than the insets themselves.
double insideInsets(double span, double insets) {
    // The insets stand in when the span does not exceed them, which keeps the size from becoming
    // zero or negative while the insets are positive. With insets of 8, a span of 50 gives 42, a
    // span of 10 gives 2 and a span of 6 gives 8.
    return span > insets ? span - insets : insets;
}

// The details of the table's version; empty without one.
dtpVersionDetailList versionDetailsOf(const std::wstring& versionObjectID) {
    if (versionObjectID.empty()) return {};
    return dtpVersionInterface::it()->getMapping({versionObjectID});
}

// The first graphic in the anchored item: its first child with a valid UID; the null
// reference when there is none. False when the item has no hierarchy.
bool firstChildOf(const UIDRef& anchored, UIDRef& child) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(anchored);
    // The two failures are kept apart: false makes updateAssetCell stop altogether, while true
    // with a null child lets it go on to the next anchored item.
    if (!hierarchy) return false;
    child = UIDRef::gNull;
    for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
        const UID uid = hierarchy->GetChildUID(index);
        if (uid.IsValid()) {
            child = UIDRef(anchored.GetDataBase(), uid);
            break;
        }
    }
    return true;
}

}  // namespace

ITextModel* inKARNPageItemTextTableCellHelper::queryCellText(long& start, long& last, const char* function) const {
    ITextModel* model = getTextModel();
    if (model == nullptr) {
        // The assertion carries the caller's function name, so the log shows which operation found
        // no text. The two positions are left untouched in that case.
        dtpAssert::method(__FILE__, __LINE__, function, "textModel");
        return nullptr;
    }
    getCellRange(start, last);
    return model;
}

bool inKARNPageItemTextTableCellHelper::useTransformation(double& width, double& height,
                                                          const std::wstring& transformation) {
    return dtpPageItemAssetNew::useTransformation(width, height, transformation);
}

void inKARNPageItemTextTableCellHelper::setAssetCell(const dtpTable& table, const dtpTable::Row::Cell& cell,
                                                     int columnSpan, int rowSpan, const dtpXMLElement& tableTag,
                                                     const dtpPageItemTableHelper* tableHelper) {
    const double vertical = getTopBottomInsets();
    const double horizontal = getLeftRightInsets();
    // Spans are measured in the server table but insets are read from the host cell, so the host
    // cell needs its final insets before this call; the frame is not sized again if they change
    // later. For column 1 and a span of 2 the bounds passed are 1 and 3.
    const double spanWidth = table.getTotalColWidth(fCell.col, fCell.col + columnSpan);
    const double spanHeight = table.getTotalRowHeight(fCell.row, fCell.row + rowSpan);
    double width = insideInsets(spanWidth, horizontal);
    double height = insideInsets(spanHeight, vertical);

    long start = 0;
    long last = 0;
    InterfacePtr<ITextModel> model(queryCellText(start, last, __func__));
    if (!model) return;
    // The closing character at the last position stays, and an empty cell, where both positions
    // are equal, has nothing to delete. The start remains valid afterwards and is where the frame
    // goes in.
    if (start < last) deleteText(start, last);

    const dtpReference* first = cell.references.empty() ? nullptr : &cell.references.front();
    bool transformed = false;
    if (first != nullptr && !first->assetReferences.empty()) {
        // Width and height may be overwritten here, so this has to come before the frame is made.
        // The result is kept because it also decides the scaling option further down.
        transformed = useTransformation(width, height, first->assetReferences.front().transformation);
    }
    const UIDRef frame = inKARNPageItemAssetNewHelper::createInline(model.get(), start, width, height);
    if (frame.IsNull()) return;
    std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    // Without a reference the empty frame stays for the designer to fill.
    if (!item || first == nullptr) return;

    const dtpVersionDetailList versions = versionDetailsOf(dtpTableRef(tableTag).getVersionObjectID());
    dtpPlaceData request;
    // The first detail serves as the request's version and the full list goes along with it; a
    // table without a version gets a default detail.
    request.init(versions.empty() ? dtpVersionDetail() : versions.front());
    request.versionList.assign(versions.begin(), versions.end());

    dtpKARNObjectRef object = first->objectRef;
    // Type 3 places the reference's own object with its attribute. Other types place the first
    // asset's object instead, and the variable is changed with it because the asset cache below is
    // set up for the same object.
    if (first->refType == 3) {
        request.appendItem(object, first->attribID, dtpPlaceData::ASSET_TEXT);
    } else if (!first->assetReferences.empty()) {
        object = first->assetReferences.front().object;
        request.appendItem(object, dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID()),
                           dtpPlaceData::ASSET_TEXT);
    }
    // The order sets the precedence: a transformation link, then the cell's own scale, then the
    // column width, then the row height, then full size. A scale of 50 gives option 4 with value
    // 50 when there is a link and option 5 with value 50 when there is none; a link without a
    // scale uses 100.
    if (transformed) {
        request.assetSizeOption = kScaleToFrame;
        request.assetSizeValue = cell.imageScale != 0 ? cell.imageScale : 100;
    } else if (cell.imageScale != 0) {
        request.assetSizeOption = kFixedScale;
        request.assetSizeValue = cell.imageScale;
    } else if (!table.isColWidthCalculated(fCell.col) && spanWidth > horizontal) {
        request.assetSizeOption = kFitWidth;
    } else if (!table.isRowHeightCalculated(fCell.row) && spanHeight > vertical) {
        request.assetSizeOption = kFitHeight;
    } else {
        request.assetSizeOption = kFixedScale;
        request.assetSizeValue = 100;
    }

    {
        // The cache object is named so that it lives to the closing brace and spans the place
        // call; an unnamed temporary would be destroyed at the end of its own statement.
        const dtpObjectRetrievalInterface::TempCachedAssets cached(
            request.versionDetail.context, request.versionDetail.workspace, object, first->assetReferences);
        dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        data.tileAcross = true;
        // The holder is a local copy, so the changed flag must be written back before the item is
        // placed.
        item->setKARNPageItemData(data);
        item->place(request);
    }
    // Must follow placing and precede getLocation, which would otherwise measure the frame at its
    // initial size.
    inKARNPageItemAssetHelper(frame).sizeFrameToContent();

    // Only the cell's first row grows; the rows below keep their height.
    double left = 0, top = 0, right = 0, bottom = 0;
    if (tableHelper == nullptr || !item->getLocation(left, top, right, bottom, false, false)) return;
    const double needed = vertical + (bottom - top);
    // The heights of all spanned rows count together. Insets of 8 and a frame 60 high need 68: two
    // rows of 40 and 30 already offer 70 and stay as they are, while a single row of 50 is resized
    // to 68.
    if (getRowHeight(rowSpan) < needed) {
        tableHelper->resize(false, static_cast<unsigned long>(fCell.row), static_cast<unsigned long>(fCell.row) + 1,
                            needed, true);
    }
}

void inKARNPageItemTextTableCellHelper::updateAssetCell(const dtpTable::Row::Cell& cell,
                                                        const dtpVersionedRef& tableTag, const dtpTable& table,
                                                        const dtpPageItemTableHelper* tableHelper,
                                                        const dtpUpdateOptions& options) {
    long start = 0;
    long last = 0;
    InterfacePtr<ITextModel> model(queryCellText(start, last, __func__));
    if (!model) return;
    InterfacePtr<ITextUtils> utils = QueryUtils<ITextUtils>();
    if (!utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textUtils");
        return;
    }
    UIDList anchored(::GetDataBase(model.get()));
    utils->CollectAnchoredItems(model.get(), static_cast<TextIndex>(start), static_cast<TextIndex>(last), &anchored);

    for (int32_t index = 0; index < anchored.Length(); ++index) {
        UIDRef graphic = UIDRef::gNull;
        if (!firstChildOf(anchored.GetRef(index), graphic)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "hier");
            return;
        }
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(graphic);
        if (!item || cell.references.empty()) continue;
        const dtpReference& first = cell.references.front();

        dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        // Built anew for each graphic, with the forced flag taken from the caller. Forcing one
        // graphic because its object changed therefore does not carry over to the next.
        dtpUpdateOptions itemOptions;
        itemOptions.fAllAttr = true;
        itemOptions.fAllAsset = true;
        itemOptions.fAllTable = true;
        itemOptions.fRangeStart = -1;
        itemOptions.fRangeEnd = -1;
        itemOptions.fForced = options.fForced;
        if (data.setVersionInformation(tableTag.getVersionObjectID(), tableTag.getVersionContextID(),
                                       tableTag.getWorkspaceID(), tableTag.getTemplateContextID())) {
            itemOptions.fVersionChange = 1;
        }
        dtpKARNObjectRef object = first.objectRef;
        // For types 1 and 2 the graphic shows the first asset, so that asset's object is compared
        // and stored; without assets, or for another type, it is the reference's own object.
        if ((first.refType == 1 || first.refType == 2) && !first.assetReferences.empty()) {
            object = first.assetReferences.front().object;
        }
        // Compared before it is overwritten, since a graphic now bound to a different object has
        // to be updated even when the caller did not force it.
        if (data.object != object) {
            data.object = object;
            itemOptions.fForced = true;
        }
        // Stored before the update, so that the item already carries the new version and object
        // when it runs.
        item->setKARNPageItemData(data);
        const dtpObjectRetrievalInterface::TempCachedAssets cached(data.getContextID(), data.getWorkspaceID(), object,
                                                                   first.assetReferences);
        item->update(itemOptions);
    }
    // Tests for anchored items, not for updated ones: a cell whose anchored item holds no usable
    // graphic keeps it and gets no second frame.
    if (anchored.Length() == 0) {
        setAssetCell(table, cell, cell.columnSpan, cell.rowSpan, tableTag, tableHelper);
        dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Assets);
    }
}
