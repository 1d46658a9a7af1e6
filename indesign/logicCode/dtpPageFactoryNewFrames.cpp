/*
 * Builds text and asset page items, giving each its own freshly made host helper; the unique_ptr
 * passed to the constructor hands the helper over, so no two items share one.
 */
#include "generic/dtpPageFactory.h"

#include "generic/dtpPageItemAssetNew.h"
#include "generic/dtpPageItemTextNew.h"
#include "indesign/logicCode/inKARNPageItemAssetNewHelper.h"
#include "indesign/logicCode/inKARNPageItemTextNewHelper.h"

std::unique_ptr<dtpPageItemTextNew> dtpPageFactory::createTextPageItem() {
    return std::make_unique<dtpPageItemTextNew>(std::make_unique<inKARNPageItemTextNewHelper>());
}

std::unique_ptr<dtpPageItemAssetNew> dtpPageFactory::createAssetPageItem() {
    return std::make_unique<dtpPageItemAssetNew>(std::make_unique<inKARNPageItemAssetNewHelper>());
}
