// A folder kept as the user's own is reached from the root one name at a time: each link on the
// way is followed as it was read (relative ones from where they lie, ".." from where a link led),
// a loop ends the walk, and the folder held is the one reached, made where missing with make.

#include "files/HeldFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace heldfolderowntest {

namespace {

namespace fs = std::filesystem;

class HeldFolderOwnTest : public ::testing::Test {
protected:
    HeldFolderOwnTest() {
        char pattern[] = "/tmp/held-own-XXXXXX";
        home = ::mkdtemp(pattern);
    }
    ~HeldFolderOwnTest() override { fs::remove_all(home); }

    // Whether the held folder is the folder at the path, links followed.
    static bool isFolderAt(const HeldFolder& held, const fs::path& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && held.isFolderOf(status) && held.path() == fs::canonical(path).string();
    }

    fs::path home;
};

}  // namespace

TEST_F(HeldFolderOwnTest, LinksAreFollowedOneAtATimeToTheFolderTheyLeadTo) {
    const struct {
        const char* what;
        std::function<fs::path(const fs::path& home)> plant;  // gives the path opened
        const char* reached;                                  // below home
    } cases[] = {
        {"a folder", [](const fs::path& home) { return home / "real"; }, "real"},
        {"an absolute link", [](const fs::path& home) {
             fs::create_directory_symlink(home / "real", home / "absolute");
             return home / "absolute";
         }, "real"},
        {"a relative link climbing out of its folder", [](const fs::path& home) {
             fs::create_directories(home / "deep" / "er");
             fs::create_directory_symlink("../../real/inner", home / "deep" / "er" / "up");
             return home / "deep" / "er" / "up";
         }, "real/inner"},
        {"a chain of links and a name after them", [](const fs::path& home) {
             fs::create_directory_symlink(home / "real", home / "second");
             fs::create_directory_symlink("second", home / "first");
             return home / "first" / "inner";
         }, "real/inner"},
        {"\"..\" after a link climbs from where it led", [](const fs::path& home) {
             fs::create_directories(home / "elsewhere");
             fs::create_directory_symlink(home / "real" / "inner", home / "elsewhere" / "link");
             return home / "elsewhere" / "link" / ".." / "inner";
         }, "real/inner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        fs::create_directories(home / "real" / "inner");
        const fs::path opened = c.plant(home);
        std::string why;
        const std::shared_ptr<const HeldFolder> held = HeldFolder::openOwn(opened.string(), false, why);
        ASSERT_TRUE(held) << why << " " << std::strerror(errno);
        EXPECT_TRUE(why.empty()) << why;
        EXPECT_TRUE(isFolderAt(*held, home / c.reached)) << held->path();
    }
}

TEST_F(HeldFolderOwnTest, AMissingFolderIsMadeOnlyWithMakeAndALoopEndsTheWalk) {
    std::string why;
    EXPECT_FALSE(HeldFolder::openOwn((home / "made" / "deeper").string(), false, why));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(home / "made"));
    const std::shared_ptr<const HeldFolder> made = HeldFolder::openOwn((home / "made" / "deeper").string(), true, why);
    ASSERT_TRUE(made) << why;
    EXPECT_TRUE(isFolderAt(*made, home / "made" / "deeper"));

    fs::create_directory_symlink(home / "two", home / "one");
    fs::create_directory_symlink(home / "one", home / "two");
    EXPECT_FALSE(HeldFolder::openOwn((home / "one").string(), true, why));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_TRUE(why.empty()) << "a system failure, not a refusal";

    std::ofstream(home / "file") << "file";
    EXPECT_FALSE(HeldFolder::openOwn((home / "file").string(), true, why));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(HeldFolder::openOwn("relative/path", true, why));
}

}  // namespace heldfolderowntest
