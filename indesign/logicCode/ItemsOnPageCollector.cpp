/*
 * Filters the items handed over one at a time and appends the UIDs of those on the page to the
 * caller's list, in the order they arrive.
 */
#include "indesign/logicCode/ItemsOnPageCollector.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

namespace {
// Two positions closer than this are the same.
constexpr double kPositionTolerance = 1e-8;
}  // namespace

bool ItemsOnPageCollector::ManipulateItem(IHierarchy* item) {
    if (item == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pItemHier");
        return true;
    }
    // Items without the plug-in's data are skipped before any geometry is asked for.
    if (InterfacePtr<IPMUnknown>(item, IID_IINKARNPAGEITEMDATA) == nullptr) return true;
    InterfacePtr<IGeometry> geometry = QueryOn<IGeometry>(item);
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemGeometry");
        return true;
    }
    PMRect box = geometry->GetPathBoundingBox();
    inKARNCompatUtils::InnerToPasteboard(geometry, &box);
    const double left = box.Left();
    if (fHasLeft && left < fLeft - kPositionTolerance) return true;
    // Both bounds shift by the same tolerance, so pages sharing an edge do not both take an item:
    // with the edge at 612, a left of 611.999999995 fails here for the left page and passes the
    // left bound of the right page.
    if (fHasRight && left >= fRight - kPositionTolerance) return true;
    fTarget->Append(::GetUID(item));
    return true;
}
