#pragma once

// The layer version update as the user drives it: fills the layer version model from the
// front document and the server, checks every change the dialog asks for against the model,
// and finally hands the layers to re-mount to the document's layer action. It has no data of
// its own; everything lies in dtpLayerVersionModel. Main thread only.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/functionHandling/dtpLayerVersionInit.h"

#include <string>

class dtpLayerVersionController : public dtpLayerVersionInit {
public:
    static dtpLayerVersionController* it();

    bool canUpdateLayer(const std::wstring& layerName) override;
    dtpLayerMap getLayerMap() override;
    // The context is not needed: the request carries the current version's.
    std::vector<std::vector<dtpObjectDetail>> getPathsToPubObject(const dtpContextID& context,
                                                                  const dtpKARNObjectRef& object) override;
    dtpVersionDetail getVersionDetail(const std::wstring& versionID) override;

    // The model filled anew from the front document, with the versions of its publication.
    void init();
    // The publication's versions become the ones that can be applied.
    void setModelVersionList(const dtpObjectDetail& publication);
    // The publication's versions are applied: each row takes the version of its used
    // version's name, or none when the publication has no such version.
    void setRequiredPublication(const dtpObjectDetail& publication);
    // The named version of the list (none for an empty name) becomes the row's applied one.
    void setAppliedVersion(unsigned long row, const std::wstring& versionName);
    void setApply(int row, bool apply);
    // Also marks the row for update: clearing the override needs the layer action.
    void setClearContextOverride(int row, bool clear);
    void setOverrideWorkspaceID(const dtpWorkspaceID& workspace, bool apply);
    void setOverrideWorkspaceState(bool overridden);
    // Re-mounts the rows marked for update; true when there was nothing to do.
    bool performUpdates(bool tryTableContent, dtpPageItem::DataUpdateRule rule, bool repeatAreas);
    // Opens the layer version dialog; when asked for, only when some layer differs from the
    // version, context or workspace it is to have.
    void openDialog(bool onlyWhenDifferent);

private:
    dtpLayerVersionController() = default;
    // The publication with its versions as children.
    static dtpObjectDetail publicationWithVersions(const dtpObjectDetail& publication);
};
