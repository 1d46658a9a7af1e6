// P-1001 placed for the base edition through a copy of the sample's modular product template
// TPL-MODULES (or of its sibling TPL-ALIGNED) onto a copy of its publication template TPL-PUB,
// with karn-sim serving the sample catalogue: the whole placement road from the request to the
// filled frames, with the continuation notes of TPL-PUB's second spread, the split sizes of
// SEC-FOOT's mount setting and the order band aligned at the column's bottom.

#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/LocalTemplates.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtpmodularsampletemplatestest {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

// The placement events raised while it lives; the creation of missing paragraph styles
// while filling is left out.
class EventsSeen : public Observer {
public:
    EventsSeen() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        const int event = dtpKARNLogicEvent::it()->getEvent();
        if (event != dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent &&
            event != dtpKARNLogicEvent::AfterParagraphStyleCreationEvent)
            events.push_back(event);
    }
    std::vector<int> events;
};

class dtpModularSampleTemplatesTest : public logictest::LogicDocumentFixture {
protected:
    dtpModularSampleTemplatesTest() {
        const fs::path layouts = fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts";
        placetest::useLocalTemplates(templates);
        fs::copy_file(layouts / "product-modules", templates / "product-modules.kdoc");
        fs::copy_file(layouts / "product-aligned", templates / "product-aligned.kdoc");
        fs::copy_file(layouts / "catalogue-pub", home / "catalogue-pub.kdoc");
        fs::copy_file(layouts / "catalogue-pub", home / "notes-pub.kdoc");

        const UIDRef opened = LayoutHelper::OpenDocument(IDFile((home / "catalogue-pub.kdoc").string()));
        EXPECT_TRUE(opened.ExistsInDB());
        publication = std::make_unique<dtpDocument>(new inKARNDocumentHelper(opened));
    }
    ~dtpModularSampleTemplatesTest() override {
        splitInfo.reset();
        dtpCachedDoc::shutdownCache();
    }

    // The request places the boot for the base edition through the template file at the top
    // of the publication's first column.
    dtpPlaceData bootRequest(const std::wstring& templateFile) const {
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.addVersionObjectID(L"V-BASE");
        request.appendItem(kBoot);
        request.mountType = dtpPlaceData::TEMPLATE_FILE;
        request.mountSource = templateFile;
        const dtpColumnData first = column(0);
        request.destLocation = dtpLocation{first.left, first.top};
        return request;
    }
    dtpColumnData column(std::size_t index) const {
        dtpPagePlaceData page;
        publication->getDocumentHelper()->getColumnData(page, 0, false, {});
        return page.columns.at(index);
    }
    // The section's mount setting as karn-sim answers it for the boot.
    static dtpMount::Response mountSettings(const wchar_t* section) {
        dtpMount::Request mount;
        mount.object = kBoot;
        mount.section = dtpKARNObjectRef(section, L"PublicationSection");
        return dtpObjectRetrievalInterface::it()->getMountSettings(mount, {}, true);
    }
    static PMRect boundsOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame); }
    // The boot's frames of the layer with the frame type, top first.
    std::vector<UIDRef> placedOfType(const std::wstring& layer, dtpKARNPageItemDataHolder::FrameType type) const {
        std::vector<UIDRef> found;
        for (const UIDRef& frame : placedOn(layer))
            if (inKARNLogicUtils::createPageItem(frame)->getKARNPageItemData().frameType == type) found.push_back(frame);
        return found;
    }
    // The frames of the first page's column, whoever placed them, top first.
    std::vector<UIDRef> inColumn(const std::wstring& layer, std::size_t index) const {
        const dtpColumnData wanted = column(index);
        std::vector<UIDRef> found;
        for (const UIDRef& frame : placedOn(layer, true)) {
            const PMRect box = boundsOf(frame);
            if (box.Left() >= wanted.left - 0.001 && box.Right() <= wanted.right + 0.001 && box.Top() < wanted.bottom)
                found.push_back(frame);
        }
        return found;
    }
    // The boot's frames of the layer whose text has the words, top first.
    std::vector<UIDRef> placedWith(const std::wstring& layer, const std::string& words) const {
        std::vector<UIDRef> found;
        for (const UIDRef& frame : placedOn(layer))
            if (docfixture::FrameText(frame).find(words) != std::string::npos) found.push_back(frame);
        return found;
    }

    // The publication's frames of the layer placed for the boot (any frame with anyObject),
    // top first.
    std::vector<UIDRef> placedOn(const std::wstring& layer, bool anyObject = false) const {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);
        std::vector<UIDRef> frames;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, publication.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || item->getLayerName() != layer) continue;
            const UIDRef frame = item->getPageItemHelper()->getFrameUIDRef();
            if (anyObject || inKARNPageItemHelper::getPlaceDataHolder(frame).object == kBoot) frames.push_back(frame);
        }
        std::sort(frames.begin(), frames.end(), [](const UIDRef& a, const UIDRef& b) {
            return inKARNPageItemHelper::getLocation(a).Top() < inKARNPageItemHelper::getLocation(b).Top();
        });
        return frames;
    }

    logictest::SampleServerSession server;
    fs::path templates = home / "templates";
    std::unique_ptr<dtpDocument> publication;
    // The mount's split sizes in points, P-1001's description one whose natural last part is a
    // few lines only, and the mount active for the split.
    void armShortLastPart(dtpMount::Info& mount) {
        dtpDocumentHelper* pages = publication->getDocumentHelper();
        mount.minFirstSplitSize = pages->convertMillimetresToPoints(mount.minFirstSplitSize);
        mount.minLastSplitSize = pages->convertMillimetresToPoints(mount.minLastSplitSize);
        std::string text = "Waterproof. ";
        for (int sentence = 0; sentence < 30; ++sentence) text += "Full-grain leather with a membrane. ";
        ASSERT_TRUE(server.server->state().catalogue.modify([&text](karnsim::Catalogue& c) {
            for (karnsim::AttributeValue& value : c.findObject("P-1001")->values) {
                if (value.attribute == "A-Description") value.texts = {text};
            }
        }));
        splitInfo = std::make_unique<dtpPlaceHandler::AutopageMountSplitInfo>(
            dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicAutopageCommandKey", true));
        splitInfo->mountInfo = &mount;
        dtpPlaceHandler::fActiveMountSplitInfo = splitInfo.get();
    }

    std::unique_ptr<dtpPlaceHandler::AutopageMountSplitInfo> splitInfo;
};

}  // namespace

