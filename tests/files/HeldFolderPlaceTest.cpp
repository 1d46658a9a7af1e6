// A folder held below another keeps its place only while every folder above it keeps its own:
// another process moving a folder out (or deleting it) and putting a link or another folder in
// its place, at any step from the folder held by its path down. Each case first finds the folder
// in place, so that its place is known through the kernel's notices, then plants, then looks.

#include "files/HeldFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace heldfolderplacetest {

namespace {

namespace fs = std::filesystem;

class HeldFolderPlaceTest : public ::testing::Test {
protected:
    HeldFolderPlaceTest() {
        char pattern[] = "/tmp/held-folder-XXXXXX";
        home = ::mkdtemp(pattern);
        fs::create_directories(home / "process" / "tmp" / "cache");
    }
    ~HeldFolderPlaceTest() override { fs::remove_all(home); }

    fs::path home;
};

// The folder of that name in the held one; null when it is refused.
std::shared_ptr<const HeldFolder> below(const std::shared_ptr<const HeldFolder>& folder, const char* name) {
    return folder ? folder->subfolder(name, false) : nullptr;
}

}  // namespace

TEST_F(HeldFolderPlaceTest, AFolderWhosePlaceNoLongerLeadsToItIsRefused) {
    const struct {
        const char* what;
        std::function<void(const fs::path& process)> plant;
        // Whether the cache folder is in place afterwards, and whether a folder is then found
        // anew at its name through its parent.
        bool inPlace;
        bool madeAnew;
    } cases[] = {
        {"the folder held by its path moved out and a link put in its place",
         [this](const fs::path& process) {
             fs::rename(process, home / "moved");
             fs::create_directory_symlink(home / "moved", process);
         },
         false, false},
        {"the folder above moved out and a link put in its place",
         [this](const fs::path& process) {
             fs::rename(process / "tmp", home / "moved");
             fs::create_directory_symlink(home / "moved", process / "tmp");
         },
         false, false},
        {"the folder above moved out and another holding the same names put in its place",
         [this](const fs::path& process) {
             fs::rename(process / "tmp", home / "moved");
             fs::create_directories(process / "tmp" / "cache");
         },
         false, false},
        {"the folder moved out and a link put in its place",
         [this](const fs::path& process) {
             fs::rename(process / "tmp" / "cache", home / "moved");
             fs::create_directory_symlink(home / "moved", process / "tmp" / "cache");
         },
         false, false},
        {"the folder moved out and another folder put in its place",
         [this](const fs::path& process) {
             fs::rename(process / "tmp" / "cache", home / "moved");
             fs::create_directory(process / "tmp" / "cache");
         },
         false, false},
        {"the folder moved out", [this](const fs::path& process) { fs::rename(process / "tmp" / "cache", home / "moved"); },
         false, false},
        {"the folder moved out and back",
         [this](const fs::path& process) {
             fs::rename(process / "tmp", home / "moved");
             fs::rename(home / "moved", process / "tmp");
         },
         true, true},
        {"the folder deleted", [](const fs::path& process) { fs::remove(process / "tmp" / "cache"); }, false, true},
        {"the folder deleted and made again",
         [](const fs::path& process) {
             fs::remove(process / "tmp" / "cache");
             fs::create_directory(process / "tmp" / "cache");
         },
         false, true},
        {"the folder deleted and a link put in its place",
         [this](const fs::path& process) {
             fs::remove(process / "tmp" / "cache");
             fs::create_directory(home / "moved");
             fs::create_directory_symlink(home / "moved", process / "tmp" / "cache");
         },
         false, false},
        {"the folder above deleted with it and made again",
         [](const fs::path& process) {
             fs::remove_all(process / "tmp");
             fs::create_directory(process / "tmp");
         },
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path process = home / "process";
        fs::remove_all(home / "moved");
        fs::remove_all(process);
        fs::create_directories(process / "tmp" / "cache");
        const std::shared_ptr<const HeldFolder> cache = below(below(HeldFolder::open(process), "tmp"), "cache");
        ASSERT_TRUE(cache);
        ASSERT_TRUE(cache->inPlace());
        // Looked at once more: the second look is the one told by the notices alone.
        ASSERT_TRUE(cache->inPlace());

        c.plant(process);
        EXPECT_EQ(cache->inPlace(), c.inPlace);
        const std::shared_ptr<const HeldFolder> again = c.inPlace ? cache : cache->madeAnew();
        EXPECT_EQ(again != nullptr, c.madeAnew);
        if (again) {
            // What it found is the folder at the place, and a file made in it lies there.
            EXPECT_TRUE(again->inPlace());
            const int descriptor = again->openFile("copy.jpg", HeldFolder::Access::Write);
            ASSERT_GE(descriptor, 0);
            ::close(descriptor);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(process / "tmp" / "cache" / "copy.jpg")));
        }
        EXPECT_FALSE(fs::exists(home / "moved" / "copy.jpg"));
        EXPECT_FALSE(fs::exists(home / "moved" / "cache" / "copy.jpg"));
    }
}

}  // namespace heldfolderplacetest
