// The tent placed through a modular template whose frame fits its height to a server table,
// the technical data of P-1011 from the sample catalogue: a table that fits the column keeps
// its frame to its own height instead of reaching down to the column's end, and nothing of the
// tent moves on to the next column or page.

#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpmodularplacehandlertablefittest {

using namespace placetest;

namespace {

const char* const kTechData = "<KARNTABLE TT=\"A-TechData\"/>";

class dtpModularPlaceHandlerTableFitTest : public ModularPlaceFixture {};

}  // namespace

TEST_F(dtpModularPlaceHandlerTableFitTest, ATableThatFitsItsColumnKeepsItsFrameToItsHeight) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"the table alone", kTechData},
        {"the table under a heading", "Technical data\r" + std::string(kTechData)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buildDocuments();
        templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
        templateText(0, PMRect(36, 70, 204, 100), c.content, "Text", splittableAndFitted);
        placeAt(kTent, 0, 0);
        const dtpPagePlaceData page = pageModel(0);
        const int pagesBefore = destination->getDocumentHelper()->getNumPages();

        bool placed = false;
        const std::string logged = loggedWhile([&] { placed = handler().place(); });

        EXPECT_TRUE(placed) << logged;
        const std::vector<UIDRef> frames = framesOn(L"Text");
        ASSERT_EQ(frames.size(), 2u) << "the name and the table, no empty frame moved on" << logged;
        const PMRect table = boundsOf(frames[1]);
        EXPECT_NEAR(table.Top(), 70, 0.001);
        EXPECT_LE(table.Right(), page.columns.at(0).right + 0.001) << "in the first column";
        EXPECT_LT(table.Bottom(), 200) << "fitted to the three rows, not stretched to the column's end at "
                                       << page.columns.at(0).bottom;
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frames[1]);
        EXPECT_EQ(item->getOversetState(), 2) << "the whole table shows";
        EXPECT_NE(docfixture::FrameText(frames[1]).find("Hydrostatic head|3000 mm"), std::string::npos);
        EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), pagesBefore);
    }
}

}  // namespace dtpmodularplacehandlertablefittest
