// The plain HTTP transfers of object retrieval: REST reads, background export, document and
// asset downloads, with the numbered copies of downloads while server traffic is recorded.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpImageIntegrity.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpReplyLimits.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpXMLElement.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "generic/dtpWorkingFiles.h"
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <thread>
#include "generic/dtpProcessReset.h"

DTP_LOG_AS_PART_OF("dtpObjectDetailAdaptor.cpp");

namespace {

const char* const kRestAlert = "0xa7a00kKARNErrorInRestapiCall";
const char* const kDownloadAlert = "0xa7a00kKARNErrorInDocumentDownload";
// A download that brought something other than the file asked for.
const char* const kNotTheFileKey = "0xa7a00kKARNServerAnswerNotTheFileKey";
const std::wstring kProcessPrefix = L"/restapi/bgpinstance";
// "/restapi/bgpinstance" and the slash after it.
const std::size_t kProcessIDOffset = 21;

dtpObjectDetailAdaptor::Sleeper& sleeper() {
    static dtpObjectDetailAdaptor::Sleeper instance;
    return instance;
}

dtpObjectDetailAdaptor::ProgressBarFactory& progressBarFactory() {
    static dtpObjectDetailAdaptor::ProgressBarFactory instance;
    return instance;
}

const dtpProcessReset::Registration kResetTransferHooks([] {
    sleeper() = dtpObjectDetailAdaptor::Sleeper();
    progressBarFactory() = dtpObjectDetailAdaptor::ProgressBarFactory();
});

void pause(int seconds) {
    if (sleeper()) {
        sleeper()(seconds);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }
}

const dtpUserDetail* completeCredentials() {
    const dtpDBInterface* facade = dtpDBInterface::it();
    if (facade == nullptr || !facade->userDetail) return nullptr;
    const dtpUserDetail& user = *facade->userDetail;
    if (!user.isComplete()) return nullptr;
    return &user;
}

std::wstring userName() {
    const dtpDBInterface* facade = dtpDBInterface::it();
    return facade != nullptr && facade->userDetail ? facade->userDetail->userName : std::wstring();
}

// Values in query strings and url-encoded bodies: everything but the unreserved characters is
// percent-encoded, so a "&", "=" or blank in an id cannot change the request.
std::string percentEncoded(const std::wstring& value) {
    static const char* const hex = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : dtpKARNStringUtils::toUTF8(value)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 0xF];
        }
    }
    return result;
}

// An id holding a NUL would reach the server as "%00", where it ends the id: refused with an
// error before anything is sent.
bool refusedForNul(std::initializer_list<const std::wstring*> ids, const char* operation) {
    for (const std::wstring* id : ids) {
        if (::refusedForNul(*id, operation)) return true;
    }
    return false;
}

std::string contextQuery(const dtpContextID& context, const dtpWorkspaceID& workspace) {
    return "?context=" + percentEncoded(context.id) + "&workspace=" + percentEncoded(workspace.id);
}

bool recordingTraffic() {
    return dtpLog::it().isOn(dtpLog::MsgRecord, "commsState");
}

// The current download number, then the next.
std::string nextDownloadName(const char* prefix) {
    dtpLog& log = dtpLog::it();
    return prefix + std::to_string(log.downloadCounter++);
}

void writeDownloadCopy(const char* prefix, const std::vector<unsigned char>& bytes) {
    const std::wstring path =
        dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::CommsFolder, dtpKARNStringUtils::fromUTF8(nextDownloadName(prefix)));
    // Only as a plain file of one name in the comms folder held since the start.
    if (!dtpWorkingFiles::write(path, bytes.data(), bytes.size(), 0600)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "cannot write the download copy %ls\n", path.c_str());
    }
}

std::vector<unsigned char> readPlayBackAsset() {
    dtpLog& log = dtpLog::it();
    std::string path = log.playBackFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += nextDownloadName("asset");
    // A recording in the working folders only as a plain file of one name there.
    std::string content;
    if (!dtpWorkingFiles::readNamed(dtpKARNStringUtils::fromUTF8(path), content)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "cannot read the recorded download %s\n", path.c_str());
        return {};
    }
    return std::vector<unsigned char>(content.begin(), content.end());
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// An HTML page (a log-in, error or proxy page that came with a success status) where an asset
// or a document was asked for: by its declared type, or by its first tag when none is given.
bool isHtmlPage(const std::string& contentType, const std::vector<unsigned char>& bytes) {
    if (startsWithIgnoringCase(contentType, "text/html")) return true;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 64));
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    return startsWithIgnoringCase(text, "<!doctype html") || startsWithIgnoringCase(text, "<html");
}

