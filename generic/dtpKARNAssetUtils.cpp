#include "generic/dtpKARNAssetUtils.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"

#include <sys/stat.h>

#include <map>
#include "generic/dtpProcessReset.h"

namespace {

bool isSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

bool statusOK(const std::wstring& path) {
    struct stat status {};
    return ::stat(dtpKARNStringUtils::toUTF8(path).c_str(), &status) == 0;
}

}  // namespace

void dtpKARNAssetUtils::appendToPath(std::wstring& path, const std::wstring& name) {
    if (path.empty() || !isSeparator(path.back())) path += L'/';
    path += name;
}

bool dtpKARNAssetUtils::pathExists(const std::wstring& path) {
    return statusOK(path);
}

void dtpKARNAssetUtils::ensurePathExists(const std::wstring& path) {
    std::wstring folder = path;
    appendToPath(folder, L"");
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (!isSeparator(folder[i])) continue;
        const std::wstring prefix = folder.substr(0, i);
        if (prefix.empty() || statusOK(prefix)) continue;
        ::mkdir(dtpKARNStringUtils::toUTF8(prefix).c_str(), 0755);
    }
}

namespace {

// The folders made below the process folder so far, kept until the process folder changes.
struct KnownFolders {
    std::map<dtpKARNAssetUtils::FolderType, std::wstring> paths;
    std::map<dtpKARNAssetUtils::FolderType, std::wstring> names;
    bool checkPathExists = false;
};

KnownFolders& knownFolders() {
    static KnownFolders known;
    return known;
}

const dtpProcessReset::Registration kResetKnownFolders([] { knownFolders() = KnownFolders(); });

}  // namespace

std::wstring dtpKARNAssetUtils::getFolderPath(FolderType type) {
    KnownFolders& known = knownFolders();
    std::map<FolderType, std::wstring>& folderPaths = known.paths;
    std::map<FolderType, std::wstring>& folderNames = known.names;
    bool& checkPathExists = known.checkPathExists;

    std::wstring processFolder = dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder();
    appendToPath(processFolder, L"");
    const auto cachedProcessFolder = folderPaths.find(ProcessFolder);
    if (cachedProcessFolder == folderPaths.end() || cachedProcessFolder->second != processFolder) {
        folderPaths.clear();
        folderPaths[ProcessFolder] = processFolder;
        checkPathExists = false;
    }

    std::wstring& folder = folderPaths[type];
    if (type != ProcessFolder && folder.empty()) {
        if (folderNames.empty()) {
            folderNames = {{ProcessFolder, L""},          {LogFolder, L"logs"},     {TmpFolder, L"tmp"},
                           {ScriptFolder, L"scripts"},    {CommsFolder, L"comms"},  {PackageFolder, L"tmp/package"},
                           {FolioFolder, L"tmp/folio"}};
        }
        const auto name = folderNames.find(type);
        folder = processFolder;
        appendToPath(folder, name != folderNames.end() ? name->second : std::wstring());
        appendToPath(folder, L"");
        checkPathExists = false;
    }
    if (!checkPathExists) {
        ensurePathExists(folder);
        checkPathExists = true;
    }
    return folder;
}

std::wstring dtpKARNAssetUtils::getFilePath(FolderType type, const std::wstring& name) {
    return getFolderPath(type) + name;
}

std::wstring dtpKARNAssetUtils::sanitizeDocName(const std::wstring& name) {
    static const std::wstring unsafe = L"\\/:*?\"<>|.;,^";
    std::wstring safe = name;
    for (wchar_t& c : safe) {
        if (unsafe.find(c) != std::wstring::npos) c = L'_';
    }
    return safe;
}