// The publication template becomes a document, the frames land on the layers the base edition
// maps ("Prices" onto "Prices EUR"), filled from one read, and the description runs on into
// the second column.
TEST_F(dtpModularSampleTemplatesTest, TheBootIsPlacedThroughTheProductModulesAtTheTopOfTheFirstColumn) {
    dtpPagePlaceData page;
    ASSERT_TRUE(publication->getDocumentHelper()->getColumnData(page, 0, false, {}));
    ASSERT_EQ(page.columns.size(), 3u);
    dtpPlaceData request = bootRequest(L"product-modules.kdoc");
    EventsSeen seen;

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    EXPECT_EQ(publication->getDocumentHelper()->getKARNDocData().dataLevel,
              dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    const std::vector<UIDRef> texts = placedOn(L"Text");
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const UIDRef& frame) {
        return docfixture::FrameText(frame).find("Ridge GTX hiking boot") != std::string::npos;
    }));
    const std::vector<UIDRef> prices = placedOn(L"Prices EUR");
    ASSERT_EQ(prices.size(), 1u) << logged;
    EXPECT_THAT(docfixture::FrameText(prices[0]), HasSubstr("189.00"));
    EXPECT_EQ(server.server->requests().forOperation("getObjectList").size(), 1u);
    ASSERT_GE(seen.events.size(), 10u);
    EXPECT_EQ(std::vector<int>(seen.events.begin(), seen.events.begin() + 8),
              (std::vector<int>{8, 35, 36, 33, 31, 28, 9, 4}));
    // The long description is cut at the column's end and goes on in the next column.
    ASSERT_GE(seen.events.size(), 14u);
    EXPECT_EQ(std::vector<int>(seen.events.begin() + 8, seen.events.begin() + 12), (std::vector<int>{16, 17, 12, 14}));
    EXPECT_EQ(std::vector<int>(seen.events.end() - 2, seen.events.end()), (std::vector<int>{12, 3}));
    const std::vector<UIDRef> all = placedOn(L"Text", true);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const UIDRef& frame) {
        const PMRect box = inKARNPageItemHelper::getLocation(frame);
        return std::abs(box.Left() - page.columns[1].left) < 0.001 && std::abs(box.Top() - page.columns[1].top) < 0.001;
    })) << "the description's remainder starts at the top of the second column";
    EXPECT_GT(request.destLocation.y, inKARNPageItemHelper::getLocation(texts.front()).Top());
}

