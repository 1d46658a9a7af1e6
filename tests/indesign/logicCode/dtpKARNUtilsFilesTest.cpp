// The working folders, size conversions, scheduled commands and the application data while
// traffic is recorded or played back.

#include "generic/dtpKARNUtils.h"

#include "generic/dtpKARNAssetUtils.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandIDs.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/ICommand.h"
#include "host/cmd/IStringData.h"
#include "host/core/HostObject.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/UIDList.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace dtpkarnutilsfilestest {

using logictest::HostOptions;
using logictest::LogicHostFixture;
using logictest::readFile;
using logictest::writeFile;
namespace fs = std::filesystem;

namespace {

// Takes the path's narrow string as UTF-8 and gives the wide form that the dtpKARNUtils functions
// expect.
std::wstring wide(const fs::path& path) {
    return dtpKARNStringUtils::fromUTF8(path.string());
}

class dtpKARNUtilsFilesTest : public LogicHostFixture {
protected:
    explicit dtpKARNUtilsFilesTest(HostOptions options = {}) : LogicHostFixture(options) {}

    // The way back from wide: turns the wide folder name into a path that std::filesystem can work
    // with.
    static fs::path folder(dtpKARNAssetUtils::FolderType type) {
        return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(type));
    }
    // Lists regular files only, relative to root, so folders that are left over do not show. The
    // iterator throws if root does not exist, so an empty result also proves that the folder is
    // still there.
    static std::vector<std::string> filesBelow(const fs::path& root) {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
        }
        // Directory iteration has no fixed order, and the tests compare whole vectors.
        std::sort(files.begin(), files.end());
        return files;
    }

    // A delete-file command for the path, on the session workspace.
    InterfacePtr<ICommand> deleteCommand(const fs::path& file) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNLogicDeleteFileCmdBoss));
        EXPECT_TRUE(cmd);
        if (!cmd) return cmd;
        // The path travels in this interface of the command; one test hides it to see the command
        // run without a path.
        InterfacePtr<IStringData> path(cmd, IID_ISTRINGDATA);
        path->Set(PMString(std::string_view(file.string()), false));
        cmd->SetItemList(UIDList(session->GetWorkspaceRef()));
        return cmd;
    }

    // Options naming no category beyond the default target's.
    void initialiseWithOptions(const std::string& rules) {
        // The rules are pasted in as they are, so they must be complete elements and name t as
        // their target. An empty string leaves just the log file entry.
        writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + (processFolder() / "logs" / "t.log").string() +
                                     "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n" + rules +
                                     "</dtpLogOptions>\n");
        // The options file and the logs folder are both in place before the log is initialised
        // from them.
        fs::create_directories(processFolder() / "logs");
        log().initialise();
    }
};

class dtpKARNUtilsFilesOnServer : public dtpKARNUtilsFilesTest {
protected:
    // Differs from the base fixture only in the host options it passes on.
    dtpKARNUtilsFilesOnServer() : dtpKARNUtilsFilesTest(HostOptions{true, -1, true}) {}
};

}  // namespace

TEST_F(dtpKARNUtilsFilesTest, TheCleanUpDeletesFilesAtEveryLevelButLeavesFoldersAndTheRenderersFiles) {
    const fs::path root = home / "tree";
    // Five of these seven files must go. The two inside a rendererTmp folder stay, at the top as
    // well as further down, while sub/rendererTmp.txt goes because only a folder of exactly that
    // name is spared.
    for (const char* file : {"a.txt", "locked.txt", "sub/b.txt", "sub/deeper/c.txt", "rendererTmp/keep.txt",
                             "sub/rendererTmp/keep.txt", "sub/rendererTmp.txt"}) {
        writeFile(root / file, "x");
    }
    // Without the owner's write permission the file counts as locked; the clean-up has to lift the
    // lock, log that and still delete the file.
    fs::permissions(root / "locked.txt", fs::perms::owner_write, fs::perm_options::remove);

    // Comes before the clean-up, whose messages are read back from the cached log below.
    dtpLog::resetInstance();
    dtpKARNUtils::deleteFilesInDirectory(wide(root));
    EXPECT_EQ(filesBelow(root), (std::vector<std::string>{"rendererTmp/keep.txt", "sub/rendererTmp/keep.txt"}));
    EXPECT_TRUE(fs::is_directory(root / "sub" / "deeper"));
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find("deleteFilesInDirectory " + root.string()), std::string::npos) << logged;
    EXPECT_NE(logged.find("File lock removed locked.txt"), std::string::npos) << logged;
}

