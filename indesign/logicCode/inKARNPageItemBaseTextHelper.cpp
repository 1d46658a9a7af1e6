/*
 * Supplies the answers of a text adapter without frame, table or lock of its own: zero for
 * overset, false for the states, and null or invalid references.
 */
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "host/db/UIDRef.h"

void inKARNPageItemBaseTextHelper::resetPageItemTableModelIDData(const dtpPageItemIDData& identity) {
    setPageItemIDData(identity);
}

int inKARNPageItemBaseTextHelper::getOversetState() const {
    return 0;
}

// The request is dropped, so isLocked still answers false after setLockState(true).
void inKARNPageItemBaseTextHelper::setLockState(bool) {}

bool inKARNPageItemBaseTextHelper::isLocked() const {
    return false;
}

bool inKARNPageItemBaseTextHelper::isRightToLeft() const {
    return false;
}

UIDRef inKARNPageItemBaseTextHelper::getFrameUIDRef() const {
    return UIDRef::gNull;
}

UIDRef inKARNPageItemBaseTextHelper::getTableModelUIDRef() const {
    return UIDRef::gNull;
}

XMLReference inKARNPageItemBaseTextHelper::getFrameXMLReference() const {
    return kInvalidXMLReference;
}
