// The sample server templates: rebuilt from the sample catalogue they give the committed files
// byte for byte, and the catalogue serves them as P-1002's default template and as the mount
// object of SEC-FOOT.

#include "tools/karn-sample-doc/ProductTemplates.h"

#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kCatalogue = KARN_SIM_SAMPLE_CATALOGUE;
const fs::path kLayouts = KARN_SAMPLE_LAYOUTS;

TEST(ProductTemplatesSample, RebuiltFromTheCatalogueTheyAreTheCommittedFiles)
{
    const fs::path folder = logictest::makeTemporaryFolder("templates");
    std::string error;
    ASSERT_TRUE(karnsample::writeProductTemplates(kCatalogue, folder, error)) << error;
    for (const char* name : {karnsample::kDefaultTemplateFile, karnsample::kFootwearMountFile}) {
        const std::string committed = logictest::readFile(kLayouts / name);
        ASSERT_FALSE(committed.empty()) << name;
        EXPECT_TRUE(logictest::readFile(folder / name) == committed)
            << name << " is stale: karn-sample-doc --templates samples/catalogue samples/catalogue/layouts";
    }
    fs::remove_all(folder.parent_path());
}

TEST(ProductTemplatesSample, TheCatalogueServesThemForTheFootwear)
{
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(kCatalogue);
    ASSERT_TRUE(load.ok());
    const karnsim::CatalogueObject* product = load.catalogue.findObject("P-1002");
    ASSERT_NE(product, nullptr);
    ASSERT_TRUE(product->defaultTemplate.has_value());
    const karnsim::CatalogueObject* defaultTemplate = load.catalogue.findObject(product->defaultTemplate->asset);
    ASSERT_NE(defaultTemplate, nullptr);
    EXPECT_EQ(defaultTemplate->file, std::string("layouts/") + karnsample::kDefaultTemplateFile);
    EXPECT_FALSE(defaultTemplate->content.empty());

    const karnsim::MountSettings* footwear = nullptr;
    for (const karnsim::MountSettings& settings : load.catalogue.mountSettings) {
        if (settings.sectionID == "SEC-FOOT") footwear = &settings;
    }
    ASSERT_NE(footwear, nullptr);
    ASSERT_EQ(footwear->infos.size(), 1u);
    ASSERT_TRUE(footwear->infos[0].mountObject.has_value());
    const karnsim::CatalogueObject* mountObject = load.catalogue.findObject(footwear->infos[0].mountObject->asset);
    ASSERT_NE(mountObject, nullptr);
    EXPECT_EQ(mountObject->file, std::string("layouts/") + karnsample::kFootwearMountFile);
    EXPECT_FALSE(mountObject->content.empty());
}

}  // namespace
