#pragma once

template <class T>
class dtpProcessSingleton;

// The rows of the layer version list: per document layer the server version its items come
// from and the version to apply, their contexts and workspaces and whether the layer may be
// changed, plus the publication the used versions belong to. Filled by a layer version
// controller, shown by the layer version dialog and read back by the "layerMapping" action.
// Rows are addressed by index below size(); the index is not checked. Main thread only.
//
// Each row decides by itself whether it is to be updated: whenever a version, context,
// workspace or the lock changes, the update setting is recomputed (a locked row or one
// without an applied version never updates; otherwise it updates when version, context or
// workspace differ from what the layer uses). The flag setters store their flag only, so a
// caller can override the computed setting until the next recomputation.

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

    // No rows, default publications, no versions, no workspace override.
    void clear();
    // Appends a row that is locked and empty; its index.
    unsigned long addRow();
    unsigned long size() const { return static_cast<unsigned long>(fRows.size()); }
    bool isValid(unsigned long row) const { return row < size(); }

    void setLayerName(unsigned long row, const std::wstring& name);
    void setUsedContextID(unsigned long row, const dtpContextID& context);
    void setUsedWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace);
    void setHasContextOverride(unsigned long row, bool hasOverride);
    void setVersionContextID(unsigned long row, const dtpContextID& context);
    void setVersionWorkspaceID(unsigned long row, const dtpWorkspaceID& workspace);
    // The row is locked exactly when it cannot be updated.
    void setCanUpdateLayer(unsigned long row, bool canUpdate);
    void setUsedVersion(unsigned long row, const dtpObjectDetail& version);
    // A detail with an empty object reference means no version is to be applied.
    void setAppliedVersion(unsigned long row, const dtpObjectDetail& version);
    void setUpdateSetting(unsigned long row, bool update);
    void setClearContextOverride(unsigned long row, bool clear);
    void setPagePublication(const dtpObjectDetail& publication);
    void setAppliedPublication(const dtpObjectDetail& publication);
    void setVersionList(const std::vector<dtpObjectDetail>& versions);
    // Recomputes every row's update setting.
    void setVersionWorkspaceOverrideState(bool overridden);
    // Stored only; takes effect through the override state.
    void setOverrideWorkspaceID(const dtpWorkspaceID& workspace);

    const std::wstring& getLayerName(unsigned long row) const;
    const std::wstring& getUsedVersionName(unsigned long row) const;
    const std::wstring& getAppliedVersionName(unsigned long row) const;
    // The used version's object reference.
    const dtpKARNObjectRef& getUsedVersionID(unsigned long row) const;
    const dtpKARNObjectRef& getAppliedVersionID(unsigned long row) const;
    const dtpContextID& getUsedContextID(unsigned long row) const;
    const dtpContextID& getVersionContextID(unsigned long row) const;
    const dtpWorkspaceID& getUsedWorkspaceID(unsigned long row) const;
    // The override workspace while the override is on, else the applied version's.
    const dtpWorkspaceID& getAppliedWorkspaceID(unsigned long row) const;
    // Not locked and with an applied version.
    bool canUpdateLayer(unsigned long row) const;
    bool getHasContextOverride(unsigned long row) const;
    bool getClearContextOverride(unsigned long row) const;
    bool getUpdateSetting(unsigned long row) const;
    bool isLayerLocked(unsigned long row) const;
    // The name of the publication of the layers' versions.
    const std::wstring& getUsedPublicationName() const;
    const std::wstring& getAppliedPublicationName() const;
    const dtpObjectDetail& getAppliedPublication() const { return fAppliedPublication; }
    // The used publication is a market publication.
    bool isMarketPublication() const { return fPagePublication.isMarketPublication; }
    // The names of the versions that can be applied, in list order.
    std::vector<std::wstring> getVersionList() const;
    const std::vector<dtpObjectDetail>& getVersionObjects() const { return fVersionList; }
    bool isVersionWorkspaceOverridden() const { return fOverrideVersionWorkspaceState; }
    const dtpWorkspaceID& getOverrideWorkspaceID() const { return fOverrideWorkspaceID; }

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
        bool updateSetting = false;
        bool hasContextOverride = false;
        bool clearContextOverride = false;
    };

    void recompute(unsigned long row);

    std::vector<Row> fRows;
    dtpObjectDetail fPagePublication;
    dtpObjectDetail fAppliedPublication;
    std::vector<dtpObjectDetail> fVersionList;
    dtpWorkspaceID fOverrideWorkspaceID;
    bool fOverrideVersionWorkspaceState = false;
};
