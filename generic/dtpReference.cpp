/*
 * Compares two references member by member, the plain numbers first and the asset lists last,
 * stopping at the first difference.
 */
#include "generic/dtpReference.h"

bool dtpReference::operator==(const dtpReference& other) const {
    return refType == other.refType && startPos == other.startPos && endPos == other.endPos &&
           attribID.attribIDCompare(other.attribID) == 0 && objectRef == other.objectRef &&
           assetReferences == other.assetReferences;
}
