#pragma once

template <class T>
class dtpProcessSingleton;

// The rows of the layer version list: per document layer the server version its items come
// from and the version to apply, their contexts and workspaces and whether the layer may be
// changed, plus the publication the used versions belong to. Filled by a layer version
// controller, shown by the layer version dialog and read back by the "layerMapping" action.
// Rows are addressed by index below size(); the index is not checked. Main thread only.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <string>
#include <vector>

class dtpLayerVersionModel {
public:
    static dtpLayerVersionModel* it();

    dtpLayerVersionModel(const dtpLayerVersionModel&) = delete;
    dtpLayerVersionModel& operator=(const dtpLayerVersionModel&) = delete;

    // No rows and default publications.
    void clear();
    // Appends a row that is locked and empty; its index.
    unsigned long addRow();
    unsigned long size() const { return static_cast<unsigned long>(fRows.size()); }

    void setLayerName(unsigned long row, const std::wstring& name);
    void setUsedContextID(unsigned long row, const dtpContextID& context);
    void setUsedWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace);
    void setHasContextOverride(unsigned long row, bool hasOverride);
    void setVersionContextID(unsigned long row, const dtpContextID& context);
    void setVersionWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace);
    // The row is locked exactly when it cannot be updated.
    void setCanUpdateLayer(unsigned long row, bool canUpdate);
    void setUsedVersion(unsigned long row, const dtpObjectDetail& version);
    void setAppliedVersion(unsigned long row, const dtpObjectDetail& version);
    void setPagePublication(const dtpObjectDetail& publication);
    void setAppliedPublication(const dtpObjectDetail& publication);

    const std::wstring& getLayerName(unsigned long row) const;
    // The used version's object reference.
    const dtpKARNObjectRef& getUsedVersionID(unsigned long row) const;
    const dtpContextID& getUsedContextID(unsigned long row) const;
    const dtpWorkspaceID& getUsedWorkspaceID(unsigned long row) const;
    bool getHasContextOverride(unsigned long row) const;
    bool isLayerLocked(unsigned long row) const;
    // The name of the publication of the layers' versions.
    const std::wstring& getUsedPublicationName() const;

private:
    friend class dtpProcessSingleton<dtpLayerVersionModel>;
    dtpLayerVersionModel() = default;

    struct Row {
        std::wstring layerName;
        dtpObjectDetail usedVersion;
        dtpContextID usedContextID;
        dtpWorkspaceID usedWorkspaceID;
        dtpObjectDetail appliedVersion;
        dtpContextID versionContextID;
        dtpWorkspaceID versionWorkspaceID;
        bool locked = true;
        bool hasContextOverride = false;
    };

    std::vector<Row> fRows;
    dtpObjectDetail fPagePublication;
    dtpObjectDetail fAppliedPublication;
};
