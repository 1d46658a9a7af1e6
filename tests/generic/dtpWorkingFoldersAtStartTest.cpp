// The working folders as the host finds them at its start: a link its owner made is followed
// once and held; anything else at a working folder's name, and a folder it cannot write in, is
// told once at the start, naming the folder and why; a folder moved away while the host runs is
// told once, when it is first found gone. A folder another user may write in, on the way to a
// working folder or where its link leads, and a link of another user anywhere on the way, are
// refused as a whole; a tmp folder linked to the user's own files is never emptied.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/dtpWorkingFiles.h"

#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tests/support/WithoutPrivilege.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace dtpworkingfoldersatstarttest {

namespace {

namespace fs = logictest::fs;

// The owner of a link another party made.
constexpr uid_t kOtherUser = 54321;

constexpr const char* kLeadsIntoTheHostsFolders =
    "it is a link that leads to the process folder, into it or another working folder, or to a folder that holds one";

// A group with a member other than the process's user and root: the primary group of another
// user of the system; 0 when there is none.
gid_t groupWithAnotherMember() {
    gid_t found = 0;
    ::setpwent();
    for (const struct passwd* user = ::getpwent(); user != nullptr && found == 0; user = ::getpwent())
        if (user->pw_uid != 0 && user->pw_uid != ::geteuid() && user->pw_gid != 0) found = user->pw_gid;
    ::endpwent();
    return found;
}

// The folder's access list names another user, who may write in it when write and only read
// otherwise; its mask, the folder's group bits, lets write either way. False where the file
// system keeps no access lists.
bool nameInAccessList(const fs::path& folder, uid_t other, bool write) {
    const std::uint16_t mask = 7;
    const std::uint16_t named = write ? 7 : 5;
    if (::chmod(folder.c_str(), 0775) != 0) return false;
    // Version, then tag, permissions and id of each entry, in the kernel's order of tags.
    const std::uint32_t any = 0xffffffffu;
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {{0x01, 7, any}, {0x02, named, other}, {0x04, 5, any}, {0x10, mask, any}, {0x20, 5, any}};
    std::string list(4, '\0');
    list[0] = 2;
    for (const auto& entry : entries) {
        for (int byte = 0; byte < 2; ++byte) list += static_cast<char>((entry.tag >> (8 * byte)) & 0xff);
        for (int byte = 0; byte < 2; ++byte) list += static_cast<char>((entry.permissions >> (8 * byte)) & 0xff);
        for (int byte = 0; byte < 4; ++byte) list += static_cast<char>((entry.id >> (8 * byte)) & 0xff);
    }
    return ::setxattr(folder.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

class dtpWorkingFoldersAtStart : public logictest::LogicHostFixture {
protected:
    static fs::path logs() { return processFolder() / "logs"; }
    static fs::path tmp() { return processFolder() / "tmp"; }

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
        {"a link that leads round in a loop",
         [](const fs::path& at, const fs::path& elsewhere) {
             const fs::path back = elsewhere.parent_path() / "back";
             fs::remove(back);
             fs::create_directory_symlink(at, back);
             fs::create_directory_symlink(back, at);
         },
         "it is a link that leads round in a loop or on through more than 40 links", false},
        {"a link that leads to a folder on through 41 links",
         [](const fs::path& at, const fs::path& elsewhere) {
             fs::path next = elsewhere;
             for (int link = 1; link <= 40; ++link) {
                 const fs::path made = elsewhere.parent_path() / ("chain" + std::to_string(link));
                 fs::remove(made);
                 fs::create_directory_symlink(next, made);
                 next = made;
             }
             fs::create_directory_symlink(next, at);
         },
         "it is a link that leads round in a loop or on through more than 40 links", false},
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

TEST_F(dtpWorkingFoldersAtStart, AFolderAnotherUserCanWriteOrALinkOfAnotherUserOnTheWayIsRefusedAtTheStartNamingIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders and links are given to another user by a privileged process only";
    const gid_t shared = groupWithAnotherMember();
    // The logs folder is a link to way/logs-target; the folder named, and why.
    const fs::path way = home / "way";
    const fs::path target = way / "logs-target";
    const struct {
        const char* what;
        std::function<void()> plant;
        fs::path named;
        std::string why;
        bool refused;
    } cases[] = {
        {"a folder on the way any user may write in", [&way] { ::chmod(way.c_str(), 0777); }, way,
         "any user may write in it", true},
        {"a folder on the way of another owner", [&way] { ASSERT_EQ(::chown(way.c_str(), 12345, 0), 0); }, way,
         "user 12345 owns it", true},
        {"a folder on the way its group may write in, shared with another user",
         [&way, shared] {
             ASSERT_EQ(::chown(way.c_str(), 0, shared), 0);
             ::chmod(way.c_str(), 0775);
         },
         way, "its group ", shared != 0},
        {"the folder it leads to of another owner", [&target] { ASSERT_EQ(::chown(target.c_str(), 12345, 12345), 0); },
         target, "user 12345 owns it", true},
        // Root's sticky folder, as /tmp is: others make files in it but cannot take the user's.
        {"root's sticky folder on the way", [&way] { ::chmod(way.c_str(), 01777); }, way, "", false},
        {"root's sticky folder as the folder it leads to", [&target] { ::chmod(target.c_str(), 01777); }, target,
         "any user may write in it", true},
        // Another user named in a folder's access list writes there as a group's member would.
        {"a folder on the way whose access list lets another user write",
         [&way] { ASSERT_TRUE(nameInAccessList(way, 12345, true)); }, way,
         "its access list lets user 12345 write in it", true},
        {"the folder it leads to whose access list lets another user write",
         [&target] { ASSERT_TRUE(nameInAccessList(target, 12345, true)); }, target,
         "its access list lets user 12345 write in it", true},
        {"a folder on the way whose access list lets another user read only",
         [&way] { ASSERT_TRUE(nameInAccessList(way, 12345, false)); }, way, "", false},
        {"a link of another user on the way",
         [this, &way] {
             // logs -> way-link/logs-target, where way-link -> way is another user's.
             fs::remove(logs());
             fs::create_directory_symlink(home / "way-link" / "logs-target", logs());
             fs::create_directory_symlink(way, home / "way-link");
             ASSERT_EQ(::lchown((home / "way-link").c_str(), kOtherUser, kOtherUser), 0);
         },
         home / "way-link", "its way passes through ", true},
    };
    fs::create_directories(processFolder());
    fs::create_directories(way);
    const bool accessLists = nameInAccessList(way, 12345, false);
    fs::remove_all(way);
    for (const auto& c : cases) {
        if (std::string(c.what).find("group") != std::string::npos && shared == 0) continue;
        if (std::string(c.what).find("access list") != std::string::npos && !accessLists) continue;
        SCOPED_TRACE(c.what);
        fs::create_directories(target);
        fs::remove(logs());
        fs::create_directory_symlink(target, logs());
        c.plant();
        const std::size_t before = told(logs());
        start();
        if (!c.refused) {
            EXPECT_EQ(told(logs()), before) << lastAlert();
            EXPECT_TRUE(writeInLogs("inKARN.0.log"));
            EXPECT_TRUE(fs::is_regular_file(target / "inKARN.0.log"));
        } else {
            ASSERT_EQ(told(logs()), before + 1) << lastAlert();
            // Named whole: not a folder below it.
            const std::size_t named = lastAlert().find(c.named.string());
            ASSERT_NE(named, std::string::npos) << lastAlert();
            EXPECT_NE(lastAlert()[named + c.named.string().size()], '/') << lastAlert();
            EXPECT_NE(lastAlert().find(c.why), std::string::npos) << lastAlert();
            EXPECT_FALSE(writeInLogs("inKARN.0.log"));
            EXPECT_TRUE(fs::is_empty(target));
            EXPECT_EQ(told(logs()), before + 1) << "told once";
        }
        fs::remove(home / "way-link");
        fs::remove_all(way);
    }
}

TEST_F(dtpWorkingFoldersAtStart, AHomeInAFolderAnotherUserCanWriteInHasTheProcessFolderRefusedNamingIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "folders are given to another user by a privileged process only";
    const gid_t shared = groupWithAnotherMember();
    if (shared == 0) GTEST_SKIP() << "no group of this system has another user";
    // The home's own folder, group-writable for a group another user belongs to.
    const fs::path above = home.parent_path();
    ASSERT_EQ(::chown(above.c_str(), 0, shared), 0);
    ::chmod(above.c_str(), 0770);
    const fs::path process = processFolder().parent_path();
    start();
    ::chmod(above.c_str(), 0700);
    EXPECT_EQ(told(process), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find(above.string() + " can be written by another user: its group "), std::string::npos)
        << lastAlert();
    const std::string bytes = "options";
    EXPECT_FALSE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8(optionsFile().string()), bytes.data(), bytes.size()));
    EXPECT_FALSE(writeInLogs("inKARN.0.log"));
    EXPECT_FALSE(fs::exists(process)) << "nothing made in a folder another user may write in";
}

TEST_F(dtpWorkingFoldersAtStart, ALinkSwappedDuringTheStartIsHeldAsItWasLookedAt) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link is given to another user by a privileged process only";
    const fs::path mine = home / "mine";
    const fs::path theirs = home / "theirs";
    fs::create_directories(processFolder());
    fs::create_directories(mine);
    fs::create_directories(theirs);
    fs::create_directory_symlink(mine, logs());
    fs::create_directory_symlink(theirs, home / "swap");
    ASSERT_EQ(::lchown((home / "swap").c_str(), kOtherUser, kOtherUser), 0);
    // Another party's link renamed over the user's once the start has looked at it.
    int swapped = 0;
    HeldFolder::linkLooked() = [this, &swapped](const std::string& link) {
        if (link == logs().string() && swapped++ == 0) fs::rename(home / "swap", logs());
    };
    start();
    HeldFolder::linkLooked() = nullptr;
    ASSERT_EQ(swapped, 1);
    EXPECT_EQ(told(logs()), 0u) << lastAlert();
    EXPECT_TRUE(writeInLogs("inKARN.0.log"));
    EXPECT_TRUE(fs::is_regular_file(mine / "inKARN.0.log"));
    EXPECT_TRUE(fs::is_empty(theirs)) << "never the other user's folder";
}

TEST_F(dtpWorkingFoldersAtStart, ATmpLinkedToAFolderOfTheUsersFilesIsRefusedAndNothingInItDeleted) {
    fs::create_directories(processFolder());
    const fs::path disk = home / "larger-disk";
    logictest::writeFile(disk / "letter.txt", "mine");
    logictest::writeFile(disk / "photos" / "summer.jpg", "mine");
    fs::create_directory_symlink(disk, tmp());
    start();
    dtpKARNUtils::startup();
    EXPECT_EQ(told(tmp()), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find("it is a link to a folder holding files the host did not make"), std::string::npos)
        << lastAlert();
    dtpKARNUtils::startup();
    EXPECT_EQ(logictest::readFile(disk / "letter.txt"), "mine");
    EXPECT_EQ(logictest::readFile(disk / "photos" / "summer.jpg"), "mine");
    EXPECT_EQ(told(tmp()), 1u) << "told once";

    // A folder empty when it is first linked is the host's from then on: emptied at each start,
    // all but the mark that keeps it the host's.
    const fs::path fresh = home / "fresh";
    fs::create_directories(fresh);
    fs::remove(tmp());
    fs::create_directory_symlink(fresh, tmp());
    start();
    const std::string bytes = "scratch";
    EXPECT_TRUE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((tmp() / "scratch.txt").string()), bytes.data(),
                                       bytes.size()));
    EXPECT_TRUE(fs::is_regular_file(fresh / "scratch.txt"));
    start();
    dtpKARNUtils::startup();
    EXPECT_FALSE(fs::exists(fresh / "scratch.txt"));
    EXPECT_TRUE(fs::is_regular_file(fresh / dtpWorkingFiles::kOwnFolderMarker));
    start();
    EXPECT_EQ(told(tmp()), 1u) << lastAlert();
}

