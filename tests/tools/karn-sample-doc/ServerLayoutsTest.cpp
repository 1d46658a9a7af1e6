// The layouts the sample catalogue serves: rebuilt from the sample catalogue, each gives its
// committed file byte for byte, and each is the content of the catalogue object its record
// names.

#include "tools/karn-sample-doc/ServerLayouts.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/db/Database.h"
#include "host/db/DatabaseFile.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

namespace serverlayoutstest {

namespace {

namespace fs = std::filesystem;

// Both paths are compile-time macros supplied by the build. The catalogue is the input the layouts
// are rebuilt from and served from, and the layouts folder holds the committed files they are
// compared with.
const fs::path kCatalogue = KARN_SIM_SAMPLE_CATALOGUE;
const fs::path kLayouts = KARN_SAMPLE_LAYOUTS;

TEST(ServerLayoutsSample, RebuiltFromTheCatalogueTheyAreTheCommittedFiles)
{
    // The rebuild goes to a temporary folder, so the committed files are only read and a mismatch
    // cannot overwrite them.
    const fs::path folder = logictest::makeTemporaryFolder("layouts");
    std::string error;
    ASSERT_TRUE(karnsample::writeServerLayouts(kCatalogue, folder, error)) << error;
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(karnsample::serverLayouts().empty());
    for (const karnsample::ServerLayout& layout : karnsample::serverLayouts()) {
        const std::string committed = logictest::readFile(kLayouts / layout.file);
        // Two empty strings compare equal, so an empty committed file has to fail here before the
        // comparison.
        ASSERT_FALSE(committed.empty()) << layout.file;
        // The comparison sits inside EXPECT_TRUE because EXPECT_EQ would print both whole files on
        // a mismatch.
        EXPECT_TRUE(logictest::readFile(folder / layout.file) == committed)
            << layout.file << " is stale: karn-sample-doc --templates samples/catalogue samples/catalogue/layouts";
    }
    // Removes the parent of the "layouts" folder, and with it everything else the parent holds.
    fs::remove_all(folder.parent_path());
}

// Adds nothing to its base. It gives the tests below a suite name of their own, along with the
// host session and the open and recordOf helpers.
class ServerLayoutsRecords : public sampletest::SampleLayoutFixture {};

// Each layout's document record says what it is, and the catalogue serves it as the content of
// the object the record names, below the parent it names.
TEST_F(ServerLayoutsRecords, EachIsTheContentOfTheCatalogueObjectItsRecordNames)
{
    using Level = dtpKARNDocDataHolder::DataChoice;
    // One row for each served layout, with the values expected in its document record. The
    // footwear-actual row, for instance, expects a record that names DOC-FOOT-ACTUAL, has SEC-FOOT
    // of type PublicationSection as parent and carries version V-BASE.
    const struct {
        const char* file;
        const char* object;  // the catalogue object serving the file
        Level level;
        bool named;             // the record names the object
        const char* parent;     // the record's parent, also the object's parent in the catalogue ("" none)
        const char* parentType;
        const wchar_t* version;
    } cases[] = {
        {"p-1002-default", "TPL-P1002", Level::PAGE_DATA, false, "", "", L""},
        {"footwear-mount", "TPL-FOOTMOUNT", Level::PRODUCT_TEMPLATE, false, "", "", L""},
        {"catalogue-pub", "TPL-PUB", Level::PUBLICATION_TEMPLATE, true, "PUB-2024", "Publication", L""},
        {"product-modules", "TPL-MODULES", Level::PRODUCT_TEMPLATE, false, "", "", L""},
        {"product-aligned", "TPL-ALIGNED", Level::PRODUCT_TEMPLATE, false, "", "", L""},
        {"footwear-galley", "TPL-GALLEY", Level::PRODUCT_TEMPLATE, false, "", "", L""},
        {"product-page", "TPL-PRODUCT", Level::PAGE_TEMPLATE, false, "", "", L""},
        {"footwear-2023", "DOC-FOOT-2023", Level::DOCUMENT_AND_PAGE_DATA, true, "PUB-2023", "Publication", L"V-BASE"},
        {"camping-2023", "DOC-CAMP-2023", Level::DOCUMENT_AND_PAGE_DATA, true, "PUB-2023", "Publication", L"V-BASE"},
        {"footwear-actual", "DOC-FOOT-ACTUAL", Level::DOCUMENT_AND_PAGE_DATA, true, "SEC-FOOT", "PublicationSection",
         L"V-BASE"},
        {"price-template", "TPL-PRICE", Level::PRICE_TEMPLATE, false, "", "", L""},
        {"footwear-galley-doc", "DOC-GALLEY", Level::DOCUMENT_AND_PAGE_DATA, true, "PUB-2023", "Publication",
         L"V-BASE"},
        {"classification-heading", "TPL-HEADING", Level::PRODUCT_TEMPLATE, false, "", "", L""},
    };
    // Only the counts are compared: a layout added to the served list without a row here fails at
    // once instead of going unchecked.
    ASSERT_EQ(std::size(cases), karnsample::serverLayouts().size());
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(kCatalogue);
    ASSERT_TRUE(load.ok()) << load.errors.front();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The pointer leads into load.catalogue, so load has to outlive the loop.
        const karnsim::CatalogueObject* served = load.catalogue.findObject(c.object);
        ASSERT_NE(served, nullptr);
        EXPECT_EQ(served->file, std::string("layouts/") + c.file);
        EXPECT_EQ(served->type, "DTPDocument");
        EXPECT_FALSE(served->content.empty());

        const UIDRef document = open(c.file);
        // A failed ASSERT leaves the whole test, not just this row, so the rows after it are not
        // checked in that run.
        ASSERT_NE(document.GetDataBase(), nullptr);
        const dtpKARNDocDataHolder record = recordOf(document);
        EXPECT_EQ(record.dataLevel, c.level);
        // A row with named set to false expects a default-constructed reference, so neither an
        // object ID nor a type may be set. A named row expects the catalogue ID together with the
        // type DTPDocument.
        const std::wstring object = c.named ? dtpKARNStringUtils::fromUTF8(c.object) : std::wstring();
        EXPECT_EQ(record.object, c.named ? dtpKARNObjectRef(object, L"DTPDocument") : dtpKARNObjectRef());
        EXPECT_EQ(record.parentObject.objectID, dtpKARNStringUtils::fromUTF8(c.parent));
        EXPECT_EQ(record.parentObject.objectTypeID, dtpKARNStringUtils::fromUTF8(c.parentType));
        EXPECT_EQ(record.version, c.version);
        const karnsim::CatalogueObject* asset = load.catalogue.findObject(c.parent);
        // A parent can hold a document in two ways: as a child in its structure, or through an
        // asset link, which is looked up below. Either one is enough.
        const bool listed = asset != nullptr && std::any_of(asset->children.begin(), asset->children.end(),
                                                            [&](const karnsim::ChildLink& child) {
                                                                return child.id == c.object;
                                                            });
        const bool named = asset != nullptr && std::any_of(asset->assets.begin(), asset->assets.end(),
                                                           [&](const karnsim::AssetLink& link) {
                                                               return link.asset == c.object;
                                                           });
        // When no parent object is found, both lookups stop at their null test and false equals
        // false. When one is found, at least one of the two links must lead to the document.
        EXPECT_EQ(listed || named, asset != nullptr) << "the parent lists or names the document";
    }
}

// Every layout the catalogue serves, its digest taken out, still opens: each object its objects
// refer to is in the file, so the check a file without a digest must pass refuses none of them.
TEST_F(ServerLayoutsRecords, EachOpensWithoutItsDigestEveryReferenceResolving)
{
    // Counts the files opened, so that a layout missing from the folder is noticed at the end.
    size_t layouts = 0;
    // Walks the folder and not the served list, so a file that is not on the list is opened too.
    // Subfolders are not entered.
    for (const fs::directory_entry& entry : fs::directory_iterator(kLayouts)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::string xml = logictest::readFile(entry.path());
        const size_t digest = xml.find(" digest=\"");
        ASSERT_NE(digest, std::string::npos);
        // The search text is 9 characters long, so digest + 9 is the first character of the value
        // and the next quote closes it. In <a digest="ff" b> the match is at 2 and the closing
        // quote at 13, so 12 characters go and <a b> is left.
        xml.erase(digest, xml.find('"', digest + 9) + 1 - digest);
        std::string error;
        auto db = DatabaseFile::FromXML(session->GetObjectModel(), xml, &error);
        EXPECT_TRUE(db) << error;
        // EXPECT_TRUE does not stop the test, so a failed load reaches this line and the pointer
        // must be tested before it is used.
        if (db) EXPECT_TRUE(db->GetForeignContent().empty()) << "every class and slot is read, its references with it";
        ++layouts;
    }
    // The extra one is a file in the folder that the served list does not hold. Any other file put
    // there breaks this count.
    EXPECT_EQ(layouts, karnsample::serverLayouts().size() + 1) << "the served layouts and the price list";
}

}  // namespace

}  // namespace serverlayoutstest
