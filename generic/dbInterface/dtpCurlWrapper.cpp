// The plain HTTP transfers to the server through libcurl's easy and multipart form interfaces.
// The form interface (curl_formadd, CURLOPT_HTTPPOST) is what the server's upload servlets
// were built against; libcurl marks it deprecated, so its warnings are silenced in this file.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

#include "generic/dbInterface/dtpInterfaceUtils.h"

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpFailedCallsHeld.h"
#include "generic/dtpKARNStringSupport.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpAuthorizationMask.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpServerAddress.h"
#include "generic/dbInterface/dtpTlsTrust.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReportFailedCall.h"
#include "generic/dtpUserDetail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

namespace {

constexpr const char* kCategory = "CurlWrapper";
constexpr std::string_view kRestPrefix = "/restapi";

CURL* easy(void* handle) {
    return static_cast<CURL*>(handle);
}

bool tracing() {
    return dtpLog::it().isOn(dtpLog::Debug, kCategory);
}

// Traces what libcurl reports, with the credentials of authorization headers masked.
int curlDebug(CURL*, curl_infotype type, char* bytes, size_t count, void*) {
    const char* prefix = nullptr;
    switch (type) {
        case CURLINFO_TEXT: prefix = "== Info: "; break;
        case CURLINFO_HEADER_IN: prefix = "<= Recv header"; break;
        case CURLINFO_HEADER_OUT: prefix = "=> Send header"; break;
        case CURLINFO_DATA_IN: prefix = "<= Recv data"; break;
        case CURLINFO_DATA_OUT: prefix = "=> Send data"; break;
        case CURLINFO_SSL_DATA_IN: prefix = "<= Recv SSL data"; break;
        case CURLINFO_SSL_DATA_OUT: prefix = "=> Send SSL data"; break;
        default: return 0;
    }
    std::string text(prefix);
    if (bytes != nullptr) text.append(bytes, count);
    dtpAuthorizationMask().apply(text);
    dtpTraceFlow::method(__FILE__, __LINE__, "curlDebug", kCategory, "%s", text.c_str());
    return 0;
}

// Seconds as whole microseconds; anything that is not a time counts as 0.
unsigned long microseconds(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    return static_cast<unsigned long>(seconds * 1000000.0);
}

// Hands the transfer's TLS context the shared store (a reference of its own): the transfer
// verifies the server with it as it would with the store libcurl fills. libcurl takes a chain
// that ends at any certificate its store trusts; that check is asked of the transfer's own
// context, since the store is the SOAP runtime's too, which takes only a chain up to a root.
CURLcode shareStore(CURL*, void* context, void* store) {
    auto* shared = static_cast<X509_STORE*>(store);
    auto* transfer = static_cast<SSL_CTX*>(context);
    if (transfer == nullptr || shared == nullptr ||
        X509_VERIFY_PARAM_set_flags(SSL_CTX_get0_param(transfer), X509_V_FLAG_PARTIAL_CHAIN) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    SSL_CTX_set1_cert_store(transfer, shared);
    return CURLE_OK;
}

double timeInfo(CURL* handle, CURLINFO info) {
    double seconds = 0;
    if (curl_easy_getinfo(handle, info, &seconds) != CURLE_OK) return 0;
    return seconds;
}

}  // namespace

dtpInterfaceUtils::CurlWrapper::CurlWrapper(const std::string& path, const char* alertKey, const char* operation)
    : dtpPerformance::Item(dtpPerformance::AppserverCall, operation != nullptr ? operation : "", std::wstring()),
      user(&dtpDBInterface::it()->getUserDetail()),
      alertKey(alertKey != nullptr ? alertKey : ""),
      operationName(operation != nullptr ? operation : "CurlWrapper"),
      request(path) {
    if (user->userName.empty() || user->password.empty() || user->serverURL.empty()) return;
    if (!user->server.usable()) {
        const std::wstring words = dtpServerAddress::refusal(user->server.verdict());
        dtpReportFailedCall::method(__FILE__, __LINE__, operationName, dtpKARNStringUtils::toUTF8(words), words);
        refusesField(true);
        return;
    }
    // libcurl takes the address up to its first NUL: the rest would be lost, another resource asked for.
    if (refusesField(refusedForNul(path, operationName))) return;
    handle = curl_easy_init();
    if (handle == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, "CurlWrapper", "Problem creating curl connection\n");
        return;
    }
    headerList = setCurlConnection(path.c_str());
    if (tracing()) {
        curl_easy_setopt(easy(handle), CURLOPT_DEBUGFUNCTION, curlDebug);
        curl_easy_setopt(easy(handle), CURLOPT_VERBOSE, 1L);
    }
}

