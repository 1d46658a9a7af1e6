/*
 * Loads the sample catalogue folder and checks what the loader made of it, then gives the loader
 * faulty folders and checks that its errors describe the fault. The sample is loaded once for its
 * suite into a static pointer which all its tests share, so they see it through const access and
 * do not depend on each other's order. Each fault case begins with a minimal main file and types
 * file in a temporary folder, writes its own file over or beside them, and searches all errors for
 * an expected text. The last test covers a folder without a main file and a folder that does not
 * exist.
 */
#include "tools/karn-sim/CatalogueFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace karnsim::catalogueloadtest {
namespace {

// The macro comes from the build. The folder is only read here; the fault cases write to temporary
// folders instead.
const std::filesystem::path kSample = KARN_SIM_SAMPLE_CATALOGUE;

// Returns the first value recorded for the attribute, or null when the object has none. The
// pointer leads into the object's own list, so it is valid only while the object lives and that
// list is not changed.
const AttributeValue* valueOf(const CatalogueObject& object, const std::string& attribute)
{
    for (const AttributeValue& value : object.values) {
        if (value.attribute == attribute) {
            return &value;
        }
    }
    return nullptr;
}

// Shares one loaded catalogue among the tests of the suite, since reading the folder for each test
// would repeat the same work.
class KarnSimSampleCatalogue : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so sLoad is set by the time
    // any test body runs.
    static void SetUpTestSuite() { sLoad = new CatalogueLoad(loadCatalogue(kSample)); }
    static void TearDownTestSuite()
    {
        delete sLoad;
        // Cleared so that a repeated run within the same process starts from null and not from a
        // dangling pointer.
        sLoad = nullptr;
    }
    const Catalogue& catalogue() const { return sLoad->catalogue; }
    static CatalogueLoad* sLoad;
};
// A static member that is not inline needs this one definition outside the class. It stays null
// until SetUpTestSuite runs.
CatalogueLoad* KarnSimSampleCatalogue::sLoad = nullptr;

TEST_F(KarnSimSampleCatalogue, LoadsWithoutErrors)
{
    // Reports every error as a failure of its own, so one run shows all that is wrong with the
    // folder and not just the first fault.
    for (const std::string& error : sLoad->errors) {
        ADD_FAILURE() << error;
    }
    ASSERT_TRUE(sLoad->ok());
}

TEST_F(KarnSimSampleCatalogue, HoldsTwoContextsTheMainWorkspaceAndOneUser)
{
    ASSERT_EQ(catalogue().contexts.size(), 2u);
    EXPECT_EQ(catalogue().contexts[0].id, "EN");
    EXPECT_EQ(catalogue().contexts[0].status, "OK");
    EXPECT_EQ(catalogue().contexts[1].id, "DE");
    EXPECT_EQ(catalogue().contexts[1].name, "German");
    ASSERT_EQ(catalogue().workspaces.size(), 1u);
    EXPECT_EQ(catalogue().workspaces[0].id, "Main");
    EXPECT_FALSE(catalogue().workspaces[0].terminated);
    ASSERT_NE(catalogue().findUser("editor"), nullptr);
    EXPECT_EQ(catalogue().findUser("editor")->password, "karn-demo");
    EXPECT_EQ(catalogue().server.version, "8.0.0");
    EXPECT_EQ(catalogue().server.buildStamp, "Thu Sep 21 05:22:49 PDT 2017");
}

TEST_F(KarnSimSampleCatalogue, HoldsTwentyProductsWithTextNumberMarkupAndImageValues)
{
    int products = 0;
    for (const CatalogueObject& object : catalogue().objects()) {
        if (object.type != "Product") {
            continue;
        }
        // Only products are counted and checked for the four attributes; classifications, assets
        // and other objects are passed over.
        ++products;
        for (const char* attribute : {"A-Name", "A-Price", "A-Description", "A-Image"}) {
            EXPECT_NE(valueOf(object, attribute), nullptr) << object.id << " lacks " << attribute;
        }
    }
    EXPECT_EQ(products, 20);

    const CatalogueObject* boot = catalogue().findObject("P-1001");
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(valueOf(*boot, "A-Price")->texts, std::vector<std::string>{"189.00"});
    const std::string& markup = valueOf(*boot, "A-Description")->texts.at(0);
    // The tags are part of the stored text: 3 characters for the opening tag, 10 for the word, 4
    // for the closing tag and 3 for " fu" make the 20 compared.
    EXPECT_EQ(markup.substr(0, 20), "<b>Waterproof</b> fu");
    EXPECT_NE(markup.find("<sup>\u00ae</sup>"), std::string::npos);
    const AttributeValue* image = valueOf(*boot, "A-Image");
    ASSERT_EQ(image->assets.size(), 1u);
    EXPECT_EQ(image->assets[0].asset, "IMG-1001");
    EXPECT_EQ(image->assets[0].referenceType, "MainImage");
}