bool startsWithBytes(const std::vector<unsigned char>& bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                                                       [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// What came instead of the asset asked for: a reply of the SOAP services (another call's answer
// or a fault), or bytes of another kind than the image type the server announced. Empty when
// the bytes may be the asset.
std::string otherThanTheAsset(const std::string& contentType, const std::vector<unsigned char>& bytes) {
    std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 512));
    const std::size_t start = head.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && head[start] == '<' &&
        (head.find(":Envelope") != std::string_view::npos || head.find("<Envelope") != std::string_view::npos)) {
        return "a SOAP reply";
    }
    struct Signature {
        std::string_view type;
        std::string_view bytes;
    };
    static constexpr Signature kSignatures[] = {
        {"image/png", "\x89PNG\r\n\x1a\n"}, {"image/jpeg", "\xff\xd8\xff"}, {"image/jpg", "\xff\xd8\xff"},
        {"image/gif", "GIF8"}};
    for (const Signature& signature : kSignatures) {
        if (!startsWithIgnoringCase(contentType, signature.type) || signature.bytes.empty()) continue;
        if (!startsWithBytes(bytes, signature.bytes)) return "bytes that are no " + std::string(signature.type);
    }
    return std::string();
}

// Performs a download; what arrived is kept only when the transfer succeeded and brought the
// resource itself, never a page about it. False when nothing is kept.
bool performDownload(dtpInterfaceUtils::CurlWrapper& transfer, const char* operation,
                     std::vector<unsigned char>& bytes) {
    if (!transfer.perform()) {
        bytes.clear();
        return false;
    }
    if (isHtmlPage(transfer.contentType(), bytes)) {
        dtpLogMessage::error(__FILE__, __LINE__, operation, "the server answered an HTML page, not the download\n");
        bytes.clear();
        return false;
    }
    return true;
}

// A server's identifier as an alert names it: on one line, bounded.
std::wstring shownIdentifier(const std::wstring& id) {
    constexpr std::size_t kLongest = 80;
    std::wstring shown = id.size() > kLongest ? id.substr(0, kLongest) + L"..." : id;
    std::replace_if(shown.begin(), shown.end(), [](wchar_t c) { return c < L' ' || c == 0x7F; }, L' ');
    return shown;
}

// Why a download that kept nothing failed, in words: the server's refusing status, a page in
// the resource's place, or no answer at all.
std::wstring downloadRefusalInWords(const dtpInterfaceUtils::CurlWrapper& transfer) {
    const long status = transfer.httpStatus();
    if (status >= 200 && status < 300) return dtpKARNStringSupport::getLocalisedString(kNotTheFileKey);
    if (status == 0) return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerConnectionFailedKey");
    return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerErrorStatusKey") + std::to_wstring(status) +
           L".";
}

// An asset that did not arrive fails the call whose reply named it, told as any other failed
// server call: naming the asset, the cause and the server (the transfer may have told it
// already). The developer's line stays in the log.
void reportFailedAssetDownload(dtpInterfaceUtils::CurlWrapper& transfer, const dtpKARNObjectRef& object,
                               const std::wstring& cause) {
    const std::string line = "The download of asset " + dtpKARNStringUtils::toUTF8(object.objectID) + " failed";
    if (transfer.reportFailure(line, cause)) return;
    dtpLogMessage::error(__FILE__, __LINE__, "downloadAssetDetail", "%s\n", line.c_str());
    dtpObjectRetrievalInterface::noteFailedCall();
}

// The response text of one GET; false when the transfer failed.
bool restGet(const std::string& path, const char* operation, std::wstring& text) {
    dtpInterfaceUtils::CurlWrapper transfer(path, kRestAlert, operation);
    std::vector<unsigned char> bytes;
    transfer.addDownloadFunction(dtpObjectDetailAdaptor::DownloadWriteFunction, &bytes, false);
    if (!transfer.perform()) return false;
    text = dtpKARNStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
    return true;
}

}  // namespace

void dtpObjectDetailAdaptor::setSleeper(Sleeper function) {
    sleeper() = std::move(function);
}

void dtpObjectDetailAdaptor::setProgressBarFactory(ProgressBarFactory factory) {
    progressBarFactory() = std::move(factory);
}

std::size_t dtpObjectDetailAdaptor::DownloadWriteFunction(void* data, std::size_t size, std::size_t count, void* vector) {
    const std::size_t taken = size * count;
    if (vector == nullptr || data == nullptr) return taken;
    auto& bytes = *static_cast<std::vector<unsigned char>*>(vector);
    const auto* begin = static_cast<const unsigned char*>(data);
    if (bytes.capacity() < bytes.size() + taken) bytes.reserve(bytes.size() + taken);
    bytes.insert(bytes.end(), begin, begin + taken);
    return taken;
}

