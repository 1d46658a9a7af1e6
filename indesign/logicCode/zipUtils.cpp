#include "indesign/logicCode/zipUtils.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "indesign/common/MacFileSystemIterator.h"
#include "indesign/common/inKARNStringUtils.h"

#include "files/HeldFolders.h"
#include "indesign/common/inKARNCompatUtils.h"

#include <minizip/zip.h>

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <new>
#include <string>

namespace {

constexpr const char* kCategory = "zipPackage";
constexpr const char* kGlobalComment = "THIS IS A GLOBAL COMMENT";
constexpr std::size_t kCopyBufferSize = 0x4000;

enum class CopyResult { Copied, NotOpened, WriteFailed };

// The archive being built, and the descriptor it was made through: each further entry is added
// through that one, and its name is never opened again, so that a file put at the name between
// two entries receives nothing of the package.
struct BuiltArchive {
    std::string path;
    int descriptor = -1;
};

BuiltArchive& builtArchive() {
    static BuiltArchive archive;
    return archive;
}

void forgetBuiltArchive() {
    if (builtArchive().descriptor >= 0) ::close(builtArchive().descriptor);
    builtArchive() = BuiltArchive();
}

const dtpProcessReset::Registration kResetBuiltArchive(forgetBuiltArchive);

// The archive made by its name in the package folder, only as a plain file of one name: a link
// or a hard link in its place would have the archive written over a file elsewhere. Opened to
// add to it, it is the archive made last, through the descriptor it was made with.
voidpf ZCALLBACK openArchiveFile(voidpf, const void* name, int mode) {
    if (name == nullptr) return nullptr;
    const bool create = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
    const bool existing = (mode & ZLIB_FILEFUNC_MODE_EXISTING) != 0;
    int descriptor = -1;
    if (create) {
        // Readable too: each further entry reads the archive's directory back through it.
        descriptor = HeldFolders::openFile(static_cast<const char*>(name), HeldFolder::Access::WriteAndRead);
        forgetBuiltArchive();
        if (descriptor >= 0) builtArchive() = {static_cast<const char*>(name), ::dup(descriptor)};
    } else if (existing && builtArchive().descriptor >= 0 && builtArchive().path == static_cast<const char*>(name)) {
        descriptor = ::dup(builtArchive().descriptor);
    } else if (!existing) {
        descriptor = HeldFolders::openFile(static_cast<const char*>(name), HeldFolder::Access::Read);
    }
    if (descriptor < 0) return nullptr;
    std::FILE* stream = ::fdopen(descriptor, create ? "wb" : existing ? "r+b" : "rb");
    if (stream == nullptr) ::close(descriptor);
    return stream;
}

zipFile openArchive(const std::string& path, int append) {
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = &openArchiveFile;
    return zipOpen2_64(path.c_str(), append, nullptr, &functions);
}

// The part after the last slash or backslash, "." and ".." included.
std::string lastPathPart(const IDFile& file) {
    const std::string& path = file.GetPath();
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool isDocumentFile(const IDFile& file) {
    const std::string& path = file.GetPath();
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && path.compare(dot + 1, std::string::npos, "indd") == 0;
}

// Every entry carries the same date, that of time value 0, so that a package's bytes do not
// depend on when its files were written.
zip_fileinfo entryInfo() {
    zip_fileinfo info{};
    const std::time_t epoch = 0;
    std::tm local{};
    localtime_r(&epoch, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year);
    return info;
}

bool openEntry(zipFile archive, const std::string& name) {
    const zip_fileinfo info = entryInfo();
    return zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK;
}

// Copies the file into the open entry block by block; a file that cannot be read leaves the
// entry empty, a failed write ends the copy.
// The caller names itself in the messages.
CopyResult copyIntoEntry(zipFile archive, const IDFile& file, char* buffer, const char* caller) {
    const std::wstring path = inKARNStringUtils::toPosixPath(file);
    // A link planted in the package would send a file from anywhere to the server.
    if (!dtpKARNAssetUtils::leadsInto(dtpKARNAssetUtils::PackageFolder, path)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "%s file(%ls) leads out of the package folder\n", caller,
                               path.c_str());
        return CopyResult::NotOpened;
    }
    std::FILE* source = inKARNCompatUtils::fopen(file, "rb", nullptr);
    if (source == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "%s couldn't open file(%ls)\n", caller, path.c_str());
        return CopyResult::NotOpened;
    }
    CopyResult result = CopyResult::Copied;
    for (std::size_t read = std::fread(buffer, 1, kCopyBufferSize, source); read > 0;
         read = std::fread(buffer, 1, kCopyBufferSize, source)) {
        if (zipWriteInFileInZip(archive, buffer, static_cast<unsigned>(read)) != ZIP_OK) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "%s problem writing file (%ls) into archive\n",
                                   caller, path.c_str());
            result = CopyResult::WriteFailed;
            break;
        }
    }
    std::fclose(source);
    return result;
}

std::unique_ptr<char[]> copyBuffer() {
    return std::unique_ptr<char[]>(new (std::nothrow) char[kCopyBufferSize]);
}

IDFile packageFolder() {
    return IDFile(dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::PackageFolder)));
}

}  // namespace

