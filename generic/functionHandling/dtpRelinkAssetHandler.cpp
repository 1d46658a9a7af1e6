#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "generic/dtpProcessSingleton.h"

dtpRelinkAssetHandler* dtpRelinkAssetHandler::it() {
    return &dtpProcessSingleton<dtpRelinkAssetHandler>::get();
}

void dtpRelinkAssetHandler::addImageToProcess(const dtpKARNObjectRef& asset) {
    if (asset.empty()) return;
    pendingAssets.insert(asset);
}

void dtpRelinkAssetHandler::imageProcessed(const dtpKARNObjectRef& asset) {
    ++relinkedCount;
    pendingAssets.erase(asset);
}
