// The sample publication's market variants as the plug-in reads them from karn-sim: PG-1 planned
// in three markets whose versions carry no layer mappings, so that each variant's layers are
// named after it; the euro market's prices in two price variants, laid out by the price template
// its hero product names; the cells each market mounts; and the templates' frames the variant
// placement replaces and copies.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sample-doc/PriceTemplate.h"
#include "tools/karn-sample-doc/ProductModules.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace planvariantstest {

namespace {

using Strings = std::vector<std::wstring>;

class PlanVariantsSample : public ::testing::Test {
protected:
    static dtpPagePlan planOfPage1()
    {
        return dtpObjectRetrievalInterface::it()
            ->getObjectDetail(dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), dtpContextID(L"EN"),
                                                     dtpKARNObjectRef(L"PG-1", L"Planned Page"), dtpContextID(L"EN"),
                                                     L"", L""),
                              true)
            .pagePlan;
    }

    static Strings versionsOf(const std::vector<dtpPagePlan::Variant>& variants)
    {
        Strings ids;
        for (const dtpPagePlan::Variant& variant : variants) ids.push_back(variant.versionObjectID);
        return ids;
    }

    logictest::SampleServerSession server;
};

// EUR and GBP share the context EN, whose default EUR is GBP's base; DE is the default of a
// context of its own. Every variant mounts onto its layers below "Text" and "Prices".
TEST_F(PlanVariantsSample, Page1IsPlannedInThreeMarketsWithTheEuroPricesInTwoPriceVariants)
{
    const dtpPagePlan plan = planOfPage1();
    EXPECT_TRUE(plan.useMarkets);
    EXPECT_EQ(plan.versionObjectIDs, (Strings{L"V-EUR", L"V-GBP", L"V-DE"}));
    const struct {
        const wchar_t* name;
        const wchar_t* version;
        const wchar_t* context;
        bool isDefault;
        Strings priceVariants;
    } variants[] = {
        {L"EUR", L"V-EUR", L"EN", true, {L"V-EUR-RRP", L"V-EUR-TRADE"}},
        {L"GBP", L"V-GBP", L"EN", false, {}},
        {L"DE", L"V-DE", L"DE", true, {}},
    };
    ASSERT_EQ(plan.variants.size(), std::size(variants));
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        const dtpPagePlan::Variant& variant = plan.variants[i];
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(variants[i].name));
        EXPECT_EQ(variant.name, variants[i].name);
        EXPECT_EQ(variant.versionObjectID, variants[i].version);
        EXPECT_EQ(variant.context.id, variants[i].context);
        EXPECT_EQ(variant.isDefault, variants[i].isDefault);
        EXPECT_EQ(variant.mountLayers, (Strings{L"Text", L"Prices"}));
        EXPECT_FALSE(variant.info.empty());
        EXPECT_EQ(versionsOf(variant.priceVariants), variants[i].priceVariants);
        for (const dtpPagePlan::Variant& price : variant.priceVariants) {
            EXPECT_EQ(price.context.id, variant.context.id) << dtpKARNStringUtils::toUTF8(price.versionObjectID);
            EXPECT_FALSE(price.isDefault);
            EXPECT_FALSE(price.name.empty());
        }
    }
    EXPECT_EQ(dtpDBInterface::it()->getContextName(dtpContextID(L"DE")), L"German");
}

// The variants' versions come without layer mappings, each as one version of its own context:
// the variant placement names their layers.
TEST_F(PlanVariantsSample, TheVersionsOfTheVariantsAndPriceVariantsHaveNoLayerMappings)
{
    const Strings ids = {L"V-EUR", L"V-GBP", L"V-DE", L"V-EUR-RRP", L"V-EUR-TRADE"};
    const wchar_t* const contexts[] = {L"EN", L"EN", L"DE", L"EN", L"EN"};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(ids[i]));
        const dtpVersionDetailList versions = dtpVersionInterface::it()->getMapping({ids[i]});
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_EQ(versions.front().versionID, ids[i]);
        EXPECT_EQ(versions.front().context.id, contexts[i]);
        EXPECT_EQ(versions.front().workspace.id, L"Main");
        EXPECT_TRUE(versions.front().layerMappings.empty());
    }
    EXPECT_FALSE(dtpVersionInterface::it()->getMapping({L"V-BASE"}).front().layerMappings.empty())
        << "the editions keep their mappings";
}

