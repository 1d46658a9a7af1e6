// Price variants at price location frames: the price template, served by karn-sim, replaces
// the first price location frame of a mount once per price variant, on the price variants'
// layers, and the variant's slug frames follow onto new price layers.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/VariantAdaptorFixture.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

using ::testing::HasSubstr;

namespace varianttest::dtpvariantflatplanhandlerpricetest {
namespace {

namespace fs = std::filesystem;

// The ids must match the ones SetUp hands to serveDocument, and the type must match the object
// type set there, because the tests name the templates only through these references.
const dtpKARNObjectRef kPriceTemplate(L"TPL-PRICE-T", L"DTPDocument");
const dtpKARNObjectRef kEmptyPriceTemplate(L"TPL-PRICE-EMPTY", L"DTPDocument");
// Compared as text by alertsWith. If the wording changed, the tests expecting zero alerts would
// still pass, and only the one expecting a single alert would notice.
const std::string kNoPriceData = "Nothing was placed: the price template has no items.";

std::string utf8(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }

// Works with three documents: the fixture's own, which receives the mount, and two small ones that
// are served as price templates. A typical test builds a handler, lets it read the version
// mapping, raises beforeMount with a price template and then passes hand-made copies through
// adapt. The result shows up in two places: the number of copies left in the list and the frames
// found in the destination document.
class PriceVariantTest : public VariantAdaptorFixture {
protected:
    // The variant's text layer has to be declared here, before SetUp calls build(), so that the
    // destination already has it when slugFrame puts frames on it.
    PriceVariantTest() : priceTexts(priceBuilder), emptyTexts(emptyBuilder) {
        builder.Layer(utf8(eurName() + L" - Text"));
    }
    void SetUp() override {
        build();
        // Process id and fixture address together keep test processes that run at the same time
        // from writing into each other's folder.
        folder = fs::temp_directory_path() / ("variant-price-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder);
        priceBuilder.PageSize(600, 800).Pages(1).Margins(36, 36, 36, 36).Layer("Prices").Layer("Text");
        priceBuilder.Build();
        // The template's single frame sits on "Prices" and its "Text" layer stays empty. The
        // expected counts rest on this: each copy of the template adds one frame, and whatever
        // appears on a price variant's text layer did not come from the template.
        priceTexts.TextFrame(0, PMRect(36, 36, 136, 56), "Price 10.00", 1, PMRect(), "Prices");
        // Serving takes a snapshot of the saved file, so the frame has to be in place before this
        // call.
        serveDocument(priceBuilder, "TPL-PRICE-T");
        // A page and a layer but no frame, which is the case that must raise the alert about
        // missing items.
        emptyBuilder.PageSize(600, 800).Pages(1).Layer("Prices");
        emptyBuilder.Build();
        serveDocument(emptyBuilder, "TPL-PRICE-EMPTY");
    }
    void TearDown() override {
        // With an error code passed in, remove_all reports a failed removal there instead of
        // throwing, so leftover files cannot fail a test.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The built document becomes the content of a server document object.
    void serveDocument(docfixture::DocumentBuilder& document, const std::string& id) {
        // The document goes through a real file: it is saved, read back as bytes and stored in the
        // simulated server's catalogue, so the handler later opens what a server would deliver.
        // The ASSERT macros require this helper to return void.
        const fs::path file = folder / (id + ".indd");
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(document.GetDocument(), IDFile(file.string())), kSuccess);
        std::ifstream in(file, std::ios::binary);
        karnsim::CatalogueObject object;
        object.id = id;
        object.type = "DTPDocument";
        object.name = id + ".indd";
        object.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(object.content.empty());
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) { c.addObject(object); }));
    }

    // beforeMount of a cell that mounts with the price template, for the versions.
    void raiseBeforeMount(const dtpKARNObjectRef& priceTemplate, const std::vector<std::wstring>& versions) {
        // Starts from the fixture's usual request and changes only the price template. An empty
        // reference stands for a mount without one.
        dtpPlaceData mount = requestFor(versions);
        mount.priceTemplateRef = priceTemplate;
        // The handler is not passed along. It learns of the price template through the event,
        // which is why a test can raise several mounts against the same handler.
        dtpKARNLogicEvent::it()->beforeMount(mount, *destination);
    }

    // A copied template frame on the layer, a price location frame when asked; owned by the caller.
    dtpPageItem* copiedFrame(const PMRect& box, const std::string& layer, bool priceLocation) {
        const UIDRef frame = text.TextFrame(0, box, priceLocation ? "price here" : "Trail boot", 1, PMRect(), layer);
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        if (priceLocation) {
            // The frame type is changed in a local holder and then written back. The write matters
            // beyond this item object, because priceLocationFrames reads the mark through other
            // objects made for the same frames.
            dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
            data.frameType = dtpKARNPageItemDataHolder::PRICE_LOCATION;
            item->setKARNPageItemData(data);
        }
        // Ownership leaves the smart pointer here, and adapt deletes whatever is still in its list
        // at the end.
        return item.release();
    }

