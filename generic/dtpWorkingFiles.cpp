#include "generic/dtpWorkingFiles.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

const dtpProcessReset::Registration kResetHeldFolders([] { HeldFolders::reset(); });

std::string workingPath(const std::wstring& path) {
    return dtpKARNStringUtils::toUTF8(path);
}

// The documents folder is held the first time a file is looked for: a session may start after
// the plug-in does.
void holdDocumentsFolder() {
    const std::wstring documents = dtpKARNUtils::getDocumentsFolder();
    if (!HeldFolders::find(workingPath(documents))) dtpWorkingFiles::holdFolder(documents);
}

}  // namespace

void dtpWorkingFiles::holdFolder(const std::wstring& path) {
    const std::string spelled = workingPath(path);
    if (HeldFolders::find(spelled)) return;
    // Below a held folder (the process folder's working folders) by its names from there, so
    // that a link put in its place before it is first used is not taken for it.
    const HeldFolders::Place place = HeldFolders::folderAt(spelled, true);
    if (place.inside) {
        if (place.folder) HeldFolders::hold(spelled, place.folder);
        return;
    }
    dtpKARNAssetUtils::ensurePathExists(path);
    if (std::shared_ptr<const HeldFolder> folder = HeldFolder::open(spelled)) HeldFolders::hold(spelled, folder);
}

HeldFolders::Place dtpWorkingFiles::placeOf(const std::wstring& path, bool make) {
    dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);
    holdDocumentsFolder();
    return HeldFolders::placeOf(workingPath(path), make);
}

int dtpWorkingFiles::open(const std::wstring& path, HeldFolder::Access access, std::uint64_t* size, mode_t mode) {
    const HeldFolders::Place place = placeOf(path, access != HeldFolder::Access::Read);
    return place.folder ? place.folder->openFile(place.name, access, size, mode) : -1;
}

bool dtpWorkingFiles::write(const std::wstring& path, const void* bytes, std::size_t count, mode_t mode) {
    const HeldFolders::Place place = placeOf(path, true);
    return place.folder && place.folder->replaceFile(place.name, bytes, count, mode);
}

bool dtpWorkingFiles::read(const std::wstring& path, std::string& content) {
    return HeldFolder::readAll(open(path, HeldFolder::Access::Read), content);
}

int dtpWorkingFiles::openNamed(const std::wstring& path) {
    const HeldFolders::Place place = placeOf(path, false);
    if (place.inside) return place.folder ? place.folder->openFile(place.name, HeldFolder::Access::Read) : -1;
    return ::open(workingPath(path).c_str(), O_RDONLY | O_CLOEXEC);
}

bool dtpWorkingFiles::readNamed(const std::wstring& path, std::string& content) {
    return HeldFolder::readAll(openNamed(path), content);
}

bool dtpWorkingFiles::remove(const std::wstring& path) {
    const HeldFolders::Place place = placeOf(path, false);
    return place.folder && place.folder->removeFile(place.name);
}
