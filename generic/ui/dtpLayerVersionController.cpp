/*
 * Lets the user choose which version of a publication each layer should take its data from, and
 * then runs the update. The choices are kept in the shared dtpLayerVersionModel, one row per
 * layer, while the controller itself holds no state. The publication's versions must be in the
 * model before a version can be applied to a row, because versions are looked up there by name.
 * The row setters check the row and its lock before writing, and mark or unmark the row for
 * update. performUpdates then collects the marked rows and passes them to the layout adaptor.
 */
#include "generic/ui/dtpLayerVersionController.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpLayerVersionModel.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>

namespace {
// The object type kind of a version.
constexpr int kLayerVersionObjectKind = 8;
// Children come with their version lists.
constexpr int kWithVersionLists = 1;

// Takes the common ID type so that workspace and context IDs go through the same comparison.
bool differs(const dtpDB_ID& a, const dtpDB_ID& b) { return a.compare(b) != 0; }
}  // namespace

dtpLayerVersionController* dtpLayerVersionController::it() {
    // Stateless: nothing to reset between jobs.
    static dtpLayerVersionController controller;
    return &controller;
}

bool dtpLayerVersionController::canUpdateLayer(const std::wstring& layerName) {
    return dtpUIDTPAdaptor::canUpdateLayer(layerName);
}

dtpLayerMap dtpLayerVersionController::getLayerMap() { return dtpUIDTPAdaptor::getLayerMap(); }

std::vector<std::vector<dtpObjectDetail>> dtpLayerVersionController::getPathsToPubObject(
    const dtpContextID&, const dtpKARNObjectRef& object) {
    return dtpUIDBInterface::getPathsToObject(dtpUIDBFacade::it()->createPublicationObjectDetailRequest(object));
}

dtpVersionDetail dtpLayerVersionController::getVersionDetail(const std::wstring& versionID) {
    return dtpUIDBInterface::getVersionDetail(versionID);
}

dtpObjectDetail dtpLayerVersionController::publicationWithVersions(const dtpObjectDetail& publication) {
    dtpObjectDetailRequest request = dtpUIDBFacade::it()->createPublicationObjectDetailRequest(publication.object);
    // The server lists a publication's versions among its children when the root asks for
    // version lists, as the publication tree asks.
    request.setGetChildren()->versionListRequest = kWithVersionLists;
    request.setGetObjectDetails()->versionListRequest = kWithVersionLists;
    return dtpUIDBFacade::it()->getObjectDetail(request);
}

void dtpLayerVersionController::init() {
    const dtpObjectDetail publication = initModel();
    // Without a publication there is nothing to ask the server for, and the version list stays as
    // initModel left it.
    if (!publication.object.empty()) setModelVersionList(publicationWithVersions(publication));
}

// Replaces the whole list, so a publication without usable versions leaves it empty. The children
// may include other kinds of object and entries that failed to load; both are left out, so that
// each entry offered can be applied.
void dtpLayerVersionController::setModelVersionList(const dtpObjectDetail& publication) {
    std::vector<dtpObjectDetail> versions;
    for (const dtpObjectDetail& child : publication.getChildren()) {
        if (dtpUIDBInterface::isOK(child) && dtpUIDBInterface::getObjectTypeKind(child.object) == kLayerVersionObjectKind)
            versions.push_back(child);
    }
    dtpLayerVersionModel::it()->setVersionList(versions);
}

// Switches the rows to another publication, keeping a layer's version where the new publication
// has one of the same name. If it offers "A" and "B", a layer using "B" gets the new publication's
// "B", and a layer using "C" is cleared and no longer marked for update.
void dtpLayerVersionController::setRequiredPublication(const dtpObjectDetail& publication) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    const dtpObjectDetail withVersions = publicationWithVersions(publication);
    model->setAppliedPublication(withVersions);
    // Has to come before the loop: setAppliedVersion searches this list, and the names compared
    // below are read from it.
    setModelVersionList(withVersions);
    const std::vector<std::wstring> names = model->getVersionList();
    for (unsigned long row = 0; row < model->size(); ++row) {
        const std::wstring& used = model->getUsedVersionName(row);
        const bool offered = std::find(names.begin(), names.end(), used) != names.end();
        setAppliedVersion(row, offered ? used : std::wstring());
    }
}

