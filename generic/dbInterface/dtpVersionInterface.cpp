/*
 * Answers questions about versions from a shared cache and turns to the server when an id is
 * lacking. getMapping is the centre: it tries the cache, lets askMapping make the SOAP call and
 * stores what came back. The single-version readers are built on it. The cache itself belongs to
 * dtpVersionInterfaceAdaptor, and a notification from the server facade empties it.
 */
#include "generic/dbInterface/dtpVersionInterface.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/VersionWSSoapBinding.h"
#include "generic/dtpProcessSingleton.h"

dtpVersionInterface* dtpVersionInterface::it() {
    return &dtpProcessSingleton<dtpVersionInterface>::get();
}

dtpVersionInterface::dtpVersionInterface() {
    // The registration is what brings the facade's notifications to update; without it, details
    // cached under an earlier login would go on being answered.
    addSubject(dtpDBInterface::it());
}

// The version cache goes with the client.
dtpVersionInterface::~dtpVersionInterface() {
    dtpVersionInterfaceAdaptor::fCache.clear();
}

void dtpVersionInterface::update(Subject* subject) {
    if (subject != dtpDBInterface::it()) return;
    dtpVersionInterfaceAdaptor::fCache.clear();
}

dtpVersionDetailList dtpVersionInterface::getMapping(const std::vector<std::wstring>& versionIDs) {
    const dtpUserDetail& credentials = dtpDBInterface::it()->getUserDetail();
    if (versionIDs.empty() || !credentials.isComplete()) return dtpVersionDetailList();

    bool missing = false;
    // What is found here is also the fallback. For ids A, B, C with B not cached, details holds A;
    // all three ids are then asked, and a refusal returns just A.
    dtpVersionDetailList details = dtpVersionInterfaceAdaptor::getFromCache(versionIDs, missing);
    if (!missing) return details;

    // The whole list is asked again, so that the answer keeps the server's order and length. A
    // refusal is asked again at once; refused twice, nothing is kept and the next reader asks.
    std::optional<dtpVersionDetailList> answer;
    if (!dtpCacheFill::askAgainIfRefused([&] { return askMapping(credentials, versionIDs, answer); })) return details;
    // An error status leaves answer without a value, so the cached details stand. A list that was
    // answered replaces them, even an empty one.
    if (answer) details = std::move(*answer);
    // Entries are stored under the ids in the reply, so an asked id that the server left out stays
    // uncached and causes another call next time.
    dtpVersionInterfaceAdaptor::setCache(details);
    return details;
}

bool dtpVersionInterface::askMapping(const dtpUserDetail& credentials, const std::vector<std::wstring>& versionIDs,
                                     std::optional<dtpVersionDetailList>& answer) {
    // The same variable is passed in again when the call is repeated, so nothing from an earlier
    // attempt may remain in it.
    answer.reset();
    VersionWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "getMapping", std::wstring());
    SoapUserDetail<version__UserDetail> user(credentials);
    WstringSoapArrayHolder ids(versionIDs);
    version__VersionObjectArray request;
    request.versionObjectID = ids.getVector();
    version__getMappingResponse response;
    if (binding.version__getMapping(&user.record, &request, response) != SOAP_OK) {
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "getMapping", binding.soap);
        dtpDBInterface::it()->noteFailedCall();
        return false;
    }
    const version__VersionDetailArray* list = response._result;
    if (list == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "getMapping", "The server's reply holds no version list");
        dtpDBInterface::it()->noteFailedCall();
        return false;
    }
    if (list->status != "OK") {
        dtpReportError::method(__FILE__, __LINE__, "getMapping", "WebService returned error %s", list->status.c_str());
        // An error status is still an answer: true keeps the question from being asked again, and
        // the unset list tells getMapping that there are no details.
        return true;
    }
    // Makes the list present before any record is read, which separates an empty reply from no
    // reply.
    answer.emplace();
    answer->reserve(list->value.size());
    for (const version__VersionDetail* record : list->value) {
        if (record != nullptr) answer->push_back(dtpVersionInterfaceAdaptor::convert(record));
    }
    return true;
}

dtpVersionDetail dtpVersionInterface::getVersionDetail(const std::wstring& versionID) {
    if (versionID.empty()) return dtpVersionDetail();
    const dtpVersionDetailList details = getMapping(std::vector<std::wstring>{versionID});
    return details.empty() ? dtpVersionDetail() : details.front();
}

std::optional<dtpVersionDetail> dtpVersionInterface::readVersionDetail(const std::wstring& versionID) {
    // An empty detail alone cannot show a failure, since an empty id or an empty reply gives one
    // too. The failure count is therefore taken before the question and compared afterwards.
    const unsigned long failedBefore = dtpFailedRequests::it().failedCalls();
    dtpVersionDetail detail = getVersionDetail(versionID);
    if (dtpFailedRequests::it().failedSince(failedBefore)) return std::nullopt;
    return detail;
}
