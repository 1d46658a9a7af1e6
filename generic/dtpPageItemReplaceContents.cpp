// Rebinding a frame of a template section to another server object: the frame is bound to the
// object and filled from a fresh template pass over itself, as the placement would fill a new
// copy, its frames kept above the bottom of its page.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"

#include <memory>
#include <string>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

void dtpPageItem::replaceContents(const dtpObjectDetail& object) {
    const std::unique_ptr<dtpDocument> document = dtpPageFactory::getDocument(this);
    std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(dtpPageFactory::getPageItemIDData(*this), -1);
    if (!document || !item) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Error creating items to operate on");
        return;
    }

    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    data.object = object.object;
    setKARNPageItemData(data);

    dtpTemplateItem templateItem(item, nullptr);
    TemplateCache cache;

    const std::wstring masterVersion = data.getMasterVersionObjectID();
    dtpPlaceData request;
    request.init(dtpVersionInterface::it()->getVersionDetail(masterVersion));
    const dtpVersionDetailList versions =
        dtpVersionInterface::it()->getMapping(std::vector<std::wstring>{masterVersion});
    request.versionList.assign(versions.begin(), versions.end());
    request.appendItem(object.object);
    request.forceUpdate = true;

    double top = 0;
    double left = 0;
    double right = 0;
    double limit = 0;
    if (dtpDocumentHelper* helper = document->getDocumentHelper()) {
        helper->getPageDimensions(top, left, right, limit, fHelper ? fHelper->getPageIndex() : -1);
    }

    templateItem.locateAnchorItems(std::vector<dtpTemplateItem*>());
    applyToTemplateSection(&templateItem, request, cache);
    templateItem.adjust(limit);
}
