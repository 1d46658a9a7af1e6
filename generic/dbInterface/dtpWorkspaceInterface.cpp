/*
 * Fetches the workspace list with one SOAP call and converts it entry by entry. The credentials
 * come from the caller, not from the facade's stored login; the facade is used to note a call that
 * failed. Nothing is retried or cached here.
 */
#include "generic/dbInterface/dtpWorkspaceInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"

std::vector<dtpWorkspaceDetail> dtpWorkspaceInterface::getWorkspaceList(const dtpUserDetail& credentials) {
    std::vector<dtpWorkspaceDetail> workspaces;
    WorkspaceWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getWorkspaceList",
                                     std::wstring());
    SoapUserDetail<workspace__UserDetail> user(credentials);
    workspace__getWorkspaceListResponse response;
    if (binding.workspace__getWorkspaceList(&user.record, response) != SOAP_OK) {
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "getWorkspaceList", binding.soap);
        dtpDBInterface::it()->noteFailedCall();
        return workspaces;
    }
    // A reply without a list gives an empty result and is not noted as a failed call, so callers
    // cannot tell it from a server with no workspaces.
    if (response._result == nullptr) return workspaces;
    workspaces.reserve(response._result->value.size());
    for (const workspace__WorkspaceDetail* entry : response._result->value) {
        // Null entries are skipped, so the result can be shorter than the reply's list.
        if (entry == nullptr) continue;
        workspaces.emplace_back(dtpKARNStringUtils::fromUTF8(entry->status),
                                dtpWorkspaceID(dtpKARNStringUtils::fromUTF8(entry->workspaceID)),
                                dtpKARNStringUtils::fromUTF8(entry->name), entry->terminated);
    }
    return workspaces;
}