// A link in the tree goes by itself: the locked file it leads to keeps its lock and its content,
// and a linked folder is not entered.
TEST_F(dtpKARNUtilsFilesTest, TheCleanUpDeletesALinkButNotWhatItLeadsTo) {
    const fs::path root = home / "tree";
    const fs::path outside = home / "outside";
    writeFile(outside / "locked.txt", "outside");
    writeFile(outside / "kept" / "keep.txt", "outside");
    // Changing permissions follows links by default, so lifting the lock through link.txt would
    // unlock this file. The check on owner_write below would notice.
    fs::permissions(outside / "locked.txt", fs::perms::owner_write, fs::perm_options::remove);
    fs::create_directories(root);
    fs::create_symlink(outside / "locked.txt", root / "link.txt");
    fs::create_directory_symlink(outside / "kept", root / "kept");

    dtpKARNUtils::deleteFilesInDirectory(wide(root));
    // symlink_status looks at the link itself. A plain exists on the path would follow the link
    // and answer for the locked file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link.txt")));
    EXPECT_EQ(readFile(outside / "locked.txt"), "outside");
    EXPECT_EQ(fs::status(outside / "locked.txt").permissions() & fs::perms::owner_write, fs::perms::none)
        << "the file it led to is still locked";
    EXPECT_EQ(readFile(outside / "kept" / "keep.txt"), "outside");
    fs::permissions(outside / "locked.txt", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(dtpKARNUtilsFilesTest, StartUpEmptiesTheTmpAndPackageFolders) {
    const fs::path tmp = folder(dtpKARNAssetUtils::TmpFolder);
    const fs::path package = folder(dtpKARNAssetUtils::PackageFolder);
    // Lies two folders deep, so emptying only the top level would not be enough.
    writeFile(tmp / "C1" / "W1" / "pic.png", "x");
    writeFile(package / "zip.zip", "x");
    // A counterexample: start-up must leave the log folder's files alone.
    writeFile(folder(dtpKARNAssetUtils::LogFolder) / "inKARN.0.log", "x");
    dtpKARNUtils::startup();
    EXPECT_EQ(filesBelow(tmp), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_directory(package));
    EXPECT_TRUE(fs::exists(folder(dtpKARNAssetUtils::LogFolder) / "inKARN.0.log"));
}

TEST_F(dtpKARNUtilsFilesTest, OnlyTxtAndLogFilesAreLogFiles) {
    const fs::path logs = home / "logs";
    // Only a.log and b.txt qualify. c.LOG fails on its case, d.log.bak on its last extension, e
    // has none, and sub/f.log lies below the folder, which is not searched in depth.
    for (const char* file : {"a.log", "b.txt", "c.LOG", "d.log.bak", "e", "sub/f.log"}) writeFile(logs / file, "x");
    // The entry already there must survive, since found names are appended to the vector.
    std::vector<std::wstring> names{L"kept"};
    dtpKARNUtils::getLogFilesInDirectory(wide(logs), names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], L"kept");
    // Sorts from the second entry on: the found names come in no fixed order, but the old entry
    // has to stay first.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names[1], L"a.log");
    EXPECT_EQ(names[2], L"b.txt");

    dtpLog::resetInstance();
    names.clear();
    dtpKARNUtils::getLogFilesInDirectory(wide(home / "missing"), names);
    EXPECT_TRUE(names.empty());
    // 2 is the system's error number for a missing file or folder. The error is only logged, and
    // the list stays empty.
    EXPECT_NE(renderCachedLogMessages().find("startIterErr 2"), std::string::npos);
}

TEST_F(dtpKARNUtilsFilesTest, FoldersAreFoldersAndDocumentsLiveInTheUsersDocumentsFolder) {
    writeFile(home / "file.txt", "x");
    EXPECT_TRUE(dtpKARNUtils::directoryExists(wide(home)));
    // The path exists but is a file, so existing alone is not enough.
    EXPECT_FALSE(dtpKARNUtils::directoryExists(wide(home / "file.txt")));
    EXPECT_FALSE(dtpKARNUtils::directoryExists(wide(home / "missing")));
    // The result ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(dtpKARNUtils::getDocumentsFolder(), wide(home / "Documents") + L"/");
}

TEST_F(dtpKARNUtilsFilesOnServer, AServerKeepsDocumentsInTheTmpFolder) {
    EXPECT_EQ(dtpKARNUtils::getDocumentsFolder(), dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
}

TEST_F(dtpKARNUtilsFilesTest, SizesThatDoNotFitBecomeZeroAndAreLogged) {
    // The first value beyond int32: 2147483647 still fits, 2147483648 does not.
    constexpr std::uint64_t k2to31 = std::uint64_t(1) << 31;
    constexpr std::uint64_t k2to63 = std::uint64_t(1) << 63;
    dtpLog::resetInstance();
    EXPECT_EQ(dtpKARNUtils::asInt32(k2to31 - 1), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(dtpKARNUtils::asInt32(k2to31), 0);
    EXPECT_EQ(dtpKARNUtils::asInt(1500), 1500);
    // 4294967296 cut down to 32 bits would be 0 as well, so only the logged message below proves
    // that the range was checked.
    EXPECT_EQ(dtpKARNUtils::asInt(k2to31 * 2), 0);
    // Expects a long of 64 bits, whose largest value is 2^63 - 1.
    EXPECT_EQ(dtpKARNUtils::asLong(k2to63 - 1), std::numeric_limits<long>::max());
    EXPECT_EQ(dtpKARNUtils::asLong(k2to63), 0);
    const std::string logged = renderCachedLogMessages();
    EXPECT_NE(logged.find("size_t too large for int32 2147483648"), std::string::npos) << logged;
    EXPECT_NE(logged.find("size_t too large for int 4294967296"), std::string::npos) << logged;
    EXPECT_NE(logged.find("size_t too large for long 9223372036854775808"), std::string::npos) << logged;
}

TEST_F(dtpKARNUtilsFilesTest, AFailedScheduledCommandIsReportedACancelledOneIsNot) {
    const fs::path file = home / "local.indd";
    CommandProcessor& processor = session->GetCommandProcessor();

    processor.FailNextCommand(kinKARNLogicDeleteFileCmdBoss, kCancel, PMString("cancelled"));
    // Scheduling only queues the command; it is the flush that runs it and deals with its result.
    CmdUtils::ScheduleCommand(deleteCommand(file));
    dtpKARNUtils::flushScheduledCommands();
    EXPECT_TRUE(alerts().empty());

    // Code 5 and its text both have to turn up in the alert, as "(5 : disk full)".
    processor.FailNextCommand(kinKARNLogicDeleteFileCmdBoss, 5, PMString(std::string_view("disk full"), false));
    CmdUtils::ScheduleCommand(deleteCommand(file));
    dtpKARNUtils::flushScheduledCommands();
    // Fatal, because the next lines read the first alert. A count of one also shows that the
    // cancelled command added none.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message, "Process Scheduled Commands failed (5 : disk full)\n");
    // The flush reports the error by alert and must not leave it set for whatever runs next.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    ErrorUtils::ResetGlobalErrorCode();
}

TEST_F(dtpKARNUtilsFilesTest, TheDeleteFileCommandRunsOnceTheOuterSequenceHasEnded) {
    const fs::path file = home / "local.indd";
    writeFile(file, "x");
    {
        const PMString name("0xa7a00kKARNLogicGeneralCmdKey");
        // The sequence ends with the enclosing braces, and that alone sets the scheduled command
        // off: nothing is flushed here, the file is still there inside the block and gone after
        // it.
        CmdUtils::SequenceContext sequence(&name);
        CmdUtils::ScheduleCommand(deleteCommand(file));
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));
    ASSERT_FALSE(session->GetCommandProcessor().GetProcessedCommands().empty());
    EXPECT_EQ(session->GetCommandProcessor().GetProcessedCommands().back().name, "0xa7a00kKARNLogicDeleteLocalCopyCmdKey");

    // A file that is not there is no failure.
    EXPECT_EQ(CmdUtils::ProcessCommand(deleteCommand(file)), kSuccess);
}

TEST_F(dtpKARNUtilsFilesTest, WithoutItsPathTheDeleteFileCommandDoesNothing) {
    const fs::path file = home / "local.indd";
    writeFile(file, "x");
    InterfacePtr<ICommand> cmd = deleteCommand(file);
    // Hidden only after deleteCommand has set the path, so the command cannot reach it when it
    // runs.
    cmd->GetHostObject()->HideInterface(IID_ISTRINGDATA);
    dtpLog::resetInstance();
    // A missing path is logged but is no error, and the file must remain untouched.
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_NE(renderCachedLogMessages().find(", Do, stringData"), std::string::npos);
}

TEST_F(dtpKARNUtilsFilesTest, ReadingTheApplicationDataNamesNoCategoryInAFreshOptionsFile) {
    log().initialise();
    ASSERT_TRUE(fs::exists(optionsFile()));
    const std::string fresh = readFile(optionsFile());
    // Read several times, so that neither the first read nor a repeated one may add a category to
    // the options file.
    for (int i = 0; i < 3; ++i) dtpKARNUtils::getKARNAppDataHolder();
    EXPECT_EQ(readFile(optionsFile()), fresh);
    EXPECT_EQ(fresh.find("commsState"), std::string::npos);
    EXPECT_FALSE(fs::exists(processFolder() / "comms" / "Preferences.txt"));
}

TEST_F(dtpKARNUtilsFilesTest, WhileRecordingTheApplicationDataIsKeptWithTheRecording) {
    // This rule is what turns recording on: it sends commsState at level msgrecord to the target
    // t.
    initialiseWithOptions("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
    // An address the recording keeps as it is: one that carries no name or password.
    data.server = L"http://recorded.invalid:8080";
    dtpKARNUtils::setKARNAppDataHolder(data);
    const fs::path preferences = processFolder() / "comms" / "Preferences.txt";
    // Removed after the data were set, so the file checked below can only have been written by the
    // read that follows.
    fs::remove(preferences);
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"http://recorded.invalid:8080");
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(readFile(preferences)), data.toString());
}

TEST_F(dtpKARNUtilsFilesTest, PlaybackRunsWithTheRecordedApplicationData) {
    const fs::path recording = home / "recording";
    dtpKARNAppDataHolder recorded;
    recorded.server = L"recorded server";
    initialiseWithOptions("");

    log().activatePlayBackPreferences("");
    // Joining with an empty name leaves a trailing separator, so the folder ends in a slash.
    log().playBackFolder = (recording / "").string();
    // Two rounds, as a missing recording must stay quiet on repeated reads too. It must not be
    // remembered as read either, or the file written below would go unnoticed.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"") << "nothing recorded yet: the defaults";
    }
    EXPECT_TRUE(alerts().empty()) << "a recording without application data is no error at every read";

    writeFile(recording / "Preferences.txt", dtpKARNStringUtils::toUTF8(recorded.toString()));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"recorded server");
    // With the file gone, the next read can only answer from what was kept in memory.
    fs::remove(recording / "Preferences.txt");
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"recorded server") << "read once";
    EXPECT_TRUE(alerts().empty());

    // Ending playback must also drop the recorded data, so the server is no longer the recorded
    // one.
    log().deActivatePlayBackPreferences();
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"");
}

}  // namespace dtpkarnutilsfilestest
