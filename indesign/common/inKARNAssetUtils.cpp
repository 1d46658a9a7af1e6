// The host half of dtpKARNAssetUtils: local copies of the server's assets, templates and
// documents, and whole-file writing and reading of bytes.

#include "indesign/common/inKARNAssetUtils.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpWorkingFiles.h"
#include "generic/dtpWorkspaceID.h"
#include "host/core/FileTime.h"
#include "host/core/FileUtils.h"
#include "host/core/IDFile.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/StreamUtil.h"
#include "host/session/Application.h"
#include "host/session/Session.h"

#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include "generic/dtpProcessReset.h"

namespace {

constexpr const char* kCategory = "inKARNAssetUtils";
constexpr const wchar_t* kBase62Digits = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Numbers the template files of the process.
std::uint64_t fileNameCounter = 0;
const dtpProcessReset::Registration kResetFileNameCounter([] { fileNameCounter = 0; });

IDFile hostFile(const std::wstring& path) {
    return IDFile(dtpKARNStringUtils::toUTF8(path));
}

std::wstring pathOf(const IDFile& file) {
    return dtpKARNStringUtils::fromUTF8(file.GetPath());
}

std::wstring base62(std::uint64_t value) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), kBase62Digits[value % 62]);
        value /= 62;
    } while (value != 0);
    return digits;
}

// The name with the text before its last "."; the replacement when it has none.
std::wstring beforeExtension(const std::wstring& name, const std::wstring& text, const std::wstring& replacement) {
    const std::size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return replacement;
    return name.substr(0, dot) + text + name.substr(dot);
}

// A server's relative path as safe names joined by "/": empty parts are dropped, the others
// made safe one by one, so that ".." climbs nowhere.
std::wstring safeRelativePath(const std::wstring& relativePath) {
    std::wstring path;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = relativePath.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = relativePath.size();
        if (end > start) {
            if (!path.empty()) path += L'/';
            path += dtpKARNAssetUtils::safeFileName(relativePath.substr(start, end - start));
        }
        start = end + 1;
    }
    return path;
}

// The server's edit date as the host's time value: the fields as the detail holds them.
FileTime editTime(const dtpAssetDetail& asset) {
    FileTime time;
    time.year = asset.editDate.tm_year;
    time.month = asset.editDate.tm_mon;
    time.day = asset.editDate.tm_mday;
    time.hour = asset.editDate.tm_hour;
    time.minute = asset.editDate.tm_min;
    time.second = asset.editDate.tm_sec;
    return time;
}

bool streamBytes(const IDFile& file, const std::vector<std::uint8_t>& bytes) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(file, kOpenOut | kOpenTrunc, kAnyFileType,
                                                                     kAnyFileType));
    if (!stream) return false;
    std::vector<std::uint8_t> buffer(bytes);
    stream->XferBytes(buffer.data(), static_cast<std::size_t>(dtpKARNUtils::asInt32(buffer.size())));
    stream->Flush();
    return true;
}

// The file's time as the host's time value.
FileTime fileTimeOf(const struct stat& status) {
    std::tm parts{};
    const time_t seconds = status.st_mtim.tv_sec;
    if (!::gmtime_r(&seconds, &parts)) return {};
    return FileTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// Writes the asset's content into the file of that name in the held folder, unless it is there
// already with the edit date and size: one look at the name when it is. Only a plain file of one
// name is written; false, nothing written, for anything else at the name.
bool writeHeldAsset(const HeldFolder& folder, const std::string& name, const dtpAssetDetail& asset) {
    if (!HeldFolder::isOneName(name)) return false;
    const FileTime time = editTime(asset);
    struct stat status {};
    if (::fstatat(folder.descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(status.st_mode) || status.st_nlink != 1) return false;
        if (static_cast<std::uint64_t>(status.st_size) == asset.content.size() && fileTimeOf(status) == time) return true;
    }
    const int descriptor = folder.openFile(name, HeldFolder::Access::Write);
    if (descriptor < 0) return false;
    const bool written = HeldFolder::writeAll(descriptor, asset.content.data(), asset.content.size());
    const struct timespec times[2] = {{0, UTIME_OMIT}, {FileUtils::SecondsOf(time), 0}};
    if (written) ::futimens(descriptor, times);
    ::close(descriptor);
    return written;
}

// Writes the asset's content unless the file already has its edit date and size. A file of the
// working folders is written only as a plain file of one name there.
std::wstring writeAsset(const IDFile& file, const dtpAssetDetail& asset) {
    const HeldFolders::Place place = dtpWorkingFiles::placeOf(pathOf(file), true);
    if (place.inside) {
        if (place.folder && writeHeldAsset(*place.folder, place.name, asset)) return pathOf(file);
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Asset not written: >%s< is not a plain file of its folder\n",
                             file.GetPath().c_str());
        return L"";
    }
    const FileTime time = editTime(asset);
    FileTime stamp;
    std::uint64_t size = 0;
    // One look at the file answers whether it is there, its size and its date.
    const bool fresh = FileUtils::GetFileSizeAndModificationTime(file, size, stamp) &&
                       size == asset.content.size() && stamp == time;
    if (!fresh && streamBytes(file, asset.content)) FileUtils::SetModificationTime(file, time);
    return pathOf(file);
}

