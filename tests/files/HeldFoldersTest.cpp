// A working folder keeps the identity it was held with: moved away, whatever is put in its place
// (a link, or another folder) is refused; deleted, it is made or taken anew at its name. A folder
// found below it is only a folder of that name inside it, looked for again by its names.

#include "files/HeldFolders.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <functional>
#include <string>

namespace heldfolderstest {

namespace {

namespace fs = std::filesystem;

class HeldFoldersTest : public ::testing::Test {
protected:
    HeldFoldersTest() {
        char pattern[] = "/tmp/held-folders-XXXXXX";
        home = ::mkdtemp(pattern);
    }
    ~HeldFoldersTest() override {
        HeldFolders::reset();
        fs::remove_all(home);
    }

    fs::path home;
};

}  // namespace

TEST_F(HeldFoldersTest, AWorkingFolderIsTakenAnewOnlyOnceItWasDeleted) {
    const struct {
        const char* what;
        const char* folder;  // below the process folder
        std::function<void(const fs::path& folder)> plant;
        bool found;
    } cases[] = {
        {"a working folder moved away and another folder put in its place", "comms",
         [this](const fs::path& folder) {
             fs::rename(folder, home / "moved");
             fs::create_directory(folder);
         },
         false},
        {"a working folder moved away", "comms", [this](const fs::path& folder) { fs::rename(folder, home / "moved"); },
         false},
        {"a working folder deleted and made again by hand", "comms",
         [](const fs::path& folder) {
             fs::remove_all(folder);
             fs::create_directory(folder);
         },
         true},
        {"a working folder deleted", "comms", [](const fs::path& folder) { fs::remove_all(folder); }, true},
        {"a folder found below one moved away and another folder put in its place", "tmp/LowRes/EN",
         [this](const fs::path& folder) {
             fs::rename(folder, home / "moved");
             fs::create_directory(folder);
         },
         true},
        {"a folder found below one moved away and a link put in its place", "tmp/LowRes/EN",
         [this](const fs::path& folder) {
             fs::rename(folder, home / "moved");
             fs::create_directory_symlink(home / "moved", folder);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeldFolders::reset();
        const fs::path process = home / "process";
        fs::remove_all(process);
        fs::remove_all(home / "moved");
        fs::create_directories(process / "comms");
        fs::create_directories(process / "tmp");
        const std::string spelled = process.string() + "/";
        HeldFolders::hold(spelled, HeldFolder::open(spelled));
        for (const char* working : {"comms", "tmp"}) {
            const std::string path = spelled + working + "/";
            HeldFolders::hold(path, HeldFolders::folderAt(path, true).folder);
            ASSERT_TRUE(HeldFolders::find(path));
        }
        fs::create_directories(process / c.folder);
        const std::string file = spelled + c.folder + "/copy.jpg";
        ASSERT_TRUE(HeldFolders::replaceFile(file, "first", 5));

        c.plant(process / c.folder);
        const HeldFolders::Place place = HeldFolders::placeOf(file, true);
        EXPECT_TRUE(place.inside);
        EXPECT_EQ(place.folder != nullptr, c.found);
        EXPECT_EQ(HeldFolders::replaceFile(file, "again", 5), c.found);
        // The folder moved away keeps what it held, and nothing is made in it.
        if (fs::is_directory(home / "moved")) {
            EXPECT_EQ(fs::file_size(home / "moved" / "copy.jpg"), 5u);
            EXPECT_EQ(std::distance(fs::directory_iterator(home / "moved"), fs::directory_iterator()), 1);
        }
        if (c.found) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(process / c.folder / "copy.jpg")));
    }
}

}  // namespace heldfolderstest
