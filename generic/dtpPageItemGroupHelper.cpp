/*
 * Gives group adapters a default resync that ignores its argument and offers no replacement.
 */
#include "generic/dtpPageItemGroupHelper.h"

#include "generic/dtpPageItem.h"

std::unique_ptr<dtpPageItem> dtpPageItemGroupHelper::resyncPageItem(dtpPageItem*) {
    return nullptr;
}