// A file of the working folders (the tmp or the documents folder); empty, nothing written, when
// the path lies elsewhere: the callers open what they are given.
std::wstring writeWorkingAsset(const IDFile& file, const dtpAssetDetail& asset) {
    if (!dtpWorkingFiles::placeOf(pathOf(file), false).inside) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Asset not written: >%s< is not in the folders the host works in\n",
                             file.GetPath().c_str());
        return L"";
    }
    return writeAsset(file, asset);
}

// Where the local copies of a context's and workspace's assets go, made when missing through
// the held tmp folder, and held for all the copies of one browse.
struct CacheFolder {
    std::wstring path;
    std::shared_ptr<const HeldFolder> held;
};

CacheFolder cacheFolder(const dtpContextID& context, const dtpWorkspaceID& workspace, bool lowResolution) {
    std::wstring path = dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder);
    if (lowResolution) path += L"LowRes/";
    path += dtpKARNAssetUtils::safeFileName(context.id) + L"/";
    path += dtpKARNAssetUtils::safeFileName(workspace.id) + L"/";
    return {path, HeldFolders::folderAt(dtpKARNStringUtils::toUTF8(path), true).folder};
}

// The asset's copy in that folder, the object identifier in brackets before the name's last ".":
// one look at the folder's path, that it is still the folder held, and one at the name, for each
// of the hundreds of copies of a browse.
std::wstring writeCachedAsset(const CacheFolder& folder, const dtpAssetDetail& asset) {
    const std::wstring name = dtpKARNAssetUtils::safeFileName(
        asset.object.empty() ? asset.name : beforeExtension(asset.name, L"[" + asset.object.objectID + L"]", asset.name));
    if (!folder.held || !folder.held->inPlace() ||
        !writeHeldAsset(*folder.held, dtpKARNStringUtils::toUTF8(name), asset)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Asset not written: >%ls%ls< is not a plain file of its folder\n",
                             folder.path.c_str(), name.c_str());
        return L"";
    }
    return folder.path + name;
}

std::wstring documentsFolder() {
    return dtpKARNUtils::getDocumentsFolder();
}

bool writePosix(const std::string& path, const std::vector<std::uint8_t>& bytes, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) return false;
    // A write the disk cut short is a failure, not a file written.
    const bool written = HeldFolder::writeAll(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && written;
}

bool readPosix(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::string content;
    if (!HeldFolder::readAll(::open(path.c_str(), O_RDONLY | O_CLOEXEC), content)) return false;
    bytes.insert(bytes.end(), content.begin(), content.end());
    return true;
}

}  // namespace

std::wstring dtpKARNAssetUtils::getAssetDetailIncID(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                    const dtpAssetDetail& asset, bool lowResolution) {
    if (!asset.relativePath.empty()) {
        std::wstring path = dtpKARNAssetUtils::getAssetLocation();
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "asset location (%ls)\n", path.c_str());
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "path 1 (%ls)\n", path.c_str());
        // Joined with the host's own separator: a path of ":" parts opens nothing here. Each
        // part stays one name below the asset location.
        appendToPath(path, safeRelativePath(asset.relativePath));
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "path 2 (%ls)\n", path.c_str());
        appendToPath(path, safeFileName(asset.name));
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "path 3 (%ls)\n", path.c_str());
        return path;
    }
    return writeCachedAsset(cacheFolder(context, workspace, lowResolution), asset);
}

