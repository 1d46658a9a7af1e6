/*
 * Rebuilds the shared layer version model, one row per layer, from the answers of the derived
 * class. For each layer it asks for the version details and the path to the version object, and
 * takes the object just above the version as its publication. That publication is stored and
 * returned if the layers agree on it.
 */
#include "generic/functionHandling/dtpLayerVersionInit.h"

#include "generic/dtpLayerVersionModel.h"

#include <map>

dtpObjectDetail dtpLayerVersionInit::initModel() {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    const dtpLayerMap layers = getLayerMap();
    // Layers of one version ask the server for its path once.
    std::map<std::wstring, dtpObjectDetail> versionObjects;
    dtpObjectDetail publication;
    bool publicationTaken = false;
    bool conflict = false;
    model->clear();

    for (const auto& [layerName, layer] : layers) {
        const unsigned long row = model->addRow();
        const dtpVersionDetail version = getVersionDetail(layer.versionID);
        model->setLayerName(row, layerName);
        model->setUsedContextID(row, layer.context);
        model->setUsedWorkspaceID(row, layer.workspace);
        model->setHasContextOverride(row, layer.first);
        model->setVersionContextID(row, version.context);
        model->setVersionWorkspaceID(row, version.workspace);
        model->setCanUpdateLayer(row, canUpdateLayer(layerName));

        // The cached object comes from the first layer with this version, looked up in that
        // layer's context. Its publication has already been compared then.
        if (const auto cached = versionObjects.find(layer.versionID); cached != versionObjects.end()) {
            model->setUsedVersion(row, cached->second);
            model->setAppliedVersion(row, cached->second);
            continue;
        }
        const std::vector<std::vector<dtpObjectDetail>> paths =
            getPathsToPubObject(layer.context, dtpKARNObjectRef::Factory::createVersionObjectRef(layer.versionID));
        // The row stays without a version, and nothing is cached, so a later layer of this version
        // asks again with its own context.
        if (paths.empty() || paths.front().empty()) continue;
        const std::vector<dtpObjectDetail>& path = paths.front();
        versionObjects.emplace(layer.versionID, path.back());
        model->setUsedVersion(row, path.back());
        model->setAppliedVersion(row, path.back());
        if (path.size() < 2 || conflict) continue;
        const dtpObjectDetail& owner = path[path.size() - 2];
        if (!publicationTaken) {
            publication = owner;
            // Owners P1, P1, P2 end in a conflict. The remaining rows are still filled, but no
            // publication is set in the model.
            publicationTaken = true;
        } else if (owner.object != publication.object) {
            conflict = true;
        }
    }

    if (conflict || !publicationTaken) return dtpObjectDetail();
    model->setPagePublication(publication);
    model->setAppliedPublication(publication);
    return publication;
}
