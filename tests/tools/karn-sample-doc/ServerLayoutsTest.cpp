// The layouts the sample catalogue serves: rebuilt from the sample catalogue, each gives its
// committed file byte for byte, and each is the content of a catalogue object.

#include "tools/karn-sample-doc/ServerLayouts.h"

#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kCatalogue = KARN_SIM_SAMPLE_CATALOGUE;
const fs::path kLayouts = KARN_SAMPLE_LAYOUTS;

TEST(ServerLayoutsSample, RebuiltFromTheCatalogueTheyAreTheCommittedFiles)
{
    const fs::path folder = logictest::makeTemporaryFolder("layouts");
    std::string error;
    ASSERT_TRUE(karnsample::writeServerLayouts(kCatalogue, folder, error)) << error;
    ASSERT_FALSE(karnsample::serverLayouts().empty());
    for (const karnsample::ServerLayout& layout : karnsample::serverLayouts()) {
        const std::string committed = logictest::readFile(kLayouts / layout.file);
        ASSERT_FALSE(committed.empty()) << layout.file;
        EXPECT_TRUE(logictest::readFile(folder / layout.file) == committed)
            << layout.file << " is stale: karn-sample-doc --templates samples/catalogue samples/catalogue/layouts";
    }
    fs::remove_all(folder.parent_path());
}

TEST(ServerLayoutsSample, EachIsTheContentOfACatalogueObject)
{
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(kCatalogue);
    ASSERT_TRUE(load.ok()) << load.errors.front();
    for (const karnsample::ServerLayout& layout : karnsample::serverLayouts()) {
        const std::string path = std::string("layouts/") + layout.file;
        const auto& objects = load.catalogue.objects();
        const auto served = std::find_if(objects.begin(), objects.end(),
                                         [&](const karnsim::CatalogueObject& object) { return object.file == path; });
        ASSERT_NE(served, objects.end()) << path;
        EXPECT_EQ(served->type, "DTPDocument") << path;
        EXPECT_FALSE(served->content.empty()) << path;
    }
}

}  // namespace
