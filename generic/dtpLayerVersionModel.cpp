/*
 * Holds the layer rows that one process works on and derives each row's update setting from the
 * values stored in it. Setting a version, context, workspace or lock stores the value and then
 * runs recompute, which overwrites a setting made by hand, so a caller that wants its own choice
 * sets it after these inputs. The workspace override lives outside the rows: while it is on,
 * getAppliedWorkspaceID answers with it for every row, and recompute compares against that answer.
 */
#include "generic/dtpLayerVersionModel.h"

#include "generic/dtpProcessSingleton.h"

// dtpProcessSingleton is the one class befriended to reach the private constructor, so every
// caller shares the same rows.
dtpLayerVersionModel* dtpLayerVersionModel::it() {
    return &dtpProcessSingleton<dtpLayerVersionModel>::get();
}

// The override is reset directly and not through its setter, because no row is left to recompute.
// References that the row getters returned earlier are invalid after this.
void dtpLayerVersionModel::clear() {
    fRows.clear();
    fPagePublication = dtpObjectDetail();
    fAppliedPublication = dtpObjectDetail();
    fVersionList.clear();
    fOverrideWorkspaceID = dtpWorkspaceID();
    fOverrideVersionWorkspaceState = false;
}

// The first row gets index 0. Growing the vector may move the rows, so a reference from a row
// getter must not be kept across this call.
unsigned long dtpLayerVersionModel::addRow() {
    fRows.emplace_back();
    return size() - 1;
}

void dtpLayerVersionModel::recompute(unsigned long row) {
    Row& r = fRows[row];
    // Without this exit an unlocked row with an empty applied version would differ from its used
    // version and be marked for update with nothing to apply.
    if (!canUpdateLayer(row)) {
        r.updateSetting = false;
        return;
    }
    // Versions are compared by object reference alone, so a different name with the same object is
    // no difference. One difference is enough: with equal versions and contexts, a row used in
    // workspace A and applied from workspace B still gets true.
    r.updateSetting = r.usedVersion.object != r.appliedVersion.object ||
                      r.usedContextID.compare(r.versionContextID) != 0 ||
                      r.usedWorkspaceID.compare(getAppliedWorkspaceID(row)) != 0;
}

void dtpLayerVersionModel::setLayerName(unsigned long row, const std::wstring& name) {
    fRows[row].layerName = name;
}

void dtpLayerVersionModel::setUsedContextID(unsigned long row, const dtpContextID& context) {
    fRows[row].usedContextID = context;
    recompute(row);
}

void dtpLayerVersionModel::setUsedWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace) {
    fRows[row].usedWorkspaceID = workspace;
    recompute(row);
}

// Not an input of recompute, so the update setting stays as it is.
void dtpLayerVersionModel::setHasContextOverride(unsigned long row, bool hasOverride) {
    fRows[row].hasContextOverride = hasOverride;
}

void dtpLayerVersionModel::setVersionContextID(unsigned long row, const dtpContextID& context) {
    fRows[row].versionContextID = context;
    recompute(row);
}

void dtpLayerVersionModel::setVersionWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace) {
    fRows[row].versionWorkspaceID = workspace;
    recompute(row);
}

// The flag is stored inverted. Unlocking alone does not make the row updatable, since
// canUpdateLayer also asks for an applied version.
void dtpLayerVersionModel::setCanUpdateLayer(unsigned long row, bool canUpdate) {
    fRows[row].locked = !canUpdate;
    recompute(row);
}

void dtpLayerVersionModel::setUsedVersion(unsigned long row, const dtpObjectDetail& version) {
    fRows[row].usedVersion = version;
    recompute(row);
}

void dtpLayerVersionModel::setAppliedVersion(unsigned long row, const dtpObjectDetail& version) {
    fRows[row].appliedVersion = version;
    recompute(row);
}

void dtpLayerVersionModel::setUpdateSetting(unsigned long row, bool update) { fRows[row].updateSetting = update; }

