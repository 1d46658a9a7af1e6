// SEC-FOOT's ten products paginated into a new document of the base edition through the
// product modules: the pages from the publication template, one mount settings request per
// object with the run's counters, and the result of the whole run.

#include "tests/generic/placeHandling/AutoPagePagesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace dtpautoplacehandler2endtoendtest {

namespace {

using autopagetest::PageProbe;

class AutoPageEndToEndTest : public autopagetest::AutoPagePagesFixture {
protected:
    // A saved document has minPages pages at least; the server's column model of the mount.
    void footSettings(int minPages, int columnModel = 1) {
        modify([minPages, columnModel](karnsim::Catalogue& c) {
            for (karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID != "SEC-FOOT") continue;
                settings.pubTemplateSpreadForLeftPage = 2;
                settings.pubTemplateSpreadForRightPage = 1;
                settings.minPages = minPages;
                karnsim::MountInfo& info = settings.infos.at(0);
                info.mountPosition = 0;
                info.columnHandlingModel = columnModel;
                info.mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-MODULES", {}, {}};
            }
        });
    }
    static const char* footRun() { return "<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/></autopage2>"; }
    // The nth in section of each request, in order.
    std::vector<int> requestedNths() const {
        std::vector<int> nths;
        for (const karnsim::CapturedRequest& request : sent("getMountSettings")) {
            std::smatch match;
            if (std::regex_search(request.body, match, std::regex("nthInSection=\"([0-9]+)\""))) {
                nths.push_back(std::stoi(match[1].str()));
            }
        }
        return nths;
    }
};

// The server's column model of the mount, and the columns it leaves on a left page: model 0
// keeps the page's own, model 1 gives a page the product template's (TPL-MODULES: three) while
// nothing is placed on it yet.
struct ColumnModelCase {
    const char* name;
    int serverModel;
    std::size_t leftPageColumns;
};

void PrintTo(const ColumnModelCase& c, std::ostream* out) { *out << c.name; }

class AutoPageEndToEndColumnsTest : public AutoPageEndToEndTest,
                                    public ::testing::WithParamInterface<ColumnModelCase> {};

INSTANTIATE_TEST_SUITE_P(ColumnModels, AutoPageEndToEndColumnsTest,
                         ::testing::Values(ColumnModelCase{"PagesKeepTheirSidesColumns", 0, 2},
                                           ColumnModelCase{"EmptyPagesTakeTheProductTemplatesColumns", 1, 3}),
                         [](const ::testing::TestParamInfo<ColumnModelCase>& info) { return std::string(info.param.name); });

// Documents of twenty pages at least are never cut on the way.
TEST_P(AutoPageEndToEndColumnsTest, ASectionsProductsArePaginatedIntoANewDocument) {
    footSettings(20, GetParam().serverModel);
    PageProbe handler(params(footRun()), false, nullptr, 0);
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);

    ASSERT_EQ(handler.fParams.fMounts.size(), 1u);
    EXPECT_EQ(handler.fParams.fMounts.front().fMountNth, 10);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    const int pages = handler.fDestDoc.getDocumentHelper()->getNumPages();
    EXPECT_GE(pages, 2);

    // Every object asked for in turn, each at least once.
    const std::vector<int> nths = requestedNths();
    ASSERT_FALSE(nths.empty());
    EXPECT_EQ(nths.front(), 0);
    EXPECT_EQ(nths.back(), 9);
    EXPECT_TRUE(std::is_sorted(nths.begin(), nths.end()));
    EXPECT_EQ(std::set<int>(nths.begin(), nths.end()).size(), 10u);

    std::set<std::wstring> mounted;
    for (const auto& [page, products] : mountedProducts(handler.fDestDoc)) mounted.insert(products.begin(), products.end());
    EXPECT_EQ(mounted.size(), 10u);

    // The first page from the right page's spread, every added page with the master and the
    // furniture of its own side: three columns and the folio at the right on odd page numbers,
    // the folio at the left on even ones, with the columns the mount's column model leaves.
    dtpDocumentHelper* helper = handler.fDestDoc.getDocumentHelper();
    ASSERT_EQ(helper->getPageNumber(0), 1);
    for (int page = 0; page < pages; ++page) {
        const bool rightPage = helper->getPageNumber(page) % 2 != 0;
        EXPECT_EQ(columnCount(handler.fDestDoc, page), rightPage ? 3u : GetParam().leftPageColumns)
            << "page index " << page;
        EXPECT_EQ(furnitureLefts(handler.fDestDoc, page), (std::vector<double>{rightPage ? kFolioRight : kFolioLeft}))
            << "page index " << page;
    }
}

