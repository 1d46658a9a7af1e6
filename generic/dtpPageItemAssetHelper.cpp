/*
 * Gives adapters that record no table cell origins an empty default.
 */
#include "generic/dtpPageItemAssetHelper.h"

#include "generic/dtpReference.h"

std::vector<dtpReference> dtpPageItemAssetHelper::getTableCellOrigins() const {
    return {};
}
