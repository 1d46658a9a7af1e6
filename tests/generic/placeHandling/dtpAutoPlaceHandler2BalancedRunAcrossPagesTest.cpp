// A generated section paginated into a new document, whose balanced run starts low in the last
// column of the first page and runs on over the next page: the product that ends the run, of
// the columns as they are, sets off the balance that places the run again from its start on
// the first page. Every product must end up placed once, and the mount record may name only
// what lies on its pages.

#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dtpautoplacehandler2balancedrunacrosspagestest {

namespace {

class AutoPageBalancedRunAcrossPagesTest : public autopagetest::AutoPageRunFixture {
protected:
    static std::wstring generatedProduct(int nth) { return L"P-G" + std::to_wstring(10000 + nth); }

    // The section's products through the sample's modular product template, balanced (the
    // server's column model 2) with a gap of 4 mm, except those named, which have a setting of
    // their own with the columns as they are (any other model).
    void addGeneratedSection(const std::string& section, int products, const std::vector<int>& unbalanced) {
        modify([&](karnsim::Catalogue& c) {
            karnsim::CatalogueObject part;
            part.id = section;
            part.type = "PublicationSection";
            part.name = "Generated section";
            for (int nth = 0; nth < products; ++nth) {
                karnsim::CatalogueObject object;
                object.id = dtpKARNStringUtils::toUTF8(generatedProduct(nth));
                object.type = "Product";
                object.name = "Generated product " + std::to_string(nth);
                EXPECT_TRUE(c.addObject(object));
                part.autoPage.push_back({object.id, "Product"});
            }
            EXPECT_TRUE(c.addObject(part));
            c.findObject("PUB-2024")->children.push_back({part.id, {}});
            c.mountSettings.push_back(settingsFor(section, "", 2));
            for (const int nth : unbalanced) {
                c.mountSettings.push_back(settingsFor(section, dtpKARNStringUtils::toUTF8(generatedProduct(nth)), 5));
            }
        });
    }

    static karnsim::MountSettings settingsFor(const std::string& section, const std::string& object, int columnModel) {
        karnsim::MountSettings settings;
        settings.sectionID = section;
        if (!object.empty()) settings.objectID = object;
        settings.pubTemplateSpreadForLeftPage = 2;
        settings.pubTemplateSpreadForRightPage = 1;
        settings.minPages = 1;
        settings.status = "OK";
        karnsim::MountInfo info;
        info.mountOption = 1;
        info.mountGap = 6;
        info.objectTypeID = "Product";
        info.columnHandlingModel = columnModel;
        if (columnModel == 2) info.balanceGap = 4;
        info.mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-MODULES", {}, {}};
        settings.infos.push_back(info);
        return settings;
    }

    // Per product, the pages its frames lie on and how many product images (80 x 80) it has:
    // one image per placement.
    struct GeneratedPlacement {
        std::set<int> pages;
        int images = 0;
    };
    static std::map<std::wstring, GeneratedPlacement> placementsOf(dtpDocument& document) {
        std::map<std::wstring, GeneratedPlacement> placements;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const std::wstring product = item->getPlaceDataHolder().mountObject.objectID;
            if (product.empty()) continue;
            double left = 0, top = 0, right = 0, bottom = 0;
            item->getLocation(left, top, right, bottom, false, false);
            GeneratedPlacement& placement = placements[product];
            placement.pages.insert(items->getPageIndex());
            if (std::fabs(right - left - 80) < 0.5 && std::fabs(bottom - top - 80) < 0.5) ++placement.images;
        }
        return placements;
    }
};

TEST_F(AutoPageBalancedRunAcrossPagesTest, EveryProductOfARunThatCrossesAPageIsPlacedOnce) {
    // Four products of the columns as they are fill the first page down into its last column;
    // the balanced run of two after them runs over onto the second page; the last product ends it.
    constexpr int kGeneratedProducts = 7;
    addGeneratedSection("SEC-GEN-BAL", kGeneratedProducts, {0, 1, 2, 3, 6});
    autopagetest::ProbeHandler handler(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-GEN-BAL\"/></autopage2>"),
                                       false, nullptr, 0);
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    ASSERT_EQ(handler.fDestDoc.getDocumentHelper()->getNumPages(), 2) << "the run crosses onto the second page";

    const std::map<std::wstring, GeneratedPlacement> placements = placementsOf(handler.fDestDoc);
    for (int nth = 0; nth < kGeneratedProducts; ++nth) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(generatedProduct(nth)));
        const auto placement = placements.find(generatedProduct(nth));
        if (placement == placements.end()) {
            ADD_FAILURE() << "the product is on no page";
            continue;
        }
        EXPECT_EQ(placement->second.images, 1) << "placed more than once, or in part";
    }

    // The mount record names each product once it is placed, and only on pages that hold it.
    std::set<int> recorded;
    for (const auto& [page, columns] : handler.fMountRecord.fPages) {
        for (const auto& [left, entries] : columns) {
            for (const dtpAutoPlaceHandler2::PageMountRecord::MountedSection& entry : entries) {
                if (entry.fSectionID != L"SEC-GEN-BAL") continue;
                recorded.insert(entry.fNth);
                const auto placement = placements.find(generatedProduct(entry.fNth));
                if (placement == placements.end()) {
                    ADD_FAILURE() << "nth " << entry.fNth << " is recorded but not placed";
                    continue;
                }
                EXPECT_EQ(placement->second.pages.count(page), 1u)
                    << "nth " << entry.fNth << " is recorded on page " << page << " where it does not lie";
            }
        }
    }
    EXPECT_EQ(recorded, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace

}  // namespace dtpautoplacehandler2balancedrunacrosspagestest