dtpInterfaceUtils::CurlWrapper::~CurlWrapper() {
    curl_slist_free_all(headerList);
    X509_STORE_free(trustStore);
    if (handle != nullptr) {
        curl_easy_cleanup(easy(handle));
        curl_formfree(formFirst);
    }
}

struct curl_slist* dtpInterfaceUtils::CurlWrapper::setCurlConnection(const char* path) {
    CURL* curl = easy(handle);
    // The address as read, without the name and password it may carry: the transfer sends the
    // login's own.
    const bool secure = user->server.secure();
    const std::string url = user->server.shown() + path;

    // REST resources take the plain password, the servlets its stored form.
    const bool rest = std::string_view(path).starts_with(kRestPrefix);
    const std::string credentials =
        dtpKARNStringUtils::toUTF8(user->userName) + ":" + handlePassword(user->password, rest);
    const std::string authorization =
        "Authorization: Basic " +
        dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(credentials.data()), credentials.size());
    struct curl_slist* headers = curl_slist_append(nullptr, authorization.c_str());

    const long timeout = dtpKARNUtils::getKARNAppDataHolder(false).curlTimeout;
    // libcurl copies every text option it is given.
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers));
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_URL, url.c_str()));
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout));
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout));
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L));
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_USERPWD, credentials.c_str()));
    if (secure) {
        reportCurlCode(curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY)));
        reportCurlCode(curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L));
        // The store the process shares (dtpTlsTrust): the certificates of the file beside the
        // system's own, handed to the transfer's TLS context instead of libcurl reading the
        // system's bundle and folder again. A refused file is told once and leaves the system's own.
        const std::shared_ptr<const dtpTlsTrust::InForce> trust = dtpTlsTrust::it().current();
        if (trust->takeTelling()) tellCertificatesRefused(operationName, trust->refusal);
        if (trust->transferStore != nullptr && X509_STORE_up_ref(trust->transferStore) == 1) {
            trustStore = trust->transferStore;
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_CAINFO, static_cast<char*>(nullptr)));
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
            // libcurl would ask partial chains of the store it is handed: shareStore asks them of
            // the transfer's own context instead.
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_PARTIALCHAIN)));
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, shareStore));
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, trustStore));
        }
    }
    if (!user->proxyHost.empty()) {
        const std::string proxyPassword = handlePassword(user->proxyPassword, true);
        const std::string proxyCredentials = dtpKARNStringUtils::toUTF8(user->proxyUser) + ":" + proxyPassword;
        reportCurlCode(curl_easy_setopt(curl, CURLOPT_PROXY, dtpKARNStringUtils::toUTF8(user->proxyHost).c_str()));
        reportCurlCode(curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(user->proxyPort)));
        // Without a name or password no credentials go to the proxy: ":" would be sent as an empty pair.
        if (!user->proxyUser.empty() || !proxyPassword.empty()) {
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY)));
            reportCurlCode(curl_easy_setopt(curl, CURLOPT_PROXYUSERPWD, proxyCredentials.c_str()));
        }
    }
    reportCurlCode(curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L));
    return headers;
}

void dtpInterfaceUtils::CurlWrapper::formAdd(const char* name, const std::wstring& value) {
    if (handle == nullptr || refused || refusesField(refusedForNul(value, operationName))) return;
    formAdd(name, dtpKARNStringUtils::toUTF8(value));
}

void dtpInterfaceUtils::CurlWrapper::formAdd(const char* name, const std::string& value) {
    // The field would end at the NUL.
    if (handle == nullptr || refused || refusesField(refusedForNul(value, operationName))) return;
    curl_formadd(&formFirst, &formLast, CURLFORM_COPYNAME, name, CURLFORM_COPYCONTENTS, value.c_str(), CURLFORM_END);
    askedWith(name, value);
}

void dtpInterfaceUtils::CurlWrapper::askedWith(const char* name, const std::string& content) {
    request += '\n';
    request += name != nullptr ? name : "";
    request += '\n';
    request += dtpFailedRequests::identity("", content);
}

