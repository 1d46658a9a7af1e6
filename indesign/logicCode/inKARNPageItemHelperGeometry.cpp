#include "indesign/logicCode/inKARNPageItemHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayoutUtils.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/common/inKARNStringUtils.h"

DTP_LOG_AS_PART_OF("inKARNPageItemHelper.cpp");

namespace {

// The spread layer of the last frame of the story an owned (anchored) item sits in; null
// when the story shows in no frame.
ISpreadLayer* querySpreadLayerOfOwned(const UIDRef& owned) {
    InterfacePtr<IOwnedItem> ownedItem = Query<IOwnedItem>(owned);
    if (!ownedItem) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "ownedItem");
        return nullptr;
    }
    Database* database = owned.GetDataBase();
    InterfacePtr<ITextModel> textModel = Query<ITextModel>(database, ownedItem->GetAnchorStoryUID());
    if (!textModel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return nullptr;
    }
    InterfacePtr<IFrameList> frames(textModel->QueryFrameList());
    if (!frames) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return nullptr;
    }
    const int32_t count = frames->GetFrameCount();
    if (count == 0) return nullptr;
    return inKARNPageItemHelper::querySpreadLayer(UIDRef(database, frames->GetNthFrameUID(count - 1)), false);
}

}  // namespace

std::wstring inKARNPageItemHelper::getLayerName() const { return getLayerName(fReference); }

bool inKARNPageItemHelper::getLocation(double& left, double& top, double& right, double& bottom) const {
    const PMRect bounds = getLocation(fReference);
    left = bounds.Left();
    top = bounds.Top();
    right = bounds.Right();
    bottom = bounds.Bottom();
    return true;
}

PMRect inKARNPageItemHelper::getLocation(const UIDRef& item) {
    if (item.IsNull()) return PMRect();
    InterfacePtr<IGeometryUtils> utils = QueryUtils<IGeometryUtils>();
    if (!utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "geometryUtils");
        return PMRect();
    }
    return utils->GetPasteboardBounds(item);
}

std::wstring inKARNPageItemHelper::getLayerName(const UIDRef& item) {
    InterfacePtr<ISpreadLayer> spreadLayer(querySpreadLayer(item, false));
    if (!spreadLayer) return {};
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(item.GetDataBase(), spreadLayer->GetDocLayerUID());
    if (!layer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docLayer");
        return {};
    }
    return inKARNStringUtils::toStdWstring(layer->GetName(), false);
}

ISpreadLayer* inKARNPageItemHelper::querySpreadLayer(const UIDRef& item, bool) {
    if (item.IsNull()) return nullptr;
    InterfacePtr<ILayoutUtils> layout = QueryUtils<ILayoutUtils>();
    if (!layout) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutUtils");
        return nullptr;
    }
    Database* database = item.GetDataBase();
    const UID spreadLayerUID = layout->GetSpreadLayerUID(item);
    if (spreadLayerUID.IsValid()) {
        InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(database, spreadLayerUID);
        if (!spreadLayer) dtpAssert::method(__FILE__, __LINE__, __func__, "spreadLayer");
        return spreadLayer.forget();
    }
    // An item inside text lies on no spread layer of its own: the layer is that of the
    // text that holds it. The outermost ancestor is the item that the text anchors.
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return nullptr;
    }
    return querySpreadLayerOfOwned(UIDRef(database, hierarchy->GetRootUID()));
}

bool inKARNPageItemHelper::isInItemBox(double, double) const {
    return false;
}

PMRect inKARNPageItemHelper::getLocation() const {
    return getLocation(fReference);
}

bool inKARNPageItemHelper::move(double, double) {
    return false;
}

bool inKARNPageItemHelper::move(const UIDRef&, double, double, bool) {
    return false;
}

double inKARNPageItemHelper::setBottom(double) {
    return 0;
}

double inKARNPageItemHelper::setTop(double) {
    return 0;
}

void inKARNPageItemHelper::setWidth(double) {}

bool inKARNPageItemHelper::canModify() const {
    return false;
}

bool inKARNPageItemHelper::canMove() const {
    return false;
}

int inKARNPageItemHelper::getPageIndex() const {
    return -1;
}

int inKARNPageItemHelper::getSpreadNumber() const {
    return -1;
}

bool inKARNPageItemHelper::setLocation(const PMRect&) {
    return false;
}
