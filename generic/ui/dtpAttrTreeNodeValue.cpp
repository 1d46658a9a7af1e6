/*
 * Builds the shown name anew on each call; the stored name stays as it is.
 */
#include "generic/ui/dtpAttrTreeNodeValue.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"

std::wstring dtpAttrTreeNodeValue::getNodeName() const {
    if (dtpKARNUtils::getKARNAppDataHolder(false).showIdAfterName) return fName + L" [" + fAttribID.id + L"]";
    return fName;
}
