// A picture of the interface written into a folder the host holds goes there only as a plain
// file of one name: whatever is put in its place, or in its folder's, is left as it is.

#include "files/HeldFolders.h"
#include "host/ui/RasterGraphicsPort.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace rasterpicturefiletest {

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(RasterPictureFile, IntoAHeldFolderOnlyAsAPlainFileOfOneName) {
    char pattern[] = "/tmp/raster-picture-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root(pattern), held = root / "held", outside = root / "outside", file = held / "view.png";
    fs::create_directories(held);
    fs::create_directories(outside);
    HeldFolders::hold(held.string(), HeldFolder::open(held.string()));
    struct Plant {
        const char* name;
        std::function<void()> plant, undo;
    };
    const auto unlink = [&] { fs::remove(file); };
    const std::vector<Plant> plants = {
        {"a symbolic link", [&] { fs::create_symlink(outside / "view.png", file); }, unlink},
        {"a hard link", [&] { fs::create_hard_link(outside / "view.png", file); }, unlink},
        {"a named pipe", [&] { ::mkfifo(file.c_str(), 0644); }, unlink},
        {"its folder replaced by a link",
         [&] {
             fs::rename(held, root / "held.away");
             fs::create_directory_symlink(outside, held);
         },
         [&] {
             fs::remove(held);
             fs::rename(root / "held.away", held);
         }},
    };
    RasterGraphicsPort port(8, 4);
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.name);
        std::ofstream(outside / "view.png") << "outside";
        fs::permissions(outside / "view.png", fs::perms(0644));
        plant.plant();
        EXPECT_FALSE(port.WritePNG(file.string()));
        EXPECT_EQ(contentOf(outside / "view.png"), "outside");
        EXPECT_EQ(fs::hard_link_count(outside / "view.png"), plant.name == std::string("a hard link") ? 2u : 1u);
        EXPECT_EQ(fs::status(outside / "view.png").permissions(), fs::perms(0644));
        plant.undo();
    }
    EXPECT_TRUE(port.WritePNG(file.string()));
    EXPECT_EQ(contentOf(file).substr(1, 3), "PNG");
    HeldFolders::reset();
    fs::remove_all(root);
}

}  // namespace rasterpicturefiletest
