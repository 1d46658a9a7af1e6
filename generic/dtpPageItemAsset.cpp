/*
 * Narrows an object's asset details to those a frame's attribute asks for, keeping their order.
 */
#include "generic/dtpPageItemAsset.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"

std::vector<dtpAssetDetail> dtpPageItemAsset::buildMountAssetList(const std::vector<dtpAssetDetail>& details,
                                                                  const dtpAttribID& attribID, bool takeAll) {
    if (takeAll) return details;
    std::vector<dtpAssetDetail> list;
    const int nth = attribID.priceNumber;
    const std::wstring referenceType = dtpAttribID::Factory::createNoNth(attribID).id;
    int position = 0;
    for (const dtpAssetDetail& detail : details) {
        // Entries of other types count too: with n = 2 and types X, Y, X, asking for X yields
        // nothing.
        ++position;
        if (detail.referenceType.id != referenceType) continue;
        if (nth != 0 && position != nth) continue;
        list.push_back(detail);
    }
    return list;
}
