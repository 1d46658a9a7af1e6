#pragma once

// karn-sim serving the sample catalogue with a publication template for PUB-2024 whose spreads
// differ (TPL-PUB-SIDES: facing pages of 600 x 800; spread 1 its first, right page with three
// columns, a folio at the right and a continuation note; spread 2 a left and a right page, each
// with two columns and a folio at the left), a two-column mount template (TPL-TWO-COL), and an
// auto-pagination handler of a new document in SEC-FOOT whose members are open to the test. The
// mount settings give spread 2 to left pages and spread 1 to right pages.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace autopagetest {

// The handler with its state open to the test.
class PageProbe : public dtpAutoPlaceHandler2 {
public:
    using dtpAutoPlaceHandler2::dtpAutoPlaceHandler2;
    using dtpAutoPlaceHandler2::fAddToAutopage;
    using dtpAutoPlaceHandler2::fColumn;
    using dtpAutoPlaceHandler2::fColumnBalanceControl;
    using dtpAutoPlaceHandler2::fCurrentSectionData;
    using dtpAutoPlaceHandler2::fDestDoc;
    using dtpAutoPlaceHandler2::fLastChangePage;
    using dtpAutoPlaceHandler2::fLayerMapping;
    using dtpAutoPlaceHandler2::fModuleContinues;
    using dtpAutoPlaceHandler2::fMountedOnDifferentColumn;
    using dtpAutoPlaceHandler2::fMountedOnDifferentPage;
    using dtpAutoPlaceHandler2::fMountPhase;
    using dtpAutoPlaceHandler2::fMountRecord;
    using dtpAutoPlaceHandler2::fNthInColumn;
    using dtpAutoPlaceHandler2::fNthOnPage;
    using dtpAutoPlaceHandler2::fPageIndex;
    using dtpAutoPlaceHandler2::fPageNumber;
    using dtpAutoPlaceHandler2::fPageColumns;
    using dtpAutoPlaceHandler2::fPaginationStopped;
    using dtpAutoPlaceHandler2::fParams;
    using dtpAutoPlaceHandler2::fPlaceData;
    using dtpAutoPlaceHandler2::fPubTemplate;
    using dtpAutoPlaceHandler2::fSaveDocPositions;
    using dtpAutoPlaceHandler2::fSectionsByPage;
    using dtpAutoPlaceHandler2::fSplitInColumn;
    using dtpAutoPlaceHandler2::fSplitOnPage;
};

// One furniture frame: its left edge from its page's left edge, and its layer.
struct Furniture {
    double x = 0;
    std::wstring layer;
};

class AutoPagePagesFixture : public AutoPageRunFixture {
protected:
    static constexpr double kFolioRight = 500;
    static constexpr double kFolioLeft = 40;
    static constexpr double kNoteLeft = 200;