void dtpInterfaceUtils::CurlWrapper::formAdd(const char* name, const std::vector<unsigned char>& data) {
    if (handle == nullptr) return;
    // libcurl reads a length of 0 as "up to the first NUL": an empty part points at an
    // empty text rather than at bytes that may not end in one.
    static const char kNoBytes[] = "";
    const char* bytes = data.empty() ? kNoBytes : reinterpret_cast<const char*>(data.data());
    curl_formadd(&formFirst, &formLast, CURLFORM_COPYNAME, name, CURLFORM_PTRCONTENTS, bytes,
                 CURLFORM_CONTENTSLENGTH, static_cast<long>(data.size()), CURLFORM_CONTENTTYPE,
                 "application/octet-stream", CURLFORM_END);
    askedWith(name, std::string(data.begin(), data.end()));
}

bool dtpInterfaceUtils::CurlWrapper::refusesField(bool holdsNul) {
    if (holdsNul) {
        refused = true;
        shownAlert = true;
    }
    return refused;
}

void dtpInterfaceUtils::CurlWrapper::switchToPost() {
    if (posting) return;
    posting = true;
    reportCurlCode(curl_easy_setopt(easy(handle), CURLOPT_HTTPPOST, formFirst));
}

void dtpInterfaceUtils::CurlWrapper::addPostFields(const std::string& body) {
    if (handle == nullptr) return;
    switchToPost();
    curl_easy_setopt(easy(handle), CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy(handle), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    askedWith("", body);
}

void dtpInterfaceUtils::CurlWrapper::setUsePost() {
    if (handle == nullptr) return;
    switchToPost();
}

void dtpInterfaceUtils::CurlWrapper::requestHeader() {
    if (handle == nullptr) return;
    reportCurlCode(curl_easy_setopt(easy(handle), CURLOPT_HEADER, 1L));
}

void dtpInterfaceUtils::CurlWrapper::addDownloadFunction(DownloadFunction function, void* data, bool post) {
    if (handle == nullptr) return;
    if (post) switchToPost();
    reportCurlCode(curl_easy_setopt(easy(handle), CURLOPT_WRITEFUNCTION, function));
    reportCurlCode(curl_easy_setopt(easy(handle), CURLOPT_WRITEDATA, data));
}

bool dtpInterfaceUtils::CurlWrapper::perform() {
    if (handle == nullptr || refused) return false;
    CURL* curl = easy(handle);
    dtpFailedRequests& failures = dtpFailedRequests::it();
    failures.callBegins();
    const unsigned long failedAtAsk = failures.failedCalls();
    const std::string asked = dtpFailedRequests::identity(operationName, request);
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        // A failed call of its request like any other: told in words through the one report of
        // failed calls (held while a first ask is held), and counted, so that the reader that
        // asks again and is answered takes it back.
        failures.failing(asked);
        const std::string message = std::string("curl error: code:") + std::to_string(static_cast<int>(code)) + " - " +
                                    curl_easy_strerror(code);
        const std::wstring inWords = transferFailureInWords(code);
        shownAlert = true;
        if (!dtpFailedCallsHeld::hold(__FILE__, __LINE__, operationName, message, inWords))
            dtpReportFailedCall::method(__FILE__, __LINE__, operationName, message, inWords);
        failures.noteFailedCall();
        return false;
    }

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answeredStatus = status;
    const double nameLookup = timeInfo(curl, CURLINFO_NAMELOOKUP_TIME);
    const double connect = timeInfo(curl, CURLINFO_CONNECT_TIME);
    const double preTransfer = timeInfo(curl, CURLINFO_PRETRANSFER_TIME);
    const double startTransfer = timeInfo(curl, CURLINFO_STARTTRANSFER_TIME);
    const double total = timeInfo(curl, CURLINFO_TOTAL_TIME);
    const double redirect = timeInfo(curl, CURLINFO_REDIRECT_TIME);
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"Name lookup", microseconds(nameLookup));
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"Connect", microseconds(connect));
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"Pre-transfer", microseconds(preTransfer));
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"Start transfer", microseconds(startTransfer));
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"Total transfer time", microseconds(total));
    dtpPerformance::addToStatistics(dtpPerformance::AppserverCall, L"Redirect time", microseconds(redirect));

    if (tracing()) {
        const double download = timeInfo(curl, CURLINFO_SPEED_DOWNLOAD);
        const double upload = timeInfo(curl, CURLINFO_SPEED_UPLOAD);
        std::ostringstream text;
        text << "name lookup " << nameLookup << "s, connect " << connect - nameLookup << "s, pre-transfer "
             << preTransfer - connect << "s, total " << total << "s, redirect " << redirect << "s, download speed "
             << download / 1000000 << "Mb/s " << "s, upload speed " << upload / 1000000 << "Mb/s";
        dtpTraceFlow::method(__FILE__, __LINE__, "logCurlStatistics", kCategory, "http transfer info: %s\n",
                             text.str().c_str());
    }

    // Redirects are not followed: a 3xx answer brings a page about the resource, not the
    // resource, so only a 2xx status is a transfer that happened.
    if (status >= 200 && status < 300) {
        failures.answered(asked, failedAtAsk);
        return true;
    }
    // What the caller tells of the refusal is this request's.
    failures.failing(asked);
    dtpLogMessage::error(__FILE__, __LINE__, "perform", "curl response: %d\n", static_cast<int>(status));
    return false;
}

