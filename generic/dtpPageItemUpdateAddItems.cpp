/*
 * Gives updateAddItems an empty body that ignores its five arguments.
 */
#include "generic/dtpPageItem.h"

void dtpPageItem::updateAddItems(double, double, double, const std::vector<dtpObjectDetail>&, bool) {}
