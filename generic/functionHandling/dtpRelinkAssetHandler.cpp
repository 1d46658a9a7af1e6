#include "generic/functionHandling/dtpRelinkAssetHandler.h"

dtpRelinkAssetHandler* dtpRelinkAssetHandler::it() {
    static dtpRelinkAssetHandler handler;
    return &handler;
}

void dtpRelinkAssetHandler::addImageToProcess(const dtpKARNObjectRef& asset) {
    if (asset.empty()) return;
    pendingAssets.insert(asset);
}

void dtpRelinkAssetHandler::imageProcessed(const dtpKARNObjectRef& asset) {
    ++relinkedCount;
    pendingAssets.erase(asset);
}
