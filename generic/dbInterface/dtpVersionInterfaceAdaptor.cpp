/*
 * Keeps version details by id and builds them from SOAP records. A reply passes through convert
 * record by record, setCache stores the resulting list, and getFromCache later serves it without a
 * call. The map is static, so its users share one set of entries.
 */
#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"

#include "generic/dtpKARNStringUtils.h"

#include "karnWSH.h"

std::map<std::wstring, dtpVersionDetail> dtpVersionInterfaceAdaptor::fCache;

dtpVersionDetailList dtpVersionInterfaceAdaptor::getFromCache(const std::vector<std::wstring>& versionIDs,
                                                              bool& missing) {
    dtpVersionDetailList details;
    for (const std::wstring& versionID : versionIDs) {
        const auto cached = fCache.find(versionID);
        if (cached == fCache.end()) {
            missing = true;
            // Stopping at the first gap keeps positions aligned: the detail at index i belongs to
            // the id at index i, also when an id is listed twice.
            break;
        }
        // The detail is copied, so a list already handed out survives the clearing of the cache.
        details.push_back(cached->second);
    }
    return details;
}

void dtpVersionInterfaceAdaptor::setCache(const dtpVersionDetailList& details) {
    // The key is the id that the detail itself carries; of two details with the same id in one
    // list, the later one stays.
    for (const dtpVersionDetail& detail : details) fCache.insert_or_assign(detail.versionID, detail);
}

dtpVersionDetail dtpVersionInterfaceAdaptor::convert(const version__VersionDetail* record) {
    dtpVersionDetail detail;
    if (record == nullptr) return detail;
    detail.versionID = dtpKARNStringUtils::fromUTF8(record->versionID);
    detail.context = dtpContextID(dtpKARNStringUtils::fromUTF8(record->contextID));
    detail.workspace = dtpWorkspaceID(dtpKARNStringUtils::fromUTF8(record->workspaceID));
    for (const version__LayerMapping* mapping : record->mappingList) {
        if (mapping == nullptr) continue;
        detail.layerMappings.insert_or_assign(
            dtpKARNStringUtils::fromUTF8(mapping->templateLayer),
            dtpVersionDetail::Mapping(dtpKARNStringUtils::fromUTF8(mapping->documentLayer),
                                      dtpKARNStringUtils::fromUTF8(mapping->ownerVersionID),
                                      dtpContextID(dtpKARNStringUtils::fromUTF8(mapping->ownerContextID)),
                                      dtpWorkspaceID(dtpKARNStringUtils::fromUTF8(mapping->ownerWorkspaceID))));
    }
    return detail;
}
