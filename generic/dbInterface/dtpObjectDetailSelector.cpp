/*
 * Orders asset and attribute group selectors for the sets that hold them, and finds or makes child
 * selectors. Two entries of which neither orders before the other count as one, so selecting the
 * same asset twice adds nothing.
 */
#include "generic/dbInterface/dtpObjectDetailSelector.h"

#include <algorithm>

bool dtpAssetSelector::operator<(const dtpAssetSelector& other) const {
    if (const int byType = referenceType.attribIDCompare(other.referenceType); byType != 0) return byType < 0;
    if (refObject < other.refObject) return true;
    if (other.refObject < refObject) return false;
    return refObjectVersion < other.refObjectVersion;
}

bool dtpAttribGroupSelector::operator<(const dtpAttribGroupSelector& other) const {
    if (attributeGroupID != other.attributeGroupID) return attributeGroupID < other.attributeGroupID;
    return std::lexicographical_compare(attribIDs.begin(), attribIDs.end(), other.attribIDs.begin(),
                                        other.attribIDs.end());
}

dtpObjectDetailSelector* dtpObjectDetailSelector::getSelector(const dtpAttribID::SourceRefID& source) {
    // An existing child comes back with everything already asked of it, so repeated calls add to
    // one selector.
    return &children.try_emplace(source).first->second;
}

dtpObjectDetailSelector* dtpObjectDetailSelector::getSelector(const std::wstring& nodeFilter) {
    return getSelector(dtpAttribID::Factory::createChildrenSource(nodeFilter).sourceRef);
}
