/*
 * Writes icon bytes to PNG files in the temporary folder and avoids needless rewrites. writePNG
 * checks the signature, makes sure the folder exists and writes; writePNGOnce puts a check before
 * it, comparing the file's present stamp with the one the icon recorded after its last write.
 */
#include "indesign/uiCode/inKARNUIIconFile.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/IDFile.h"
#include "indesign/common/inKARNAssetUtils.h"

#include <sys/stat.h>

namespace {

std::wstring iconPath(const std::wstring& iconName) {
    return dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::TmpFolder,
                                          dtpKARNAssetUtils::safeFileName(iconName) + L".png");
}

// Device and inode reveal a file replaced under the same name, and size and times one changed in
// place. Times become whole nanoseconds: 2 s and 5 ns give 2000000005. False means the file could
// not be examined.
bool stampOf(const std::wstring& path, dtpKARNIconUtils::FileStamp& stamp) {
    struct stat status {};
    if (::stat(dtpKARNStringUtils::toUTF8(path).c_str(), &status) != 0) return false;
    auto nanoseconds = [](const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
    stamp = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
             static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
    return true;
}

}  // namespace

bool inKARNUIIconFile::isPNG(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Exactly 8 bytes would be a bare signature without content, so at least 9 are needed.
    if (bytes.size() <= 8)
        return false;
    for (int i = 0; i < 8; ++i)
        if (bytes[static_cast<std::size_t>(i)] != signature[i])
            return false;
    return true;
}

std::wstring inKARNUIIconFile::writePNG(const std::wstring& iconName, const std::vector<std::uint8_t>& bytes) {
    if (!isPNG(bytes))
        return std::wstring();
    dtpKARNAssetUtils::ensurePathExists(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
    return inKARNAssetUtils::writeData(IDFile(dtpKARNStringUtils::toUTF8(iconPath(iconName))), bytes);
}

std::wstring inKARNUIIconFile::writePNGOnce(const std::wstring& iconName, dtpKARNIconUtils::dtpKARNUIData& icon) {
    if (!isPNG(icon.fileBytes))
        return std::wstring();
    const std::wstring path = iconPath(iconName);
    dtpKARNIconUtils::FileStamp stamp;
    const auto written = icon.writtenFiles.find(path);
    // The path is returned unwritten only if a record exists, the file can be examined and all
    // stamps agree.
    if (written != icon.writtenFiles.end() && stampOf(path, stamp) && stamp == written->second)
        return path;
    const std::wstring file = writePNG(iconName, icon.fileBytes);
    // The stamp is taken anew after the write. A missing file or a wrong size drops the record, so
    // that the next call writes again.
    if (stampOf(path, stamp) && stamp.size == icon.fileBytes.size())
        icon.writtenFiles[path] = stamp;
    else
        icon.writtenFiles.erase(path);
    return file;
}
