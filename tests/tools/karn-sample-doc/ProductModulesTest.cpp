// The modular product template of the catalogue: its committed file as the host shows it, and
// its frames as the modular placement finds them before filling: which frames stay together,
// which follow which, which may split.

#include "tools/karn-sample-doc/ProductModules.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpTemplateItem.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextModel.h"
#include "host/text/TextIDs.h"
#include "host/text/TextStyles.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sample-doc/PublicationTemplate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace productmodulestest {

namespace {

class ProductModulesSample : public sampletest::SampleLayoutFixture {
protected:
    // The top-level frames of the template's page as template items in top-left order, each
    // with its anchors found among the others, as the placement finds them.
    void locateModules(const UIDRef& document)
    {
        dtpDocument plugin(new inKARNDocumentHelper(document));
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &plugin);
        while (items && items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (item) modules.push_back(std::make_unique<dtpTemplateItem>(item, nullptr));
        }
        std::stable_sort(modules.begin(), modules.end(), [](const auto& a, const auto& b) {
            return dtpTemplateItem::topLeftCompare(a.get(), b.get());
        });
        std::vector<dtpTemplateItem*> list;
        for (const auto& module : modules) list.push_back(module.get());
        for (dtpTemplateItem* module : list) module->locateAnchorItems(list);
    }

    std::vector<std::unique_ptr<dtpTemplateItem>> modules;
};

