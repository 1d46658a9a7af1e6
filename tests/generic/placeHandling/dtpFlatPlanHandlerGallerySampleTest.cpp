// The sample catalogue's planned page PG-4 ("4 Camping") mounted end to end, one galley cell at
// a time, with karn-sim serving its page template TPL-PRODUCT (galley frames on "Text" and
// "Prices", keyletter frames of orders 5, 1 and 3 lettered C, A and B), the galley template
// TPL-GALLEY and last year's galley DOC-GALLEY.

#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItemTextHelper.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtpflatplanhandlergallerysampletest {

using namespace flatplantest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr int kGalley = dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
constexpr int kKeyletter = dtpKARNPageItemDataHolder::KEY_LETTER;
const wchar_t* const kTemplateCell = L"C1";
const wchar_t* const kPickupCell = L"C2";

class dtpFlatPlanHandlerGallerySampleTest : public FlatPlanFixture {
protected:
    // PG-4 is page 4 of the destination.
    dtpFlatPlanHandlerGallerySampleTest() : FlatPlanFixture(4) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.cacheSize = 0;
        dtpKARNUtils::setKARNAppDataHolder(data);
        buildDestination();
    }
    ~dtpFlatPlanHandlerGallerySampleTest() override {
        handler.reset();
        dtpCachedDoc::shutdownCache();
    }

    // PG-4 as the server gives it, with only the named cell left to mount: the other keeps its
    // place in the plan but mounts nothing.
    static dtpObjectDetail pageWithOnlyCell(const std::wstring& cellID) {
        const dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"),
                                             dtpKARNObjectRef(L"PG-4", L"Planned Page"), dtpContextID(L"EN"), L"", L"");
        dtpObjectDetail page = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
        for (dtpPagePlan::CellArea& cell : page.pagePlan.cellAreas)
            if (cell.cellID != cellID) cell.mounts.clear();
        return page;
    }

    // The document's text items of the frame type, at any depth.
    static std::vector<std::unique_ptr<dtpPageItem>> textItemsOfType(dtpDocument& document, int type) {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, false, false, true, true, false, true, false, false, false);
        std::vector<std::unique_ptr<dtpPageItem>> items;
        const std::unique_ptr<dtpPageItemIterator> iterator =
            dtpPageFactory::createPageItemIterator(filter, &document);
        while (iterator && iterator->hasNext())
            if (std::unique_ptr<dtpPageItem> item = iterator->get())
                if (item->getKARNPageItemData().frameType == type) items.push_back(std::move(item));
        return items;
    }
    // The galley frames by layer.
    std::map<std::wstring, std::unique_ptr<dtpPageItem>> galleyFramesByLayer(std::size_t& count) const {
        std::map<std::wstring, std::unique_ptr<dtpPageItem>> frames;
        std::vector<std::unique_ptr<dtpPageItem>> all = textItemsOfType(*destination, kGalley);
        count = all.size();
        for (auto& frame : all) frames[frame->getLayerName()] = std::move(frame);
        return frames;
    }
    static std::string storyOf(const dtpPageItem& frame) {
        dtpPageItemTextHelper* text = frame.getPageItemTextHelper();
        if (text == nullptr) return "<no text>";
        long start = 0, frameEnd = 0, storyEnd = 0;
        text->getTextRange(start, frameEnd, storyEnd);
        return dtpKARNStringUtils::toUTF8(text->getText(static_cast<int>(start), static_cast<int>(storyEnd), false));
    }
    // Where the item stands from the top-left corner of the other, in points.
    static std::pair<double, double> offset(const dtpPageItem& item, const dtpPageItem& from) {
        double left = 0, top = 0, right = 0, bottom = 0;
        double fromLeft = 0, fromTop = 0;
        EXPECT_TRUE(item.getLocation(left, top, right, bottom, false, true));
        EXPECT_TRUE(from.getLocation(fromLeft, fromTop, right, bottom, false, true));
        return {left - fromLeft, top - fromTop};
    }
    // Whether the pieces occur in the text one after the other.
    static bool inOrder(const std::string& text, const std::vector<std::string>& pieces) {
        std::size_t at = 0;
        for (const std::string& piece : pieces) {
            at = text.find(piece, at);
            if (at == std::string::npos) return false;
            at += piece.size();
        }
        return true;
    }
    // The items of the document mounted for the product.
    static std::vector<std::unique_ptr<dtpPageItem>> mountedFor(const dtpDocument& document, const wchar_t* product) {
        std::set<dtpPageItem*> mounted;
        document.getDocumentHelper()->getMountedItems(mounted, dtpKARNObjectRef(product, L"Product"));
        return std::vector<std::unique_ptr<dtpPageItem>>(mounted.begin(), mounted.end());
    }
    // The getObjectList requests that name the object.
    std::size_t objectReads(const std::string& objectID) const {
        std::size_t count = 0;
        for (const auto& request : server.server->requests().forOperation("getObjectList"))
            count += request.body.find(objectID) != std::string::npos;
        return count;
    }
};

}  // namespace

