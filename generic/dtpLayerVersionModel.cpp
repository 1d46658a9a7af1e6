#include "generic/dtpLayerVersionModel.h"

#include "generic/dtpProcessSingleton.h"

dtpLayerVersionModel* dtpLayerVersionModel::it() {
    return &dtpProcessSingleton<dtpLayerVersionModel>::get();
}

void dtpLayerVersionModel::clear() {
    fRows.clear();
    fPagePublication = dtpObjectDetail();
    fAppliedPublication = dtpObjectDetail();
}

unsigned long dtpLayerVersionModel::addRow() {
    fRows.emplace_back();
    return size() - 1;
}

void dtpLayerVersionModel::setLayerName(unsigned long row, const std::wstring& name) {
    fRows[row].layerName = name;
}

void dtpLayerVersionModel::setUsedContextID(unsigned long row, const dtpContextID& context) {
    fRows[row].usedContextID = context;
}

void dtpLayerVersionModel::setUsedWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace) {
    fRows[row].usedWorkspaceID = workspace;
}

void dtpLayerVersionModel::setHasContextOverride(unsigned long row, bool hasOverride) {
    fRows[row].hasContextOverride = hasOverride;
}

void dtpLayerVersionModel::setVersionContextID(unsigned long row, const dtpContextID& context) {
    fRows[row].versionContextID = context;
}

void dtpLayerVersionModel::setVersionWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace) {
    fRows[row].versionWorkspaceID = workspace;
}

void dtpLayerVersionModel::setCanUpdateLayer(unsigned long row, bool canUpdate) {
    fRows[row].locked = !canUpdate;
}

void dtpLayerVersionModel::setUsedVersion(unsigned long row, const dtpObjectDetail& version) {
    fRows[row].usedVersion = version;
}

void dtpLayerVersionModel::setAppliedVersion(unsigned long row, const dtpObjectDetail& version) {
    fRows[row].appliedVersion = version;
}

void dtpLayerVersionModel::setPagePublication(const dtpObjectDetail& publication) {
    fPagePublication = publication;
}

void dtpLayerVersionModel::setAppliedPublication(const dtpObjectDetail& publication) {
    fAppliedPublication = publication;
}

const std::wstring& dtpLayerVersionModel::getLayerName(unsigned long row) const {
    return fRows[row].layerName;
}

const dtpKARNObjectRef& dtpLayerVersionModel::getUsedVersionID(unsigned long row) const {
    return fRows[row].usedVersion.object;
}

const dtpContextID& dtpLayerVersionModel::getUsedContextID(unsigned long row) const {
    return fRows[row].usedContextID;
}

const dtpWorkspaceID& dtpLayerVersionModel::getUsedWorkspaceID(unsigned long row) const {
    return fRows[row].usedWorkspaceID;
}

bool dtpLayerVersionModel::getHasContextOverride(unsigned long row) const {
    return fRows[row].hasContextOverride;
}

bool dtpLayerVersionModel::isLayerLocked(unsigned long row) const {
    return fRows[row].locked;
}

const std::wstring& dtpLayerVersionModel::getUsedPublicationName() const {
    return fPagePublication.name;
}
