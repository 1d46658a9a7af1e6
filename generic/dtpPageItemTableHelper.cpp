/*
 * Supplies the default split for table adapters, which yields no part.
 */
#include "generic/dtpPageItemTableHelper.h"

#include "generic/dtpPageItem.h"

std::unique_ptr<dtpPageItem> dtpPageItemTableHelper::createSplitPart(double, double, bool, bool*) {
    return nullptr;
}