TEST_F(ProductModulesSample, ItsModulesLieInTheFirstColumnOfThePublicationsLayers)
{
    const UIDRef document = open(karnsample::kProductModulesFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    EXPECT_EQ(dumpWithMasters(document),
              "layers: Text, Images, Prices\n"
              "spread 0\n"
              "page 0 \"1\" single master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [36 48 202.43 68] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"<KARNREF A=\"A-Name\" C=\"EN\" \" data=FT5\n"
              "  Text: rectangle [36 74 116 154] data=FT4\n"
              "  Text: text [122 74 202.43 94] columns=1 gutter=12 inset=0,0,0,0 story text=\"<KARNREF \" data=FT6\n"
              "  Text: rectangle [122 126 202.43 134] data=FT12\n"
              "  Text: text [122 138 202.43 154] columns=1 gutter=12 inset=0,0,0,0 story text=\"<KARNREF \" data=FT6\n"
              "  Text: text [36 160 202.43 180] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"<KARNREF A=\"A-ShortDesc\" \" data=FT6\n"
              "  Prices: text [122 100 202.43 120] columns=1 gutter=12 inset=0,0,0,0 story text=\"<KARNREF \" "
              "data=FT6\n"
              "master A-Master\n"
              "master page 0 single master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n");
}

// The heading keeps the image and the article number beside it with it (the price lies on
// another layer); the article number follows the heading's bottom, the price the article
// number's, the price location the price's, the slug the price location's, the description the
// lowest of all above it; only the description may split.
TEST_F(ProductModulesSample, TheHeadingKeepsTheImageAndTheArticleNumberFollowsIt)
{
    const UIDRef document = open(karnsample::kProductModulesFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    locateModules(document);
    ASSERT_EQ(modules.size(), 7u);
    dtpTemplateItem* heading = modules[0].get();
    dtpTemplateItem* image = modules[1].get();
    dtpTemplateItem* articleNumber = modules[2].get();
    dtpTemplateItem* price = modules[3].get();
    dtpTemplateItem* priceLocation = modules[4].get();
    dtpTemplateItem* slug = modules[5].get();
    dtpTemplateItem* description = modules[6].get();
    EXPECT_EQ(priceLocation->getPageItem()->getKARNPageItemData().frameType,
              dtpKARNPageItemDataHolder::PRICE_LOCATION);
    EXPECT_EQ(image->getPageItem()->getKARNPageItemData().attribID.id, L"MainImage");
    EXPECT_EQ(price->getPageItem()->getLayerName(), L"Prices");

    EXPECT_EQ(heading->getKeepNextItems(), (std::vector<dtpTemplateItem*>{image, articleNumber}));
    for (dtpTemplateItem* other : {image, articleNumber, price, priceLocation, slug, description}) {
        EXPECT_TRUE(other->getKeepNextItems().empty()) << other->getStoredTop();
    }
    const struct {
        const char* what;
        dtpTemplateItem* module;
        std::set<dtpTemplateItem*> anchors;
        double distance;
    } followers[] = {
        {"image", image, {heading}, 6},
        {"article number", articleNumber, {heading}, 6},
        {"price", price, {heading, articleNumber}, 6},
        {"price location", priceLocation, {heading, articleNumber, price}, 6},
        {"slug", slug, {heading, articleNumber, price, priceLocation}, 4},
        {"description", description, {heading, image, articleNumber, price, priceLocation, slug}, 6},
    };
    for (const auto& follower : followers) {
        SCOPED_TRACE(follower.what);
        EXPECT_EQ(follower.module->getTopAnchors(), follower.anchors);
        EXPECT_EQ(follower.module->getTopAnchorKind(), dtpTemplateItem::kTopToBottom);
        EXPECT_DOUBLE_EQ(follower.module->getTopAnchorDistance(), follower.distance);
    }
    for (const auto& module : modules) {
        EXPECT_EQ(module->getCanSplitOption(), module.get() == description ? 1 : 0) << module->getStoredTop();
        // The image and the price location are no text frames; the slug keeps its one line.
        const bool textFrame = module.get() != image && module.get() != priceLocation && module.get() != slug;
        EXPECT_EQ(module->getPageItem()->getKARNPageItemData().fitHeightToContent, textFrame)
            << module->getStoredTop();
    }
}

// The description frame types the short description in a paragraph of its own before the
// description, so that the two never run into each other when their values are placed.
TEST_F(ProductModulesSample, TheDescriptionFrameShowsTheShortDescriptionAsAParagraphOfItsOwn)
{
    const UIDRef document = open(karnsample::kProductModulesFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    locateModules(document);
    ASSERT_EQ(modules.size(), 7u);
    const std::string story =
        docfixture::StoryText(text.Story(modules[6]->getPageItem()->getPageItemHelper()->getFrameUIDRef()));
    const std::size_t shortDescription = story.find("<KARNREF A=\"A-ShortDesc\"");
    const std::size_t description = story.find("<KARNREF A=\"A-Description\"");
    ASSERT_NE(shortDescription, std::string::npos) << story;
    ASSERT_NE(description, std::string::npos) << story;
    EXPECT_EQ(shortDescription, 0u) << story;
    EXPECT_EQ(story.substr(description - 4, 4), "/>\\r") << story;
}

// The name, the article number and the price each look their own (name bold, number italic,
// price bold, as their paragraph styles say, in the template and in the publication template
// that documents grow from), and the price says its currency after the value.
TEST_F(ProductModulesSample, TheNameTheArticleNumberAndThePriceEachHaveAStyleOfTheirOwn)
{
    const UIDRef document = open(karnsample::kProductModulesFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    locateModules(document);
    ASSERT_EQ(modules.size(), 7u);
    // The style's name and the face its first character shows (0 regular, 1 italic, 2 bold).
    const auto look = [&](dtpTemplateItem* module) {
        const UIDRef story = text.Story(module->getPageItem()->getPageItemHelper()->getFrameUIDRef());
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) return std::make_pair(std::string("no story"), -1.0);
        const StoryContent& content = model->GetContent();
        const TextFormat& paragraph = content.GetParagraphFormat(content.GetParagraphIndex(0));
        return std::make_pair(
            TextStyles::GetFullName(story.GetDataBase(), paragraph.style).GetUTF8String(),
            TextStyles::Resolve(story.GetDataBase(), paragraph, content.GetCharFormat(0), kTextAttrFontStyleBoss)
                .value_or(0));
    };
    const std::pair<std::string, double> expected[] = {{"ProductName", 2}, {"ArticleNumber", 1}, {"Price", 2}};
    dtpTemplateItem* const framesOf[] = {modules[0].get(), modules[2].get(), modules[3].get()};
    for (std::size_t n = 0; n < std::size(expected); ++n) EXPECT_EQ(look(framesOf[n]), expected[n]) << n;
    const std::string price =
        docfixture::StoryText(text.Story(modules[3]->getPageItem()->getPageItemHelper()->getFrameUIDRef()));
    EXPECT_NE(price.find("TN=\"TR-EUR\" W=\"Main\"/> EUR"), std::string::npos) << price;

    const UIDRef publication = open(karnsample::kPublicationTemplateFile);
    ASSERT_NE(publication.GetDataBase(), nullptr);
    InterfacePtr<IStyleGroupManager> styles =
        TextStyles::QueryManager(publication.GetDataBase(), IStyleInfo::kParagraphStyle);
    ASSERT_TRUE(styles);
    for (const auto& [name, face] : expected) {
        const UID style = styles->FindByName(PMString(name, false));
        ASSERT_TRUE(style.IsValid()) << name;
        TextFormat paragraph;
        paragraph.style = style;
        EXPECT_EQ(TextStyles::Resolve(publication.GetDataBase(), paragraph, TextFormat(), kTextAttrFontStyleBoss),
                  face)
            << name;
    }
    for (const char* table : {"TableHead", "TableNote"})
        EXPECT_TRUE(styles->FindByName(PMString(table, false)).IsValid()) << table;
}

}  // namespace

}  // namespace productmodulestest
