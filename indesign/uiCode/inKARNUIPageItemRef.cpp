/*
 * Copies the reference out of the identity, or returns a null one.
 */
#include "indesign/uiCode/inKARNUIPageItemRef.h"

UIDRef inKARNUIPageItemRef(const dtpPageItemIDData& item) {
    return item.fReference != nullptr ? *item.fReference : UIDRef();
}