void dtpObjectDetailAdaptor::executeRestAPIGet(const std::string& path, unsigned long expectedSize,
                                               std::vector<unsigned char>* bytes) {
    if (completeCredentials() == nullptr || path.empty()) return;
    const std::string fullPath = path.front() == '/' ? path : "/" + path;
    dtpInterfaceUtils::CurlWrapper transfer(fullPath, kRestAlert, "executeRestAPIGet");
    if (bytes != nullptr && expectedSize != 0 && bytes->capacity() < expectedSize) bytes->reserve(expectedSize);
    const std::size_t before = bytes != nullptr ? bytes->size() : 0;
    transfer.addDownloadFunction(DownloadWriteFunction, bytes, false);
    // An error status brings the server's error page, not the resource: handing it on would
    // give a script an HTML page as an object's record.
    if (!transfer.perform() && bytes != nullptr) bytes->resize(before);
}

std::wstring dtpObjectDetailAdaptor::startExportProcess(const dtpKARNObjectRef& object, const dtpContextID& context,
                                                        const dtpWorkspaceID& workspace) {
    if (completeCredentials() == nullptr || object.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "startExportProcess called with invalid info [%ls], [%ls]\n",
                             userName().c_str(), object.objectID.c_str());
        return std::wstring();
    }
    if (refusedForNul({&object.objectID, &context.id, &workspace.id}, __func__)) return std::wstring();
    const std::string body = "assetID=" + percentEncoded(object.objectID) + "&context=" + percentEncoded(context.id) +
                             "&workspace=" + percentEncoded(workspace.id);
    dtpInterfaceUtils::CurlWrapper transfer("/restapi/backgroundprocesses/Exporter", kRestAlert, "startExportProcess");
    transfer.addInfo(object.toString());
    transfer.addPostFields(body);
    std::vector<unsigned char> bytes;
    transfer.addDownloadFunction(DownloadWriteFunction, &bytes, false);
    transfer.requestHeader();
    if (!transfer.perform()) return std::wstring();

    std::wstring text = dtpKARNStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
    const std::size_t start = text.find(kProcessPrefix);
    // Without a process location the answer names no process: nothing to wait for.
    if (start == std::wstring::npos) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "no background process location in the answer\n");
        return std::wstring();
    }
    text.erase(0, start);
    const std::size_t end = text.find_first_of(L"\r\n");
    if (end != std::wstring::npos) text.erase(end);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "BGProcess", "Started location is: %ls", text.c_str());
    return text;
}

bool dtpObjectDetailAdaptor::waitForProcessToFinish(const std::wstring& location, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace) {
    if (completeCredentials() == nullptr || location.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "waitForProcessToFinish called with invalid info [%ls], [%ls]\n",
                             userName().c_str(), location.c_str());
        return false;
    }
    if (refusedForNul({&location, &context.id, &workspace.id}, __func__)) return false;
    // A location too short to hold a process id after "/restapi/bgpinstance/" is refused.
    if (location.size() <= kProcessIDOffset) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "no process id in the location [%ls]\n", location.c_str());
        return false;
    }
    std::wstring processID = location.substr(kProcessIDOffset);
    const std::size_t slash = processID.find(L'/');
    if (slash != std::wstring::npos) processID.erase(slash);

    const std::wstring title = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNWaitingForBGProcess") + processID;
    std::unique_ptr<ProgressBar> bar =
        progressBarFactory() ? progressBarFactory()(title) : dtpPageFactory::createProgressBar(title);

    const std::string path = dtpKARNStringUtils::toUTF8(location) + contextQuery(context, workspace);
    dtpInterfaceUtils::CurlWrapper transfer(path, kRestAlert, "waitForProcessToFinish");
    std::vector<unsigned char> bytes;
    transfer.addDownloadFunction(DownloadWriteFunction, &bytes, false);
    for (;;) {
        bytes.clear();
        if (!transfer.perform()) return false;
        const std::wstring text = dtpKARNStringUtils::fromUTF8(std::string(bytes.begin(), bytes.end()));
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "BGProcess", "Export status is: %ls", text.c_str());
        const std::size_t start = text.find(L"<Process");
        if (start == std::wstring::npos) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "response not as expected [%ls]\n", text.c_str());
            return false;
        }
        // The start tag alone: the element reader takes one tag, without what follows it.
        std::wstring tag = text.substr(start);
        const std::size_t tagEnd = tag.find(L'>');
        if (tagEnd != std::wstring::npos) tag.erase(tagEnd + 1);
        dtpXMLElement process;
        process.setString(tag);
        if (process.hasAttrKey(L"Finished")) {
            if (bar) bar->showProgress(100);
            return true;
        }
        if (bar) {
            int progress = 0;
            process.getAttrValue(L"Progress", progress);
            bar->showProgress(progress);
            if (bar->wasCancelled()) return false;
        }
        pause(3);
    }
}

