// The host half of the page factory's identities and page items: every page item is made by
// inKARNLogicUtils::createPageItem from the host reference an identity holds.

#include "generic/dtpPageFactory.h"

#include "generic/dtpPageItem.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

dtpPageItemIDData dtpPageFactory::getPageItemIDData(const std::unique_ptr<dtpPageItem>& item) {
    return item ? getPageItemIDData(*item) : dtpPageItemIDData();
}

dtpPageItemIDData dtpPageFactory::getPageItemIDData(const dtpPageItem& item) {
    dtpPageItemHelper* helper = item.getPageItemHelper();
    return helper != nullptr ? dtpPageItemIDData(helper->getFrameUIDRef()) : dtpPageItemIDData();
}

std::unique_ptr<dtpPageItem> dtpPageFactory::getPageItem(const dtpPageItemIDData& identity, int) {
    if (identity.isEmpty()) return nullptr;
    return inKARNLogicUtils::createPageItem(inKARNLogicUtils::getUIDRef(identity));
}

bool dtpPageFactory::exists(const dtpPageItemIDData& identity) {
    return identity.existsInDatabase();
}
