#include "generic/dbInterface/dtpDBInterface.h"

#include "generic/dbInterface/dtpContextInterface.h"
#include "generic/dbInterface/dtpWorkspaceInterface.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpServiceResult.h"

std::time_t dtpDBInterface::nextNotifyTime = 0;

dtpDBInterface* dtpDBInterface::it() {
    static dtpDBInterface* const instance = [] {
        static dtpDBInterface facade;
        facade.clearCache();
        return &facade;
    }();
    return instance;
}

dtpDBInterface::~dtpDBInterface() = default;

void dtpDBInterface::clearCache() {
    workspacesLoaded = false;
    workspaces.clear();
    contextsLoaded = false;
    contexts.clear();
    notify();
}

const dtpUserDetail& dtpDBInterface::getUserDetail() const {
    static const dtpUserDetail noCredentials;
    return userDetail != nullptr ? *userDetail : noCredentials;
}

const std::vector<dtpWorkspaceDetail>& dtpDBInterface::getWorkspaceDetail() {
    if (!workspacesLoaded && userDetail != nullptr) {
        workspaces = dtpWorkspaceInterface::getWorkspaceList(*userDetail);
        workspacesLoaded = true;
    }
    return workspaces;
}

const std::vector<dtpContextDetail>& dtpDBInterface::getContextDetail() {
    if (!contextsLoaded && userDetail != nullptr) {
        contexts = dtpContextInterface::getContextList(*userDetail);
        contextsLoaded = true;
    }
    return contexts;
}

std::wstring dtpDBInterface::getWorkspaceName(const dtpWorkspaceID& workspace) {
    for (const dtpWorkspaceDetail& detail : getWorkspaceDetail()) {
        if (detail.workspaceID.compare(workspace) == 0) return detail.name;
    }
    return std::wstring();
}

std::wstring dtpDBInterface::getContextName(const dtpContextID& context) {
    for (const dtpContextDetail& detail : getContextDetail()) {
        if (detail.contextID.compare(context) == 0) return detail.name;
    }
    return std::wstring();
}

const dtpWorkspaceID& dtpDBInterface::getMainWorkspaceID() {
    static const dtpWorkspaceID main(L"Main");
    return main;
}

const std::wstring& dtpDBInterface::getOKString() {
    static const std::wstring STR_OK = L"OK";
    return STR_OK;
}

int dtpDBInterface::getObjectTypeKind(const dtpKARNObjectRef& ref) const {
    const std::wstring& type = ref.objectTypeID;
    if (type == L"Product") return ProductKind;
    if (type == L"Asset") return AssetKind;
    if (type == L"Version") return VersionKind;
    if (type == L"Classification") return ClassificationKind;
    return UnknownKind;
}

bool dtpDBInterface::isOK(const dtpServiceResult& result) const {
    return result.status == getOKString();
}