TEST_F(KarnSimSampleCatalogue, ReadsAssetContentAndMeasuresPngs)
{
    const CatalogueObject* asset = catalogue().findObject("IMG-1007");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->type, "Asset");
    // A PNG has its 8-byte signature, then 8 bytes of chunk length and type, then 4 bytes each for
    // width and height, so 24 bytes are the least that hold both sizes. The signature's second
    // byte is the letter P, checked next.
    ASSERT_GE(asset->content.size(), 24u);
    EXPECT_EQ(asset->content[1], 'P');
    EXPECT_EQ(asset->width, 120);
    EXPECT_EQ(asset->height, 90);
    EXPECT_EQ(asset->editDate, "15.01.2024 09:30:00");
    // Types carry icon bytes as well, for object types and user types alike, and both must have
    // been read from their files.
    ASSERT_NE(catalogue().findObjectType("Product"), nullptr);
    EXPECT_FALSE(catalogue().findObjectType("Product")->icon.empty());
    EXPECT_FALSE(catalogue().findUserType("UT-Boot")->icon.empty());
}

TEST_F(KarnSimSampleCatalogue, HoldsTablesReferencesAndTerms)
{
    const CatalogueObject* boot = catalogue().findObject("P-1001");
    ASSERT_EQ(boot->tables.size(), 1u);
    const Table& sizes = boot->tables[0];
    EXPECT_EQ(sizes.id, "A-Sizes");
    EXPECT_EQ(sizes.columns.size(), 3u);
    // Asserted, not expected, because the lines below index rows up to 4 and would read past the
    // end of a shorter table.
    ASSERT_EQ(sizes.rows.size(), 5u);
    EXPECT_TRUE(sizes.rows[0].keepWithNext);
    EXPECT_EQ(sizes.rows[0].cells[0].backgroupColor, "Paper");
    EXPECT_EQ(sizes.rows[1].cells[0].rowSpan, 1);
    EXPECT_EQ(sizes.rows[4].type, 99);
    // The table has three columns, so this single cell covers the full width of the last row.
    EXPECT_EQ(sizes.rows[4].cells[0].colSpan, 3);
    ASSERT_EQ(sizes.rows[4].cells[0].references.size(), 1u);
    EXPECT_EQ(sizes.rows[4].cells[0].references[0].endPos, 9);
    // A height that is not given stays unset, which keeps it distinct from a height of zero.
    EXPECT_FALSE(sizes.height.has_value());

    // Three accessories, then three detail images.
    ASSERT_EQ(boot->references.size(), 6u);
    EXPECT_EQ(boot->references[0].refType, "Accessory");
    EXPECT_EQ(boot->references[0].target, "P-1004");
    // Indexes 0 to 2 are the accessories and 3 to 5 the detail images, so index 4 is the second
    // detail image.
    EXPECT_EQ(boot->references[4].refType, "DetailImage");
    EXPECT_EQ(boot->references[4].target, "IMG-1001-D2");

    const AttributeValue* colour = valueOf(*catalogue().findObject("P-1008"), "A-Colour");
    ASSERT_EQ(colour->terms.size(), 2u);
    // The term's own number is not its index: the term at index 1 carries the number 2.
    EXPECT_EQ(colour->terms[1].number, 2);
    EXPECT_EQ(colour->terms[1].value, "Navy");
    EXPECT_EQ(colour->termItem, 1);
}