// SEC-CAMP's setting names TPL-PUB's second spread and the notes' position 1: the boot's
// description, cut at the end of the first column, gets that column's "continued" note at the
// column's end, the content stopping at its top, and the second column starts with its own
// note above the rest of the description.
// The template's tags name the boot, its sample; another product placed through it is read
// in the one prefetch too, not tag by tag as the tags are bound to it.
TEST_F(dtpModularSampleTemplatesTest, AnotherProductIsFilledFromTheOneReadOfThePrefetch) {
    dtpPlaceData request = bootRequest(L"product-modules.kdoc");
    request.clearItemList();
    request.appendItem(dtpKARNObjectRef(L"P-1002", L"Product"));

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> texts = placedOn(L"Text", true);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const UIDRef& frame) {
        return docfixture::FrameText(frame).find("Summit Lite trail shoe") != std::string::npos;
    }));
    const std::vector<UIDRef> prices = placedOn(L"Prices EUR", true);
    ASSERT_EQ(prices.size(), 1u) << logged;
    EXPECT_THAT(docfixture::FrameText(prices[0]), HasSubstr("129.00"));
    const auto reads = server.server->requests().forOperation("getObjectList");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].body.find("P-1001"), std::string::npos) << "the sample is never read";
}

TEST_F(dtpModularSampleTemplatesTest, TheBootCarriesTheContinuationNotesOfThePublicationTemplate) {
    const dtpMount::Response camping = mountSettings(L"SEC-CAMP");
    ASSERT_EQ(camping.continuationNotesSpread, 2);
    ASSERT_EQ(static_cast<int>(camping.continuationNotesPosition), 1);
    const UIDRef notesFile = LayoutHelper::OpenDocument(IDFile((home / "notes-pub.kdoc").string()));
    ASSERT_TRUE(notesFile.ExistsInDB());
    inKARNDocumentHelper notes(notesFile);
    dtpPlaceData request = bootRequest(L"product-modules.kdoc");
    request.useContinuationNotes(&notes, camping.continuationNotesSpread, camping.continuationNotesPosition);

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> before =
        placedOfType(L"Text", dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT);
    const std::vector<UIDRef> after = placedOfType(L"Text", dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT);
    ASSERT_EQ(before.size(), 1u) << logged;
    ASSERT_EQ(after.size(), 1u) << logged;
    const dtpColumnData first = column(0);
    const dtpColumnData second = column(1);
    const PMRect beforeBox = boundsOf(before[0]);
    const PMRect afterBox = boundsOf(after[0]);
    EXPECT_NEAR(beforeBox.Left(), first.left, 0.001);
    EXPECT_LE(beforeBox.Bottom(), first.bottom + 0.001);
    EXPECT_GT(beforeBox.Top(), first.bottom - 16 - 14.4) << "at the end of the free space";
    EXPECT_THAT(docfixture::FrameText(before[0]), HasSubstr("{Ridge GTX hiking boot}"));
    EXPECT_THAT(docfixture::FrameText(after[0]), HasSubstr("{Ridge GTX hiking boot}"));
    EXPECT_NEAR(afterBox.Left(), second.left, 0.001);
    EXPECT_NEAR(afterBox.Top(), second.top, 0.001);

    const std::vector<UIDRef> description = placedWith(L"Text", "Waterproof");
    ASSERT_EQ(description.size(), 1u);
    EXPECT_NEAR(boundsOf(description[0]).Bottom(), beforeBox.Top(), 0.001) << "the first part ends at the note";
    const std::vector<UIDRef> secondColumn = inColumn(L"Text", 1);
    ASSERT_EQ(secondColumn.size(), 2u) << "the note and the rest of the description" << logged;
    EXPECT_EQ(secondColumn[0], after[0]);
    EXPECT_NEAR(boundsOf(secondColumn[1]).Top(), afterBox.Bottom(), 0.001) << "the rest starts below the note";
}

