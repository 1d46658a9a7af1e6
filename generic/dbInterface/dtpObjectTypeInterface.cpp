/*
 * Asks the server about user types over SOAP, building a new binding from the facade's current
 * credentials for each call. Each public getter hands the single call to an ask method, run
 * through a helper that can repeat it after a refusal. Icon lists are fetched anew each time,
 * while details go through a static cache tied to one context and workspace. That cache is emptied
 * when either changes, when the facade sends a notice, and when the client is destroyed.
 */
#include "generic/dbInterface/dtpObjectTypeInterface.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjectTypeAdaptor.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/ObjectTypeWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dtpProcessSingleton.h"

namespace {

// Read from the facade for each request instead of being stored here, so the next request after a
// login uses the new credentials.
const dtpUserDetail& currentCredentials() {
    return dtpDBInterface::it()->getUserDetail();
}

// The server's text is printed as it is, "%" included.
void reportFault(ObjectTypeWSSoapBinding& binding, const char* operation) {
    // The fault is read from the binding's soap context, so callers must report it while their
    // binding still exists. The failure is also noted with the facade, because the getters
    // themselves return only an empty value.
    dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operation, binding.soap);
    dtpDBInterface::it()->noteFailedCall();
}

}  // namespace

// Being static, these three outlast the client object, which is why the destructor has to reset
// them itself.
std::map<dtpUserTypeDetail::ID, dtpUserTypeDetail> dtpObjectTypeInterface::sUserTypeCache;
dtpContextID dtpObjectTypeInterface::sContextID;
dtpWorkspaceID dtpObjectTypeInterface::sWorkspaceID;

dtpObjectTypeInterface* dtpObjectTypeInterface::it() {
    return &dtpProcessSingleton<dtpObjectTypeInterface>::get();
}

// The update call below names its class because virtual dispatch in a constructor does not reach a
// derived override. It does what the missed notice would have done: empty the cache.
dtpObjectTypeInterface::dtpObjectTypeInterface() {
    dtpDBInterface* facade = dtpDBInterface::it();
    addSubject(facade);
    // A client first used after a login has missed that login's notice.
    if (facade->getUserDetail().isComplete()) dtpObjectTypeInterface::update(facade);
}

// The user-type cache and the context it was filled for go with the client.
dtpObjectTypeInterface::~dtpObjectTypeInterface() {
    sUserTypeCache.clear();
    sContextID = dtpContextID();
    sWorkspaceID = dtpWorkspaceID();
}

void dtpObjectTypeInterface::update(Subject* subject) {
    // Subjects are told apart by address. After a notice from the facade, even a repeat of the
    // last question goes to the server, as the kept context and workspace no longer have entries
    // behind them.
    if (subject != dtpDBInterface::it()) return;
    sUserTypeCache.clear();
}

std::vector<dtpObjectTypeDetail> dtpObjectTypeInterface::getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                                           bool standardIcons) {
    // Icons are asked for while rows are drawn, outside any action that could ask again: a
    // refusal is asked again once here, and told only when the second ask fails too.
    std::vector<dtpObjectTypeDetail> icons;
    // The lambda assigns the whole vector, so a second ask replaces the result of the first
    // instead of adding to it.
    dtpFailedRequests::readAskingAgainOnce([&] { icons = askObjectTypeList(userTypeIDs, standardIcons); });
    return icons;
}

