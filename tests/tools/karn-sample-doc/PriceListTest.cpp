// The sample price list: rebuilt from the sample catalogue it gives the committed file byte for
// byte, and opened by the logic plug-in its frames hold the tags a document update reads.

#include "tools/karn-sample-doc/PriceList.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTextRef.h"
#include "host/doc/DocQuery.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/ITextModel.h"
#include "host/text/TextStyles.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pricelisttest {

namespace {

namespace fs = std::filesystem;

// Checks the sample price list both as a file and as a document. Writing it from the sample
// catalogue must reproduce the committed bytes, and a catalogue without the classification must
// yield a reason and no file. The tag test opens the committed file, while the style test builds
// the list in memory. Both visit frames through forEachTextFrame, so an index means the same in
// each: 0, 1, 2, 4 and 5 are product frames, 3 and 6 the two parts of the overview.
const fs::path kCatalogue = KARN_SIM_SAMPLE_CATALOGUE;
const fs::path kPriceList = KARN_SAMPLE_PRICE_LIST;

TEST(PriceListSample, RebuiltFromTheCatalogueItIsTheCommittedFile)
{
    const fs::path folder = logictest::makeTemporaryFolder("price-list");
    const fs::path rebuilt = folder / "price-list";
    std::string error;
    ASSERT_TRUE(karnsample::writePriceList(kCatalogue, rebuilt, error)) << error;
    const std::string committed = logictest::readFile(kPriceList);
    // Stops here on an empty read, which would otherwise be reported as a stale sample or even
    // match an empty rebuild.
    ASSERT_FALSE(committed.empty()) << kPriceList;
    // Comparing inside EXPECT_TRUE keeps a failure down to the hint below, where EXPECT_EQ would
    // print the contents of both files.
    EXPECT_TRUE(logictest::readFile(rebuilt) == committed)
        << "the sample is stale: karn-sample-doc samples/catalogue samples/catalogue/layouts/price-list";
    // This removes the folder's parent as well, so makeTemporaryFolder has to return a folder
    // inside a directory of its own.
    fs::remove_all(folder.parent_path());
}

TEST(PriceListSample, ACatalogueWithoutTheClassificationGivesTheReason)
{
    const fs::path folder = logictest::makeTemporaryFolder("price-list");
    // The catalogue has a user and a context but no classification, so the expected reason is
    // about CL-FOOT and not about a missing or unreadable catalogue.
    logictest::writeFile(folder / "catalogue" / "catalogue.xml",
                         "<catalogue><user name=\"editor\"/><context id=\"EN\"/></catalogue>");
    std::string error;
    EXPECT_FALSE(karnsample::writePriceList(folder / "catalogue", folder / "price-list", error));
    EXPECT_EQ(error, "the catalogue has no CL-FOOT");
    // A failed run must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(folder / "price-list"));
    fs::remove_all(folder.parent_path());
}

// One tag as the plug-in reads it from a frame's story.
struct ReadTag {
    // Holds the iterator's getState(): TextTagFound for the tags in product frames, MarkerFound
    // for those in the overview.
    int state;  // tag text or element
    std::string object;
    std::string attribute;
    std::string transformation;
    // Empty for the product frames' tags; the overview's tags carry the value last placed, such as
    // "189.00" for the price of P-1001.
    std::string placed;

