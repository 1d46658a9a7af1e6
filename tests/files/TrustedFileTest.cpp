// A file the host trusts is the user's or root's and no other user may write it, by its mode bits
// or its access list, judged on the file opened: the words name who else may write it and what
// to do; a file put at the name afterwards changes nothing of the judgement.

#include "files/TrustedFile.h"

#include "tests/support/AccessList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace trustedfiletest {

namespace {

namespace fs = std::filesystem;

// Serves as both owner and group in the chown below, and the expected refusal spells the same
// number, so the two must change together.
constexpr uid_t kOtherUser = 54321;

class TrustedFileTest : public ::testing::Test {
protected:
    TrustedFileTest() {
        // mkdtemp writes the name it made over the X's, so the pattern has to be an array that can
        // be changed, not a pointer to a literal.
        char pattern[] = "/tmp/trusted-file-XXXXXX";
        home = ::mkdtemp(pattern);
    }
    ~TrustedFileTest() override { fs::remove_all(home); }

    // The mode is set outright because the umask would otherwise decide it: with umask 002 a new
    // file would be 0664, and its group could write it before a case has planted anything.
    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
        ::chmod(file.c_str(), 0644);
    }
    // A file that cannot be opened goes on as descriptor -1, which is itself refused, so a failed
    // open never looks like a trusted file.
    static std::string refusalOf(const fs::path& file) {
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const std::string refusal = TrustedFile::refusal(descriptor);
        if (descriptor >= 0) ::close(descriptor);
        return refusal;
    }

    fs::path home;
};

}  // namespace

TEST_F(TrustedFileTest, AFileAnotherUserMayWriteIsRefusedNamingWhoAndWhatToDo) {
    // A result of 0 is taken to mean that no usable group exists here; the two cases that need one
    // then report that they cannot be planted.
    const gid_t shared = testsupport::groupWithAnotherMember();
    // Giving a file to another user takes root, as does giving it to a group the process is not
    // in.
    const bool privileged = ::geteuid() == 0;
    const struct {
        const char* what;
        std::function<bool(const fs::path&)> plant;  // false: not possible here
        const char* why;                             // empty: trusted
    } cases[] = {
        {"the user's own, only they write it", [](const fs::path&) { return true; }, ""},
        {"the user's own, others read it", [](const fs::path& file) { return ::chmod(file.c_str(), 0444) == 0; }, ""},
        {"owned by another user",
         [privileged](const fs::path& file) { return privileged && ::chown(file.c_str(), kOtherUser, kOtherUser) == 0; },
         "can be written by another user: user 54321 owns it; make it yours alone (chown, chmod go-w)"},
        {"any user may write it", [](const fs::path& file) { return ::chmod(file.c_str(), 0666) == 0; },
         "can be written by another user: any user may write it; make it yours alone (chown, chmod go-w)"},
        {"its group may write it and has another member",
         [privileged, shared](const fs::path& file) {
             // The group is changed first and then given write permission by 0664; the owner stays
             // the effective user, so the group alone can be the ground for refusal.
             return privileged && shared != 0 && ::chown(file.c_str(), ::geteuid(), shared) == 0 &&
                    ::chmod(file.c_str(), 0664) == 0;
         },
         "may write it and has other members; make it yours alone (chown, chmod go-w)"},
        {"its access list lets another user write it",
         [](const fs::path& file) { return testsupport::nameInAccessList(file, testsupport::Named::User, 12345, true); },
         "can be written by another user: its access list lets user 12345 write it; make it yours alone"},
        {"its access list lets another user read it only",
         [](const fs::path& file) { return testsupport::nameInAccessList(file, testsupport::Named::User, 12345, false); },
         ""},
        {"its access list lets a group with another member write it",
         [shared](const fs::path& file) {
             return shared != 0 && testsupport::nameInAccessList(file, testsupport::Named::Group, shared, true);
         },
         "which has other members; make it yours alone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = home / "config.xml";
        // Removing the file makes the next one a new file. Writing over the old one would keep the
        // owner, mode and access list planted by the case before, and a file left at 0444 could
        // not be opened for writing by an ordinary user.
        fs::remove(file);
        write(file, "<KARNAPPDATA/>");
        // A case the machine or the user's rights do not allow is passed over, not failed.
        if (!c.plant(file)) continue;
        const std::string refusal = refusalOf(file);
        // Trusted files need an exact comparison: searching for an empty text succeeds at position
        // 0 of whatever refusal came back.
        if (std::string(c.why).empty())
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
    }
}

TEST_F(TrustedFileTest, TheFileOpenedIsJudgedNotTheOneAtItsNameAfterwards) {
    const fs::path file = home / "cacerts.pem";
    const fs::path theirs = home / "theirs";
    write(file, "mine");
    write(theirs, "theirs");
    ::chmod(theirs.c_str(), 0666);

    const int mine = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(mine, 0);
    // The rename moves the name to the file with mode 0666, while the descriptor still refers to
    // the file opened before. A judgement by name would refuse here.
    fs::rename(theirs, file);
    EXPECT_EQ(TrustedFile::refusal(mine), "") << "the file opened is the user's alone";
    // Zeroed and longer than the four bytes expected, so that the text read ends in a null
    // character.
    char read[8] = {};
    EXPECT_EQ(::read(mine, read, sizeof read), 4);
    EXPECT_EQ(std::string(read), "mine");
    ::close(mine);

    // The reverse order: the file with mode 0666 is the one opened, and a file with mode 0644 then
    // takes its name, which must not make the descriptor acceptable.
    const int opened = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    write(home / "mine", "mine");
    fs::rename(home / "mine", file);
    EXPECT_NE(TrustedFile::refusal(opened), "") << "the file opened may be written by any user";
    ::close(opened);
    // An invalid descriptor has nothing to judge and must give a refusal, since an empty answer
    // means trusted.
    EXPECT_NE(TrustedFile::refusal(-1), "");
}

}  // namespace trustedfiletest