    // A slug frame of the variant: its text shows the variant information.
    void slugFrame(const std::string& layer, double top, bool showsVariantInfo) {
        const UIDRef frame = text.TextFrame(0, PMRect(300, top, 500, top + 20), "EUR edition", 1, PMRect(), layer);
        // The tag covers the first three characters, "EUR". Both kinds of slug frame have the same
        // text and differ only in the attribute A, so a test can tell that the handler chooses by
        // the tag and not by the text.
        text.Tag(text.Story(frame), 0, 3, "KARNREF",
                 {{"A", showsVariantInfo ? "varel.pseudoVariantInfo" : "A-Name"}, {"O", "PG-V"}, {"OT", "Planned Page"}});
    }

    // Adapts the copies of a mount at the page's top-left; the copies left are deleted.
    std::size_t adapt(dtpVariantFlatPlanHandler& variantHandler, std::vector<dtpPageItem*> copies) {
        request.destLocation = dtpLocation{40, 40};
        handler().initPlaceColumnData();
        // The handler edits this list in place, taking out a replaced price location frame and
        // adding the new ones. The size must therefore be read after the call, and the loop below
        // deletes the final entries, not the ones passed in.
        variantHandler.adaptCopiedItems(handler(), copies);
        const std::size_t count = copies.size();
        for (dtpPageItem* copy : copies) delete copy;
        return count;
    }

    std::size_t priceLocationFrames() const {
        // Counts in the destination document, not in the list of copies, so frames from earlier
        // mounts of the same test are included. Each comparison adds 0 or 1.
        std::size_t count = 0;
        for (const auto& item : destinationItems())
            count += item->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::PRICE_LOCATION;
        return count;
    }

    // Each document builder is declared before its text builder because members are constructed in
    // declaration order and the text builder takes the document builder in the constructor.
    docfixture::DocumentBuilder priceBuilder;
    docfixture::TextBuilder priceTexts;
    docfixture::DocumentBuilder emptyBuilder;
    docfixture::TextBuilder emptyTexts;
    fs::path folder;
};

TEST_F(PriceVariantTest, ThePriceLocationFrameGivesWayToThePriceTemplateOncePerPriceVariant) {
    dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    raiseBeforeMount(kPriceTemplate, {L"V-EUR"});
    const std::size_t kept = adapt(eur, {copiedFrame(PMRect(40, 40, 200, 80), "Text", false),
                                         copiedFrame(PMRect(40, 100, 200, 140), "Prices", true)});

    // Two copies go in, the price location frame is taken out, and the template's one frame
    // arrives for each of the two price variants: 2 - 1 + 2 = 3.
    EXPECT_EQ(kept, 3u) << "the product frame and one price frame per price variant";
    EXPECT_EQ(priceLocationFrames(), 0u);
    // The target layer is the price variant's name, " - " and the template frame's own layer, here
    // "Prices".
    for (const std::wstring& price : {L"RRP (English) - Prices", L"Trade (English) - Prices"}) {
        const auto frames = itemsOnLayer(price);
        ASSERT_EQ(frames.size(), 1u) << utf8(price);
        // The new price frames carry no planned page id.
        EXPECT_EQ(frames[0]->getPlaceDataHolder().plannedPageID, L"");
    }
    EXPECT_EQ(alertsWith(kNoPriceData), 0u);
}

TEST_F(PriceVariantTest, OnlyTheFirstPriceLocationFrameIsReplaced) {
    dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    raiseBeforeMount(kPriceTemplate, {L"V-EUR"});
    const std::size_t kept = adapt(eur, {copiedFrame(PMRect(40, 40, 200, 80), "Prices", true),
                                         copiedFrame(PMRect(40, 100, 200, 140), "Prices", true)});
    // Again 2 - 1 + 2 = 3, but one of the three is the second price location frame, which stays as
    // it was.
    EXPECT_EQ(kept, 3u);
    EXPECT_EQ(priceLocationFrames(), 1u);
}

TEST_F(PriceVariantTest, WithoutPriceTemplateOrPriceLocationFrameNothingChanges) {
    // One handler goes through three mounts, so the test also shows what it keeps between them.
    dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    EXPECT_EQ(adapt(eur, {copiedFrame(PMRect(40, 40, 200, 80), "Prices", true)}), 1u) << "no price template held";

    raiseBeforeMount(kPriceTemplate, {L"V-EUR"});
    EXPECT_EQ(adapt(eur, {copiedFrame(PMRect(40, 100, 200, 140), "Text", false)}), 1u) << "no price location";

    // A later mount without price template drops the one held.
    raiseBeforeMount(dtpKARNObjectRef(), {L"V-EUR"});
    EXPECT_EQ(adapt(eur, {copiedFrame(PMRect(40, 160, 200, 200), "Prices", true)}), 1u);
    // The frames of the first and third mount are both still there. The second mount had none, and
    // deleting the item objects in adapt does not remove frames from the document.
    EXPECT_EQ(priceLocationFrames(), 2u);
}

