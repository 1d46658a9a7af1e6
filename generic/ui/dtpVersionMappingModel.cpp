/*
 * Pairs source versions with target versions and keeps a display name for each version involved.
 * setVersions loads the map, names and targets together, mapVersion then changes one row by the
 * target's name, and allVersionsMapped tells whether the result is complete and free of
 * duplicates.
 */
#include "generic/ui/dtpVersionMappingModel.h"

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <vector>

dtpVersionMappingModel::VersionMap dtpVersionMappingModel::fVersionMap;
std::map<std::wstring, std::wstring> dtpVersionMappingModel::fVersionNames;
std::set<std::wstring> dtpVersionMappingModel::fToVersions;
bool dtpVersionMappingModel::fApplyMappings = false;

namespace {
const dtpProcessReset::Registration kResetVersionMapping(&dtpVersionMappingModel::reset);
}  // namespace

void dtpVersionMappingModel::setVersions(const std::set<std::wstring>& fromVersions,
                                         const std::set<std::wstring>& toVersions) {
    fVersionMap.clear();
    fApplyMappings = false;

    std::set<std::wstring> all(fromVersions);
    all.insert(toVersions.begin(), toVersions.end());
    fVersionNames.clear();
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(all.size());
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    for (const std::wstring& id : all) {
        // The identifier serves as the name until a good answer replaces it, so a version whose
        // detail is not OK still has something to show.
        fVersionNames[id] = id;
        requests.push_back(facade->createObjectDetailRequest(dtpKARNObjectRef::Factory::createVersionObjectRef(id)));
    }
    if (!requests.empty()) {
        // Answers are matched by their own object ID, so neither their order nor a missing one
        // matters.
        for (const dtpObjectDetail& detail : facade->getObjectList(requests))
            if (dtpUIDBInterface::isOK(detail)) fVersionNames[detail.object.objectID] = detail.name;
    }

    for (const std::wstring& source : fromVersions) fVersionMap.emplace(source, std::wstring());
    fToVersions = toVersions;

    if (fromVersions.size() == 1 && toVersions.size() == 1) {
        fVersionMap.begin()->second = *toVersions.begin();
        fApplyMappings = true;
    }
}

// Rows follow the sorted source identifiers, so a row number stays the same while targets are
// edited.
dtpVersionMappingModel::VersionMap::iterator dtpVersionMappingModel::getNthMapping(size_t n) {
    if (n >= fVersionMap.size()) return fVersionMap.end();
    return std::next(fVersionMap.begin(), static_cast<std::ptrdiff_t>(n));
}

void dtpVersionMappingModel::mapVersion(int n, const std::wstring& targetName) {
    if (n < 0) return;
    auto mapping = getNthMapping(static_cast<size_t>(n));
    if (mapping == fVersionMap.end()) return;
    // The loop does not stop at a match: if v1 and v2 are both named Main, v2 is kept.
    for (const std::wstring& target : fToVersions)
        if (getVersionName(target) == targetName) mapping->second = target;
}

// The reference stays valid until setVersions or reset clears the names.
const std::wstring& dtpVersionMappingModel::getVersionName(const std::wstring& id) { return fVersionNames[id]; }

// With s1 and s2 both mapped to t1, the second insert fails and the answer is false. An empty map
// counts as fully mapped.
bool dtpVersionMappingModel::allVersionsMapped() {
    std::set<std::wstring> used;
    for (const auto& [source, target] : fVersionMap) {
        if (target.empty()) return false;
        if (!used.insert(target).second) return false;
    }
    return true;
}

void dtpVersionMappingModel::reset() {
    fVersionMap.clear();
    fVersionNames.clear();
    fToVersions.clear();
    fApplyMappings = false;
}