namespace {

// What an alert may show of a text from elsewhere: one line, no control characters, bounded.
std::string shownPart(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    constexpr std::size_t kMost = 200;
    if (text.size() > kMost) text = text.substr(0, kMost) + "...";
    return text;
}

}  // namespace

std::wstring dtpInterfaceUtils::CurlWrapper::transferFailureInWords(int code) const {
    const std::string address = shownPart(user->server.shown());
    std::wstring cause;
    bool addressNamed = false;
    switch (static_cast<CURLcode>(code)) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            cause = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerNotReachedKey") + L" " +
                    dtpKARNStringUtils::fromUTF8(address) + L".";
            addressNamed = true;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            cause = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerNotTrustedKey");
            break;
        case CURLE_FILESIZE_EXCEEDED:
            cause = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAnswerTooLargeKey");
            break;
        default:
            cause = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerConnectionFailedKey");
            break;
    }
    return failureInWords(cause, addressNamed);
}

std::wstring dtpInterfaceUtils::CurlWrapper::failureInWords(const std::wstring& cause, bool addressNamed) const {
    const std::string address = shownPart(user->server.shown());
    // The resource asked for: neither its query nor the fields it was asked with (which may carry
    // the user's values) follow the path.
    const std::string resource = shownPart(request.substr(0, request.find_first_of("?#\n")));
    std::string where = resource;
    if (!addressNamed && !address.empty()) where += (where.empty() ? "" : " at ") + address;
    std::wstring words = subject.empty() ? dtpKARNStringSupport::getLocalisedString(alertKey) : subject;
    words += (words.empty() ? L"" : L"\n") + cause;
    if (!where.empty()) words += L" (" + dtpKARNStringUtils::fromUTF8(where) + L")";
    return words;
}

bool dtpInterfaceUtils::CurlWrapper::reportFailure(const std::string& text, const std::wstring& cause) {
    if (shownAlert) return false;
    shownAlert = true;
    // Counted as the failed call of its request, so that the reader that asks again and is
    // answered takes it back, and held while a first ask is held.
    dtpFailedRequests& failures = dtpFailedRequests::it();
    failures.failing(dtpFailedRequests::identity(operationName, request));
    const std::wstring inWords = failureInWords(cause, false);
    if (!dtpFailedCallsHeld::hold(__FILE__, __LINE__, operationName, text, inWords))
        dtpReportFailedCall::method(__FILE__, __LINE__, operationName, text, inWords);
    failures.noteFailedCall();
    return true;
}

std::string dtpInterfaceUtils::CurlWrapper::contentType() const {
    if (handle == nullptr) return {};
    const char* type = nullptr;
    if (curl_easy_getinfo(easy(handle), CURLINFO_CONTENT_TYPE, &type) != CURLE_OK || type == nullptr) return {};
    return type;
}

bool dtpInterfaceUtils::CurlWrapper::reportCurlCode(int code) {
    if (code == CURLE_OK) return false;
    const char* message = curl_easy_strerror(static_cast<CURLcode>(code));
    dtpShowAlert::method(__FILE__, __LINE__, "reportCurlCode", alertKey, dtpKARNStringUtils::fromUTF8(message),
                         dtpLog::Error);
    shownAlert = true;
    dtpLogMessage::error(__FILE__, __LINE__, "reportCurlCode", "curl error: code:%d - %s\n", code, message);
    return true;
}
