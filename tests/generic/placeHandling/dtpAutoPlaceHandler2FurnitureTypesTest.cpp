// The publication template's frames become the furniture of a run's pages, except the frames
// that carry a frame type of their own: those keep it, so the next application of the template
// to their page, which removes the page's furniture, leaves them where they are.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace dtpautoplacehandler2furnituretypestest {

namespace {

using autopagetest::ProbeHandler;
using FrameType = dtpKARNPageItemDataHolder::FrameType;

// The frame types a template frame may carry, each on a frame of its own further right.
const std::vector<FrameType> kOwnTypes{
    dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME, dtpKARNPageItemDataHolder::KEY_LETTER,
    dtpKARNPageItemDataHolder::IMAGE_LOCATION,    dtpKARNPageItemDataHolder::MODULE_LOCATION,
    dtpKARNPageItemDataHolder::TEXT_LOCATION,     dtpKARNPageItemDataHolder::OBJECT_LOCATION,
    dtpKARNPageItemDataHolder::PRICE_LOCATION,    dtpKARNPageItemDataHolder::SHOW_DETAIL};

constexpr double kFolioLeft = 500;
double ownTypeLeft(std::size_t nth) { return 40 + 50 * static_cast<double>(nth); }

class AutoPageFurnitureTypesTest : public autopagetest::AutoPageRunFixture {
protected:
    // TPL-PUB-TYPED: one right page with a folio and a frame of each of the types.
    AutoPageFurnitureTypesTest() {
        const UIDRef typed = buildPages(1);
        builder.Rectangle(0, PMRect(kFolioLeft, 740, kFolioLeft + 60, 760), "Text");
        for (std::size_t nth = 0; nth < kOwnTypes.size(); ++nth) {
            dtpKARNPageItemDataHolder data;
            data.frameType = kOwnTypes[nth];
            const UIDRef frame = builder.Rectangle(0, PMRect(ownTypeLeft(nth), 100, ownTypeLeft(nth) + 40, 140), "Text");
            EXPECT_EQ(setPageItemData(data, UIDList(frame)), kSuccess);
        }
        serveDocument("TPL-PUB-TYPED", "TPL-PUB-TYPED.indd", typed, dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
        modify([](karnsim::Catalogue& c) {
            for (karnsim::AssetLink& asset : c.findObject("PUB-2024")->assets)
                if (asset.referenceType == "varel.publicationMasterDocument") asset.asset = "TPL-PUB-TYPED";
        });
    }

    // A run in SEC-FOOT starting on page 3, whose right pages come from the template's first spread.
    std::unique_ptr<ProbeHandler> run() {
        auto handler = std::make_unique<ProbeHandler>(params("<autopage2 V=\"V-BASE\" firstPage=\"3\"/>"), false,
                                                      nullptr, 0);
        dtpAutoPlaceHandler2::SectionData& section = handler->fCurrentSectionData;
        section.fEmpty = false;
        section.fSection = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT");
        section.fLeftSpread = 1;
        section.fRightSpread = 1;
        return handler;
    }

    // The frame types of the page's frames by their left edge from the page's left edge.
    static std::multimap<double, FrameType> typesOnPage(dtpDocument& document, int pageIndex) {
        std::multimap<double, FrameType> found;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items =
            document.getDocumentHelper()->createPageItemIteratorForNthPage(filter, pageIndex);
        if (!items) return found;
        const double pageLeft = pageInfo(document, pageIndex).page.left;
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            double left = 0, top = 0, right = 0, bottom = 0;
            item->getLocation(left, top, right, bottom, false, false);
            found.emplace(std::round(left - pageLeft), item->getKARNPageItemData().frameType);
        }
        return found;
    }
};

TEST_F(AutoPageFurnitureTypesTest, FramesWithATypeOfTheirOwnAreNoFurnitureAndOutliveTheNextTemplate) {
    const std::unique_ptr<ProbeHandler> handler = run();
    handler->createDocFromPubTemplate();
    dtpDocument& document = handler->fDestDoc;
    ASSERT_NE(document.getDocumentHelper(), nullptr);

    const std::multimap<double, FrameType> made = typesOnPage(document, 0);
    ASSERT_EQ(made.count(kFolioLeft), 1u);
    EXPECT_EQ(made.find(kFolioLeft)->second, dtpKARNPageItemDataHolder::FURNITURE) << "the folio is furniture";
    for (std::size_t nth = 0; nth < kOwnTypes.size(); ++nth) {
        SCOPED_TRACE(kOwnTypes[nth]);
        ASSERT_EQ(made.count(ownTypeLeft(nth)), 1u);
        EXPECT_EQ(made.find(ownTypeLeft(nth))->second, kOwnTypes[nth]);
    }

    // The template applied again to the page: its furniture is replaced, the typed frames stay
    // (whatever the template's copies of them add).
    handler->applyPubTemplateToPage(0);
    const std::multimap<double, FrameType> again = typesOnPage(document, 0);
    EXPECT_EQ(again.count(kFolioLeft), 1u) << "the folio once";
    for (std::size_t nth = 0; nth < kOwnTypes.size(); ++nth) {
        SCOPED_TRACE(kOwnTypes[nth]);
        const auto [first, last] = again.equal_range(ownTypeLeft(nth));
        EXPECT_GE(std::distance(first, last), 1) << "the frame that was there";
        for (auto each = first; each != last; ++each) EXPECT_EQ(each->second, kOwnTypes[nth]);
    }
}

}  // namespace

}  // namespace dtpautoplacehandler2furnituretypestest