bool zipUtils::zipPackage(std::string& zipPath, std::string* packedDocument) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "enter zipPackage\n");
    // The archive's descriptor let go once the package is in it, or has failed.
    struct Finished {
        ~Finished() { forgetBuiltArchive(); }
    } finished;
    if (!createZipArchive(zipPath, packedDocument)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "createZipArchive() failed\n");
        return false;
    }
    if (!scanForFilesToAddToArchive(zipPath)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "scanForFilesToAddToArchive() failed\n");
        return false;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "zipPackage finished sucessfully\n");
    return true;
}

bool zipUtils::createZipArchive(std::string& zipPath, std::string* packedDocument) {
    if (packedDocument != nullptr) packedDocument->clear();
    MacFileSystemIterator iterator;
    iterator.setStartingPath(packageFolder(), L"");
    IDFile file;
    for (bool found = iterator.findFirstFile(file); found; found = iterator.findNextFile(file)) {
        if (iterator.isDirectory(file) || !isDocumentFile(file)) continue;
        const std::wstring path = inKARNStringUtils::toPosixPath(file);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Found file %ls\n", path.c_str());
        zipPath = dtpKARNStringUtils::toUTF8(path) + ".zip";
        if (!dtpKARNAssetUtils::leadsInto(dtpKARNAssetUtils::PackageFolder, path + L".zip")) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "createZipArchive() archive(%s) leads out of the package folder",
                                   zipPath.c_str());
            return false;
        }
        zipFile archive = openArchive(zipPath, APPEND_STATUS_CREATE);
        if (archive == nullptr) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "createZipArchive() can't create file(%s) Permissions?",
                                   zipPath.c_str());
            return false;
        }
        bool complete = openEntry(archive, lastPathPart(file));
        const std::unique_ptr<char[]> buffer = copyBuffer();
        if (!buffer) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "createZipArchive() error allocating memory\n");
            zipClose(archive, kGlobalComment);
            return false;
        }
        const CopyResult copied = copyIntoEntry(archive, file, buffer.get(), "createZipArchive()");
        complete = complete && copied == CopyResult::Copied;
        complete = zipCloseFileInZip(archive) == ZIP_OK && complete;
        complete = zipClose(archive, kGlobalComment) == ZIP_OK && complete;
        if (complete && packedDocument != nullptr) *packedDocument = file.GetPath();
        return true;
    }
    return true;
}

bool zipUtils::scanForFilesToAddToArchive(const std::string& zipPath) {
    MacFileSystemIterator iterator;
    iterator.setStartingPath(packageFolder(), L"");
    IDFile entry;
    for (bool found = iterator.findFirstFile(entry); found; found = iterator.findNextFile(entry)) {
        const std::string name = lastPathPart(entry);
        const std::wstring path = inKARNStringUtils::toPosixPath(entry);
        if (iterator.isDirectory(entry)) {
            if (name == "." || name == "..") continue;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Found directory %ls\n", path.c_str());
            const std::wstring folder = dtpKARNStringUtils::fromUTF8(name);
            MacFileSystemIterator inner;
            inner.setStartingPath(entry, L"");
            IDFile file;
            for (bool more = inner.findFirstFile(file); more; more = inner.findNextFile(file)) {
                if (inner.isDirectory(file)) continue;
                if (!addFileToZipArchive(zipPath, folder, file)) {
                    dtpReportError::method(__FILE__, __LINE__, __func__,
                                           "scanForFilesToAddToArchive() failed to add file(%ls) to archive",
                                           inKARNStringUtils::toPosixPath(file).c_str());
                    return false;
                }
            }
            continue;
        }
        // The first document file is in the archive already, also when it could not be
        // read and so was not deleted.
        if (!isDocumentFile(entry) || entry.GetPath() + ".zip" == zipPath) continue;
        if (!addFileToZipArchive(zipPath, L"", entry)) {
            dtpReportError::method(__FILE__, __LINE__, __func__,
                                   "scanForFilesToAddToArchive() failed to add indd file(%ls) to archive",
                                   path.c_str());
            return false;
        }
    }
    return true;
}

bool zipUtils::addFileToZipArchive(const std::string& zipPath, const std::wstring& folder, const IDFile& file) {
    zipFile archive = openArchive(zipPath, APPEND_STATUS_ADDINZIP);
    if (archive == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "addFileToZipArchive() failed to open archive(%s)",
                               zipPath.c_str());
        return false;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Add file to zip (%ls)\n",
                         inKARNStringUtils::toPosixPath(file).c_str());
    const std::wstring fileName = dtpKARNStringUtils::fromUTF8(lastPathPart(file));
    std::wstring entryName = fileName;
    if (!folder.empty()) {
        entryName = folder;
        dtpKARNAssetUtils::appendToPath(entryName, fileName);
    }
    bool complete = openEntry(archive, dtpKARNStringUtils::toUTF8(entryName));
    const std::unique_ptr<char[]> buffer = copyBuffer();
    if (!buffer) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "addFileToZipArchive() error allocating memory\n");
        zipClose(archive, kGlobalComment);
        return false;
    }
    // A file that cannot be read keeps its empty entry; bytes or a directory that could not be
    // written (a full disk) leave an archive that is no package, which is never sent as one.
    const CopyResult copied = copyIntoEntry(archive, file, buffer.get(), "addFileToZipArchive()");
    complete = copied != CopyResult::WriteFailed && complete;
    complete = zipCloseFileInZip(archive) == ZIP_OK && complete;
    complete = zipClose(archive, kGlobalComment) == ZIP_OK && complete;
    return complete;
}