TEST_F(KarnSimSampleCatalogue, HoldsThePublicationPagePlanAndVersions)
{
    const CatalogueObject* publication = catalogue().findObject("PUB-2024");
    ASSERT_NE(publication, nullptr);
    // Its three sections and the price list document.
    ASSERT_EQ(publication->children.size(), 4u);
    // The order of the children is checked too: the sections come first and the price list
    // document last.
    EXPECT_EQ(publication->children[2].id, "SEC-PACK");
    EXPECT_EQ(publication->children[3].id, "DOC-PRICELIST");
    const CatalogueObject* page = catalogue().findObject("PG-1");
    // The page plan is optional, and the reference taken below is valid only when it holds a
    // value.
    ASSERT_TRUE(page->pagePlan.has_value());
    const PagePlan& plan = *page->pagePlan;
    ASSERT_EQ(plan.cells.size(), 6u);
    // at() throws on an empty list, which GoogleTest reports as a failure, where plain indexing
    // would be undefined behaviour.
    EXPECT_EQ(plan.cells[0].mounts.at(0).object->id, "P-1001");
    EXPECT_EQ(plan.cells[0].mounts.at(0).filterVersionObjectIDs.size(), 3u);
    EXPECT_EQ(plan.cells[5].mode, 3);
    ASSERT_EQ(plan.variants.size(), 3u);
    EXPECT_EQ(plan.variants[0].isDefault, true);
    EXPECT_EQ(plan.variants[0].priceVariants.size(), 2u);
    EXPECT_EQ(plan.variants[1].mountLayers, (std::vector<std::string>{"Text", "Prices"}));
    EXPECT_DOUBLE_EQ(plan.width, 595.276);

    ASSERT_EQ(catalogue().versions.size(), 7u);
    EXPECT_EQ(catalogue().findVersion("V-UK")->mappings.at(2).documentLayer, "Prices GBP");
    // A version without layer mappings is still a proper version: it is found and its list is
    // empty.
    EXPECT_TRUE(catalogue().findVersion("V-GBP")->mappings.empty());
    EXPECT_EQ(catalogue().tasks.size(), 7u);
    EXPECT_EQ(catalogue().findTask("TASK-1")->startDate, (DateTime{2024, 2, 1, 9, 0, 0}));
    // As with the table height, a date left out is unset and not some default date.
    EXPECT_FALSE(catalogue().findTask("TASK-3")->deadline.has_value());
    // The link is written on the parent as a child entry; this asks for it from the child's side.
    EXPECT_EQ(catalogue().parentsOf("P-1003").at(0)->id, "CL-FOOT");
}

// ---- faults in a catalogue folder ----

struct BrokenCatalogue {
    // Also becomes the last part of the test's name, so it must be unique among the cases and hold
    // only characters GoogleTest accepts there.
    const char* name;
    // Relative to the temporary folder. Naming types.xml replaces the minimal one, and null adds
    // no file.
    const char* file;
    const char* content;
    const char* expected;  // part of one error message
};

// Shown by its name instead of its bytes.
void PrintTo(const BrokenCatalogue& c, std::ostream* out) { *out << c.name; }

// Runs the one test body below once for each BrokenCatalogue value.
class KarnSimBrokenCatalogue : public ::testing::TestWithParam<BrokenCatalogue> {};

// With the types below, this is the base each case builds on: one user, context and workspace, and
// the two object types the cases use. Single quotes are valid in XML and need no escaping in a C++
// string.
const char* const kMinimalMain =
    "<catalogue><user name='u' password='p'/><context id='EN'/><workspace id='Main'/></catalogue>";
const char* const kMinimalTypes = "<types><objectType id='Product'/><objectType id='Asset'/></types>";

