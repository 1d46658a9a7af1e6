/*
 * Gathers where a new frame goes, then resolves it against the host. Position, document and layer
 * can be set one by one or taken together from an existing text item. getCreateData comes last: it
 * needs a document and a layer name, and gives the parent and rectangle for the frame.
 */
#include "indesign/logicCode/inKARNNewFrameSettings.h"

#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/PMRect.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

// A frame of no size could not be seen or picked; it gets this much instead.
constexpr double kMinimumSide = 18;

}  // namespace

void inKARNNewFrameSettings::missing(const char* function, const char* what) const {
    const std::string source = "indesign/logicCode/" + fOwner;
    dtpAssert::method(source.c_str(), __LINE__, function, what);
}

bool inKARNNewFrameSettings::setLocation(const dtpLocation& location, double right, double bottom) {
    fLeft = location.x;
    fTop = location.y;
    fRight = right;
    fBottom = bottom;
    if (fRight <= fLeft || fBottom <= fTop) {
        dtpReportError::method(__FILE__, __LINE__, "setLocation", "%s::setLocation size is 0", fOwner.c_str());
        // Each side is corrected alone. Left 100, right 90, top 50, bottom 80 gives right 118 and
        // leaves bottom at 80.
        if (fRight <= fLeft) fRight = fLeft + kMinimumSide;
        if (fBottom <= fTop) fBottom = fTop + kMinimumSide;
    }
    fLocated = true;
    return true;
}

bool inKARNNewFrameSettings::setLocation(const dtpPageItemText* item) {
    // Without an item an earlier location stays in force, and the answer tells whether there was
    // one.
    if (item == nullptr) return fLocated;
    // An item that cannot say where it is leaves no place to make the frame.
    if (!item->getLocation(fLeft, fTop, fRight, fBottom, true, false)) return false;
    fLayerName = item->getLayerName();
    if (dtpPageItemTextHelper* text = item->getPageItemTextHelper())
        fDocument = inKARNLogicUtils::getDocumentUIDRef(text->getFrameUIDRef());
    fLocated = true;
    return true;
}

bool inKARNNewFrameSettings::setDocument(dtpDocument& document) {
    auto* helper = dynamic_cast<inKARNDocumentHelper*>(document.getDocumentHelper());
    if (helper == nullptr) {
        missing("setDocument", "docHelper");
        return false;
    }
    fDocument = helper->getDocumentUIDRef();
    return true;
}

void inKARNNewFrameSettings::setLayer(const std::wstring& layerName, bool createLayer) {
    fLayerName = layerName;
    fCreateLayer = createLayer;
}

bool inKARNNewFrameSettings::isLayerLocked(Database* database, UID layer, const char* function,
                                           const char* what) const {
    InterfacePtr<IDocumentLayer> documentLayer = Query<IDocumentLayer>(database, layer);
    if (!documentLayer) {
        // A layer that cannot be queried counts as locked, so getCreateData refuses it.
        missing(function, what);
        return true;
    }
    return documentLayer->IsLocked();
}

bool inKARNNewFrameSettings::getCreateData(UIDRef& parent, PMRect& rect) const {
    if (fDocument.IsNull() || fLayerName.empty()) return false;
    // This may add the layer to the document, and nothing here removes it if a later step fails.
    const UID layer = inKARNLogicUtils::getLayerUID(fDocument, fLayerName, fCreateLayer);
    if (!layer.IsValid()) return false;
    if (isLayerLocked(fDocument.GetDataBase(), layer, "create", "docLayer")) return false;
    // Pasteboard coordinates go in; on success the call below turns them into the spread's,
    // otherwise they stay as set here.
    rect = PMRect(fLeft, fTop, fRight, fBottom);
    return inKARNLogicUtils::getPageItemCreateData(parent, rect, layer, fDocument);
}