TEST_F(PriceVariantTest, AVariantWithoutPriceVariantsCopiesTheTemplateOnce) {
    dtpVariantFlatPlanHandler gbp(plan, L"V-GBP");
    gbp.getVersionMapping(requestFor({L"V-GBP"}), *source);
    raiseBeforeMount(kPriceTemplate, {L"V-GBP"});
    // V-GBP has no price variants, yet the template is still copied once: 1 - 1 + 1 = 1.
    const std::size_t kept = adapt(gbp, {copiedFrame(PMRect(40, 100, 200, 140), "Prices", true)});
    EXPECT_EQ(priceLocationFrames(), 0u);
    EXPECT_EQ(kept, 1u);
    // The price location frame was on "Prices" too, so a count of one means that it is gone and
    // the copy has taken its place.
    EXPECT_EQ(itemsOnLayer(L"Prices").size(), 1u) << "one copy on the template's own layer";
    EXPECT_EQ(alertsWith(kNoPriceData), 0u);
}

TEST_F(PriceVariantTest, APriceTemplateWithoutFramesIsReported) {
    dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    raiseBeforeMount(kEmptyPriceTemplate, {L"V-EUR"});
    // The price location frame is removed although nothing replaces it: 1 - 1 + 0 = 0.
    EXPECT_EQ(adapt(eur, {copiedFrame(PMRect(40, 100, 200, 140), "Prices", true)}), 0u);
    EXPECT_EQ(priceLocationFrames(), 0u) << "the price location frame stays removed";
    // One alert for the mount, although the variant has two price variants.
    EXPECT_EQ(alertsWith(kNoPriceData), 1u);
}

TEST_F(PriceVariantTest, APriceTemplateNamedWithoutVersionsOpensForTheEmptyVariant) {
    dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    raiseBeforeMount(kPriceTemplate, {});
    // The mount names no versions, yet both price variants get their frame (1 - 1 + 2 = 2), so the
    // price variants come from the handler's variant and not from the request.
    EXPECT_EQ(adapt(eur, {copiedFrame(PMRect(40, 100, 200, 140), "Prices", true)}), 2u);
    EXPECT_EQ(priceLocationFrames(), 0u);
}

TEST_F(PriceVariantTest, SlugFramesFollowOntoNewPriceLayersOnlyOncePerPage) {
    const std::string eurText = utf8(eurName() + L" - Text");
    // Two slug frames on the variant's own text layer, of which only the first shows the variant
    // information and may be copied.
    slugFrame(eurText, 600, true);
    slugFrame(eurText, 650, false);
    // Mount layers "Text" and "Prices" give each price variant the price layers
    // "<price> - Text" and "<price> - Prices".
    dtpVariantFlatPlanHandler eur(plan, L"V-EUR");
    eur.getVersionMapping(requestFor({L"V-EUR"}), *source);
    raiseBeforeMount(kPriceTemplate, {L"V-EUR"});
    adapt(eur, {copiedFrame(PMRect(40, 100, 200, 140), "Prices", true)});

    for (const std::wstring& price : {L"RRP (English)", L"Trade (English)"}) {
        // The price template has no frame on "Text", so a frame found on this layer can only be a
        // copied slug.
        const auto slugs = itemsOnLayer(price + L" - Text");
        ASSERT_EQ(slugs.size(), 1u) << "only the frame showing the variant information, " << utf8(price);
        // The copied slug carries the version of the price variant, not that of V-EUR from which
        // it was copied.
        EXPECT_EQ(slugs[0]->getKARNPageItemData().masterVersionObjectID,
                  price == std::wstring(L"RRP (English)") ? L"V-EUR-RRP" : L"V-EUR-TRADE");
    }
    // The price layers now carry content on the page: a second mount adds no slugs.
    adapt(eur, {copiedFrame(PMRect(40, 200, 200, 240), "Prices", true)});
    EXPECT_EQ(itemsOnLayer(L"RRP (English) - Text").size(), 1u);
    // The second mount did place its price frame, going from one to two, so the unchanged slug
    // count above is not the result of a mount that did nothing.
    EXPECT_EQ(itemsOnLayer(L"RRP (English) - Prices").size(), 2u);
}

}  // namespace
}  // namespace varianttest::dtpvariantflatplanhandlerpricetest
