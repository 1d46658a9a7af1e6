/*
 * Moves files between the host's working folders and the server for script actions: a zipped
 * package or a folio goes up, a single file comes down, and the package folder can be emptied.
 * Before an action reads, writes or deletes in a working folder it asks outsideWorkingFolder, and
 * a non-empty answer ends it with that reason in the reply. Uploads read the file in blocks into
 * memory and hand the bytes to dtpObjectWriteInterface; the download gets its bytes from
 * dtpObjectRetrievalInterface and writes them locally. The upload replies start out as failure
 * texts and change to a success value only once the server has taken the file.
 */
#include "generic/dtpWorkingFiles.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpObjectWriteDetail.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpBlockFileReader.h"
#include "indesign/logicCode/zipUtils.h"

#include <cstdio>

DTP_LOG_AS_PART_OF("dtpXMLActionHandler.cpp");

namespace {

const char* const kCategory = "dtpXMLActionHandler";
constexpr std::size_t kUploadBlockSize = 1024;

const wchar_t* const kDownloadFailed = L"Failed to download file";
const wchar_t* const kNoPackage = L"Failed to zip package: the package folder holds no document";

// The text after the last "/" or "\", the whole text when there is none.
std::string lastSegment(const std::string& path) {
    // "/42/report.pdf" gives "report.pdf", while a path ending in a separator gives an empty text,
    // which xmlAction_downloadFile refuses.
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

// The caller passes its own function and line, so the log entry points to the action and not to
// this helper.
void logResult(const char* function, int line, const std::wstring& reply) {
    dtpLogMessage::debug(__FILE__, line, function, "Result of restAPI call: >%ls<\n", reply.c_str());
}

}  // namespace

std::wstring dtpXMLActionHandler::xmlAction_uploadPackage(const std::wstring& xml) {
    std::wstring reply = L"Failed to zip package";
    // The folder itself is checked here, because the path of the archive is known only after
    // zipPackage has run.
    const std::wstring outside = outsideWorkingFolder(
        dtpKARNAssetUtils::PackageFolder, dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::PackageFolder), __func__);
    if (!outside.empty()) {
        reply += L": " + outside;
        logResult(__func__, __LINE__, reply);
        return reply;
    }
    std::string zipPath;
    std::string packedDocument;
    // Two results end the action here: false is a failed zip and keeps the general reply, while
    // true with an empty path means there was nothing to pack and gets its own text.
    if (!zipUtils::zipPackage(zipPath, &packedDocument)) return reply;
    if (zipPath.empty()) {
        // No document, no package: an upload of nothing is no success.
        reply = kNoPackage;
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls\n", reply.c_str());
        logResult(__func__, __LINE__, reply);
        return reply;
    }

    dtpXMLElement request;
    request.setString(xml);
    const std::wstring& serverPath = request.getAttrValue(L"path");

    std::vector<std::uint8_t> bytes;
    std::size_t readSoFar = 0;
    if (dtpBlockFileReader::read(zipPath, kUploadBlockSize, bytes, readSoFar) == dtpBlockFileReader::ReadFailed) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "error reading file(%d)\n", static_cast<int>(readSoFar));
        // Dropping the part already read makes the empty test below stop the upload, so half an
        // archive is never sent.
        bytes.clear();
    }
    // An archive that does not hold the whole document is no package to send.
    if (packedDocument.empty() || bytes.empty()) {
        logResult(__func__, __LINE__, reply);
        return reply;
    }
    // A package the server did not store is told with why, the server's reason for a refusal.
    std::wstring notStored;
    // The result is true when the write failed, the reverse of uploadDocumentToServer in
    // transmitFile.
    const dtpObjectWriteInterface::FileWriteFailed failed =
        dtpObjectWriteInterface::writeFileToPath(serverPath, bytes, &notStored);
    if (failed) reply += L": " + notStored;
    if (!failed) {
        reply = L"OK";
        // Until the package has arrived the document stays, so that the script can try again
        // and send the same archive.
        dtpWorkingFiles::remove(dtpKARNStringUtils::fromUTF8(zipPath));
        dtpWorkingFiles::remove(dtpKARNStringUtils::fromUTF8(packedDocument));
    }
    logResult(__func__, __LINE__, reply);
    return reply;
}

