/*
 * Compares, tests and clears identifiers by their text alone, leaving the order to dtpTextOrder.
 */
#include "generic/dtpDB_ID.h"

#include "generic/dtpTextOrder.h"

int dtpDB_ID::compare(const dtpDB_ID& other) const {
    return dtpTextOrder::compare(id, other.id);
}

bool dtpDB_ID::empty() const {
    return id.empty();
}

void dtpDB_ID::clear() {
    id.clear();
}