// What mounting GBP on top of its base EUR does with each cell: an object for GBP only and a
// non-template object of both are mounted afresh, an object of the base alone is left out, the
// template object all share is duplicated. The hero product's prices come through TPL-PRICE.
TEST_F(PlanVariantsSample, TheCellsOfPage1AreFilteredPerMarket)
{
    const dtpPagePlan plan = planOfPage1();
    enum Change { Duplicated, Mounted, Skipped };
    const struct {
        const wchar_t* cell;
        Strings filter;
        bool isTemplate;
        Change forGBP;
    } cells[] = {
        {L"C1", {L"V-EUR", L"V-GBP", L"V-DE"}, true, Duplicated},
        {L"C2", {L"V-EUR", L"V-GBP", L"V-DE"}, false, Mounted},
        {L"C3", {L"V-GBP"}, false, Mounted},
        {L"C4", {L"V-EUR", L"V-DE"}, false, Skipped},
    };
    ASSERT_GE(plan.cellAreas.size(), std::size(cells));
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const dtpPagePlan::CellArea& cell = plan.cellAreas[i];
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(cells[i].cell));
        EXPECT_EQ(cell.cellID, cells[i].cell);
        ASSERT_EQ(cell.mounts.size(), 1u);
        const dtpPagePlan::MountObject& mount = cell.mounts[0];
        EXPECT_EQ(mount.filterVersionObjectIDs, cells[i].filter);
        EXPECT_EQ(mount.isTemplate, cells[i].isTemplate);
        const auto lists = [&mount](const wchar_t* version) {
            return std::find(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end(), version) !=
                   mount.filterVersionObjectIDs.end();
        };
        const bool inBase = lists(L"V-EUR");
        const bool inMount = lists(L"V-GBP");
        const Change change = inMount && (!inBase || !mount.isTemplate) ? Mounted
                              : inBase && !inMount                      ? Skipped
                                                                        : Duplicated;
        EXPECT_EQ(change, cells[i].forGBP);
        EXPECT_EQ(mount.priceTemplate,
                  i == 0 ? dtpKARNObjectRef(L"TPL-PRICE", L"DTPDocument") : dtpKARNObjectRef());
    }
}

class PlanVariantTemplates : public sampletest::SampleLayoutFixture {};

// The modular template's price location (frame type 12) and the slug whose tag shows the
// variant's info lie beside the image on "Text", a mount layer of every variant, where the
// variant placement finds them among the copies.
TEST_F(PlanVariantTemplates, TheModularTemplateHasAPriceLocationAndAVariantSlug)
{
    const UIDRef document = open(karnsample::kProductModulesFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    const std::string dump = dumpWithMasters(document);
    EXPECT_NE(dump.find("  Text: rectangle [122 126 202.43 134] data=FT12\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("  Text: text [122 138 202.43 154] columns=1 gutter=12 inset=0,0,0,0 story "
                        "text=\"<KARNREF \" data=FT6\n"),
              std::string::npos)
        << dump;

    dtpDocument plugin(new inKARNDocumentHelper(document));
    const dtpPageTemplateFrameData page =
        dtpPageTemplateFrameData::getPageTemplateFrameData(plugin.getDocumentHelper(), 0, true);
    std::vector<std::wstring> variantInfoTags;
    std::size_t priceLocations = 0;
    for (const dtpPageTemplateFrameData& frame : page.children) {
        if (frame.frameType == dtpKARNPageItemDataHolder::PRICE_LOCATION) ++priceLocations;
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame.pageItem, -1);
        if (!item || item->getPageItemTextHelper() == nullptr) continue;
        const std::unique_ptr<dtpKARNTextIterator> tags =
            dtpPageFactory::createKARNTextIterator(item->getPageItemTextHelper());
        while (tags && tags->next() != dtpKARNTextIterator::NothingFound) {
            if (tags->getAttrValue(L"A") == dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR)
                variantInfoTags.push_back(item->getLayerName() + L" " + tags->getAttrValue(L"O"));
        }
    }
    EXPECT_EQ(priceLocations, 1u);
    EXPECT_EQ(variantInfoTags, (std::vector<std::wstring>{L"Text P-1001"}));
}

// The price template is served as a price template whose frames lie on "Prices": the layer the
// price variants' layers are named after.
TEST_F(PlanVariantTemplates, ThePriceTemplateIsServedWithItsFramesOnPrices)
{
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
    ASSERT_TRUE(load.ok()) << load.errors.front();
    const karnsim::CatalogueObject* served = load.catalogue.findObject("TPL-PRICE");
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->type, "DTPDocument");
    EXPECT_EQ(served->userType, std::optional<std::string>("varel.PriceTemplate.InDesign"));
    EXPECT_EQ(served->file, std::string("layouts/") + karnsample::kPriceTemplateFile);

    const UIDRef document = open(karnsample::kPriceTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    EXPECT_EQ(recordOf(document).dataLevel, dtpKARNDocDataHolder::PRICE_TEMPLATE);
    EXPECT_EQ(dumpWithMasters(document),
              "layers: Text, Images, Prices\n"
              "spread 0\n"
              "page 0 \"1\" single master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Prices: text [36 48 116 68] columns=1 gutter=12 inset=0,0,0,0 story text=\"<KARNREF \" data=FT6\n"
              "  Prices: text [36 70 116 90] columns=1 gutter=12 inset=0,0,0,0 story text=\"incl. VAT\\r\" "
              "data=FT6\n"
              "master A-Master\n"
              "master page 0 single master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n");
}

}  // namespace

}  // namespace planvariantstest
