/*
 * Walks one folder through opendir and readdir, giving each entry as the folder's path with the
 * entry's name appended. findFirstFile starts a fresh iteration and hands over to findNextFile for
 * the entry. Both work on a single handle, which close releases at the end, on a restart and on
 * destruction.
 */
#include "indesign/common/MacFileSystemIterator.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/FileUtils.h"

#include <cerrno>

MacFileSystemIterator::~MacFileSystemIterator() {
    close();
}

void MacFileSystemIterator::setStartingPath(const IDFile& folder, const std::wstring&) {
    close();
    fFolder = folder;
}

bool MacFileSystemIterator::findFirstFile(IDFile& file) {
    close();
    fIteration = ::opendir(fFolder.GetPath().c_str());
    if (fIteration == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "startIterErr %d", errno);
        return false;
    }
    return findNextFile(file);
}

bool MacFileSystemIterator::findNextFile(IDFile& file) {
    if (fIteration == nullptr) return false;
    errno = 0;
    const dirent* entry = ::readdir(fIteration);
    if (entry == nullptr) {
        close();
        return false;
    }
    file = fFolder.Append(entry->d_name);
    return true;
}

bool MacFileSystemIterator::isDirectory(const IDFile& file) {
    return FileUtils::IsDirectory(file);
}

void MacFileSystemIterator::close() {
    if (fIteration != nullptr) ::closedir(fIteration);
    // Null means no iteration: a second close does nothing, and findNextFile returns false after
    // the end.
    fIteration = nullptr;
}
