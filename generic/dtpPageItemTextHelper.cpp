#include "generic/dtpPageItemTextHelper.h"

#include "generic/dtpPageItem.h"

std::unique_ptr<dtpPageItem> dtpPageItemTextHelper::resyncPageItem(dtpPageItem*) {
    return nullptr;
}
