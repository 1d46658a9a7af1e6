// What a file written in a held folder may land in: a file meant to be new is made new, one that
// stands at its name is written only when it is the process's own, a file written through a
// name of its own is renamed into its folder only while the folder is at its place, and a
// working folder replaced by a link before its first use is not taken through the link.

#include "files/HeldFolders.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace heldfolderwritestest {

namespace {

namespace fs = std::filesystem;

// A user the test is not: the owner of a file another party planted.
constexpr uid_t kOtherUser = 54321;

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

class HeldFolderWritesTest : public ::testing::Test {
protected:
    HeldFolderWritesTest() {
        char pattern[] = "/tmp/held-writes-XXXXXX";
        home = ::mkdtemp(pattern);
        fs::create_directories(home / "process");
        fs::create_directories(home / "outside");
    }
    ~HeldFolderWritesTest() override {
        HeldFolders::reset();
        fs::remove_all(home);
    }

    std::shared_ptr<const HeldFolder> process() {
        std::shared_ptr<const HeldFolder> held = HeldFolder::open((home / "process").string());
        HeldFolders::hold((home / "process").string(), held);
        return held;
    }

    fs::path home;
};

}  // namespace

TEST_F(HeldFolderWritesTest, AFileIsRenamedIntoItsFolderOnlyWhileTheFolderIsAtItsPlace) {
    const std::shared_ptr<const HeldFolder> folder = process()->subfolder("comms", true);
    ASSERT_TRUE(folder);
    // Moved out after it was found, and a link put in its place: its path still leads to it.
    fs::rename(home / "process" / "comms", home / "outside" / "comms");
    fs::create_directory_symlink(home / "outside" / "comms", home / "process" / "comms");
    const std::string bytes = "recorded";
    EXPECT_FALSE(folder->replaceFile("00001_Request.txt", bytes.data(), bytes.size()));
    EXPECT_TRUE(fs::is_empty(home / "outside" / "comms")) << "neither the file nor its temporary name is left there";
}

TEST_F(HeldFolderWritesTest, TheTemporaryNameIsMadeNewNeverOneThatStandsThere) {
    const std::shared_ptr<const HeldFolder> folder = process();
    // The temporary name of the next write, as the kernel tells it when the file is made.
    const int notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(notices, 0);
    ASSERT_GE(::inotify_add_watch(notices, (home / "process").c_str(), IN_CREATE), 0);
    const std::string bytes = "options";
    ASSERT_TRUE(folder->replaceFile("options.xml", bytes.data(), bytes.size()));
    alignas(inotify_event) char block[4096];
    const ssize_t count = ::read(notices, block, sizeof block);
    ::close(notices);
    ASSERT_GT(count, static_cast<ssize_t>(sizeof(inotify_event)));
    const std::string first(block + sizeof(inotify_event));
    const std::size_t numberEnd = first.rfind(".saving");
    const std::size_t numberStart = first.rfind('.', numberEnd - 1) + 1;
    ASSERT_NE(numberEnd, std::string::npos) << first;
    const unsigned next = static_cast<unsigned>(std::stoul(first.substr(numberStart, numberEnd - numberStart))) + 1;

    // Hard links to a file elsewhere at every name the next write may try.
    put(home / "outside" / "target.txt", "outside");
    const std::string stem = first.substr(0, numberStart);
    for (unsigned n = next; n < next + 16; ++n)
        fs::create_hard_link(home / "outside" / "target.txt", home / "process" / (stem + std::to_string(n) + ".saving"));
    folder->replaceFile("options.xml", bytes.data(), bytes.size());
    EXPECT_EQ(contentOf(home / "outside" / "target.txt"), "outside");
}

TEST_F(HeldFolderWritesTest, AWorkingFolderReplacedByALinkBeforeItsFirstUseIsNotTakenThroughIt) {
    process();
    // Nothing at its name when the process folder was held; a link there before it is first used.
    fs::create_directory_symlink(home / "outside", home / "process" / "comms");
    const HeldFolders::Place place = HeldFolders::placeOf((home / "process" / "comms" / "file").string(), true);
    EXPECT_TRUE(place.inside);
    EXPECT_FALSE(place.folder);
    EXPECT_EQ(HeldFolders::openFile((home / "process" / "comms" / "file").string(), HeldFolder::Access::Write), -1);
    EXPECT_TRUE(fs::is_empty(home / "outside"));
}