TEST_F(dtpWorkingFoldersAtStart, ADocumentsFolderThatIsALinkAnotherUserMadeIsRefusedAndToldOnce) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link is given to another user by a privileged process only";
    const fs::path theirs = home / "theirs";
    const fs::path documents = home / "Documents";
    fs::create_directories(theirs);
    fs::create_directory_symlink(theirs, documents);
    ASSERT_EQ(::lchown(documents.c_str(), kOtherUser, kOtherUser), 0);
    start();
    const std::string bytes = "document";
    for (int written = 0; written < 2; ++written)
        EXPECT_FALSE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((documents / "Brochure.indd").string()),
                                            bytes.data(), bytes.size()));
    EXPECT_TRUE(fs::is_empty(theirs));
    EXPECT_EQ(told(documents), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find("it is a link another user made"), std::string::npos) << lastAlert();
}

TEST_F(dtpWorkingFoldersAtStart, AFolderBelowAWorkingFolderThatAnyUserMayWriteInIsNotWrittenInto) {
    // The image cache below tmp, made by another party's hand with every write bit set.
    const fs::path cache = tmp() / "LowRes";
    fs::create_directories(cache);
    ::chmod(cache.c_str(), 0777);
    start();
    const std::string bytes = "preview";
    EXPECT_FALSE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((cache / "photo.jpg").string()), bytes.data(),
                                        bytes.size()));
    EXPECT_FALSE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((cache / "EN" / "photo.jpg").string()),
                                        bytes.data(), bytes.size()));
    EXPECT_TRUE(fs::is_empty(cache));
    ::chmod(cache.c_str(), 0755);
    start();
    EXPECT_TRUE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((cache / "photo.jpg").string()), bytes.data(),
                                       bytes.size()));
}

TEST_F(dtpWorkingFoldersAtStart, LogsAndTmpLinkedToOneFolderHaveTmpRefusedAndTheLogKept) {
    fs::create_directories(processFolder());
    const fs::path shared = home / "shared";
    fs::create_directories(shared);
    fs::create_directory_symlink(shared, logs());
    fs::create_directory_symlink(shared, tmp());
    start();
    EXPECT_EQ(told(tmp()), 1u) << lastAlert();
    EXPECT_NE(lastAlert().find(kLeadsIntoTheHostsFolders), std::string::npos) << lastAlert();
    ASSERT_TRUE(writeInLogs("inKARN.0.log"));
    dtpKARNUtils::startup();
    EXPECT_TRUE(fs::is_regular_file(shared / "inKARN.0.log")) << "emptying tmp takes no log";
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
