#include "indesign/logicCode/inKARNPageItemTextNewHelper.h"

#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayoutUtils.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ITransform.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/PMRect.h"
#include "host/doc/QueryUtils.h"
#include "host/text/ITextUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

namespace {

// A frame of no size could not be seen or picked; it gets this much instead.
constexpr double kMinimumSide = 18;

void missing(const char* function, const char* what) {
    dtpAssert::method("indesign/logicCode/inKARNPageItemTextNewHelper", __LINE__, function, what);
}

// Whether the document layer of the UID is locked; a layer that cannot be read counts as
// locked, so that nothing is made on it.
bool isLayerLocked(Database* database, UID layer, const char* function, const char* what) {
    InterfacePtr<IDocumentLayer> documentLayer = Query<IDocumentLayer>(database, layer);
    if (!documentLayer) {
        missing(function, what);
        return true;
    }
    return documentLayer->IsLocked();
}

// The frame with a story of its own, so that text can go into it at once; the null
// reference when it cannot have one.
UIDRef withStory(const UIDRef& frame) {
    if (frame.IsNull()) return frame;
    InterfacePtr<ITextUtils> utils = QueryUtils<ITextUtils>();
    if (!utils) {
        missing("create", "textUtils");
        return frame;
    }
    utils->EnsureStory(frame);
    return frame;
}

}  // namespace

bool inKARNPageItemTextNewHelper::setLocation(const dtpLocation& location, double right, double bottom) {
    fLeft = location.x;
    fTop = location.y;
    fRight = right;
    fBottom = bottom;
    if (fRight <= fLeft || fBottom <= fTop) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "inKARNPageItemTextNewHelper::setLocation size is 0");
        if (fRight <= fLeft) fRight = fLeft + kMinimumSide;
        if (fTop >= fBottom) fBottom = fTop + kMinimumSide;
    }
    fLocated = true;
    return true;
}

bool inKARNPageItemTextNewHelper::setLocation(const dtpPageItemText* item) {
    if (item == nullptr) return fLocated;
    // An item that cannot say where it is leaves no place to make the frame.
    if (!item->getLocation(fLeft, fTop, fRight, fBottom, true, false)) return false;
    fLayerName = item->getLayerName();
    if (dtpPageItemTextHelper* text = item->getPageItemTextHelper())
        fDocument = inKARNLogicUtils::getDocumentUIDRef(text->getFrameUIDRef());
    fLocated = true;
    return true;
}

bool inKARNPageItemTextNewHelper::setLayer(const std::wstring& layerName, bool createLayer) {
    fLayerName = layerName;
    fCreateLayer = createLayer;
    return true;
}

bool inKARNPageItemTextNewHelper::setDocument(dtpDocument& document) {
    auto* helper = dynamic_cast<inKARNDocumentHelper*>(document.getDocumentHelper());
    if (helper == nullptr) {
        missing(__func__, "docHelper");
        return false;
    }
    fDocument = helper->getDocumentUIDRef();
    return true;
}

bool inKARNPageItemTextNewHelper::create() {
    if (!fLocated || fCreated) return fCreated;
    if (fDocument.IsNull() || fLayerName.empty()) return fCreated;
    const UID layer = inKARNLogicUtils::getLayerUID(fDocument, fLayerName, fCreateLayer);
    if (!layer.IsValid()) return false;
    if (isLayerLocked(fDocument.GetDataBase(), layer, __func__, "docLayer")) return false;

    UIDRef parent = UIDRef::gNull;
    PMRect rect(fLeft, fTop, fRight, fBottom);
    if (!inKARNLogicUtils::getPageItemCreateData(parent, rect, layer, fDocument)) return false;
    fFrame = withStory(LayoutHelper::CreateTextFrame(parent, rect, 1));
    fCreated = !fFrame.IsNull();
    return fCreated;
}

bool inKARNPageItemTextNewHelper::createFrom(const dtpPageItemText* item) {
    if (fCreated || item == nullptr) return fCreated;
    dtpPageItemHelper* helper = item->getPageItemHelper();
    if (helper == nullptr) return false;
    const UIDRef source = helper->getFrameUIDRef();
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(source);
    if (!hierarchy) {
        missing(__func__, "hier");
        return false;
    }
    InterfacePtr<ILayoutUtils> layout = QueryUtils<ILayoutUtils>();
    const UID spreadLayerUID = layout ? layout->GetSpreadLayerUID(source) : kInvalidUID;
    Database* database = source.GetDataBase();
    InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(database, spreadLayerUID);
    if (!spreadLayer) {
        missing(__func__, "spreadLayer");
        return false;
    }
    if (isLayerLocked(database, spreadLayer->GetDocLayerUID(), __func__, "spreadLayer")) return false;

    // The new frame lies under the spread layer, so its bounds are the spread's inner
    // coordinates, as for frames made from the settings.
    PMRect rect = inKARNPageItemHelper::getLocation(source);
    InterfacePtr<IHierarchy> layerHierarchy = QueryOn<IHierarchy>(spreadLayer.get());
    InterfacePtr<ITransform> spread =
        layerHierarchy ? Query<ITransform>(database, layerHierarchy->GetParentUID()) : InterfacePtr<ITransform>();
    if (!spread) {
        missing(__func__, "spread");
        return false;
    }
    PMMatrix toInner;
    spread->GetInnerToPasteboardMatrix().Invert(&toInner);
    rect = toInner.TransformBounds(rect);

    fFrame = withStory(LayoutHelper::CreateTextFrame(UIDRef(database, spreadLayerUID), rect, 1));
    fCreated = !fFrame.IsNull();
    return fCreated;
}

dtpPageItemHelper* inKARNPageItemTextNewHelper::getPageItemHelper() {
    return fCreated ? new inKARNPageItemHelper(fFrame) : nullptr;
}

dtpPageItemTextHelper* inKARNPageItemTextNewHelper::getPageItemTextHelper() {
    return fCreated ? new inKARNPageItemTextHelper(fFrame) : nullptr;
}
