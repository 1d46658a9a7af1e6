#include "generic/dbInterface/dtpConvInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUserDetail.h"

#include "generic/dbInterface/WebServiceImpl/ConversionWSSoapBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dtpProcessSingleton.h"

namespace {

std::wstring optionalText(const std::string* text) {
    return text != nullptr ? dtpKARNStringUtils::fromUTF8(*text) : std::wstring();
}

// The table's own name for the less-than sign, and what its start text must hold: an escaped
// "<", which the host's tagged text reads as a plain character.
const std::wstring LT_ENTRY = L"lt";
const std::wstring ESCAPED_LT = L"\\<";

// The texts go in as UTF-8: a wide text with characters beyond ASCII would make the
// formatting fail and the line go missing.
void logEntry(const dtpConvDetail& detail) {
    const auto toUTF8 = [](const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); };
    dtpLogMessage::info(__FILE__, __LINE__, "loadCache", "dtpConvDetail: %s, %d, %d, %s, %s, %s, %s",
                        toUTF8(detail.status).c_str(), detail.pubID, static_cast<int>(detail.convNo),
                        toUTF8(detail.name).c_str(), toUTF8(detail.convStart).c_str(),
                        toUTF8(detail.convStop).c_str(), detail.wrapInTags ? "true" : "false");
}

}  // namespace

dtpConvInterface* dtpConvInterface::it() {
    return &dtpProcessSingleton<dtpConvInterface>::get();
}

dtpConvInterface::dtpConvInterface() : fLastLookup(emptyEntry()) {
    addSubject(dtpDBInterface::it());
}

dtpConvInterface::~dtpConvInterface() = default;

dtpConvDetail dtpConvInterface::emptyEntry() {
    return dtpConvDetail(L"", 0, 0, L"", L"", L"", true);
}

void dtpConvInterface::update(Subject* subject) {
    if (subject != dtpDBInterface::it()) return;
    fFill.clear();
    fConvTable.clear();
}

bool dtpConvInterface::loadCache() {
    if (fFill.isRead()) return true;
    const dtpUserDetail& credentials = dtpDBInterface::it()->getUserDetail();
    if (!credentials.isComplete()) return false;
    // The last lookup belongs to the table being replaced. The login's check loads the new
    // table before anyone looks a name up, so waiting for a lookup to find the table stale
    // would keep answering the previous login's entry.
    fLastLookup = emptyEntry();
    return fFill.fill([&] { return askTable(credentials); });
}

bool dtpConvInterface::askTable(const dtpUserDetail& credentials) {
    fConvTable.clear();
    ConversionWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "loadCache", std::wstring());
    SoapUserDetail<conv__UserDetail> user(credentials);
    const std::string format = dtpObjectRetrievalInterface::it()->getFormat();
    conv__getConvDetailResponse response;
    if (binding.conv__getConvDetail(&user.record, format, response) != SOAP_OK) {
        dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, "getConvDetail", binding.soap);
        dtpDBInterface::it()->noteFailedCall();
        return false;
    }
    if (response._result == nullptr) return true;

    fConvTable.reserve(response._result->value.size());
    for (const conv__ConvDetail* entry : response._result->value) {
        if (entry == nullptr) continue;
        dtpConvDetail detail(dtpDBInterface::getOKString(), entry->pubID, static_cast<long>(entry->convNo),
                             dtpKARNStringUtils::fromUTF8(entry->name), optionalText(entry->convStart),
                             optionalText(entry->convStop), entry->wrapInTags != nullptr && *entry->wrapInTags);
        logEntry(detail);
        fConvTable.push_back(std::move(detail));
    }
    return true;
}

const std::vector<dtpConvDetail>& dtpConvInterface::getConvList() {
    loadCache();
    return fConvTable;
}

const dtpConvDetail& dtpConvInterface::getConvDetail(const std::wstring& name) {
    if (!fFill.isRead()) {
        loadCache();
        fLastLookup = emptyEntry();
    }
    if (name == fLastLookup.name) return fLastLookup;
    for (const dtpConvDetail& entry : fConvTable) {
        if (entry.name == name) {
            fLastLookup = entry;
            break;
        }
    }
    return fLastLookup;
}

void dtpConvInterface::checkConvTableSettings() {
    // A table the server refused was told as that refusal: it is not a table without the entry.
    if (!loadCache()) return;
    for (const dtpConvDetail& entry : fConvTable) {
        if (entry.name != LT_ENTRY) continue;
        if (entry.convStart.find(ESCAPED_LT) != std::wstring::npos) return;
        break;
    }
    dtpShowAlert::method(__FILE__, __LINE__, "checkConvTableSettings", "0xa7a00kKARNltTagMappingNotSetStringKey",
                         dtpLog::Error);
}
