// The working folders as the host finds them at its start: a link its owner made is followed
// once and held; anything else at a working folder's name, and a folder it cannot write in, is
// told once at the start, naming the folder and why; a folder moved away while the host runs is
// told once, when it is first found gone.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/dtpWorkingFiles.h"

#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tests/support/WithoutPrivilege.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

namespace dtpworkingfoldersatstarttest {

namespace {

namespace fs = logictest::fs;

// The owner of a link another party made.
constexpr uid_t kOtherUser = 54321;

constexpr const char* kLeadsIntoTheHostsFolders =
    "it is a link that leads to the process folder, into it or another working folder, or to a folder that holds one";

class dtpWorkingFoldersAtStart : public logictest::LogicHostFixture {
protected:
    static fs::path logs() { return processFolder() / "logs"; }

    // A file written into the logs folder as the plug-ins write theirs.
    static bool writeInLogs(const std::string& name) {
        const std::string bytes = "line";
        return dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((logs() / name).string()), bytes.data(), bytes.size());
    }

    // The alerts that told the folder (its path ending in "/") as one that cannot be used.
    std::size_t told(const fs::path& folder) const {
        const std::string named = "The working folder " + folder.string() + "/ cannot be used: ";
        return static_cast<std::size_t>(std::count_if(alerts().begin(), alerts().end(), [&named](const AlertRecord& alert) {
            return alert.message.find(named) != std::string::npos;
        }));
    }
    std::string lastAlert() const { return alerts().empty() ? std::string() : alerts().back().message; }

    static std::string act(const std::string& request) {
        return dtpKARNStringUtils::toUTF8(dtpXMLActionHandler::perform(dtpKARNStringUtils::fromUTF8(request)));
    }

    static void start() {
        dtpKARNAssetUtils::forgetFolders();
        dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);
    }
};

}  // namespace

TEST_F(dtpWorkingFoldersAtStart, ALinkItsOwnerMadeIsFollowedOnceAndHeldWhereItLeads) {
    fs::create_directories(processFolder());
    fs::create_directories(home / "larger-disk" / "logs");
    fs::create_directory_symlink(home / "larger-disk" / "logs", logs());
    start();
    EXPECT_TRUE(writeInLogs("inKARN.0.log"));
    EXPECT_TRUE(fs::is_regular_file(home / "larger-disk" / "logs" / "inKARN.0.log"));
    EXPECT_EQ(told(logs()), 0u) << lastAlert();

    // Held as it was followed: the link changed afterwards takes no file elsewhere.
    fs::create_directories(home / "elsewhere");
    fs::remove(logs());
    fs::create_directory_symlink(home / "elsewhere", logs());
    EXPECT_TRUE(writeInLogs("second.log"));
    EXPECT_TRUE(fs::is_regular_file(home / "larger-disk" / "logs" / "second.log"));
    EXPECT_TRUE(fs::is_empty(home / "elsewhere"));
}

TEST_F(dtpWorkingFoldersAtStart, AnythingButAFolderOrItsOwnersLinkIsRefusedAtTheStartWithOneMessage) {
    const struct {
        const char* what;
        std::function<void(const fs::path& at, const fs::path& elsewhere)> plant;
        const char* why;
        bool privileged;  // needs a process that can give a link to another user
    } cases[] = {
        {"a link another user made",
         [](const fs::path& at, const fs::path& elsewhere) {
             fs::create_directory_symlink(elsewhere, at);
             ASSERT_EQ(::lchown(at.c_str(), kOtherUser, kOtherUser), 0);
         },
         "it is a link another user made", true},
        {"a link that leads to no folder",
         [](const fs::path& at, const fs::path& elsewhere) { fs::create_symlink(elsewhere / "missing", at); },
         "it is a link that leads to no folder", false},
        {"a file", [](const fs::path& at, const fs::path&) { logictest::writeFile(at, "file"); }, "it is not a folder",
         false},
        // The tmp folder is emptied at each start: followed, these would have the preferences, the
        // other working folders or the whole home emptied with it.
        {"its owner's link to the process folder",
         [](const fs::path& at, const fs::path&) { fs::create_directory_symlink(processFolder(), at); },
         kLeadsIntoTheHostsFolders, false},
        {"its owner's link to the home that holds the process folder",
         [this](const fs::path& at, const fs::path&) { fs::create_directory_symlink(home, at); },
         kLeadsIntoTheHostsFolders, false},
        {"its owner's link into another working folder",
         [](const fs::path& at, const fs::path&) {
             fs::create_directories(processFolder() / "comms" / "logs");
             fs::create_directory_symlink(processFolder() / "comms" / "logs", at);
         },
         kLeadsIntoTheHostsFolders, false},
    };
    fs::create_directories(processFolder());
    const fs::path elsewhere = home / "elsewhere";
    for (const auto& c : cases) {
        if (c.privileged && ::geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        fs::create_directories(elsewhere);
        fs::remove(logs());
        c.plant(logs(), elsewhere);
        const std::size_t before = told(logs());
        start();
        ASSERT_EQ(told(logs()), before + 1) << lastAlert();
        EXPECT_NE(lastAlert().find(c.why), std::string::npos) << lastAlert();

        // Refused for the whole session, and not told again.
        EXPECT_FALSE(writeInLogs("inKARN.0.log"));
        dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder);
        EXPECT_FALSE(writeInLogs("inKARN.0.log"));
        EXPECT_EQ(told(logs()), before + 1);
        // The actions on the log's files say why instead of answering as if it were empty or
        // written: options that name a file there are not set, and no list of files is given.
        const std::string options = "<dtpLogOptions><dtpLogFile file=\"" + (logs() / "lines.log").string() +
                                    "\" targetName=\"t\"/></dtpLogOptions>";
        const std::string encoded =
            dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(options.data()), options.size());
        const std::string refused = "Error: the logs folder " + logs().string() + "/ cannot be used: ";
        EXPECT_EQ(act("<setLogConfig logFileSettings=\"" + encoded + "\"/>").rfind(refused, 0), 0u);
        EXPECT_FALSE(fs::exists(optionsFile()));
        EXPECT_EQ(act("<getLogFileNames/>").rfind(refused, 0), 0u);
        EXPECT_TRUE(fs::is_empty(elsewhere));
        fs::remove_all(elsewhere);
    }
}

