// The host half of dtpKARNUtils in the logic plug-in: application data on the session
// workspace (or recorded, while recorded traffic plays back), server mode, the host's
// instance number, the user's folders, the working-folder clean-up, size conversions and
// the flush of scheduled commands.

#include "generic/dtpKARNUtils.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpWorkingFiles.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/FileUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "host/db/UIDRef.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "indesign/common/MacFileSystemIterator.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"

#include <sys/stat.h>
#include <cstdio>
#include <filesystem>
#include <limits>
#include "generic/dtpProcessReset.h"

namespace {

constexpr const char* kCategory = "indtpKARNUtils";
// Left alone by the clean-up: a renderer may still be working in it.
constexpr const char* kRendererFolder = "rendererTmp";

// The last part of an iterated entry's path, as the folder listed it ("." and ".." too).
std::string entryName(const IDFile& entry) {
    const std::string& path = entry.GetPath();
    return path.substr(path.rfind('/') + 1);
}

// The session workspace with a reference, or null after the assertion "workspace".
InterfacePtr<IWorkspace> queryWorkspace(const char* function) {
    ISession* session = Session::CurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    if (!workspace) dtpAssert::method(__FILE__, __LINE__, function, "workspace");
    return workspace;
}

// The size when the narrower type holds it, else 0 after the message (with the size) is
// logged as an error.
template <class Narrow>
Narrow fitted(std::uint64_t size, const char* function, const char* message) {
    if (size <= static_cast<std::uint64_t>(std::numeric_limits<Narrow>::max())) return static_cast<Narrow>(size);
    dtpLogMessage::error(__FILE__, __LINE__, function, message, static_cast<unsigned long>(size));
    return 0;
}

// The application data a recording ran with, while it is played back.
dtpKARNAppDataHolder& playbackPreferences() {
    static dtpKARNAppDataHolder preferences;
    return preferences;
}

const dtpProcessReset::Registration kResetPlaybackPreferences([] { playbackPreferences() = dtpKARNAppDataHolder(); });

}  // namespace

const dtpKARNAppDataHolder& dtpKARNUtils::getKARNAppDataHolder(bool) {
    // What the program works with when the host has no application data to offer.
    static const dtpKARNAppDataHolder fallbackPreferences;
    dtpKARNAppDataHolder& playbackPreferences = ::playbackPreferences();

    dtpLog& log = dtpLog::it();
    if (log.isInitialised() && log.isPlayBackRunning()) {
        // Read again while the recorded text gives nothing but defaults. A recording without
        // preferences plays back with the defaults: reading would alert at every preference
        // read, and the empty text would load other defaults that then stay for the process.
        if (playbackPreferences == dtpKARNAppDataHolder() && log.hasRecordedPreferences()) {
            std::wstring text;
            log.readPreferences(text);
            playbackPreferences.fromString(text);
        }
        return playbackPreferences;
    }

    InterfacePtr<IWorkspace> workspace = queryWorkspace(__func__);
    if (!workspace) return fallbackPreferences;
    InterfacePtr<IinKARNLogicAppPersistData> data(workspace, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicAppData");
        return fallbackPreferences;
    }
    // Owned by the workspace, which outlives the reference.
    const dtpKARNAppDataHolder& preferences = data->getData();
    // A recording keeps the data it ran with, so that its playback can restore them.
    log.recordPreferences(preferences);
    return preferences;
}

