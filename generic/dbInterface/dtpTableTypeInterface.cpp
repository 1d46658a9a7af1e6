/*
 * Fetches the table types below a parent node from the SOAP service and turns the reply into plain
 * value objects. A call checks the login first, configures a binding made for that call alone,
 * sends its arguments as UTF-8 and converts the reply's texts back to wide strings. A missing
 * login, a failed call and a reply without a result all give the same empty list, so the caller
 * cannot tell them apart by the return value.
 */
#include "generic/dbInterface/dtpTableTypeInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/TableTypeWSSoapBinding.h"
#include "generic/dtpProcessSingleton.h"

namespace {

}  // namespace

dtpTableTypeInterface* dtpTableTypeInterface::it() {
    return &dtpProcessSingleton<dtpTableTypeInterface>::get();
}

std::vector<dtpTableTypeDetail> dtpTableTypeInterface::getTableTypeList(const dtpContextID& context,
                                                                        const dtpWorkspaceID& workspace,
                                                                        const std::wstring& parentID) {
    std::vector<dtpTableTypeDetail> types;
    const dtpUserDetail& credentials = dtpDBInterface::it()->getUserDetail();
    if (!credentials.isComplete()) return types;

    TableTypeWSSoapBinding binding;
    // The binding lives for this call only, so its endpoint and runtime have to be configured
    // again each time, before the request is sent.
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getTableTypeList",
                                     std::wstring());
    SoapUserDetail<tableType__UserDetail> user(credentials);
    const std::string parent = dtpKARNStringUtils::toUTF8(parentID);
    const std::string contextID = dtpKARNStringUtils::toUTF8(context.id);
    const std::string workspaceID = dtpKARNStringUtils::toUTF8(workspace.id);
    tableType__getListResponse response;
    if (binding.tableType__getList(&user.record, parent, contextID, workspaceID, response) != SOAP_OK) {
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "getList", binding.soap);
        dtpDBInterface::it()->noteFailedCall();
        return types;
    }
    if (response._result == nullptr) return types;

    // The caller judges the status: an error status does not hide the entries that came with it.
    const std::wstring status = dtpKARNStringUtils::fromUTF8(response._result->status);
    // Null entries are counted too, so this is an upper bound: five entries, one of them null,
    // reserve five places and fill four.
    types.reserve(response._result->value.size());
    for (const tableType__TableTypeDetail* entry : response._result->value) {
        if (entry == nullptr) continue;
        // The reply has one status for the whole list, so it is repeated in each detail; a reply
        // without entries passes no status on.
        types.emplace_back(status, dtpAttribID(dtpKARNStringUtils::fromUTF8(entry->id)),
                           dtpKARNStringUtils::fromUTF8(entry->name), entry->isGroup);
    }
    return types;
}
