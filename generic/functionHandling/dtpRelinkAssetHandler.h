#pragma once

template <class T>
class dtpProcessSingleton;

// The process-wide book of a relink run: which asset objects were started and how many images
// were relinked. The graphic-frame adapters report to it while they relink. Main thread only.

#include "generic/dtpKARNObjectRef.h"

#include <cstdint>
#include <set>

class dtpRelinkAssetHandler {
public:
    static dtpRelinkAssetHandler* it();

    dtpRelinkAssetHandler(const dtpRelinkAssetHandler&) = delete;
    dtpRelinkAssetHandler& operator=(const dtpRelinkAssetHandler&) = delete;

    // An asset object whose image is about to be relinked; an empty reference is ignored.
    void addImageToProcess(const dtpKARNObjectRef& asset);
    // One more image relinked, also for a reference never registered, which then leaves the
    // pending set.
    void imageProcessed(const dtpKARNObjectRef& asset);

    std::int64_t getRelinkedCount() const { return relinkedCount; }
    // Registered and not yet reported: after a run, the objects that failed.
    const std::set<dtpKARNObjectRef>& getPendingAssets() const { return pendingAssets; }

private:
    friend class dtpProcessSingleton<dtpRelinkAssetHandler>;
    dtpRelinkAssetHandler() = default;

    std::int64_t relinkedCount = 0;
    std::set<dtpKARNObjectRef> pendingAssets;
};