std::wstring dtpObjectDetailAdaptor::getExportResult(const std::wstring& location, const dtpContextID& context,
                                                     const dtpWorkspaceID& workspace) {
    if (completeCredentials() == nullptr || location.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "getExportResult called with invalid info [%ls], [%ls]\n",
                             userName().c_str(), location.c_str());
        return std::wstring();
    }
    if (refusedForNul({&location, &context.id, &workspace.id}, __func__)) return std::wstring();
    std::wstring text;
    if (!restGet(dtpKARNStringUtils::toUTF8(location) + contextQuery(context, workspace), "getExportResult", text)) {
        return std::wstring();
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "BGProcess", "Export file is: %ls", text.c_str());
    return text;
}

std::vector<unsigned char> dtpObjectDetailAdaptor::downloadFile(const std::string& processID) {
    std::vector<unsigned char> bytes;
    if (completeCredentials() == nullptr) return bytes;
    dtpInterfaceUtils::CurlWrapper transfer("/IntegrationAPI/documentdownload", kDownloadAlert, "downloadFile");
    transfer.formAdd("bgProcessID", processID);
    transfer.addDownloadFunction(DownloadWriteFunction, &bytes, true);
    // Neither a failed transfer nor a page may be handed on as the document.
    performDownload(transfer, "downloadFile", bytes);
    if (recordingTraffic()) writeDownloadCopy("file_download", bytes);
    return bytes;
}

std::vector<unsigned char> dtpObjectDetailAdaptor::downloadAssetDetail(const dtpContextID& context,
                                                                       const dtpWorkspaceID& workspace,
                                                                       const dtpKARNObjectRef& object,
                                                                       unsigned long expectedSize) {
    if (dtpLog::it().isPlayBackRunning()) return readPlayBackAsset();
    std::vector<unsigned char> bytes;
    if (!object.empty() && completeCredentials() != nullptr) {
        dtpInterfaceUtils::CurlWrapper transfer("/IntegrationAPI/assetdownload", kDownloadAlert, "downloadAssetDetail");
        transfer.tellsOf(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNAssetNotDownloadedKey") + L" " +
                         shownIdentifier(object.objectID));
        transfer.addInfo(object.toString());
        transfer.formAdd("nodeID", object.objectID);
        transfer.formAdd("nodeType", object.objectTypeID);
        transfer.formAdd("contextID", context.id);
        transfer.formAdd("workspaceID", workspace.id);
        transfer.addDownloadFunction(DownloadWriteFunction, &bytes, true);
        if (expectedSize != 0) {
            DTP_TRACE_FLOW("dtpObjectRetrievalInterface", "pSize %lu\n", expectedSize);
            // The announced size is only a hint: a hostile or broken server must not make the
            // client reserve gigabytes before a single byte has come.
            bytes.reserve(std::min<unsigned long>(expectedSize, dtpReplyLimits::kMaxReservedBytes));
        }
        // Neither a failed transfer nor a page may be handed on as the asset's content, nor a
        // download cut short: fewer bytes than the server announced are half an image. A size
        // beyond any reserve is no announcement but a broken hint, and is not held against it.
        bool complete = performDownload(transfer, "downloadAssetDetail", bytes);
        std::wstring cause = complete ? std::wstring() : downloadRefusalInWords(transfer);
        if (complete && expectedSize <= dtpReplyLimits::kMaxReservedBytes && bytes.size() < expectedSize) {
            dtpLogMessage::error(__FILE__, __LINE__, "downloadAssetDetail", "the download ended after %lu of %lu bytes\n",
                                 static_cast<unsigned long>(bytes.size()), expectedSize);
            bytes.clear();
            complete = false;
            cause = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDownloadCutShortKey");
        }
        if (complete) {
            const std::string other = otherThanTheAsset(transfer.contentType(), bytes);
            if (!other.empty()) {
                dtpLogMessage::error(__FILE__, __LINE__, "downloadAssetDetail", "the server answered %s, not the asset\n",
                                     other.c_str());
                bytes.clear();
                complete = false;
                cause = dtpKARNStringSupport::getLocalisedString(kNotTheFileKey);
            }
        }
        // As many bytes as announced may still be half an image.
        if (complete && !dtpImageIntegrity::isWhole(bytes)) {
            dtpLogMessage::error(__FILE__, __LINE__, "downloadAssetDetail",
                                 "the downloaded image of %lu bytes does not decode whole\n",
                                 static_cast<unsigned long>(bytes.size()));
            bytes.clear();
            complete = false;
            cause = dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAnswerUnreadableKey");
        }
        if (!complete) reportFailedAssetDownload(transfer, object, cause);
    }
    // Every call uses one number, so a recording and its playback stay aligned.
    if (recordingTraffic()) writeDownloadCopy("asset", bytes);
    return bytes;
}