TEST_F(HeldFolderWritesTest, AFileMeantToBeNewIsMadeNewAndOneOfAnotherUserIsNotWritten) {
    const std::shared_ptr<const HeldFolder> folder = process();
    // Made new: nothing stands at the name beforehand.
    const int made = folder->openFile("new.txt", HeldFolder::Access::Create, nullptr, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    EXPECT_EQ(folder->openFile("new.txt", HeldFolder::Access::Create), -1) << "a name that is taken is not made new";
    EXPECT_EQ(errno, EEXIST);
    // The process's own file is written again.
    const int own = folder->openFile("new.txt", HeldFolder::Access::Write);
    EXPECT_GE(own, 0);
    if (own >= 0) ::close(own);

    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a file to another user";
    const fs::path planted = home / "process" / "planted.txt";
    put(planted, "theirs");
    ASSERT_EQ(::chown(planted.c_str(), kOtherUser, kOtherUser), 0);
    ::chmod(planted.c_str(), 0666);
    for (const HeldFolder::Access access :
         {HeldFolder::Access::Write, HeldFolder::Access::Append, HeldFolder::Access::Create}) {
        SCOPED_TRACE(static_cast<int>(access));
        EXPECT_EQ(folder->openFile("planted.txt", access), -1);
        EXPECT_EQ(contentOf(planted), "theirs");
    }
    // Read as any file of the folder.
    const int read = folder->openFile("planted.txt", HeldFolder::Access::Read);
    EXPECT_GE(read, 0);
    if (read >= 0) ::close(read);
}

// A file meant for a name where none stands is put there only while none does: a file, a link or
// a folder that stands there, or a file the user writes there while the bytes are written (as
// `cp` writes one), is left as it is, and nothing else is left in the folder.
TEST_F(HeldFolderWritesTest, AFileIsPlacedOnlyWhereNothingStandsNeverOverOne) {
    const std::shared_ptr<const HeldFolder> folder = process();
    const fs::path file = home / "process" / "cacerts.pem";
    const struct {
        const char* what;
        std::function<void()> before;  // what stands at the name before the write
        std::function<void()> during;  // what is put there once the bytes are written
        bool placed;
    } cases[] = {
        {"nothing stands there", [] {}, [] {}, true},
        {"the user's file stands there", [&] { put(file, "theirs"); }, [] {}, false},
        {"a link stands there", [&] { fs::create_symlink(home / "outside" / "cacerts.pem", file); }, [] {}, false},
        {"a folder stands there", [&] { fs::create_directory(file); }, [] {}, false},
        {"the user writes the file meanwhile", [] {}, [&] { put(file, "theirs"); }, false},
        {"the user puts a link there meanwhile", [] {},
         [&] { fs::create_symlink(home / "outside" / "cacerts.pem", file); }, false},
    };
    struct HookReset {
        ~HookReset() { HeldFolder::placing() = nullptr; }
    } hookReset;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        c.before();
        HeldFolder::placing() = [&](const std::string& name) {
            EXPECT_EQ(name, "cacerts.pem");
            c.during();
        };
        const std::string bytes = "bundle";
        errno = 0;
        EXPECT_EQ(folder->placeFile("cacerts.pem", bytes.data(), bytes.size()), c.placed);
        if (c.placed) {
            EXPECT_EQ(contentOf(file), "bundle");
        } else {
            EXPECT_EQ(errno, EEXIST);
            if (fs::is_regular_file(fs::symlink_status(file))) EXPECT_EQ(contentOf(file), "theirs");
        }
        EXPECT_FALSE(fs::exists(home / "outside" / "cacerts.pem")) << "nothing made where a link leads";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home / "process")) names.push_back(entry.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"cacerts.pem"}) << "no name of the write's own is left";
    }
}

}  // namespace heldfolderwritestest
