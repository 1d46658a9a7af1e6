/*
 * Re-resolves the group's host reference from a new identity and lets the lock calls pass without
 * effect.
 */
#include "indesign/logicCode/inKARNPageItemGroupHelper.h"

#include "generic/dtpPageItemIDData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

void inKARNPageItemGroupHelper::setPageItemIDData(const dtpPageItemIDData& identity) {
    fReference = inKARNLogicUtils::getUIDRef(identity);
}

// Ignored: isLocked still answers false after setLockState(true).
void inKARNPageItemGroupHelper::setLockState(bool) {}

bool inKARNPageItemGroupHelper::isLocked() const {
    return false;
}
