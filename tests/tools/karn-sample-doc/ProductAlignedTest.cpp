// The modular product template whose order band aligns at the bottom: the modules of
// TPL-MODULES unchanged, and below them the band's two frames, each flagged and each with the
// version it is aligned for.

#include "tools/karn-sample-doc/ProductAligned.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sample-doc/ProductModules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace productalignedtest {

namespace {

class ProductAlignedSample : public sampletest::SampleLayoutFixture {
protected:
    // The frame type, the bottom-alignment flag and the version set of the item's binding.
    static std::string alignmentOf(const UIDRef& item)
    {
        std::string text = frameTypeOf(item);
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        if (!data) return text;
        const dtpKARNPageItemDataHolder binding = data->getData();
        if (binding.alignMountBottom) text += " align";
        for (const std::wstring& version : binding.versionSet) text += " " + dtpKARNStringUtils::toUTF8(version);
        return text;
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
};

TEST_F(ProductAlignedSample, ItIsTheModulesWithAnOrderBandAlignedPerVersionBelowThem)
{
    const UIDRef modules = open(karnsample::kProductModulesFile);
    ASSERT_NE(modules.GetDataBase(), nullptr);
    const std::vector<std::string> moduleLines = lines(dumpWithMasters(modules, &alignmentOf));
    const UIDRef aligned = open(karnsample::kProductAlignedFile);
    ASSERT_NE(aligned.GetDataBase(), nullptr);
    const std::vector<std::string> alignedLines = lines(dumpWithMasters(aligned, &alignmentOf));

    // The band's frames follow the frames of their layers.
    const std::string articleBand = "  Text: text [36 186 116 206] columns=1 gutter=12 inset=0,0,0,0 story "
                                    "text=\"Order \" data=FT6 align V-BASE";
    const std::string priceBand = "  Prices: text [122 186 202.43 206] columns=1 gutter=12 inset=0,0,0,0 story "
                                  "text=\"<KARNREF \" data=FT6 align V-UK";
    // Nor has it the modules' price location and variant slug.
    const std::string priceLocation = "  Text: rectangle [122 126 202.43 134] data=FT12";
    const std::string slug = "  Text: text [122 138 202.43 154] ";
    std::vector<std::string> expected;
    for (const std::string& line : moduleLines) {
        if (line == priceLocation || line.rfind(slug, 0) == 0) continue;
        if (line.rfind("  Prices:", 0) == 0) expected.push_back(articleBand);
        expected.push_back(line);
        if (line.rfind("  Prices:", 0) == 0) expected.push_back(priceBand);
    }
    EXPECT_EQ(alignedLines, expected);
}

}  // namespace

}  // namespace productalignedtest