// C1 pours P-1001, P-1002 and P-1003 through the galley template: the page template's two
// galley frames are copied once for the cell onto the layers of V-BASE and emptied, each
// product's galley text is appended to the "Text" frame in plan order, each product is read
// once, and as none wants a keyletter none is copied.
TEST_F(dtpFlatPlanHandlerGallerySampleTest, GalleyTemplateCellAppendsEachProductsTextOnceInOrder) {
    const dtpObjectDetail page = pageWithOnlyCell(kTemplateCell);
    ASSERT_EQ(page.pagePlan.cellAreas.size(), 2u);

    bool mounted = false;
    const std::string logged = loggedWhile([&] { mounted = handler->mountPlannedPage(page); });

    EXPECT_TRUE(mounted) << logged;
    std::size_t count = 0;
    const auto galleys = galleyFramesByLayer(count);
    ASSERT_EQ(count, 2u) << logged;
    ASSERT_EQ(galleys.count(L"Text"), 1u);
    ASSERT_EQ(galleys.count(L"Prices EUR"), 1u);
    for (const auto& [layer, frame] : galleys) {
        EXPECT_EQ(frame->getPlaceDataHolder().cell.cellID, kTemplateCell);
        EXPECT_EQ(frame->getPlaceDataHolder().plannedPageID, L"PG-4");
    }
    const std::string story = storyOf(*galleys.at(L"Text"));
    EXPECT_EQ(story.rfind("Ridge GTX hiking boot", 0), 0u) << story;
    EXPECT_TRUE(inOrder(story, {"Ridge GTX hiking boot", "TH-1001", "189.00", "Summit Lite trail shoe", "TH-1002",
                                "129.00", "Canyon approach shoe", "TH-1003", "149.00"}))
        << story;
    EXPECT_EQ(story.find("Ridge GTX hiking boot", 1), std::string::npos) << story;
    EXPECT_THAT(story, Not(HasSubstr("Merino hiking socks")));
    EXPECT_TRUE(textItemsOfType(*destination, kKeyletter).empty());
    for (const char* product : {"P-1001", "P-1002", "P-1003"}) EXPECT_EQ(objectReads(product), 1u) << product;
    EXPECT_EQ(objectReads("P-1004"), 0u);
}

// C2 picks P-1001 to P-1004 up from last year's galley: the galley's two frames are copied
// emptied, the products' runs land in the copy on their own layer in plan order, each run read
// once, and nothing of P-1005 or the closing line follows; P-1001's keyletter frame and P-1003's keyletter group
// are copied unshifted beside the galley, showing the page template's letters A and B (its
// keyletter frames of orders 1 and 3).
TEST_F(dtpFlatPlanHandlerGallerySampleTest, PickupCellTakesEachProductsRunsIntoTheFrameOfTheirLayer) {
    const dtpObjectDetail page = pageWithOnlyCell(kPickupCell);
    ASSERT_EQ(page.pagePlan.cellAreas.size(), 2u);

    const std::string logged = loggedWhile([&] { handler->mountPlannedPage(page); });

    std::size_t count = 0;
    const auto galleys = galleyFramesByLayer(count);
    ASSERT_EQ(count, 2u) << logged;
    ASSERT_EQ(galleys.count(L"Text"), 1u);
    ASSERT_EQ(galleys.count(L"Prices EUR"), 1u);
    const std::string text = storyOf(*galleys.at(L"Text"));
    EXPECT_EQ(text.rfind("Ridge GTX hiking boot", 0), 0u) << text;
    EXPECT_TRUE(inOrder(text, {"Ridge GTX hiking boot", "TH-1001", "Summit Lite trail shoe", "TH-1002",
                               "Canyon approach shoe", "TH-1003", "Merino hiking socks", "TH-1004"}))
        << text;
    EXPECT_THAT(text, Not(HasSubstr("TH-1005")));
    EXPECT_THAT(text, Not(HasSubstr("All prices include VAT.")));
    const std::string prices = storyOf(*galleys.at(L"Prices EUR"));
    EXPECT_TRUE(inOrder(prices, {"189.00", "129.00", "149.00", "19.90"})) << prices;
    EXPECT_THAT(prices, Not(HasSubstr("TH-1001")));
    // Each product has one run on each layer, each read once by its own prefetch under the
    // planned page, nothing read again by the fill.
    for (const char* product : {"P-1001", "P-1002", "P-1003", "P-1004"}) EXPECT_EQ(objectReads(product), 2u) << product;
    EXPECT_EQ(objectReads("P-1005"), 0u);

    std::vector<std::string> letters;
    for (const auto& frame : textItemsOfType(*destination, kKeyletter)) letters.push_back(storyOf(*frame));
    std::sort(letters.begin(), letters.end());
    EXPECT_THAT(letters, ElementsAre("A", "B"));

    // Each copy stands where its original stood beside last year's galley.
    const std::unique_ptr<dtpCachedDoc> galley(dtpCachedDoc::Factory::open(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"DOC-GALLEY", L"DTPDocument"),
        dtpCachedDoc::Factory::TEMPLATE));
    ASSERT_NE(galley, nullptr);
    const std::vector<std::unique_ptr<dtpPageItem>> sourceGalleys = textItemsOfType(*galley, kGalley);
    ASSERT_FALSE(sourceGalleys.empty());
    for (const wchar_t* product : {L"P-1001", L"P-1003"}) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(product));
        const auto copies = mountedFor(*destination, product);
        const auto originals = mountedFor(*galley, product);
        const auto keyletterItem = [](const std::vector<std::unique_ptr<dtpPageItem>>& items) -> const dtpPageItem* {
            for (const auto& item : items)
                if (item->isGroupItem() || item->getKARNPageItemData().frameType == kKeyletter) return item.get();
            return nullptr;
        };
        const dtpPageItem* copy = keyletterItem(copies);
        const dtpPageItem* original = keyletterItem(originals);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(original, nullptr);
        const auto copied = offset(*copy, *galleys.at(L"Text"));
        const auto was = offset(*original, *sourceGalleys.front());
        EXPECT_DOUBLE_EQ(copied.first, was.first);
        EXPECT_DOUBLE_EQ(copied.second, was.second);
    }
}

}  // namespace dtpflatplanhandlergallerysampletest