// Applies the version with this name to a row, or clears the row when the name is empty. A bad
// row, a locked layer or an unknown name is logged and leaves the row as it was.
void dtpLayerVersionController::setAppliedVersion(unsigned long row, const std::wstring& versionName) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    if (!model->isValid(row)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Bad index passed to setAppliedVersion %d",
                             static_cast<int>(row));
        return;
    }
    if (model->isLayerLocked(row)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Trying to set version on a locked layer %d",
                             static_cast<int>(row));
        return;
    }
    // An empty name means no version, so it is handled before the search. The context and
    // workspace are cleared with the version, since they belong to it, and the row is unmarked so
    // that performUpdates passes it over.
    if (versionName.empty()) {
        model->setAppliedVersion(row, dtpObjectDetail());
        model->setVersionContextID(row, dtpContextID());
        model->setVersionWorkspaceID(row, dtpWorkspaceID());
        model->setUpdateSetting(row, false);
        return;
    }
    const std::vector<dtpObjectDetail>& versions = model->getVersionObjects();
    // The name is the only key, so if two versions share one, the first in the list is taken.
    const auto version = std::find_if(versions.begin(), versions.end(),
                                      [&](const dtpObjectDetail& offered) { return offered.name == versionName; });
    if (version == versions.end()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Trying to set version - couldn't find it %d, %ls",
                             static_cast<int>(row), versionName.c_str());
        return;
    }
    // The list may be replaced below: keep a copy of the chosen version.
    const dtpObjectDetail chosen = *version;
    // The context and workspace are not taken from the listed object but from the version's own
    // details, fetched by its ID. They are stored with the version so that the three always
    // describe the same one.
    const dtpVersionDetail detail = getVersionDetail(chosen.object.objectID);
    model->setAppliedVersion(row, chosen);
    model->setVersionContextID(row, detail.context);
    model->setVersionWorkspaceID(row, detail.workspace);
    // Choosing a version also marks the row for update; setApply can unmark it afterwards.
    model->setUpdateSetting(row, true);
}

void dtpLayerVersionController::setApply(int row, bool apply) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    // The sign is tested before the cast, because -1 as an unsigned long would become a huge row
    // number.
    if (row < 0 || !model->isValid(static_cast<unsigned long>(row))) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Bad index passed to setApply %d", row);
        return;
    }
    // Applies in both directions: a layer that cannot be updated can be neither marked nor
    // unmarked here.
    if (!model->canUpdateLayer(static_cast<unsigned long>(row))) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Trying to set apply on a locked layer %d", row);
        return;
    }
    model->setUpdateSetting(static_cast<unsigned long>(row), apply);
}

void dtpLayerVersionController::setClearContextOverride(int row, bool clear) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    if (row < 0 || !model->isValid(static_cast<unsigned long>(row))) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Bad index passed to setClearContextOverride %d", row);
        return;
    }
    if (!model->canUpdateLayer(static_cast<unsigned long>(row))) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Trying to set clear context override on a locked layer %d", row);
        return;
    }
    model->setClearContextOverride(static_cast<unsigned long>(row), clear);
    // Changing the override marks the row as well, whichever way it was set, because
    // performUpdates passes the setting on only for marked rows.
    model->setUpdateSetting(static_cast<unsigned long>(row), true);
}

void dtpLayerVersionController::setOverrideWorkspaceID(const dtpWorkspaceID& workspace, bool apply) {
    dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    // An unchanged workspace returns before apply is looked at. To switch the override on for the
    // workspace already stored, call setOverrideWorkspaceState.
    if (!differs(workspace, model->getOverrideWorkspaceID())) return;
    model->setOverrideWorkspaceID(workspace);
    // The flag only switches the override on; false leaves its state alone and does not switch it
    // off.
    if (apply) model->setVersionWorkspaceOverrideState(true);
}

void dtpLayerVersionController::setOverrideWorkspaceState(bool overridden) {
    dtpLayerVersionModel::it()->setVersionWorkspaceOverrideState(overridden);
}

// Builds one entry per marked row and hands them over together. The result is the adaptor's, or
// true when no row is marked, since having nothing to update is not a failure.
bool dtpLayerVersionController::performUpdates(bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                                               bool repeatAreas) {
    const dtpLayerVersionModel* model = dtpLayerVersionModel::it();
    dtpLayerMap layers;
    for (unsigned long row = 0; row < model->size(); ++row) {
        if (!model->getUpdateSetting(row)) continue;
        // Version, context and workspace travel together, read from the row as setAppliedVersion
        // and the override setters left it.
        LayerVersionDetails details(model->getAppliedVersionID(row).objectID, model->getVersionContextID(row),
                                    model->getAppliedWorkspaceID(row));
        details.contextOverride = model->getClearContextOverride(row);
        // Entries are stored by layer name, not by row, so a later row with the same name would
        // replace the earlier one.
        layers[model->getLayerName(row)] = details;
    }
    // Runs before the test for empty layers, so the publication's plans are verified even when no
    // layer is updated.
    dtpUIDTPAdaptor::verifyPlansForPublication(model->getAppliedPublication());
    if (layers.empty()) return true;
    return dtpUIDTPAdaptor::performLayerVersionUpdates(layers, tryTableContent, rule, repeatAreas);
}

// The model is filled first in either case, so it is fresh even when the dialog then stays closed.
void dtpLayerVersionController::openDialog(bool onlyWhenDifferent) {
    init();
    if (onlyWhenDifferent) {
        const dtpLayerVersionModel* model = dtpLayerVersionModel::it();
        bool different = false;
        for (unsigned long row = 0; row < model->size() && !different; ++row) {
            // A row differs if its version, workspace or context is not the one the layer uses
            // now, and one such row is enough to open the dialog. The same version in another
            // workspace counts too. With no rows nothing differs, and the dialog is not opened.
            different = model->getAppliedVersionID(row) != model->getUsedVersionID(row) ||
                        differs(model->getUsedWorkspaceID(row), model->getAppliedWorkspaceID(row)) ||
                        differs(model->getUsedContextID(row), model->getVersionContextID(row));
        }
        if (!different) return;
    }
    dtpUIDTPAdaptor::openLayerVersionDialog();
}