std::wstring dtpXMLActionHandler::xmlAction_downloadFile(const std::wstring& xml) {
    dtpXMLElement request;
    request.setString(xml);
    const std::wstring& filePath = request.getAttrValue(L"filePath");
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "file to download(%ls)", filePath.c_str());
    const std::string path = dtpKARNStringUtils::toUTF8(filePath);

    // "/<background process>/<file name>": the process is what stands between the first two
    // separators.
    const std::size_t first = path.find_first_of("/\\");
    if (first == std::string::npos) return kDownloadFailed;
    const std::size_t second = path.find_first_of("/\\", first + 1);
    if (second == std::string::npos || second == first + 1) return kDownloadFailed;
    // For "/42/report.pdf" first is 0 and second is 3, so two characters from position 1 give
    // "42". Text before the first separator is ignored, and a path such as "//report.pdf" was
    // refused above for its empty process.
    const std::string processID = path.substr(first + 1, second - first - 1);

    // The name comes from the script: one that names no file, or a folder above the package
    // folder, must not be written to.
    const std::string name = lastSegment(path);
    if (name.empty() || name == "." || name == "..") return kDownloadFailed;

    // The two parts are joined without a separator, so the folder path has to end in one.
    const std::wstring localPath =
        dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::PackageFolder) + dtpKARNStringUtils::fromUTF8(name);
    // Checked before the server is asked, so nothing is fetched for a target that would be
    // refused.
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::PackageFolder, localPath, __func__);
    if (!outside.empty()) return std::wstring(kDownloadFailed) + L": " + outside;

    // Only the process goes to the server; the file name from the request decides just what the
    // local file is called.
    const std::vector<unsigned char> bytes = dtpObjectRetrievalInterface::it()->downloadFile(processID);
    if (bytes.empty()) return kDownloadFailed;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "file downloaded(%ls)", localPath.c_str());
    if (!dtpKARNAssetUtils::writeData(localPath, bytes, true)) return kDownloadFailed;
    // Success is told by the local path, not by "OK"; a failure reply begins with the text of
    // kDownloadFailed.
    return localPath;
}

std::wstring dtpXMLActionHandler::xmlAction_clearPackageDirectory(const std::wstring&) {
    const std::wstring folder = dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::PackageFolder);
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::PackageFolder, folder, __func__);
    if (!outside.empty()) return L"Error: " + outside;
    if (!dtpKARNUtils::deleteFilesInDirectory(folder))
        return L"Error: not every file of the package folder " + folder + L" could be deleted";
    return L"OK";
}

std::wstring dtpXMLActionHandler::xmlAction_uploadFolio(const std::wstring&) {
    std::wstring reply = L"Failed to upload folio";
    const std::wstring folio = dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::FolioFolder, L"article.folio");
    const std::wstring outside = outsideWorkingFolder(dtpKARNAssetUtils::FolioFolder, folio, __func__);
    if (!outside.empty()) {
        reply += L": " + outside;
        logResult(__func__, __LINE__, reply);
        return reply;
    }
    const std::string file = dtpKARNStringUtils::toUTF8(folio);
    // The outcome comes back through reply, which keeps its failure text unless the server
    // returned a path.
    transmitFile(file, reply);
    dtpWorkingFiles::remove(folio);
    logResult(__func__, __LINE__, reply);
    return reply;
}

// Loads the file into a write detail and sends it under its bare file name. On success reply
// becomes the path the server gave; otherwise it is left as the caller set it, so the caller must
// put its failure text there first.
bool dtpXMLActionHandler::transmitFile(const std::string& path, std::wstring& reply) {
    dtpObjectWriteDetail detail(L"");
    std::size_t readSoFar = 0;
    if (dtpBlockFileReader::read(path, kUploadBlockSize, detail.document, readSoFar) ==
        dtpBlockFileReader::ReadFailed) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "xmlAction_uploadPackage: error reading file(%d)\n",
                               static_cast<int>(readSoFar));
        // Bytes from a broken read are thrown away, so that a partial document is not uploaded.
        detail.document.clear();
    }
    detail.name = dtpKARNStringUtils::fromUTF8(lastSegment(path));

    std::string serverPath;
    // Without bytes nothing is sent and no path comes back: that is no upload to report.
    if (dtpObjectWriteInterface::uploadDocumentToServer(detail, serverPath) && !serverPath.empty())
        reply = dtpKARNStringUtils::fromUTF8(serverPath);
    return true;
}
