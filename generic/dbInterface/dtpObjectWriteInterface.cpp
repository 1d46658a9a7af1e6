/*
 * The three service calls share one path: check the login, configure a binding for this call, turn
 * the program's record into a request through the soap adaptor, call, and read the answer back.
 * Without complete credentials they stop before a request is built. Faults go through reportFault,
 * which also marks a write of unknown outcome. documentWrite builds its request ahead of its
 * binding, because that step uploads the file and a failed upload has to stop the call.
 * writeFileToPath goes another way, as a plain HTTP form post with its own check of the answer.
 */
#include "generic/dbInterface/dtpObjectWriteInterface.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpObjWriteDetailSoapAdaptor.h"
#include "generic/dbInterface/dtpObjectWriteAdaptor.h"
#include "generic/dtpHttpRefusal.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"

#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"
#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"

namespace {

const dtpUserDetail& currentCredentials() {
    return dtpDBInterface::it()->getUserDetail();
}

// A writing call whose outcome is unknown is noted as such as well: its caller looks at the
// server before it tells the user.
void reportFault(ObjectWriteWSBinding& binding, const char* operation, bool writing = false) {
    // __FILE__ and __LINE__ name this helper and not the caller, so the operation name is what
    // tells the calls apart in the report.
    dtpInterfaceUtils::reportFailedCall(__FILE__, __LINE__, operation, binding.soap);
    dtpDBInterface::it()->noteFailedCall();
    // Only a call made with writing set can count as a lost answer; preDocumentWrite leaves the
    // default, so its faults are noted as failed calls alone.
    if (writing && dtpInterfaceUtils::outcomeUnknown(binding.soap)) dtpDBInterface::it()->noteLostAnswer();
}

// The path the request record carries for the record's bytes; empty when it carries none.
std::string filePathOf(const objw__ObjectWriteDetail* record) {
    return record != nullptr && record->filePath != nullptr ? *record->filePath : std::string();
}

// Bytes without a path mean failure; no bytes mean there was nothing to upload. With 3 bytes and a
// null filePath this is true, with an empty document and a null filePath it is false.
bool uploadFailed(const dtpObjectWriteDetail& detail, const objw__ObjectWriteDetail* record) {
    return !detail.document.empty() && filePathOf(record).empty();
}

}  // namespace

dtpObjectWriteDetail dtpObjectWriteInterface::writeObject(const dtpObjectWriteDetail& detail) {
    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return dtpObjectWriteDetail(L"");

    ObjectWriteWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "writeObject",
                                     detail.object.toString());
    SoapUserDetail<objw__UserDetail> user(credentials);
    // Kept as a local until the call has returned, because getData hands out a raw pointer.
    ObjWriteDetailSoapDataAdaptor request(detail);
    objw__writeResponse response;
    if (binding.objw__write(&user.record, request.getData(), response) != SOAP_OK) {
        reportFault(binding, "write", true);
        return dtpObjectWriteDetail(L"");
    }
    return dtpObjectWriteAdaptor::convert(response._result);
}

dtpObjectWriteDetail dtpObjectWriteInterface::preDocumentWrite(const dtpObjectWriteDetail& detail,
                                                               const std::wstring& userType) {
    // The copy is the fallback: the returns before an answer is read hand it back as the caller
    // gave it.
    dtpObjectWriteDetail result(detail);
    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return result;

    ObjectWriteWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "preDocumentWrite",
                                     detail.object.toString());
    SoapUserDetail<objw__UserDetail> user(credentials);
    ObjWriteDetailSoapDataAdaptor request(detail);
    const std::string newObjectUserType = dtpKARNStringUtils::toUTF8(userType);
    objw__preDocumentWriteResponse response;
    if (binding.objw__preDocumentWrite(&user.record, request.getData(), newObjectUserType, response) != SOAP_OK) {
        reportFault(binding, "preDocumentWrite");
        return result;
    }
    const objw__ObjectWriteDetail* answer = response._result;
    if (answer == nullptr) return result;
    // A missing status replaces the copied one with an empty text, so the caller's old status
    // cannot pass for the server's answer.
    result.status = answer->status != nullptr ? dtpKARNStringUtils::fromUTF8(*answer->status) : std::wstring();
    result.object = dtpKARNObjectRef(
        answer->objectID != nullptr ? dtpKARNStringUtils::fromUTF8(*answer->objectID) : std::wstring(),
        dtpKARNStringUtils::fromUTF8(answer->objectType));
    result.currentRevision = dtpKARNStringUtils::fromUTF8(answer->currentRevision);
    return result;
}

