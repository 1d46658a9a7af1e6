#include "tools/karn-sim/CatalogueFolder.h"
#include "tools/karn-sim/CatalogueStore.h"
#include "tools/karn-sim/FileUtil.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace karnsim::cataloguesavetest {
namespace {

const std::filesystem::path kSample = KARN_SIM_SAMPLE_CATALOGUE;

std::string fileText(const std::filesystem::path& path)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(path, bytes, error)) << error;
    return bytes;
}

TEST(KarnSimCatalogueSave, WritingAndReadingBackKeepsEveryRecord)
{
    CatalogueLoad original = loadCatalogue(kSample);
    ASSERT_TRUE(original.ok());
    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(saveCatalogue(original.catalogue, folder.path(), error)) << error;

    CatalogueLoad reread = loadCatalogue(folder.path());
    for (const std::string& message : reread.errors) {
        ADD_FAILURE() << message;
    }
    EXPECT_EQ(renderCatalogue(reread.catalogue), renderCatalogue(original.catalogue));
    EXPECT_EQ(reread.catalogue.findObject("IMG-1004")->content, original.catalogue.findObject("IMG-1004")->content);
    EXPECT_EQ(reread.catalogue.findUserType("UT-Tent")->icon, original.catalogue.findUserType("UT-Tent")->icon);
}

TEST(KarnSimCatalogueSave, OutputIsDeterministicAndUnchangedFilesAreNotRewritten)
{
    CatalogueLoad load = loadCatalogue(kSample);
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(renderCatalogue(load.catalogue), renderCatalogue(load.catalogue));

    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(saveCatalogue(load.catalogue, folder.path(), error)) << error;
    const auto products = folder.path() / "objects" / "products.xml";
    const auto before = std::filesystem::last_write_time(products);
    std::filesystem::last_write_time(products, before - std::chrono::hours(1));
    ASSERT_TRUE(saveCatalogue(load.catalogue, folder.path(), error)) << error;
    EXPECT_EQ(std::filesystem::last_write_time(products), before - std::chrono::hours(1));
}

TEST(KarnSimCatalogueSave, EmptySectionsCreateNoFilesAndNewObjectsGetTheirOwnFile)
{
    Catalogue catalogue;
    catalogue.objectTypes.push_back(ObjectType{"Product", "Product", "product", 1, {}, {}, {}});
    CatalogueObject product;
    product.id = "P-NEW";
    product.type = "Product";
    product.name = "New & <improved>";
    ASSERT_TRUE(catalogue.addObject(product));
    EXPECT_FALSE(catalogue.addObject(product));

    test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(saveCatalogue(catalogue, folder.path(), error)) << error;
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "catalogue.xml"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "types.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "workflow.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "layout.xml"));
    EXPECT_NE(fileText(folder.path() / "objects" / "written" / "P-NEW.xml").find("name=\"New &amp; &lt;improved&gt;\""),
              std::string::npos);

    CatalogueLoad reread = loadCatalogue(folder.path());
    ASSERT_TRUE(reread.ok()) << reread.errors.front();
    EXPECT_EQ(reread.catalogue.findObject("P-NEW")->name, "New & <improved>");
}

TEST(KarnSimCatalogueStore, PersistingChangesWritesTheFolderAndOnlyThen)
{
    test::TempFolder folder;
    std::filesystem::copy(kSample, folder.path(), std::filesystem::copy_options::recursive);
    const std::string productsBefore = fileText(folder.path() / "objects" / "products.xml");

    for (bool persist : {false, true}) {
        CatalogueLoad load = loadCatalogue(folder.path());
        ASSERT_TRUE(load.ok());
        CatalogueStore store(std::move(load.catalogue), folder.path(), persist);
        std::string error;
        ASSERT_TRUE(store.modify(
            [](Catalogue& c) {
                c.findObject("P-1002")->values.at(0).texts = {"Summit Lite 2"};
                c.noteObjectChanged("P-1002");
            },
            &error))
            << error;
        EXPECT_EQ(store.read([](const Catalogue& c) { return c.findObject("P-1002")->values.at(0).texts.at(0); }),
                  "Summit Lite 2");
        const std::string productsAfter = fileText(folder.path() / "objects" / "products.xml");
        EXPECT_EQ(productsAfter == productsBefore, !persist);
    }
    CatalogueLoad reread = loadCatalogue(folder.path());
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread.catalogue.findObject("P-1002")->values.at(0).texts.at(0), "Summit Lite 2");
    EXPECT_EQ(reread.catalogue.findObject("P-1002")->sourceFile, "objects/products.xml");
}

}  // namespace
}  // namespace karnsim::cataloguesavetest