// The sample server templates of the footwear: the catalogue serves them as P-1002's default
// template and as TPL-FOOTMOUNT, the mount object SEC-FOOT's actual document was paginated with.

#include "tools/karn-sample-doc/ProductTemplates.h"

#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace producttemplatestest {

namespace {

namespace fs = std::filesystem;

const fs::path kCatalogue = KARN_SIM_SAMPLE_CATALOGUE;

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

    const karnsim::CatalogueObject* mountObject = load.catalogue.findObject("TPL-FOOTMOUNT");
    ASSERT_NE(mountObject, nullptr);
    EXPECT_EQ(mountObject->file, std::string("layouts/") + karnsample::kFootwearMountFile);
    EXPECT_FALSE(mountObject->content.empty());
}

}  // namespace

}  // namespace producttemplatestest