// SEC-FOOT's setting asks for 72 mm in the first part of a split and 36 mm in the last; in
// points, as auto-pagination hands them on, the boot's description keeps both.
TEST_F(dtpModularSampleTemplatesTest, TheBootKeepsTheSplitSizesOfFootwear) {
    dtpMount::Response footwear = mountSettings(L"SEC-FOOT");
    ASSERT_EQ(footwear.infos.size(), 1u);
    dtpMount::Info& mount = footwear.infos[0];
    EXPECT_DOUBLE_EQ(mount.minFirstSplitSize, 72);
    EXPECT_DOUBLE_EQ(mount.minLastSplitSize, 36);
    ASSERT_NO_FATAL_FAILURE(armShortLastPart(mount));
    dtpPlaceData request = bootRequest(L"product-modules.kdoc");

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> rest = inColumn(L"Text", 1);
    ASSERT_EQ(rest.size(), 1u) << logged;
    const PMRect lastPart = boundsOf(rest[0]);
    EXPECT_GE(lastPart.Bottom() - lastPart.Top(), mount.minLastSplitSize - 0.001) << logged;
    EXPECT_THAT(logged, HasSubstr("resplit P-1001")) << "the natural last part was too short";
    const std::vector<UIDRef> description = placedWith(L"Text", "Waterproof");
    ASSERT_EQ(description.size(), 1u);
    const PMRect firstPart = boundsOf(description[0]);
    EXPECT_GE(firstPart.Bottom() - firstPart.Top(), mount.minFirstSplitSize);
}

// With the split sizes of footwear and the continuation notes of SEC-CAMP, the last part of
// the description is too short at first: the split is rolled back and made again higher up,
// and the final split carries its notes, the "continued" note at the end of the first column
// and the one at the top of the second.
TEST_F(dtpModularSampleTemplatesTest, AResplitKeepsTheContinuationNotesOfTheFinalSplit) {
    dtpMount::Response footwear = mountSettings(L"SEC-FOOT");
    ASSERT_EQ(footwear.infos.size(), 1u);
    dtpMount::Info& mount = footwear.infos[0];
    ASSERT_NO_FATAL_FAILURE(armShortLastPart(mount));
    const dtpMount::Response camping = mountSettings(L"SEC-CAMP");
    const UIDRef notesFile = LayoutHelper::OpenDocument(IDFile((home / "notes-pub.kdoc").string()));
    ASSERT_TRUE(notesFile.ExistsInDB());
    inKARNDocumentHelper notes(notesFile);
    dtpPlaceData request = bootRequest(L"product-modules.kdoc");
    request.useContinuationNotes(&notes, camping.continuationNotesSpread, camping.continuationNotesPosition);

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    ASSERT_THAT(logged, HasSubstr("resplit P-1001"));
    const std::vector<UIDRef> before =
        placedOfType(L"Text", dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT);
    const std::vector<UIDRef> after = placedOfType(L"Text", dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT);
    ASSERT_EQ(before.size(), 1u) << logged;
    ASSERT_EQ(after.size(), 1u) << logged;
    const dtpColumnData first = column(0);
    const dtpColumnData second = column(1);
    EXPECT_LE(boundsOf(before[0]).Bottom(), first.bottom + 0.001);
    EXPECT_NEAR(boundsOf(before[0]).Left(), first.left, 0.001);
    EXPECT_NEAR(boundsOf(after[0]).Left(), second.left, 0.001);
    EXPECT_NEAR(boundsOf(after[0]).Top(), second.top, 0.001);
    const std::vector<UIDRef> rest = inColumn(L"Text", 1);
    ASSERT_EQ(rest.size(), 2u) << "the note and the rest of the description" << logged;
    EXPECT_NEAR(boundsOf(rest[1]).Top(), boundsOf(after[0]).Bottom(), 0.001) << "the rest starts below the note";
}

// TPL-ALIGNED's order band, the article number and the price, is flagged to align at the
// bottom: it meets the bottom of the column the boot ends in, in that column.
TEST_F(dtpModularSampleTemplatesTest, TheOrderBandMeetsTheBottomOfTheColumnTheBootEndsIn) {
    dtpPlaceData request = bootRequest(L"product-aligned.kdoc");

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> article = placedWith(L"Text", "Order {TH-1001}");
    const std::vector<UIDRef> price = placedWith(L"Prices EUR", "{189.00}");
    ASSERT_EQ(article.size(), 1u) << logged;
    ASSERT_EQ(price.size(), 2u) << "the module's price and the band's" << logged;
    const dtpColumnData second = column(1);
    for (const UIDRef& band : {article[0], price[1]}) {
        const PMRect box = boundsOf(band);
        EXPECT_NEAR(box.Bottom(), second.bottom, 0.001);
        EXPECT_GE(box.Left(), second.left - 0.001) << "in the column the boot ends in";
        EXPECT_LE(box.Right(), second.right + 0.001);
    }
    // Placed for the base edition alone, both frames belong to it.
    EXPECT_THAT(logged, HasSubstr("align bottom for 2 items to"));
    EXPECT_NEAR(request.destLocation.y, second.bottom, 0.001) << "the next object starts below the band";
}

