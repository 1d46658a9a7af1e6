#include "host/core/FileUtils.h"

#include "files/HeldFolders.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool Stat(const IDFile& file, struct stat& info) {
    return !file.IsEmpty() && ::stat(file.GetPath().c_str(), &info) == 0;
}

bool ModificationTimeOf(const struct stat& info, FileTime& time) {
    std::tm parts{};
    const time_t seconds = info.st_mtim.tv_sec;
    if (!::gmtime_r(&seconds, &parts))
        return false;
    time = FileTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
    return true;
}

// The mode with the owner's write taken away (locked) or given back, no file kind in it.
mode_t LockedMode(mode_t mode, bool locked) {
    return (locked ? (mode & ~S_IWUSR) : (mode | S_IWUSR)) & 07777;
}

}  // namespace

bool FileUtils::Exists(const IDFile& file) {
    struct stat info {};
    return Stat(file, info);
}

bool FileUtils::IsDirectory(const IDFile& file) {
    struct stat info {};
    return Stat(file, info) && S_ISDIR(info.st_mode);
}

bool FileUtils::CreateFolderIfNeeded(const IDFile& folder) {
    if (folder.IsEmpty())
        return false;
    if (IsDirectory(folder))
        return true;
    IDFile parent = folder.GetParent();
    if (!parent.IsEmpty() && !(parent == folder) && !CreateFolderIfNeeded(parent))
        return false;
    return ::mkdir(folder.GetPath().c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(folder));
}

bool FileUtils::GetFileSize(const IDFile& file, uint64_t& size) {
    struct stat info {};
    if (!Stat(file, info) || !S_ISREG(info.st_mode))
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool FileUtils::GetModificationTime(const IDFile& file, FileTime& time) {
    struct stat info {};
    return Stat(file, info) && ModificationTimeOf(info, time);
}

bool FileUtils::GetFileSizeAndModificationTime(const IDFile& file, uint64_t& size, FileTime& time) {
    struct stat info {};
    if (!Stat(file, info) || !S_ISREG(info.st_mode) || !ModificationTimeOf(info, time))
        return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

time_t FileUtils::SecondsOf(const FileTime& time) {
    std::tm parts{};
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    return ::timegm(&parts);
}

bool FileUtils::SetModificationTime(const IDFile& file, const FileTime& time) {
    if (file.IsEmpty())
        return false;
    struct timespec times[2] = {{0, UTIME_OMIT}, {SecondsOf(time), 0}};
    return ::utimensat(AT_FDCWD, file.GetPath().c_str(), times, 0) == 0;
}

bool FileUtils::IsLocked(const IDFile& file) {
    struct stat info {};
    return Stat(file, info) && (info.st_mode & S_IWUSR) == 0;
}

bool FileUtils::SetLocked(const IDFile& file, bool locked) {
    // Under the held folders on the plain file of one name there, opened by its name: a link or a
    // hard link put in its place keeps the mode of the file it leads to.
    const HeldFolders::Place place = file.IsEmpty() ? HeldFolders::Place() : HeldFolders::placeOf(file.GetPath(), false);
    if (place.inside) {
        const int descriptor = place.folder ? place.folder->openFile(place.name, HeldFolder::Access::Read) : -1;
        struct stat info {};
        const bool changed = descriptor >= 0 && ::fstat(descriptor, &info) == 0 &&
                             ::fchmod(descriptor, LockedMode(info.st_mode, locked)) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
        return changed;
    }
    struct stat info {};
    if (!Stat(file, info))
        return false;
    return ::chmod(file.GetPath().c_str(), LockedMode(info.st_mode, locked)) == 0;
}

bool FileUtils::CanDelete(const IDFile& file) {
    if (!Exists(file))
        return false;
    IDFile folder = file.GetParent();
    return ::access(folder.IsEmpty() ? "." : folder.GetPath().c_str(), W_OK | X_OK) == 0;
}

bool FileUtils::DeleteFile(const IDFile& file) {
    // By its name in its folder: a plain file of one name, or a link (not what it leads to); a
    // hard link would take a name from a file elsewhere.
    if (file.IsEmpty())
        return false;
    const HeldFolders::Place place = HeldFolders::folderOfFile(file.GetPath());
    return place.folder && place.folder->removeFile(place.name);
}