TEST_P(KarnSimBrokenCatalogue, IsRefusedWithTheFileAndLine)
{
    test::TempFolder folder;
    auto write = [&](const std::string& name, const std::string& content) {
        // An output stream does not create folders, so "objects" has to exist before objects/a.xml
        // can be written.
        std::filesystem::create_directories((folder.path() / name).parent_path());
        // The stream is a temporary and closes at the end of this statement, so the content is on
        // disk before the folder is loaded.
        std::ofstream(folder.path() / name) << content;
    };
    write("catalogue.xml", kMinimalMain);
    write("types.xml", kMinimalTypes);
    // Comes after the minimal files, so that a case with the same file name overwrites the minimal
    // one.
    if (GetParam().file != nullptr) {
        write(GetParam().file, GetParam().content);
    }
    CatalogueLoad load = loadCatalogue(folder.path());
    ASSERT_FALSE(load.ok());
    bool found = false;
    // One fault can lead to several messages, so the expected text may be in any of them.
    for (const std::string& error : load.errors) {
        found = found || error.find(GetParam().expected) != std::string::npos;
    }
    EXPECT_TRUE(found) << "first error: " << load.errors.front();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KarnSimBrokenCatalogue,
    ::testing::Values(
        BrokenCatalogue{"MalformedXml", "objects/a.xml", "<objects><object id='x'></objects>", "objects/a.xml:1:"},
        BrokenCatalogue{"WrongRoot", "types.xml", "<typez/>", "root element must be <types>"},
        BrokenCatalogue{"UnknownElement", "objects/a.xml",
                        "<objects>\n<object id='P' type='Product'>\n<colour/></object></objects>",
                        "objects/a.xml:3: unknown element <colour>"},
        BrokenCatalogue{"UnknownAttribute", "objects/a.xml", "<objects><object id='P' type='Product' size='2'/></objects>",
                        "unknown attribute size"},
        BrokenCatalogue{"BadNumber", "objects/a.xml", "<objects><object id='P' type='Product' width='wide'/></objects>",
                        "attribute width: cannot read \"wide\""},
        BrokenCatalogue{"MissingId", "objects/a.xml", "<objects><object type='Product'/></objects>",
                        "needs the attribute id"},
        BrokenCatalogue{"DuplicateObject", "objects/a.xml",
                        "<objects><object id='P' type='Product'/><object id='P' type='Product'/></objects>",
                        "object P is defined twice"},
        BrokenCatalogue{"DanglingChild", "objects/a.xml",
                        "<objects><object id='P' type='Product'><child id='Q'/></object></objects>", "unknown child Q"},
        BrokenCatalogue{"UnknownType", "objects/a.xml", "<objects><object id='P' type='Gadget'/></objects>",
                        "unknown object type Gadget"},
        BrokenCatalogue{"MissingFile", "objects/a.xml",
                        "<objects><object id='A' type='Asset' file='assets/none.png'/></objects>", "assets/none.png"},
        BrokenCatalogue{"FileOutsideFolder", "objects/a.xml",
                        "<objects><object id='A' type='Asset' file='../secret.png'/></objects>",
                        "not a path inside the catalogue folder"},
        BrokenCatalogue{"BadDate", "workflow.xml", "<workflow><task id='T' startDate='yesterday'/></workflow>",
                        "attribute startDate"},
        BrokenCatalogue{"BadTaskState", "workflow.xml", "<workflow><task id='T' state='done'/></workflow>",
                        "state must be open"},
        BrokenCatalogue{"MountSettingsForNothing", "layout.xml", "<layout><mountSettings status='OK'/></layout>",
                        "a sectionID or an objectID is required"},
        BrokenCatalogue{"MountSettingsForAnUnknownObject", "layout.xml",
                        "<layout><mountSettings objectID='P-None'/></layout>", "unknown object P-None"},
        BrokenCatalogue{"MountSettingsOnNoSide", "layout.xml",
                        "<layout><mountSettings objectID='P-None' pageSide='top'/></layout>",
                        "pageSide must be left or right"},
        BrokenCatalogue{"UnknownGroupMember", "attributes.xml",
                        "<attributes><group id='G'><member attribute='A-None'/></group></attributes>",
                        "unknown attribute A-None"}),
    [](const ::testing::TestParamInfo<BrokenCatalogue>& info) { return std::string(info.param.name); });

TEST(KarnSimCatalogueFolder, MissingMainFileIsAnError)
{
    test::TempFolder folder;
    CatalogueLoad load = loadCatalogue(folder.path());
    // Exactly one error: the missing main file must not bring further messages about the other
    // files the empty folder lacks.
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0], "catalogue.xml: missing");
    // A folder that does not exist is reported through the result as well, not by an exception.
    EXPECT_FALSE(loadCatalogue(folder.path() / "nowhere").ok());
}

}  // namespace
}  // namespace karnsim::catalogueloadtest