void dtpKARNUtils::setKARNAppDataHolder(const dtpKARNAppDataHolder& holder) {
    InterfacePtr<IWorkspace> workspace = queryWorkspace(__func__);
    if (!workspace) return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetAppDataCmdBoss));
    if (!cmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IinKARNLogicAppPersistData> data(cmd, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    data->setData(holder);
    Database* db = Session::CurrentISession()->GetWorkspaceDatabase();
    cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    // A failure rolls the command back; the caller is not told.
    if (CmdUtils::ProcessCommand(cmd) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
}

void dtpKARNUtils::startup() {
    deleteFilesInDirectory(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
    deleteFilesInDirectory(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::PackageFolder));
}

bool dtpKARNUtils::deleteFilesInDirectory(const std::wstring& folder) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "deleteFilesInDirectory %ls", folder.c_str());
    const std::string folderPath = dtpKARNStringUtils::toUTF8(folder);
    std::vector<std::string> files;
    std::vector<std::wstring> subfolders;
    bool emptied = true;

    // Names are collected first: deleting while the folder is read would disturb the reading.
    MacFileSystemIterator iterator;
    iterator.setStartingPath(IDFile(folderPath), folder);
    IDFile entry;
    for (bool found = iterator.findFirstFile(entry); found; found = iterator.findNextFile(entry)) {
        const std::string name = entryName(entry);
        // The mark of a linked folder as the host's own stays with it: without it the folder
        // would be taken for the user's at the next start.
        if (name == "." || name == ".." || name == dtpWorkingFiles::kOwnFolderMarker) continue;
        if (iterator.isDirectory(entry)) {
            // A linked folder is not entered: its files may lie anywhere.
            std::error_code error;
            if (name != kRendererFolder && !std::filesystem::is_symlink(std::filesystem::symlink_status(entry.GetPath(), error)))
                subfolders.push_back(folder + L"/" + dtpKARNStringUtils::fromUTF8(name));
            continue;
        }
        const std::wstring wideName = dtpKARNStringUtils::fromUTF8(name);
        // A link goes by itself: unlocking it would unlock the file it leads to, anywhere.
        std::error_code linkError;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(entry.GetPath(), linkError))) {
            files.push_back(folderPath + "/" + name);
            continue;
        }
        // A hard link is left as it is: unlocking it would unlock a file elsewhere.
        struct stat status {};
        if (::lstat(entry.GetPath().c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink > 1) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "File cannot be deleted %ls\n", wideName.c_str());
            emptied = false;
            continue;
        }
        if (FileUtils::IsLocked(entry)) {
            dtpLogMessage::info(__FILE__, __LINE__, __func__, "File lock removed %ls\n", wideName.c_str());
            FileUtils::SetLocked(entry, false);
        } else if (!FileUtils::CanDelete(entry)) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "File cannot be deleted %ls\n", wideName.c_str());
            emptied = false;
            continue;
        }
        files.push_back(folderPath + "/" + name);
    }
    // By name in the held folder: a hard link put there keeps its name, which would be taken
    // from a file elsewhere.
    for (const std::string& file : files)
        if (!inKARNCompatUtils::deleteFile(dtpKARNStringUtils::fromUTF8(file))) emptied = false;
    for (const std::wstring& subfolder : subfolders)
        if (!deleteFilesInDirectory(subfolder)) emptied = false;
    return emptied;
}

void dtpKARNUtils::getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getLogFilesInDirectory %ls", folder.c_str());
    MacFileSystemIterator iterator;
    iterator.setStartingPath(IDFile(dtpKARNStringUtils::toUTF8(folder)), folder);
    IDFile entry;
    for (bool found = iterator.findFirstFile(entry); found; found = iterator.findNextFile(entry)) {
        const std::string name = entryName(entry);
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string extension = name.substr(dot + 1);
        if (extension == "txt" || extension == "log") names.push_back(dtpKARNStringUtils::fromUTF8(name));
    }
}

bool dtpKARNUtils::directoryExists(const std::wstring& path) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "directoryExists %ls", path.c_str());
    return FileUtils::IsDirectory(IDFile(dtpKARNStringUtils::toUTF8(path)));
}

std::int32_t dtpKARNUtils::asInt32(std::uint64_t size) {
    return fitted<std::int32_t>(size, __func__, "size_t too large for int32 %lu\n");
}

int dtpKARNUtils::asInt(std::uint64_t size) {
    // The whole value is logged: a 32-bit conversion would log another number.
    return fitted<int>(size, __func__, "size_t too large for int %lu\n");
}

long dtpKARNUtils::asLong(std::uint64_t size) {
    return fitted<long>(size, __func__, "size_t too large for long %lu\n");
}

void dtpKARNUtils::flushScheduledCommands() {
    CmdUtils::ProcessScheduledCmds(kLowestPriority);
    const ErrorCode code = ErrorUtils::GetGlobalErrorCode();
    if (code == kSuccess || code == kCancel) return;
    const std::string text = ErrorUtils::GetGlobalErrorString().GetUTF8String();
    ErrorUtils::ResetGlobalErrorCode();
    dtpReportError::method(__FILE__, __LINE__, __func__, "Process Scheduled Commands failed (%d : %s)\n",
                           static_cast<int>(code), text.c_str());
}