// Each run stops where its document is full and answers where the next one starts; fed back in
// turn, the runs paginate the whole section, each writing its own range of two pages at least
// into the section, numbered on from the one before.
TEST_F(AutoPageEndToEndTest, RunsFedTheirResultsPaginateTheSectionOneDocumentEach) {
    footSettings(2);
    std::wstring run = dtpKARNStringUtils::fromUTF8(footRun());
    std::wstring result;
    int runs = 0;
    std::vector<int> firstPages;
    while (runs < 10 && result.find(L"mountNth=\"10\"") == std::wstring::npos) {
        PageProbe handler(dtpAutoPlaceHandler2::Params(run), false, nullptr, 0);
        firstPages.push_back(handler.fParams.fFirstPage);
        result = handler.perform();
        run = result;
        ++runs;
    }
    EXPECT_NE(result.find(L"<mount mountNth=\"10\" sectionID=\"SEC-FOOT\" />"), std::wstring::npos)
        << dtpKARNStringUtils::toUTF8(result);
    EXPECT_GE(runs, 2);

    const std::vector<karnsim::CapturedRequest> writes = sent("documentWrite");
    ASSERT_EQ(writes.size(), static_cast<std::size_t>(runs));
    ASSERT_EQ(firstPages.size(), writes.size());
    EXPECT_EQ(firstPages.front(), 1);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const std::string name = std::to_string(firstPages[i]) + "-Footwear and clothing";
        EXPECT_NE(writes[i].body.find(name), std::string::npos) << name;
        EXPECT_NE(writes[i].body.find("SEC-FOOT"), std::string::npos) << name;
        if (i > 0) EXPECT_GE(firstPages[i] - firstPages[i - 1], 2) << name;
    }
    // Every object asked for in turn from the first on; a run asks again for the object its
    // predecessor left.
    const std::vector<int> nths = requestedNths();
    ASSERT_FALSE(nths.empty());
    EXPECT_EQ(nths.front(), 0);
    EXPECT_EQ(nths.back(), 9);
    EXPECT_EQ(std::set<int>(nths.begin(), nths.end()).size(), 10u);
}

// With two pages a document, the object that would start the third page begins the next
// run: the result says which object and on which page.
// The document cache keeps no document nobody holds: the run holds its product template, so
// that every request after the first tells the server the template is held, and the server
// sends it, and the client writes and opens it, once a run.
TEST_F(AutoPageEndToEndTest, TheProductTemplateIsFetchedOnceARun) {
    footSettings(20);
    PageProbe handler(params(footRun()), false, nullptr, 0);
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);
    const std::vector<karnsim::CapturedRequest> requests = sent("getMountSettings");
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.front().body.find("TPL-MODULES"), std::string::npos) << "nothing held before the first";
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_NE(requests[i].body.find("TPL-MODULES"), std::string::npos) << "request " << i << " holds the template";
}

TEST_F(AutoPageEndToEndTest, TheRunStopsAtTheFirstCutAndAnswersWhereTheNextRunStarts) {
    footSettings(2);
    suppressWriteBack();
    PageProbe handler(params(footRun()), false, nullptr, 0);
    const std::wstring result = handler.perform();
    EXPECT_NE(result.find(L"<mount mountNth=\"3\" sectionID=\"SEC-FOOT\" />"), std::wstring::npos)
        << dtpKARNStringUtils::toUTF8(result);
    EXPECT_NE(result.find(L"firstPage=\"3\""), std::wstring::npos) << dtpKARNStringUtils::toUTF8(result);
    std::ifstream trace(traceFile());
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_NE(text.str().find("suppressed write of"), std::string::npos);
}

// SEC-CAMP's products are picked up from last year's finished layout, each at the top of a left
// page; the trekking poles, not to be mounted, are asked for and leave nothing.
TEST_F(AutoPageEndToEndTest, CampingProductsArePickedUpEachAtTheTopOfALeftPage) {
    modify([](karnsim::Catalogue& c) {
        for (karnsim::MountSettings& settings : c.mountSettings) {
            if (settings.sectionID == "SEC-CAMP" && !settings.objectID) settings.minPages = 30;
        }
    });
    PageProbe handler(params("<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-CAMP\"/></autopage2>"), false,
                      nullptr, 0);
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);

    ASSERT_EQ(handler.fParams.fMounts.size(), 1u);
    EXPECT_EQ(handler.fParams.fMounts.front().fMountNth, 10);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    dtpDocumentHelper* helper = handler.fDestDoc.getDocumentHelper();
    std::map<std::wstring, int> firstPageOf;
    for (const auto& [page, products] : mountedProducts(handler.fDestDoc)) {
        for (const std::wstring& product : products) firstPageOf.try_emplace(product, page);
    }
    std::set<std::wstring> expected;
    for (int product = 1011; product <= 1019; ++product) expected.insert(L"P-" + std::to_wstring(product));
    std::set<std::wstring> mounted;
    for (const auto& [product, page] : firstPageOf) {
        mounted.insert(product);
        EXPECT_EQ(helper->getPageNumber(page) % 2, 0) << dtpKARNStringUtils::toUTF8(product);
    }
    EXPECT_EQ(mounted, expected);
    // Each starts a left page of its own.
    std::set<int> startPages;
    for (const auto& [product, page] : firstPageOf) startPages.insert(page);
    EXPECT_EQ(startPages.size(), firstPageOf.size());
    const std::vector<int> nths = requestedNths();
    ASSERT_FALSE(nths.empty());
    EXPECT_EQ(nths.back(), 9);
}

}  // namespace

}  // namespace dtpautoplacehandler2endtoendtest