TEST_F(dtpWorkingFoldersAtStart, AProcessFolderThatIsALinkAnotherUserMadeIsRefusedAtTheStartWithOneMessage) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link is given to another user by a privileged process only";
    const fs::path theirs = home / "theirs";
    fs::create_directories(theirs);
    // Its name, without the separator the fixture spells it with.
    const fs::path process = processFolder().parent_path();
    fs::remove_all(process);
    fs::create_directories(process.parent_path());
    fs::create_directory_symlink(theirs, process);
    ASSERT_EQ(::lchown(process.c_str(), kOtherUser, kOtherUser), 0);
    start();
    EXPECT_EQ(told(process), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find("it is a link another user made"), std::string::npos) << lastAlert();
    EXPECT_FALSE(writeInLogs("inKARN.0.log"));
    const std::string bytes = "options";
    EXPECT_FALSE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8(optionsFile().string()), bytes.data(), bytes.size()));
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_EQ(told(process), 1u) << "told once";
}

TEST_F(dtpWorkingFoldersAtStart, AWorkingFolderMovedAwayWhileTheHostRunsIsToldOnceEachTime) {
    start();
    dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder);
    ASSERT_TRUE(writeInLogs("inKARN.0.log"));
    const auto moveAway = [this] {
        fs::rename(logs(), home / "moved");
        fs::create_directory_symlink(home / "moved", logs());
    };
    const auto putBack = [this] {
        fs::remove(logs());
        fs::rename(home / "moved", logs());
    };
    moveAway();
    EXPECT_FALSE(writeInLogs("inKARN.0.log"));
    EXPECT_FALSE(writeInLogs("inKARN.0.log"));
    EXPECT_EQ(told(logs()), 1u);
    EXPECT_NE(lastAlert().find("moved away or replaced"), std::string::npos) << lastAlert();
    putBack();
    EXPECT_TRUE(writeInLogs("inKARN.0.log"));
    moveAway();
    EXPECT_FALSE(writeInLogs("inKARN.0.log"));
    EXPECT_EQ(told(logs()), 2u);
    putBack();
}

TEST_F(dtpWorkingFoldersAtStart, AHomeAndALogsFolderTheHostCannotWriteInAreToldAtTheStart) {
    // The process folder, not there yet, is to be made in a home that takes no folder.
    ASSERT_FALSE(fs::exists(processFolder()));
    ::chmod(home.c_str(), 0555);
    {
        const testsupport::WithoutPrivilege unprivileged;
        start();
    }
    ::chmod(home.c_str(), 0755);
    EXPECT_EQ(told(processFolder().parent_path()), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find("cannot be made or opened: Permission denied"), std::string::npos) << lastAlert();

    fs::create_directories(logs());
    ::chmod(logs().c_str(), 0555);
    {
        const testsupport::WithoutPrivilege unprivileged;
        start();
        EXPECT_FALSE(writeInLogs("inKARN.0.log"));
    }
    ::chmod(logs().c_str(), 0755);
    EXPECT_EQ(told(logs()), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find("no file can be made in it: Permission denied"), std::string::npos) << lastAlert();
}

}  // namespace dtpworkingfoldersatstarttest
