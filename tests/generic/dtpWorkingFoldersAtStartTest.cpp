// The working folders as the host finds them at its start: a link its owner made is followed
// once and held; anything else at a working folder's name, and a folder it cannot write in, is
// told once at the start, naming the folder and why; a folder moved away while the host runs is
// told once, when it is first found gone. A folder another user may write in, on the way to a
// working folder or where its link leads, and a link of another user anywhere on the way, are
// refused as a whole; a tmp folder linked to the user's own files is never emptied, and no
// working folder's link leads to, into or above the documents folder. The files the host trusts
// there are the user's alone, and its log is private.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpCheckedXML.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpLogCycleClaim.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "indesign/logicCode/dtpKARNLogicEventScripts.h"
#include "indesign/logicCode/inKARNPreferencesFile.h"
#include "generic/dtpKARNUtils.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/dtpWorkingFiles.h"

#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tests/support/AccessList.h"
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

using testsupport::groupWithAnotherMember;
using testsupport::Named;

bool nameInAccessList(const fs::path& folder, uid_t other, bool write) {
    return testsupport::nameInAccessList(folder, Named::User, other, write);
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
        {"the folder it leads to whose access list lets a group with another member write",
         [&target, shared] { ASSERT_TRUE(testsupport::nameInAccessList(target, Named::Group, shared, true)); }, target,
         "its access list lets group ", true},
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
            // And what to do about it.
            const bool throughLink = c.why.find("its way passes through") == 0;
            EXPECT_NE(lastAlert().find(throughLink ? "; remove it and make a link of your own"
                                                   : "; make it yours alone (chown, chmod go-w)"),
                      std::string::npos)
                << lastAlert();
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

TEST_F(dtpWorkingFoldersAtStart, AnEmptyFolderALinkLeadsToIsMarkedAsTheHostsOwnAndTheLogSaysSoOnce) {
    fs::create_directories(processFolder());
    const fs::path fresh = home / "fresh";
    fs::create_directories(fresh);
    fs::create_directory_symlink(fresh, tmp());
    const std::string marked = "The working folder " + tmp().string() + "/ is a link to " + fresh.string() +
                               ", which was empty: it is marked as the host's own";
    const auto timesLogged = [&marked] {
        const std::string logged = renderCachedLogMessages();
        std::size_t count = 0;
        for (std::size_t at = logged.find(marked); at != std::string::npos; at = logged.find(marked, at + 1)) ++count;
        return count;
    };
    start();
    EXPECT_EQ(timesLogged(), 1u) << renderCachedLogMessages();
    start();
    dtpKARNUtils::startup();
    start();
    EXPECT_EQ(timesLogged(), 1u) << "told when marked, not at each start";
    EXPECT_EQ(told(tmp()), 0u) << lastAlert();
}

// Emptied at each start (tmp/package) or by an action (tmp/folio): each is held to the same rule
// as tmp, whichever of them is the link.
TEST_F(dtpWorkingFoldersAtStart, APackageOrFolioFolderLinkedToAFolderOfTheUsersFilesIsRefusedAndNothingInItDeleted) {
    for (const char* linked : {"package", "folio"}) {
        SCOPED_TRACE(linked);
        const fs::path working = tmp() / linked;
        const fs::path disk = home / (std::string("disk-") + linked);
        fs::create_directories(tmp());
        fs::remove(working);
        logictest::writeFile(disk / "letter.txt", "mine");
        logictest::writeFile(disk / "photos" / "summer.jpg", "mine");
        fs::create_directory_symlink(disk, working);
        const std::size_t before = told(working);
        start();
        dtpKARNUtils::startup();
        act("<clearPackageDirectory/>");
        EXPECT_EQ(told(working), before + 1) << lastAlert();
        EXPECT_NE(lastAlert().find("it is a link to a folder holding files the host did not make"), std::string::npos)
            << lastAlert();
        EXPECT_NE(lastAlert().find("; link it to an empty folder instead"), std::string::npos) << lastAlert();
        EXPECT_EQ(logictest::readFile(disk / "letter.txt"), "mine");
        EXPECT_EQ(logictest::readFile(disk / "photos" / "summer.jpg"), "mine");
        EXPECT_FALSE(fs::exists(disk / dtpWorkingFiles::kOwnFolderMarker));
    }
}

// The documents folder holds the user's own documents: a working folder's link never leads to
// it, into it or to a folder that holds it, empty or not, and the refusal names both.
TEST_F(dtpWorkingFoldersAtStart, AWorkingFolderLinkedToIntoOrAboveTheDocumentsFolderIsRefusedNamingBoth) {
    const fs::path documents = dtpKARNStringUtils::toUTF8(dtpKARNUtils::getUsersDocumentsFolder());
    ASSERT_FALSE(documents.empty());
    const fs::path papers = home / "papers";
    const struct {
        const char* what;
        fs::path working;
        std::function<fs::path()> plant;  // gives where the link leads
        bool userFiles;
    } cases[] = {
        {"tmp linked to the documents folder while it is still empty", tmp(),
         [&documents] { return documents.parent_path(); }, false},
        {"tmp linked to the documents folder holding the user's documents", tmp(),
         [&documents] { return documents.parent_path(); }, true},
        {"tmp/package linked into the documents folder", tmp() / "package",
         [&documents] {
             fs::create_directories(documents / "karn");
             return documents / "karn";
         },
         false},
        {"logs linked to a folder that holds the documents folder, itself a link", logs(),
         [&documents, &papers] {
             fs::create_directories(papers / "Documents");
             fs::remove_all(documents);
             fs::create_directory_symlink(papers / "Documents", documents.parent_path());
             return papers;
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(processFolder());
        fs::create_directories(tmp());
        fs::remove(c.working);
        fs::remove(documents.parent_path());
        fs::create_directories(documents);
        const fs::path leads = c.plant();
        if (c.userFiles) logictest::writeFile(documents / "Brochure.indd", "mine");
        fs::create_directory_symlink(leads, c.working);
        const std::size_t before = told(c.working);
        start();
        dtpKARNUtils::startup();
        ASSERT_EQ(told(c.working), before + 1) << lastAlert();
        EXPECT_NE(lastAlert().find("the documents folder " + documents.string()), std::string::npos) << lastAlert();
        if (c.userFiles) EXPECT_EQ(logictest::readFile(documents / "Brochure.indd"), "mine");
        EXPECT_FALSE(fs::exists(documents / dtpWorkingFiles::kOwnFolderMarker)) << "never marked as the host's";
        fs::remove(c.working);
        fs::remove_all(papers);
        fs::remove_all(documents.parent_path());
    }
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

// The other way round: a documents folder that leads into the tmp folder is refused when it is
// first held, naming both, and the host saves nothing there.
TEST_F(dtpWorkingFoldersAtStart, ADocumentsFolderLinkedIntoTheTmpFolderIsRefusedNamingBoth) {
    const fs::path documents = dtpKARNStringUtils::toUTF8(dtpKARNUtils::getUsersDocumentsFolder());
    const struct {
        const char* what;
        std::function<fs::path()> plant;  // gives where the documents folder leads
        std::string named;
    } cases[] = {
        {"into the tmp folder",
         [this] {
             fs::create_directories(tmp() / "docs");
             return tmp() / "docs";
         },
         "it leads to the working folder " + tmp().string() + "/, into it"},
        {"into a folder below the tmp folder",
         [this] {
             fs::create_directories(tmp() / "LowRes" / "docs");
             return tmp() / "LowRes" / "docs";
         },
         "it leads to the working folder " + tmp().string() + "/, into it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(processFolder());
        const fs::path leads = c.plant();
        fs::create_directory_symlink(leads, documents.parent_path());
        const std::size_t before = told(documents.parent_path());
        start();
        const std::string bytes = "document";
        EXPECT_FALSE(dtpWorkingFiles::write(dtpKARNStringUtils::fromUTF8((documents / "Brochure.indd").string()),
                                            bytes.data(), bytes.size()));
        EXPECT_FALSE(fs::exists(leads / "Brochure.indd"));
        EXPECT_EQ(told(documents.parent_path()), before + 1) << lastAlert();
        EXPECT_NE(lastAlert().find(c.named), std::string::npos) << lastAlert();
        fs::remove(documents.parent_path());
        fs::remove_all(tmp());
    }
}

// Each file the host reads from its folders and then acts on is the user's (or root's) alone:
// one another user owns or may write, by its mode bits or its access list, is refused naming
// the file, who else may write it and what to do, and nothing of it is taken. The files the host
// writes itself it trusts, whatever the process's mask. The host's own handler folder, taken
// when the scripts folder is not there, is judged at each read as the host's folders are.
TEST_F(dtpWorkingFoldersAtStart, ATrustedFileAnotherUserMayWriteIsRefusedNamingItWhoMayWriteItAndWhatToDo) {
    const gid_t shared = groupWithAnotherMember();
    const bool privileged = ::geteuid() == 0;
    start();
    struct Kind {
        const char* what;
        fs::path file;
        std::string content;
        // The reader's answer: empty when read, else its reason.
        std::function<std::string(const fs::path&)> read;
        // The host writing the file itself, as it does; empty where it never writes it.
        std::function<bool()> make = {};
        // Whether its folder is judged at each read, not held from the start.
        bool folderJudgedOnRead = false;
    };
    const auto handlerScript = [](const fs::path&) {
        bool taken = false;
        const std::string logged = loggedWhile([&taken] {
            dtpKARNLogicEventScripts::rescan();
            dtpKARNLogicEventScripts::lookUp(L"handler.jsx");
            taken = dtpKARNLogicEventScripts::hasActiveFile();
        });
        return taken ? std::string() : logged;
    };
    const Kind kinds[] = {
        {"the preferences file", processFolder() / "config.xml", "<KARNAPPDATA S=\"http://127.0.0.1:1\"/>",
         [](const fs::path& file) {
             dtpXMLElement element;
             std::string reason;
             return inKARNPreferencesFile::read(dtpKARNStringUtils::fromUTF8(file.string()), element, reason) ? ""
                                                                                                              : reason;
         }},
        {"the log options file", optionsFile(), "<dtpLogOptions/>",
         [](const fs::path& file) {
             dtpXMLElement element;
             std::string reason;
             return dtpCheckedXML::readFile(dtpKARNStringUtils::fromUTF8(file.string()), nullptr, "a log options file",
                                            element, reason)
                        ? ""
                        : reason;
         },
         [] {
             const std::string options = "<dtpLogOptions/>";
             return act("<setLogConfig logFileSettings=\"" +
                        dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(options.data()), options.size()) +
                        "\"/>") == "OK";
         }},
        {"a handler script", processFolder() / "scripts" / "handler.jsx", "var row = 1;", handlerScript},
        {"a handler script of the host's own handler folder", home / "Scripts" / "KARNEventHandlers" / "handler.jsx",
         "var row = 1;",
         [handlerScript](const fs::path& file) {
             fs::remove_all(processFolder() / "scripts");
             return handlerScript(file);
         },
         {}, true},
        {"the certificates file", processFolder() / "cacerts.pem", "",
         [](const fs::path&) {
             std::string certificates;
             std::string reason;
             return dtpInterfaceUtils::readCertificates(certificates, reason) ? "" : reason;
         },
         [] {
             fs::remove(processFolder() / "cacerts.pem");
             return fs::exists(dtpInterfaceUtils::getCertificatesFile());
         }},
    };
    // The host writing the file itself under a mask that lets group or others write what is made,
    // in a group that has another member where one can be given.
    const auto madeByTheHost = [privileged, shared](mode_t mask) {
        return [mask, privileged, shared](const Kind& kind) {
            if (!kind.make) return false;
            fs::remove(kind.file);
            const mode_t before = ::umask(mask);
            const bool made = kind.make();
            ::umask(before);
            if (privileged && shared != 0 && ::chown(kind.file.c_str(), static_cast<uid_t>(-1), shared) != 0)
                return false;
            return made && fs::exists(kind.file);
        };
    };
    const struct {
        const char* what;
        std::function<bool(const Kind&)> plant;  // false: not possible here
        std::string who;                         // empty: trusted
        bool ofItsFolder = false;                // the refusal names the file's folder
    } writers[] = {
        {"the user's own", [](const Kind&) { return true; }, ""},
        {"made by the host itself under umask 000", madeByTheHost(0), ""},
        {"made by the host itself under umask 002", madeByTheHost(002), ""},
        {"owned by another user",
         [privileged](const Kind& kind) {
             return privileged && ::chown(kind.file.c_str(), kOtherUser, kOtherUser) == 0;
         },
         "user 54321 owns it"},
        {"writable by any user",
         [](const Kind& kind) { return ::chmod(kind.file.c_str(), 0666) == 0; }, "any user may write it"},
        {"in a folder any user may write in",
         [](const Kind& kind) {
             return kind.folderJudgedOnRead && ::chmod(kind.file.parent_path().c_str(), 0777) == 0;
         },
         "any user may write in it", true},
        {"writable by its group, which has another member",
         [privileged, shared](const Kind& kind) {
             return privileged && shared != 0 && ::chown(kind.file.c_str(), 0, shared) == 0 &&
                    ::chmod(kind.file.c_str(), 0664) == 0;
         },
         "its group "},
        {"writable by another user its access list names",
         [](const Kind& kind) { return testsupport::nameInAccessList(kind.file, Named::User, 12345, true); },
         "its access list lets user 12345 write it"},
    };
    // A certificate the reader takes: the built-in bundle, as written when the file is missing.
    const std::string certificates = logictest::readFile(dtpInterfaceUtils::getCertificatesFile());
    for (const auto& kind : kinds) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(kind.what) + " " + writer.what);
            fs::remove(kind.file);
            logictest::writeFile(kind.file, kind.content.empty() ? certificates : kind.content);
            ::chmod(kind.file.c_str(), 0644);
            if (kind.folderJudgedOnRead) ::chmod(kind.file.parent_path().c_str(), 0755);
            if (!writer.plant(kind)) continue;
            const std::string answer = kind.read(kind.file);
            if (writer.who.empty()) {
                EXPECT_EQ(answer, "");
                continue;
            }
            const std::string named =
                writer.ofItsFolder ? kind.file.parent_path().string() + "/ cannot be used: " : kind.file.string();
            EXPECT_NE(answer.find(named), std::string::npos) << answer;
            EXPECT_NE(answer.find("can be written by another user: " + writer.who), std::string::npos) << answer;
            EXPECT_NE(answer.find("make it yours alone (chown, chmod go-w)"), std::string::npos) << answer;
        }
        fs::remove(kind.file);
    }
}

// The log is the user's alone, as the recordings are: made private, and a log kept from before
// that others could read is made private before the host writes into it again.
TEST_F(dtpWorkingFoldersAtStart, TheLogFileIsTheUsersAloneMadeNewOrKeptFromBefore) {
    const auto mode = [](const fs::path& file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? static_cast<unsigned>(status.st_mode & 07777) : 0u;
    };
    start();
    fs::create_directories(logs());
    enum class Kept { No, WrittenAgain, CycledIntoTheHistory };
    for (const Kept kept : {Kept::No, Kept::WrittenAgain, Kept::CycledIntoTheHistory}) {
        SCOPED_TRACE(kept == Kept::No             ? "made new"
                     : kept == Kept::WrittenAgain ? "kept from before, readable by others, written again"
                                                  : "kept from before, readable by others, cycled at a new start");
        for (const fs::directory_entry& entry : fs::directory_iterator(logs())) fs::remove(entry.path());
        if (kept != Kept::No) {
            logictest::writeFile(logFile(), "an earlier line\n");
            ::chmod(logFile().c_str(), 0644);
        }
        // A new process cycles the log once; within one it is written on.
        if (kept == Kept::CycledIntoTheHistory) dtpLogCycleClaim::reset();
        log().initialise();
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "a line of this start\n");
        EXPECT_NE(logictest::readFile(logFile()).find("a line of this start"), std::string::npos);
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(logs())) {
            ++files;
            EXPECT_EQ(mode(entry.path()), 0600u) << entry.path();
        }
        EXPECT_EQ(files, kept == Kept::CycledIntoTheHistory ? 2u : 1u);
        dtpLog::resetInstance();
    }
}

}  // namespace dtpworkingfoldersatstarttest