// Placed for the base and the UK edition at once, the article band belongs to both versions:
// each version's band still meets the column's bottom, the shared frame moved down once.
TEST_F(dtpModularSampleTemplatesTest, ABandSharedByTwoVersionsIsAlignedOnce) {
    dtpPlaceData request = bootRequest(L"product-aligned.kdoc");
    request.addVersionObjectID(L"V-UK");

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> article = placedWith(L"Text", "Order {TH-1001}");
    ASSERT_EQ(article.size(), 1u) << logged;
    ASSERT_EQ(inKARNLogicUtils::createPageItem(article[0])->getKARNPageItemData().versionSet,
              (std::set<std::wstring>{L"V-BASE", L"V-UK"}))
        << "the band's frame belongs to both versions";
    const dtpColumnData second = column(1);
    const PMRect box = boundsOf(article[0]);
    EXPECT_NEAR(box.Bottom(), second.bottom, 0.001) << logged;
    EXPECT_GE(box.Left(), second.left - 0.001);
    dtpPagePlaceData page;
    ASSERT_TRUE(publication->getDocumentHelper()->getColumnData(page, 0, false, {}));
    for (const std::wstring layer : {L"Text", L"Prices EUR", L"Prices GBP"}) {
        for (const UIDRef& frame : placedOn(layer)) {
            EXPECT_LE(boundsOf(frame).Bottom(), second.bottom + 0.001)
                << dtpKARNStringUtils::toUTF8(layer) << ": " << docfixture::FrameText(frame);
        }
    }
}

// The description runs on into the second column in a frame of its own, plainly or after a
// resplit for the minimum last part: that frame belongs to the boot's placement, and taking
// the boot out again takes it too, so that nothing of the boot is left.
TEST_F(dtpModularSampleTemplatesTest, UnplacingASplitBootTakesOutItsRemainder) {
    for (const bool resplit : {false, true}) {
        SCOPED_TRACE(resplit ? "resplit" : "plain split");
        dtpMount::Response footwear = mountSettings(L"SEC-FOOT");
        ASSERT_EQ(footwear.infos.size(), 1u);
        if (resplit) ASSERT_NO_FATAL_FAILURE(armShortLastPart(footwear.infos[0]));
        const auto framesOn = [this](const std::wstring& layer) {
            const std::vector<UIDRef> frames = placedOn(layer, true);
            return std::set<UIDRef>(frames.begin(), frames.end());
        };
        std::map<std::wstring, std::set<UIDRef>> publicationFrames;
        for (const std::wstring layer : {L"Text", L"Prices EUR"}) publicationFrames[layer] = framesOn(layer);
        dtpPlaceData request = bootRequest(L"product-modules.kdoc");
        bool placed = false;
        const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });
        ASSERT_TRUE(placed) << logged;
        if (resplit) EXPECT_THAT(logged, HasSubstr("resplit P-1001"));
        const std::vector<UIDRef> remainder = inColumn(L"Text", 1);
        ASSERT_EQ(remainder.size(), 1u) << "the description runs on into the second column" << logged;
        EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(remainder[0]).object, kBoot)
            << "the remainder belongs to the boot's placement";
        std::set<dtpPageItem*> mounted;
        publication->getDocumentHelper()->getMountedItems(mounted, kBoot);
        std::set<UIDRef> mountedFrames;
        for (dtpPageItem* item : mounted) mountedFrames.insert(item->getPageItemHelper()->getFrameUIDRef());
        dtpPlaceHandler::releasePageItemSet(mounted);
        EXPECT_EQ(mountedFrames.count(remainder[0]), 1u) << "the mounted items hold the remainder";

        EXPECT_TRUE(publication->unplaceItem({kBoot}, false));

        for (const std::wstring layer : {L"Text", L"Prices EUR"}) {
            EXPECT_EQ(framesOn(layer), publicationFrames.at(layer))
                << dtpKARNStringUtils::toUTF8(layer) << ": nothing of the boot is left";
        }
        splitInfo.reset();
    }
}

}  // namespace dtpmodularsampletemplatestest