std::vector<dtpObjectTypeDetail> dtpObjectTypeInterface::askObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                                           bool standardIcons) {
    std::vector<dtpObjectTypeDetail> icons;
    const dtpUserDetail& credentials = currentCredentials();
    // Without a complete login no call is made and no failure is noted, so the empty list here is
    // not counted as a refusal.
    if (!credentials.isComplete()) return icons;

    ObjectTypeWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getObjectTypeList",
                                     std::wstring());
    // The call takes the address of this holder's record, so the holder must live until the call
    // returns.
    SoapUserDetail<objt__UserDetail> user(credentials);
    WstringSoapArrayHolder ids(userTypeIDs);
    objt__StringList request;
    request.value = ids.getVector();
    objt__getObjectUserTypeIconResponse response;
    if (binding.objt__getObjectUserTypeIcon(&user.record, &request, standardIcons, response) != SOAP_OK) {
        // Told by the server's operation the call asked.
        reportFault(binding, "getObjectUserTypeIcon");
        return icons;
    }
    // An answer without a result is still an answer: the list is empty, but nothing is reported or
    // noted as failed.
    if (response._result == nullptr) return icons;
    // The reply's records live in memory managed by the binding's soap context, so they are
    // converted before the binding goes out of scope.
    return dtpObjectTypeAdaptor::vectorConvert(response._result->value);
}

dtpUserTypeDetail dtpObjectTypeInterface::getUserTypeDetail(const dtpContextID& contextID,
                                                            const dtpWorkspaceID& workspaceID,
                                                            const dtpUserTypeDetail::ID& userTypeID) {
    dtpUserTypeDetail detail;
    // This must come before the lookup, or a detail fetched for another context could be returned
    // for the same id. Only one pair is remembered: asking in workspace 1, then 2, then 1 again
    // empties the cache twice and fetches the detail anew. The switch happens even when no login
    // is complete.
    if (contextID.compare(sContextID) != 0 || workspaceID.compare(sWorkspaceID) != 0) sUserTypeCache.clear();
    sContextID = contextID;
    sWorkspaceID = workspaceID;

    if (const auto cached = sUserTypeCache.find(userTypeID); cached != sUserTypeCache.end()) return cached->second;

    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return detail;

    // A refusal is asked again at once; only an answer is kept.
    bool kept = false;
    // The two flags differ for an answer without a record: answered is true but kept is false, so
    // nothing is cached and the next request asks again. With a failed call both end up false and
    // the detail is empty.
    const bool answered = dtpCacheFill::askAgainIfRefused(
        [&] { return askUserTypeDetail(credentials, contextID, workspaceID, userTypeID, detail, kept); });
    // Under the id asked for, whatever id the answer names.
    if (answered && kept) sUserTypeCache.insert_or_assign(userTypeID, detail);
    return detail;
}

bool dtpObjectTypeInterface::askUserTypeDetail(const dtpUserDetail& credentials, const dtpContextID& contextID,
                                               const dtpWorkspaceID& workspaceID,
                                               const dtpUserTypeDetail::ID& userTypeID, dtpUserTypeDetail& detail,
                                               bool& kept) {
    // The helper can run this more than once on the same variables, so both are reset first.
    // Whatever they held before, a failed call or an answer without a record leaves the empty
    // detail and kept false.
    detail = dtpUserTypeDetail();
    kept = false;
    ObjectTypeWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getUserTypeDetail",
                                     std::wstring());
    SoapUserDetail<objt__UserDetail> user(credentials);
    const std::string context = dtpKARNStringUtils::toUTF8(contextID.id);
    const std::string workspace = dtpKARNStringUtils::toUTF8(workspaceID.id);
    const std::string userType = dtpKARNStringUtils::toUTF8(userTypeID.id);
    objt__getUserTypeDetailResponse response;
    if (binding.objt__getUserTypeDetail(&user.record, context, workspace, userType, response) != SOAP_OK) {
        reportFault(binding, "getUserTypeDetail");
        return false;
    }
    const objt__UserTypeDetail* answer = response._result;
    // True tells the caller that the server replied, so this is not treated as a refusal.
    if (answer == nullptr) return true;
    kept = true;
    detail.status = dtpKARNStringUtils::fromUTF8(answer->status);
    // A missing info record gives a default info, and the rest of the answer is still used and
    // kept.
    detail.info = dtpObjectTypeAdaptor::convert(answer->info);
    detail.children = dtpObjectTypeAdaptor::vectorConvert(answer->children);
    detail.validAttributes = dtpObjectTypeAdaptor::convert(answer->validAttr);
    return true;
}
