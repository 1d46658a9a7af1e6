/*
 * Makes one new text frame, either from collected settings or with the bounds of an existing text
 * item, and then hands out helpers for it. The setters pass their values to the shared settings
 * and must run before create(), which needs a location. Both ways of creating record the frame and
 * a success flag; once the flag is set, further calls make no second frame. The helper getters
 * return null until then.
 */
#include "indesign/logicCode/inKARNPageItemTextNewHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayoutUtils.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ITransform.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/PMRect.h"
#include "host/doc/QueryUtils.h"
#include "host/text/ITextUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

namespace {

void missing(const char* function, const char* what) {
    dtpAssert::method("indesign/logicCode/inKARNPageItemTextNewHelper", __LINE__, function, what);
}

// The frame with a story of its own, so that text can go into it at once; the null
// reference when it cannot have one.
UIDRef withStory(const UIDRef& frame) {
    // A null reference from a failed creation passes straight through, so the callers test the
    // result once, after this call.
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
    return fSettings.setLocation(location, right, bottom);
}

bool inKARNPageItemTextNewHelper::setLocation(const dtpPageItemText* item) {
    return fSettings.setLocation(item);
}

bool inKARNPageItemTextNewHelper::setLayer(const std::wstring& layerName, bool createLayer) {
    // The settings call is given no say in the result: true comes back whatever the layer name.
    fSettings.setLayer(layerName, createLayer);
    return true;
}

bool inKARNPageItemTextNewHelper::setDocument(dtpDocument& document) {
    return fSettings.setDocument(document);
}

bool inKARNPageItemTextNewHelper::create() {
    // Without a location this returns false; after a success it returns true and leaves the
    // existing frame alone. A failed attempt leaves the flag unset, so it can be repeated.
    if (!fSettings.isLocated() || fCreated) return fCreated;
    UIDRef parent = UIDRef::gNull;
    PMRect rect;
    if (!fSettings.getCreateData(parent, rect)) return false;
    fFrame = withStory(LayoutHelper::CreateTextFrame(parent, rect, 1));
    fCreated = !fFrame.IsNull();
    return fCreated;
}

bool inKARNPageItemTextNewHelper::createFrom(const dtpPageItemText* item) {
    // A repeated call reports the earlier success, even for a null item; a null item before that
    // gives false.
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
    // Without the layout utilities the UID stays invalid, and the spread layer check below ends
    // the call.
    const UID spreadLayerUID = layout ? layout->GetSpreadLayerUID(source) : kInvalidUID;
    Database* database = source.GetDataBase();
    InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(database, spreadLayerUID);
    if (!spreadLayer) {
        missing(__func__, "spreadLayer");
        return false;
    }
    // A locked layer is refused before anything is added to the document.
    if (fSettings.isLayerLocked(database, spreadLayer->GetDocLayerUID(), __func__, "spreadLayer")) return false;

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
    // The spread's matrix leads from inner to pasteboard coordinates, so its inverse is needed. If
    // the spread's origin lies at 1000 down the pasteboard, a top of 1100 becomes 100.
    spread->GetInnerToPasteboardMatrix().Invert(&toInner);
    rect = toInner.TransformBounds(rect);

    // The new frame gets one column, however many the source has.
    fFrame = withStory(LayoutHelper::CreateTextFrame(UIDRef(database, spreadLayerUID), rect, 1));
    fCreated = !fFrame.IsNull();
    return fCreated;
}

// Every call after a successful creation allocates a new helper, which the caller has to delete.
dtpPageItemHelper* inKARNPageItemTextNewHelper::getPageItemHelper() {
    return fCreated ? new inKARNPageItemHelper(fFrame) : nullptr;
}

dtpPageItemTextHelper* inKARNPageItemTextNewHelper::getPageItemTextHelper() {
    return fCreated ? new inKARNPageItemTextHelper(fFrame) : nullptr;
}
