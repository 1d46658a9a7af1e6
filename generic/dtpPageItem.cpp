#include "generic/dtpPageItem.h"

// The host adapter of a kind answers where its item is; the base alone knows no item.
bool dtpPageItem::getLocation(double&, double&, double&, double&, bool, bool) const {
    return false;
}
