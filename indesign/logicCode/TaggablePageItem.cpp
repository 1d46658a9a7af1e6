/*
 * Asks the item's helper whether it is a table and, if so, puts an item created from the helper's
 * frame reference in place of the given pointer.
 */
#include "indesign/logicCode/TaggablePageItem.h"

#include "generic/dtpPageItem.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

TaggablePageItem::TaggablePageItem(dtpPageItem* item) : fTagged(item) {
    auto* helper = item != nullptr ? dynamic_cast<inKARNPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    if (helper == nullptr || !helper->isTableItem()) return;
    fOwned = inKARNLogicUtils::createPageItem(helper->getFrameUIDRef());
    fTagged = fOwned.get();
}

TaggablePageItem::~TaggablePageItem() = default;