dtpServiceResult dtpObjectWriteInterface::documentWrite(const dtpObjectWriteDetail& detail) {
    const dtpUserDetail& credentials = currentCredentials();
    if (!credentials.isComplete()) return dtpServiceResult(detail.status);

    // The record first: building it uploads the document bytes.
    ObjWriteDetailSoapDataAdaptor request(detail);
    objw__ObjectWriteDetail* record = request.getData();
    if (uploadFailed(detail, record)) {
        // The upload told why it failed: a call that could not ask the server, so that the
        // save stops without telling a refusal the server never made.
        dtpDBInterface::it()->noteFailedCall();
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "document upload failed, %ls is not written",
                             detail.object.toString().c_str());
        return dtpServiceResult(L"");
    }
    ObjectWriteWSBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials, binding.soap, "documentWrite",
                                     detail.object.toString());
    SoapUserDetail<objw__UserDetail> user(credentials);
    objw__documentWriteResponse response;
    // Stays empty on a fault, so a failed call gives the same empty status as a failed upload.
    std::string answer;
    if (binding.objw__documentWrite(&user.record, record, response) != SOAP_OK) {
        reportFault(binding, "documentWrite", true);
    } else {
        answer = response._result;
    }
    return dtpServiceResult(dtpKARNStringUtils::fromUTF8(answer));
}

// Makes no service call: building the request is what uploads the bytes, and the path is then read
// from the built record. serverPath is overwritten in both outcomes.
bool dtpObjectWriteInterface::uploadDocumentToServer(const dtpObjectWriteDetail& detail, std::string& serverPath) {
    ObjWriteDetailSoapDataAdaptor request(detail);
    const objw__ObjectWriteDetail* record = request.getData();
    serverPath = filePathOf(record);
    return !uploadFailed(detail, record);
}

dtpObjectWriteInterface::FileWriteFailed dtpObjectWriteInterface::writeFileToPath(
    const std::wstring& serverPath, const std::vector<unsigned char>& bytes, std::wstring* reason) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpObjectWriteInterface", "enter write file to path for: %ls\n",
                         serverPath.c_str());
    // True is the failure here, so the returns read failed and !failed instead of bare values.
    const FileWriteFailed failed = true;
    // Fills the reason only when the caller gave a place for it; on success the reason is left
    // untouched.
    const auto failedFor = [&](std::wstring words) {
        if (reason != nullptr) *reason = std::move(words);
        return failed;
    };
    if (!currentCredentials().isComplete()) return failedFor(L"not logged in");
    dtpInterfaceUtils::CurlWrapper transfer("/IntegrationAPI/fileupload", "0xa7a00kKARNErrorInDocumentTransfer",
                                            "writeFileToPath");
    transfer.formAdd("path", serverPath);
    transfer.formAdd("data", bytes);
    // Without a receiver of its own, libcurl would print the server's answer on the host's
    // standard output.
    std::string answer;
    transfer.addDownloadFunction(&CollectAnswerFunction, &answer, true);
    if (!transfer.perform()) {
        // A transfer that failed on its way was told in its alert; a refusal is the server's.
        if (transfer.httpStatus() == 0) return failedFor(L"the upload did not reach the server");
        // A status other than 0 means that the server did answer, so the collected body can go
        // into the words of the refusal.
        const std::wstring refusal = L"the server refused it (" + dtpHttpRefusal::inWords(transfer.httpStatus(), answer) + L")";
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls is not stored: %ls\n", serverPath.c_str(),
                             refusal.c_str());
        return failedFor(refusal);
    }
    // A completed transfer alone does not count as stored: the body must also pass
    // isStoredPathAnswer.
    if (!isStoredPathAnswer(answer)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "the server did not confirm storing %ls\n",
                             serverPath.c_str());
        return failedFor(L"the server did not confirm storing it");
    }
    return !failed;
}
