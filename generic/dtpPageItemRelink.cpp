// The base relink of an item: its binding moves from the old versions to the new versions
// that the document maps them to. With unmapped versions to be deleted, a frame left without
// any version goes.

#include "generic/dtpPageItem.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"

// Every change is made on a local copy of the item's binding, which is written back once at the
// end, so an early return leaves the stored binding as it was. The master version is settled
// first, but only through an entry of its own. The applied versions are then translated one by one
// through the layer-aware lookup. A master without its own entry is chosen last, because that
// choice depends on what the rebuilt set holds.
DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

namespace {

constexpr const char* kLayerVersionCategory = "getMountedLayerVersionData";
constexpr std::int32_t kDeleteUnmappedVersions = 2;

// The new version of one old version of an item on the layer: the version's own entry, else
// the first version that maps a template layer onto the item's layer, else the only version
// when it maps no layers at all.
const dtpVersionDetail* getMappedVersionDetail(const std::map<std::wstring, dtpVersionDetail>& versions,
                                               const std::wstring& version, const std::wstring& layer) {
    // The result points into the caller's map and is valid only as long as that map is; null means
    // that no rule matched.
    if (const auto direct = versions.find(version); direct != versions.end()) return &direct->second;
    // The map is walked in key order, so the lowest old version wins: if "A" and "B" both map a
    // template layer onto "Text", an item on "Text" with version "C" gets A's detail.
    for (const auto& [oldVersion, detail] : versions) {
        for (const auto& [templateLayer, mapping] : detail.layerMappings) {
            if (mapping.documentLayer == layer) return &detail;
        }
    }
    // With two or more entries nothing tells which one is meant, so no guess is made.
    if (versions.size() == 1 && versions.begin()->second.layerMappings.empty()) return &versions.begin()->second;
    return nullptr;
}

std::wstring joined(const std::set<std::wstring>& texts) {
    std::wstring text;
    for (const std::wstring& each : texts) {
        if (!text.empty()) text += L"; ";
        text += each;
    }
    return text;
}

}  // namespace

void dtpPageItem::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                 const std::map<std::wstring, dtpVersionDetail>& versions,
                                 const dtpUpdateOptions& options) {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    std::wstring master = data.getMasterVersionObjectID();
    if (master.empty()) {
        if (data.versionSet.empty()) return;
        // The substitute also serves as the lookup key for the master below.
        master = *data.versionSet.begin();
        dtpLogMessage::warning(__FILE__, __LINE__, "relinkDocument",
                               "Item had no master version set using first in the applied list");
        if (master.empty()) return;
    }
    const std::wstring layer = getLayerName();
    const bool deleteUnmapped = options.fVersionChange == kDeleteUnmappedVersions;

    const auto direct = versions.find(master);
    if (direct != versions.end()) {
        data.masterVersionObjectID = direct->second.versionID;
        data.masterVersionContext = direct->second.context;
    }

    // The first set becomes the new binding, the second holds only versions that came from a
    // mapping. With {A, B} applied and only A mapped to X, they end as {B, X} and {X}, or both as
    // {X} when unmapped versions are deleted.
    std::set<std::wstring> relinked;
    std::set<std::wstring> mapped;
    for (const std::wstring& version : data.versionSet) {
        if (const dtpVersionDetail* detail = getMappedVersionDetail(versions, version, layer)) {
            relinked.insert(detail->versionID);
            mapped.insert(detail->versionID);
        } else if (!deleteUnmapped) {
            relinked.insert(version);
            dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kLayerVersionCategory,
                                 "applied version not mapped %ls on layer %ls", version.c_str(), layer.c_str());
        }
    }
    if (data.versionSet.size() > mapped.size() && !deleteUnmapped) {
        dtpLogMessage::error(__FILE__, __LINE__, "relinkDocument", "relinkDocument is leaving %d versions unmapped",
                             static_cast<int>(data.versionSet.size() - mapped.size()));
        // The key list is built for the trace alone, so it is skipped unless that category is on.
        if (dtpLog::it().isOn(dtpLogLevels::Debug, kLayerVersionCategory)) {
            std::set<std::wstring> keys;
            for (const auto& [oldVersion, detail] : versions) keys.insert(oldVersion);
            dtpTraceFlow::method(__FILE__, __LINE__, "relinkDocument", kLayerVersionCategory,
                                 "appliedVersions %ls vs %ls\n", joined(relinked).c_str(), joined(keys).c_str());
        }
    }
    data.versionSet = relinked;

    if (direct == versions.end()) {
        const dtpVersionDetail* detail = getMappedVersionDetail(versions, master, layer);
        // Taking the master from the rebuilt set keeps it among the applied versions.
        if (!data.versionSet.empty()) {
            data.masterVersionObjectID = *data.versionSet.begin();
        } else if (deleteUnmapped) {
            // Returning here keeps the binding from being written to an item that has just been
            // destroyed.
            destroy();
            return;
        } else if (detail != nullptr) {
            // Unmapped versions are kept in this mode, so the set is empty here only if the item
            // had a master but no applied versions.
            data.masterVersionObjectID = detail->versionID;
            data.masterVersionContext = detail->context;
        } else {
            data.masterVersionObjectID.clear();
            dtpLogMessage::error(__FILE__, __LINE__, "relinkDocument",
                                 "relinkDocument is not mapping master version %ls, will leave empty",
                                 master.c_str());
        }
    }
    setKARNPageItemData(data);
}