std::vector<std::wstring> dtpKARNAssetUtils::getAssetDetailsIncID(const dtpContextID& context,
                                                                  const dtpWorkspaceID& workspace,
                                                                  const std::vector<const dtpAssetDetail*>& assets,
                                                                  bool lowResolution) {
    std::vector<std::wstring> paths;
    paths.reserve(assets.size());
    std::optional<CacheFolder> folder;
    for (const dtpAssetDetail* asset : assets) {
        if (!asset->relativePath.empty()) {
            paths.push_back(getAssetDetailIncID(context, workspace, *asset, lowResolution));
            continue;
        }
        if (!folder) folder = cacheFolder(context, workspace, lowResolution);
        paths.push_back(writeCachedAsset(*folder, *asset));
    }
    return paths;
}

std::wstring dtpKARNAssetUtils::getTemplateDetail(const dtpAssetDetail& asset, const dtpKARNObjectRef& object) {
    const std::wstring addition = getFileAddition(object);
    return writeWorkingAsset(
        hostFile(getFilePath(TmpFolder, safeFileName(beforeExtension(asset.name, addition, addition + L".indd")))),
        asset);
}

std::wstring dtpKARNAssetUtils::getTemplateDetail(const dtpAssetDetail& asset) {
    std::wstring path = dtpKARNUtils::getKARNAppDataHolder().templatePath;
    appendToPath(path, safeFileName(asset.name));
    return writeAsset(hostFile(path), asset);
}

std::wstring dtpKARNAssetUtils::getDocumentDetail(const dtpAssetDetail& asset, const dtpKARNObjectRef& object) {
    const std::wstring id = L"[" + object.objectID + L"]";
    return writeWorkingAsset(
        hostFile(getFilePath(TmpFolder, safeFileName(beforeExtension(asset.name, id, id + L".indd")))), asset);
}

std::wstring dtpKARNAssetUtils::getDocumentDetail(const dtpAssetDetail& asset) {
    return writeWorkingAsset(hostFile(getDocumentDetail(asset.name)), asset);
}

std::wstring dtpKARNAssetUtils::getDocumentDetail(const std::wstring& fileName) {
    return documentsFolder() + safeFileName(fileName);
}

bool dtpKARNAssetUtils::documentExists(const std::wstring& fileName, bool* open) {
    const IDFile file = inKARNAssetUtils::getDocumentFile(fileName);
    if (open != nullptr) {
        Session* session = Session::Current();
        *open = session != nullptr && session->GetApplication().FindDocument(file) != nullptr;
    }
    return FileUtils::Exists(file);
}

std::wstring dtpKARNAssetUtils::getFileAddition(const dtpKARNObjectRef& object) {
    return L"[" + sanitizeDocName(object.objectID) + L"]-" + base62(fileNameCounter++);
}

void dtpKARNAssetUtils::resetFileNameCounter() {
    fileNameCounter = 0;
}

bool dtpKARNAssetUtils::writeData(const std::wstring& path, const std::vector<std::uint8_t>& bytes, bool posix,
                                  mode_t mode) {
    // A file of the working folders only as a plain file of one name there.
    if (dtpWorkingFiles::placeOf(path, false).inside) return dtpWorkingFiles::write(path, bytes.data(), bytes.size(), mode);
    if (posix) return writePosix(dtpKARNStringUtils::toUTF8(path), bytes, mode);
    return streamBytes(hostFile(path), bytes);
}

bool dtpKARNAssetUtils::readData(const std::wstring& path, std::vector<std::uint8_t>& bytes, bool posix) {
    if (dtpWorkingFiles::placeOf(path, false).inside) {
        std::string content;
        if (!dtpWorkingFiles::read(path, content)) return false;
        bytes.insert(bytes.end(), content.begin(), content.end());
        return true;
    }
    if (posix) return readPosix(dtpKARNStringUtils::toUTF8(path), bytes);
    const IDFile file = hostFile(path);
    std::uint64_t size = 0;
    if (!FileUtils::GetFileSize(file, size)) return false;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file, kOpenIn, kAnyFileType, kAnyFileType));
    if (!stream) return false;
    std::vector<std::uint8_t> content(static_cast<std::size_t>(size));
    content.resize(stream->XferBytes(content.data(), content.size()));
    bytes.insert(bytes.end(), content.begin(), content.end());
    return true;
}

IDFile inKARNAssetUtils::getDocumentFile(const std::wstring& fileName) {
    return hostFile(dtpKARNAssetUtils::getDocumentDetail(fileName));
}

std::wstring inKARNAssetUtils::writeData(const IDFile& file, const std::vector<std::uint8_t>& bytes) {
    streamBytes(file, bytes);
    return pathOf(file);
}
