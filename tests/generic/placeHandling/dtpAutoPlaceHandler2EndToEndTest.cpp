// SEC-FOOT's ten products paginated into a new document of the base edition through the
// product modules: the pages from the publication template, one mount settings request per
// object with the run's counters, and the result of the whole run.

#include "tests/generic/placeHandling/AutoPagePagesFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

using autopagetest::PageProbe;

class AutoPageEndToEndTest : public autopagetest::AutoPagePagesFixture {
protected:
    // A saved document has minPages pages at least.
    void footSettings(int minPages) {
        modify([minPages](karnsim::Catalogue& c) {
            for (karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID != "SEC-FOOT") continue;
                settings.pubTemplateSpreadForLeftPage = 2;
                settings.pubTemplateSpreadForRightPage = 1;
                settings.minPages = minPages;
                karnsim::MountInfo& info = settings.infos.at(0);
                info.mountPosition = 0;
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

// Documents of twenty pages at least are never cut on the way.
TEST_F(AutoPageEndToEndTest, ASectionsProductsArePaginatedIntoANewDocument) {
    footSettings(20);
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

    // The first page from the right page's spread.
    EXPECT_EQ(furnitureLefts(handler.fDestDoc, 0), (std::vector<double>{kFolioRight}));
    EXPECT_EQ(columnCount(handler.fDestDoc, 0), 3u);
}

// With two pages a document, the object that would start the third page begins the next
// run: the result says which object and on which page.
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

}  // namespace
