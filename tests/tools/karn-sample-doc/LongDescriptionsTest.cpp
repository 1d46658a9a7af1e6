// The products whose descriptions are long enough that a placement through the modular product
// template at the top of the publication template's first column splits them over two columns:
// composed at the column's width, each description is taller than what the first column leaves
// below the template's description frame, and shorter than that and a whole second column.

#include "tools/karn-sample-doc/PublicationPages.h"

#include "host/layout/FitFrameToContent.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace longdescriptionstest {

namespace {

// Where the template's description frame starts in the type area, and the column's depth.
constexpr double kDescriptionTop = 160;
constexpr double kColumnBottom = karnsample::kA4Height - karnsample::kPublicationBottomMargin;
constexpr double kColumnDepth = kColumnBottom - karnsample::kPublicationTopMargin;

class LongDescriptionsSample : public sampletest::SampleLayoutFixture {
protected:
    LongDescriptionsSample() { builder.PageSize(karnsample::kA4Width, 20000).Pages(1).Build(); }

    // The server markup as the frame shows it: each line break ends a paragraph, the formatting
    // goes.
    static std::string shownText(const std::string& markup)
    {
        const std::string paragraphs = std::regex_replace(markup, std::regex("<br/>"), "\r");
        return std::regex_replace(paragraphs, std::regex("<[^>]*>"), "");
    }

    // The depth of the text composed at the width of a column.
    double depthOf(const std::string& shown)
    {
        const UIDRef frame = text.TextFrame(0, PMRect(0, 0, karnsample::kPublicationColumnWidth, 10), shown);
        EXPECT_EQ(FitFrameToContent(frame, 0), kSuccess);
        const PMRect bounds = inKARNPageItemHelper::getLocation(frame);
        return bounds.Bottom() - bounds.Top();
    }
};

TEST_F(LongDescriptionsSample, TheirDescriptionsSplitOverTwoColumnsOfThePublicationTemplate)
{
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
    ASSERT_TRUE(load.ok()) << load.errors.front();
    const double firstColumn = kColumnBottom - kDescriptionTop;
    for (const char* id : {"P-1001", "P-1011", "P-1016"}) {
        SCOPED_TRACE(id);
        const karnsim::CatalogueObject* product = load.catalogue.findObject(id);
        ASSERT_NE(product, nullptr);
        std::string markup;
        for (const karnsim::AttributeValue& value : product->values) {
            if (value.attribute == "A-Description" && !value.version && !value.texts.empty())
                markup = value.texts.front();
        }
        const double depth = depthOf(shownText(markup));
        EXPECT_GT(depth, firstColumn);
        EXPECT_LT(depth, firstColumn + kColumnDepth);
    }
}

}  // namespace

}  // namespace longdescriptionstest