void dtpLayerVersionModel::setClearContextOverride(unsigned long row, bool clear) {
    fRows[row].clearContextOverride = clear;
}

void dtpLayerVersionModel::setPagePublication(const dtpObjectDetail& publication) {
    fPagePublication = publication;
}

void dtpLayerVersionModel::setAppliedPublication(const dtpObjectDetail& publication) {
    fAppliedPublication = publication;
}

void dtpLayerVersionModel::setVersionList(const std::vector<dtpObjectDetail>& versions) { fVersionList = versions; }

// Switching the override changes the applied workspace of all rows at once, hence the loop. Call
// setOverrideWorkspaceID first, as that setter recomputes nothing itself.
void dtpLayerVersionModel::setVersionWorkspaceOverrideState(bool overridden) {
    fOverrideVersionWorkspaceState = overridden;
    for (unsigned long row = 0; row < size(); ++row) recompute(row);
}

void dtpLayerVersionModel::setOverrideWorkspaceID(const dtpWorkspaceID& workspace) {
    fOverrideWorkspaceID = workspace;
}

const std::wstring& dtpLayerVersionModel::getLayerName(unsigned long row) const { return fRows[row].layerName; }

const std::wstring& dtpLayerVersionModel::getUsedVersionName(unsigned long row) const {
    return fRows[row].usedVersion.name;
}

const std::wstring& dtpLayerVersionModel::getAppliedVersionName(unsigned long row) const {
    return fRows[row].appliedVersion.name;
}

const dtpKARNObjectRef& dtpLayerVersionModel::getUsedVersionID(unsigned long row) const {
    return fRows[row].usedVersion.object;
}

const dtpKARNObjectRef& dtpLayerVersionModel::getAppliedVersionID(unsigned long row) const {
    return fRows[row].appliedVersion.object;
}

const dtpContextID& dtpLayerVersionModel::getUsedContextID(unsigned long row) const {
    return fRows[row].usedContextID;
}

const dtpContextID& dtpLayerVersionModel::getVersionContextID(unsigned long row) const {
    return fRows[row].versionContextID;
}

const dtpWorkspaceID& dtpLayerVersionModel::getUsedWorkspaceID(unsigned long row) const {
    return fRows[row].usedWorkspaceID;
}

// A row whose applied version lies in workspace A answers B while an override to B is on, and A
// again once it is off, because the row's own value is never overwritten.
const dtpWorkspaceID& dtpLayerVersionModel::getAppliedWorkspaceID(unsigned long row) const {
    return fOverrideVersionWorkspaceState ? fOverrideWorkspaceID : fRows[row].versionWorkspaceID;
}

bool dtpLayerVersionModel::canUpdateLayer(unsigned long row) const {
    return !fRows[row].locked && !fRows[row].appliedVersion.object.empty();
}

bool dtpLayerVersionModel::getHasContextOverride(unsigned long row) const { return fRows[row].hasContextOverride; }

bool dtpLayerVersionModel::getClearContextOverride(unsigned long row) const {
    return fRows[row].clearContextOverride;
}

bool dtpLayerVersionModel::getUpdateSetting(unsigned long row) const { return fRows[row].updateSetting; }

bool dtpLayerVersionModel::isLayerLocked(unsigned long row) const { return fRows[row].locked; }

const std::wstring& dtpLayerVersionModel::getUsedPublicationName() const { return fPagePublication.name; }

const std::wstring& dtpLayerVersionModel::getAppliedPublicationName() const { return fAppliedPublication.name; }

// Entry i is the name of entry i in getVersionObjects(), so an index picked from the names also
// finds the object.
std::vector<std::wstring> dtpLayerVersionModel::getVersionList() const {
    std::vector<std::wstring> names;
    names.reserve(fVersionList.size());
    for (const dtpObjectDetail& version : fVersionList) names.push_back(version.name);
    return names;
}
