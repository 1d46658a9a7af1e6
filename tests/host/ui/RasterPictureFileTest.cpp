// A picture of the interface written into a folder the host holds goes there only as a plain
// file of one name: whatever is put in its place, or in its folder's, is left as it is.

#include "files/HeldFolders.h"
#include "host/ui/RasterGraphicsPort.h"
#include "tests/support/PlantedFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <iterator>
#include <string>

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
    RasterGraphicsPort port(8, 4);
    for (const plantedfiles::Plant& plant : plantedfiles::plantsAt(file, outside)) {
        SCOPED_TRACE(plant.name);
        std::ofstream(outside / "view.png") << "outside";
        fs::permissions(outside / "view.png", fs::perms(0644));
        std::ofstream(file) << "inside";
        plant.plant();
        const std::vector<std::string> before = plantedfiles::stateBelow(outside);
        EXPECT_FALSE(port.WritePNG(file.string()));
        EXPECT_EQ(plantedfiles::stateBelow(outside), before);
        plant.undo();
    }
    EXPECT_TRUE(port.WritePNG(file.string()));
    EXPECT_EQ(contentOf(file).substr(1, 3), "PNG");
    HeldFolders::reset();
    fs::remove_all(root);
}

}  // namespace rasterpicturefiletest
