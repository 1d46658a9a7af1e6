/*
 * Answers the host's request for tip text by looking up the mouse point among the tips that the
 * last drawing left in the page data. The result is empty when no tip holds the point or an
 * interface is not there.
 */
#include "indesign/uiCode/inKARNPlannedPageTip.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"

// The host gives the mouse in the widget's own coordinates, which are the view's.
PMString inKARNPlannedPageTip::GetTipText(const PMPoint& mouseLocation) {
    // The view is just checked for being there; its frame is not needed for the lookup.
    InterfacePtr<IControlView> cv(this, IID_ICONTROLVIEW);
    if (!cv) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cv");
        return PMString();
    }
    InterfacePtr<IinKARNPlannedPageData> pageData(this, IID_IINKARNPLANNEDPAGEDATA);
    if (!pageData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageData");
        return PMString();
    }
    // The point is taken over unchanged, so the trace below shows the same numbers twice.
    const PMPoint where = mouseLocation;
    const std::wstring text = pageData->getTooltip(where);
    DTP_TRACE_FLOW("PlannedPageTip", "Found %s, from point %d/%d (translated from %d/%d)",
                   dtpKARNStringUtils::toUTF8(text).c_str(), static_cast<int>(where.x), static_cast<int>(where.y),
                   static_cast<int>(mouseLocation.x), static_cast<int>(mouseLocation.y));
    return inKARNStringUtils::toPMString(text);
}
