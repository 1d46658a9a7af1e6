/*
 * Tells what kind of page item a host reference names, by asking the host's type utilities,
 * probing the object for an interface or looking at its children. The null reference is of no
 * kind: each test answers false for it before any query. A missing host utility also ends in
 * false, so a caller cannot tell that failure from a plain no.
 */
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/LayoutIDs.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

namespace {

InterfacePtr<IPageItemTypeUtils> typeUtils() {
    InterfacePtr<IPageItemTypeUtils> utils = QueryUtils<IPageItemTypeUtils>();
    if (!utils) dtpAssert::method(__FILE__, __LINE__, __func__, "pageTypeUtils");
    return utils;
}

bool carries(const UIDRef& reference, PMIID iid) {
    return InterfacePtr<IPMUnknown>(reference, iid) != nullptr;
}

}  // namespace

// Null or an unrelated adapter class fails the cast and compares as unequal; otherwise the host
// references decide.
bool inKARNPageItemHelper::equals(const dtpPageItemHelper* other) const {
    const auto* host = dynamic_cast<const inKARNPageItemHelper*>(other);
    return host != nullptr && host->fReference == fReference;
}

void inKARNPageItemHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    fReference = inKARNLogicUtils::getUIDRef(identity);
}

// The caller owns the new adapter. It names the same host item, which is not copied.
dtpPageItemHelper* inKARNPageItemHelper::clone() const {
    return new inKARNPageItemHelper(fReference);
}

bool inKARNPageItemHelper::isTextItem() const {
    if (fReference.IsNull()) return false;
    InterfacePtr<IPageItemTypeUtils> utils = typeUtils();
    if (!utils || !utils->IsTextFrame(fReference)) return false;
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fReference);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return false;
    }
    // One column is enough for the first child, while a later child needs at least two. If the
    // first child has no columns interface, a second child with one column does not make a text
    // item, but one with two does.
    for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
        const UIDRef child(fReference.GetDataBase(), hierarchy->GetChildUID(index));
        if (!child.ExistsInDB()) return false;
        InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(child);
        if (!columns) {
            if (index == 0)
                dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                       "IsTextFrame, but doesn't have the correct child type");
            continue;
        }
        if (index == 0 || columns->GetColumnCount() > 1) return true;
    }
    return false;
}

bool inKARNPageItemHelper::isAssetItem() const {
    return !fReference.IsNull() && carries(fReference, IID_IGRAPHICFRAMEDATA);
}

bool inKARNPageItemHelper::isTableItem() const {
    return !fReference.IsNull() && (carries(fReference, IID_ITABLEMODEL) || carries(fReference, IID_ITABLEFRAME));
}

// Bit 0 of flags limits the test to the host's own answer. Without it, an item whose children all
// count as groups is a group too: a holder of two groups passes, a holder of a group and a
// rectangle does not.
bool inKARNPageItemHelper::isGroupItem(int flags) const {
    if (fReference.IsNull()) return false;
    InterfacePtr<IPageItemTypeUtils> utils = typeUtils();
    if (!utils) return false;
    if (utils->IsGroup(fReference)) return true;
    if ((flags & 1) != 0 || isTableItem()) return false;
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fReference);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hier");
        return false;
    }
    const int32_t count = hierarchy->GetChildCount();
    // Without this, an item with no children would pass the loop below untested and count as a
    // group.
    if (count == 0) return false;
    for (int32_t index = 0; index < count; ++index) {
        const inKARNPageItemHelper child(UIDRef(fReference.GetDataBase(), hierarchy->GetChildUID(index)));
        // Children are tested with flags 0, so the wider rule applies at every depth below.
        if (!child.isGroupItem(0)) return false;
    }
    return true;
}

bool inKARNPageItemHelper::isMultiStateObject() const {
    if (fReference.IsNull()) return false;
    InterfacePtr<IPageItemTypeUtils> utils = typeUtils();
    return utils && utils->IsMultiStateObject(fReference);
}

bool inKARNPageItemHelper::isButton() const {
    if (fReference.IsNull()) return false;
    InterfacePtr<IPageItemTypeUtils> utils = typeUtils();
    return utils && utils->IsButton(fReference);
}

bool inKARNPageItemHelper::isRectangularBox() const {
    if (fReference.IsNull()) return false;
    if (!carries(fReference, IID_IPATHGEOMETRY)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pathGeo");
        return false;
    }
    InterfacePtr<IPathUtils> pathUtils = QueryUtils<IPathUtils>();
    if (!pathUtils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pathUtils");
        return false;
    }
    const IPathUtils::PathClass pathClass = pathUtils->ClassifyPath(fReference);
    // The host classifies squares apart from rectangles, so both classes have to be accepted.
    return pathClass == IPathUtils::kRectanglePath || pathClass == IPathUtils::kSquarePath;
}
