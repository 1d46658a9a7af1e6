#include "generic/dtpVersionedRef.h"

#include "generic/dtpKARNLogicCmdUtils.h"
#include "generic/dtpKARNPageItemDataHolder.h"

const std::wstring dtpVersionedRef::TEMPLATECNTEXT_KEY = L"C";
const std::wstring dtpVersionedRef::VERSIONOBJ_KEY = L"VO";

namespace {
const std::wstring WORKSPACE_KEY = L"W";
const std::wstring VERSIONCNTEXT_KEY = L"VC";
}  // namespace

dtpVersionedRef::dtpVersionedRef(const dtpKARNPageItemDataHolder& data) {
    const std::wstring master = data.getMasterVersionObjectID();
    if (!master.empty() && master != getVersionObjectID()) fElement.setAttrValue(VERSIONOBJ_KEY, master);
    setWorkspaceID(data.getWorkspaceID());
    setTemplateContextID(data.templateContext);
    setVersionContextID(data.masterVersionContext);
}

dtpContextID dtpVersionedRef::getContextID() const {
    const dtpContextID templateContext = getTemplateContextID();
    return templateContext.empty() ? getVersionContextID() : templateContext;
}

dtpContextID dtpVersionedRef::getVersionContextID() const {
    if (fElement.hasAttrKey(VERSIONCNTEXT_KEY)) return fElement.getContextID(VERSIONCNTEXT_KEY);
    return fElement.getContextID(TEMPLATECNTEXT_KEY);
}

dtpWorkspaceID dtpVersionedRef::getWorkspaceID() const {
    const dtpWorkspaceID workspace = fElement.getWorkspaceID(WORKSPACE_KEY);
    if (workspace.empty() && !getVersionObjectID().empty()) return dtpKARNLogicCmdUtils::getMainWorkspaceID();
    return workspace;
}

std::wstring dtpVersionedRef::getVersionObjectID() const {
    return fElement.getAttrValue(VERSIONOBJ_KEY);
}

dtpContextID dtpVersionedRef::getTemplateContextID() const {
    return fElement.getContextID(TEMPLATECNTEXT_KEY);
}

bool dtpVersionedRef::setTemplateContextID(const dtpContextID& context) {
    if (context.empty() || context.id == getTemplateContextID().id) return false;
    fElement.setAttrValue(TEMPLATECNTEXT_KEY, context);
    return true;
}

bool dtpVersionedRef::setVersionContextID(const dtpContextID& context) {
    if (context.empty() || context.id == fElement.getContextID(VERSIONCNTEXT_KEY).id) return false;
    fElement.setAttrValue(VERSIONCNTEXT_KEY, context);
    return true;
}

bool dtpVersionedRef::setWorkspaceID(const dtpWorkspaceID& workspace) {
    if (workspace.empty() || workspace.id == getWorkspaceID().id) return false;
    fElement.setAttrValue(WORKSPACE_KEY, workspace);
    return true;
}

bool dtpVersionedRef::setVersionObjectID(const std::wstring& versionObject) {
    if (versionObject.empty() || versionObject == getVersionObjectID()) return false;
    fElement.setAttrValue(VERSIONOBJ_KEY, versionObject);
    return true;
}