    AutoPagePagesFixture() {
        const UIDRef sides = buildPages(3);
        builder.Rectangle(0, PMRect(kFolioRight, 740, kFolioRight + 60, 760), "Text");
        builder.Rectangle(1, PMRect(kFolioLeft, 740, kFolioLeft + 60, 760), "Text");
        builder.Rectangle(2, PMRect(kFolioLeft, 740, kFolioLeft + 60, 760), "Text");
        dtpKARNPageItemDataHolder note;
        note.frameType = dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT;
        EXPECT_EQ(setPageItemData(note, UIDList(builder.Rectangle(0, PMRect(kNoteLeft, 300, 300, 340), "Text"))),
                  kSuccess);
        {
            inKARNDocumentHelper helper(sides);
            dtpPagePlaceData threeColumns;
            EXPECT_TRUE(helper.getBasicPagePlaceData(threeColumns, 1));
            EXPECT_TRUE(helper.setColumns(1, twoColumns(threeColumns, 0)));
            EXPECT_TRUE(helper.setColumns(2, twoColumns(threeColumns, 0)));
        }
        serveDocument("TPL-PUB-SIDES", "TPL-PUB-SIDES.indd", sides, dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
        modify([](karnsim::Catalogue& c) {
            for (karnsim::AssetLink& asset : c.findObject("PUB-2024")->assets) {
                if (asset.referenceType == "varel.publicationMasterDocument") asset.asset = "TPL-PUB-SIDES";
            }
        });
        const UIDRef twoColumn = buildPages(1);
        {
            inKARNDocumentHelper helper(twoColumn);
            dtpPagePlaceData threeColumns;
            EXPECT_TRUE(helper.getBasicPagePlaceData(threeColumns, 0));
            EXPECT_TRUE(helper.setColumns(0, twoColumns(threeColumns, 0)));
        }
        serveDocument("TPL-TWO-COL", "TPL-TWO-COL.indd", twoColumn, dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
    }

    // Two columns over the width of the given ones, each widened by the slack.
    static dtpPagePlaceData twoColumns(const dtpPagePlaceData& model, double slack) {
        dtpPagePlaceData two = model;
        const dtpColumnData first = model.columns.front();
        const double width = (model.columns.back().right - first.left - kGutter) / 2;
        two.columns = {first, first};
        two.columns[0].right = first.left + width + slack;
        two.columns[1].left = first.left + width + kGutter + slack;
        two.columns[1].right = two.columns[1].left + width + slack;
        return two;
    }

    // A handler of a new document in SEC-FOOT starting at the page number; the spreads of the
    // template's left and right pages as the mount settings give them.
    std::unique_ptr<PageProbe> handlerStartingAt(int firstPage) {
        auto handler = std::make_unique<PageProbe>(
            params("<autopage2 V=\"V-BASE\" firstPage=\"" + std::to_string(firstPage) + "\"/>"), false, nullptr, 0);
        dtpAutoPlaceHandler2::SectionData& section = handler->fCurrentSectionData;
        section.fEmpty = false;
        section.fSection = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT");
        section.fLeftSpread = 2;
        section.fRightSpread = 1;
        return handler;
    }
    std::unique_ptr<PageProbe> documentStartingAt(int firstPage) {
        std::unique_ptr<PageProbe> handler = handlerStartingAt(firstPage);
        handler->createDocFromPubTemplate();
        EXPECT_NE(handler->fDestDoc.getDocumentHelper(), nullptr);
        return handler;
    }

    // The furniture frames of the page, left to right.
    static std::vector<Furniture> furniture(dtpDocument& document, int pageIndex) {
        std::vector<Furniture> found;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items =
            document.getDocumentHelper()->createPageItemIteratorForNthPage(filter, pageIndex);
        if (!items) return found;
        const double pageLeft = pageInfo(document, pageIndex).page.left;
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            EXPECT_NE(item->getKARNPageItemData().frameType, dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT)
                << "continuation notes stay behind";
            if (item->getKARNPageItemData().frameType != dtpKARNPageItemDataHolder::FURNITURE) continue;
            double left = 0;
            double top = 0;
            double right = 0;
            double bottom = 0;
            item->getLocation(left, top, right, bottom, false, false);
            found.push_back({left - pageLeft, item->getLayerName()});
        }
        std::sort(found.begin(), found.end(), [](const Furniture& a, const Furniture& b) { return a.x < b.x; });
        return found;
    }
    static std::vector<double> furnitureLefts(dtpDocument& document, int pageIndex) {
        std::vector<double> lefts;
        for (const Furniture& each : furniture(document, pageIndex)) lefts.push_back(std::round(each.x));
        return lefts;
    }
    static std::size_t columnCount(dtpDocument& document, int pageIndex) {
        dtpPagePlaceData model;
        EXPECT_TRUE(document.getDocumentHelper()->getBasicPagePlaceData(model, pageIndex));
        return model.columns.size();
    }
    static dtpColumnData firstColumn(dtpDocument& document, int pageIndex) {
        dtpPagePlaceData model;
        EXPECT_TRUE(document.getDocumentHelper()->getBasicPagePlaceData(model, pageIndex));
        return model.columns.empty() ? dtpColumnData() : model.columns.front();
    }
};

}  // namespace autopagetest