    // Compares all five fields, which lets a whole frame's tags be checked with one EXPECT_EQ on
    // vectors.
    bool operator==(const ReadTag&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ReadTag's namespace;
// without it a mismatch would print raw bytes.
void PrintTo(const ReadTag& tag, std::ostream* out)
{
    *out << "{" << tag.state << " " << tag.object << " " << tag.attribute << " " << tag.transformation << " '"
         << tag.placed << "'}";
}

class PriceListDocument : public logictest::LogicDocumentFixture {
protected:
    // Visits the document's text frames in iteration order.
    template <class Visit>
    static void forEachTextFrame(dtpDocument& document, Visit&& visit)
    {
        // Starting from an empty filter and adding text alone keeps other kinds of page item from
        // being asked for.
        dtpPageItemFilter filter = dtpPageItemFilter::none();
        filter.includeText = true;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            // The item lives for one pass of the loop, so a visitor must copy what it needs and
            // not keep the frame reference.
            if (auto* frame = dynamic_cast<dtpPageItemText*>(item.get())) visit(*frame);
        }
    }

    // The tags of each text frame of the document, frames in iteration order.
    static std::vector<std::vector<ReadTag>> tagsOf(dtpDocument& document)
    {
        std::vector<std::vector<ReadTag>> frames;
        forEachTextFrame(document, [&](dtpPageItemText& frame) {
            // The entry is added before any tag is read, so a frame without tags still takes its
            // place and later indexes don't shift.
            std::vector<ReadTag>& tags = frames.emplace_back();
            const auto iterator = dtpPageFactory::createKARNTextIterator(frame.getPageItemTextHelper());
            while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound) {
                const dtpTextRef tag(*iterator);
                EXPECT_EQ(iterator->name, dtpTextRef::ELEMENTNAME);
                // Context, workspace and object type are the same for every tag, so they are
                // checked here and left out of ReadTag.
                EXPECT_EQ(tag.getContextID().id, L"EN");
                EXPECT_EQ(tag.getWorkspaceID().id, L"Main");
                EXPECT_EQ(tag.getObjectRef().objectTypeID, L"Product");
                tags.push_back({iterator->getState(), dtpKARNStringUtils::toUTF8(tag.getObjectRef().objectID),
                                dtpKARNStringUtils::toUTF8(tag.getAttribID().id),
                                dtpKARNStringUtils::toUTF8(tag.getAttribID().transformation.id),
                                dtpKARNStringUtils::toUTF8(tag.getPlacedValue())});
            }
        });
        return frames;
    }
};

TEST_F(PriceListDocument, ItsFramesHoldTheTagsAnUpdateReads)
{
    const std::unique_ptr<dtpDocument> document =
        dtpPageFactory::openDocument(dtpKARNStringUtils::fromUTF8(kPriceList.string()), true);
    ASSERT_NE(document, nullptr);
    const auto frames = tagsOf(*document);

    const int typed = dtpKARNTextIterator::TextTagFound;
    const int element = dtpKARNTextIterator::MarkerFound;
    // A product frame holds five tags in this order; only the price has a transformation, and none
    // has a placed value.
    auto productFrame = [&](const std::string& product) {
        return std::vector<ReadTag>{{typed, product, "A-Name", "", ""},
                                    {typed, product, "A-ArticleNo", "", ""},
                                    {typed, product, "A-ShortDesc", "", ""},
                                    {typed, product, "A-Price", "TR-EUR", ""},
                                    {typed, product, "A-Description", "", ""}};
    };
    // Page by page, in stacking order: the product frames, then the part of the overview the
    // page shows.
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0], productFrame("P-1001"));
    EXPECT_EQ(frames[1], productFrame("P-1002"));
    EXPECT_EQ(frames[2], productFrame("P-1003"));
    EXPECT_EQ(frames[4], productFrame("P-1004"));
    EXPECT_EQ(frames[5], productFrame("P-1005"));
    std::vector<ReadTag> overview = frames[3];
    // The overview has three tags per product: name, price, short description. The third price is
    // at index 2 * 3 + 1 = 7, so the first page holds eight tags and the second starts with the
    // short description of P-1003.
    EXPECT_EQ(overview.size(), 8u) << "the first page shows the overview up to the third price";
    overview.insert(overview.end(), frames[6].begin(), frames[6].end());
    // Five products with three tags each make 15; an ASSERT is needed because the lines below
    // index up to 14.
    ASSERT_EQ(overview.size(), 15u);
    EXPECT_EQ(overview[0], (ReadTag{element, "P-1001", "A-Name", "", "Ridge GTX hiking boot"}));
    EXPECT_EQ(overview[1], (ReadTag{element, "P-1001", "A-Price", "TR-EUR", "189.00"}));
    EXPECT_EQ(overview[2], (ReadTag{element, "P-1001", "A-ShortDesc", "", "Waterproof leather boot for rough trails"}));
    EXPECT_EQ(overview[8], (ReadTag{element, "P-1003", "A-ShortDesc", "", "Sticky rubber for scrambles"}));
    EXPECT_EQ(overview[14], (ReadTag{element, "P-1005", "A-ShortDesc", "", "Keeps stones and snow out"}));
}

TEST_F(PriceListDocument, EachProductsDescriptionIsABodyParagraph)
{
    std::string error;
    // Builds into the fixture's own document, which lets the test query the text model directly
    // through the host interfaces.
    const UIDRef built = karnsample::buildPriceList(builder, text, kCatalogue, error);
    ASSERT_NE(built.GetDataBase(), nullptr) << error;
    dtpDocument document(new inKARNDocumentHelper(built));
    // One style for each of the five paragraphs of a product frame, matching the order of its
    // tags, with the description last.
    const std::vector<std::string> productStyles = {"[Basic Paragraph]", "[Basic Paragraph]", "[Basic Paragraph]",
                                                    "[Basic Paragraph]", "Body"};
    std::vector<std::vector<std::string>> styles;
    forEachTextFrame(document, [&](dtpPageItemText& frame) {
        std::vector<std::string>& names = styles.emplace_back();
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame.getPageItemTextHelper()->getFrameUIDRef()));
        // Without a model the strand stays null and the loop is skipped; the frame then has an
        // empty list, which fails the comparison instead of crashing.
        InterfacePtr<IAttributeStrand> paragraphs(model ? model->QueryStrand(kParaAttrStrandBoss) : nullptr);
        // Steps from one paragraph run to the next by jumping to the end of the current run, and
        // takes one style name from each.
        for (TextIndex at = 0; paragraphs && at < model->TotalLength(); at = paragraphs->GetRunAt(at).end) {
            names.push_back(TextStyles::GetFullName(db(), paragraphs->GetStyleUID(at)).GetUTF8String());
        }
    });
    ASSERT_EQ(styles.size(), 7u);
    // Frames 3 and 6 are left out because they show the overview, whose paragraphs are not laid
    // out like a product's.
    for (size_t product : {0, 1, 2, 4, 5}) EXPECT_EQ(styles[product], productStyles) << "frame " << product;
}

}  // namespace

}  // namespace pricelisttest
