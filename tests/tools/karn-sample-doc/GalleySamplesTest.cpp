// The sample catalogue's galleys: the galley frames and keyletter frames of the page template
// TPL-PRODUCT, PG-4's galley cells, and last year's galley DOC-GALLEY with its runs of products
// and the keyletter items mounted for them, as the galley mounting reads them.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sample-doc/FootwearGalleyDocument.h"
#include "tools/karn-sample-doc/ProductPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace galleysamplestest {

namespace {

using Holder = dtpKARNPageItemDataHolder;
using Node = dtpPageTemplateFrameData;

class GalleySamples : public sampletest::SampleLayoutFixture {
protected:
    // The frame's text without the story's closing return.
    static std::wstring textOf(const dtpPageItem& item)
    {
        if (item.getPageItemTextHelper() == nullptr) return L"<no text>";
        std::wstring text = item.getPageItemTextHelper()->getText(0, 1 << 20, false);
        if (!text.empty() && text.back() == L'\r') text.pop_back();
        return text;
    }
    static std::wstring textOf(const dtpPageItemIDData& identity)
    {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
        return item ? textOf(*item) : L"<no item>";
    }

    // The object and attribute of each tag of the frame's text, in order.
    static std::vector<std::string> tagsOf(dtpPageItem& frame)
    {
        std::vector<std::string> tags;
        const std::unique_ptr<dtpKARNTextIterator> iterator =
            dtpPageFactory::createKARNTextIterator(frame.getPageItemTextHelper());
        while (iterator && iterator->next() != dtpKARNTextIterator::NothingFound)
            tags.push_back(dtpKARNStringUtils::toUTF8(iterator->getAttrValue(L"O") + L" " +
                                                      iterator->getAttrValue(L"A")));
        return tags;
    }
};

// Two galley frames of the same bounds on "Text" and "Prices" at PG-4's template cell; the
// keyletter frames of orders 5 and 3 at the top level, the one of order 1 in a group inside a
// group, lettered in keyletter order.
TEST_F(GalleySamples, ThePageTemplateHasGalleyFramesOnTwoLayersAndKeyletterFramesOfOrders513)
{
    const UIDRef document = open(karnsample::kProductPageFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const Node page = Node::getPageTemplateFrameData(plugin.getDocumentHelper(), 0, false);

    std::vector<const Node*> galleys;
    std::vector<const Node*> keyletters;
    std::vector<const Node*> groups;
    for (const Node& child : page.children) {
        if (child.frameType == Holder::GALLEY_TEXT_FRAME) galleys.push_back(&child);
        if (child.frameType == Holder::KEY_LETTER) keyletters.push_back(&child);
        if (child.kind == Node::GROUP) groups.push_back(&child);
    }
    ASSERT_EQ(galleys.size(), 2u);
    EXPECT_EQ(galleys[0]->kind, Node::FRAME);
    EXPECT_EQ((std::set<std::wstring>{galleys[0]->layer, galleys[1]->layer}),
              (std::set<std::wstring>{L"Text", L"Prices"}));
    for (const Node* galley : galleys) {
        // PG-4's first galley cell, in millimetres.
        EXPECT_NEAR(galley->x, 12.7, 0.01);
        EXPECT_NEAR(galley->y, 236.361, 0.01);
        EXPECT_NEAR(galley->x + galley->width, 141.111, 0.01);
        EXPECT_NEAR(galley->y + galley->height, 275.167, 0.01);
        EXPECT_EQ(textOf(galley->pageItem), L"");
    }

    ASSERT_EQ(keyletters.size(), 2u);
    std::set<int> orders;
    for (const Node* keyletter : keyletters) {
        orders.insert(keyletter->frameOrder);
        EXPECT_EQ(keyletter->layer, L"Text");
        EXPECT_EQ(textOf(keyletter->pageItem), keyletter->frameOrder == 3 ? L"B" : L"C");
    }
    EXPECT_EQ(orders, (std::set<int>{3, 5}));

    ASSERT_EQ(groups.size(), 1u) << "the outer group";
    const Node* inner = nullptr;
    for (const Node& child : groups[0]->children) {
        EXPECT_NE(child.frameType, Holder::KEY_LETTER) << "the outer group holds no keyletter frame itself";
        if (child.kind == Node::GROUP) inner = &child;
    }
    ASSERT_NE(inner, nullptr);
    const Node* nested = nullptr;
    for (const Node& child : inner->children)
        if (child.frameType == Holder::KEY_LETTER) nested = &child;
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->frameOrder, 1);
    EXPECT_EQ(textOf(nested->pageItem), L"A");
}

// Last year's galley: on each of the layers of V-BASE one galley frame of the same bounds,
// holding the runs of the five footwear products one after the other; P-1004's run refers to a
// key letter, P-1005's runs on into an untagged closing line.
TEST_F(GalleySamples, TheGalleyDocumentHoldsRunsOfTheFootwearOnTwoLayers)
{
    const UIDRef document = open(karnsample::kFootwearGalleyDocumentFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    const dtpKARNDocDataHolder record = recordOf(document);
    EXPECT_EQ(record.object, dtpKARNObjectRef(L"DOC-GALLEY", L"DTPDocument"));
    EXPECT_EQ(record.version, L"V-BASE");

    dtpDocument plugin(new inKARNDocumentHelper(document));
    const Node page = Node::getPageTemplateFrameData(plugin.getDocumentHelper(), 0, false);
    std::vector<std::unique_ptr<dtpPageItem>> galleys;
    for (const Node& child : page.children)
        if (child.frameType == Holder::GALLEY_TEXT_FRAME) galleys.push_back(dtpPageFactory::getPageItem(child.pageItem, -1));
    ASSERT_EQ(galleys.size(), 2u);
    if (galleys[0]->getLayerName() != L"Text") std::swap(galleys[0], galleys[1]);
    ASSERT_NE(galleys[0], nullptr);
    ASSERT_NE(galleys[1], nullptr);
    EXPECT_EQ(galleys[0]->getLayerName(), L"Text");
    EXPECT_EQ(galleys[1]->getLayerName(), L"Prices EUR");
    double bounds[2][4] = {};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(galleys[i]->getLocation(bounds[i][0], bounds[i][1], bounds[i][2], bounds[i][3], true, false));
        EXPECT_EQ(galleys[i]->getKARNPageItemData().versionSet, (std::set<std::wstring>{L"V-BASE"}));
    }
    for (int edge = 0; edge < 4; ++edge) EXPECT_DOUBLE_EQ(bounds[0][edge], bounds[1][edge]);

    EXPECT_EQ(tagsOf(*galleys[0]),
              (std::vector<std::string>{"P-1001 A-Name", "P-1001 A-ArticleNo", "P-1002 A-Name", "P-1002 A-ArticleNo",
                                        "P-1003 A-Name", "P-1003 A-ArticleNo", "P-1004 A-Name", "P-1004 A-ArticleNo",
                                        "P-1004 varel.pseudoKeyletter", "P-1005 A-Name", "P-1005 A-ArticleNo"}));
    EXPECT_EQ(tagsOf(*galleys[1]), (std::vector<std::string>{"P-1001 A-Price", "P-1002 A-Price", "P-1003 A-Price",
                                                             "P-1004 A-Price", "P-1005 A-Price"}));
    const std::wstring text = textOf(*galleys[0]);
    ASSERT_GE(text.size(), 23u);
    EXPECT_EQ(text.substr(text.size() - 23), L"All prices include VAT.");
}

// Keyletter items were mounted for P-1001 (a keyletter frame) and P-1003 (a keyletter frame
// grouped with its backdrop), none for the others.
TEST_F(GalleySamples, TheGalleyDocumentHoldsKeyletterItemsMountedForTwoProducts)
{
    const UIDRef document = open(karnsample::kFootwearGalleyDocumentFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const struct {
        const wchar_t* product;
        bool group;  // 0 items when neither
        const wchar_t* letter;
    } cases[] = {
        {L"P-1001", false, L"A"},
        {L"P-1002", false, nullptr},
        {L"P-1003", true, L"B"},
        {L"P-1004", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.product));
        std::set<dtpPageItem*> mounted;
        plugin.getDocumentHelper()->getMountedItems(mounted, dtpKARNObjectRef(c.product, L"Product"));
        std::vector<std::unique_ptr<dtpPageItem>> owned(mounted.begin(), mounted.end());
        if (c.letter == nullptr) {
            EXPECT_TRUE(owned.empty());
            continue;
        }
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned[0]->isGroupItem(), c.group);
        if (!c.group) {
            EXPECT_EQ(owned[0]->getKARNPageItemData().frameType, Holder::KEY_LETTER);
            EXPECT_EQ(textOf(*owned[0]), c.letter);
        }
    }
}

class GalleyPlanSample : public ::testing::Test {
protected:
    logictest::SampleServerSession server;
};

// PG-4's two galley cells on the page template TPL-PRODUCT: the first through the galley
// template, the second picked up from last year's galley.
TEST_F(GalleyPlanSample, Page4HasAGalleyCellThroughTheGalleyTemplateAndOneFromTheGalleyDocument)
{
    const dtpPagePlan plan =
        dtpObjectRetrievalInterface::it()
            ->getObjectDetail(dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), dtpContextID(L"EN"),
                                                     dtpKARNObjectRef(L"PG-4", L"Planned Page"), dtpContextID(L"EN"),
                                                     L"", L""),
                              true)
            .pagePlan;
    EXPECT_EQ(plan.pageTemplate, dtpKARNObjectRef(L"TPL-PRODUCT", L"DTPDocument"));
    EXPECT_EQ(plan.versionObjectIDs, (std::vector<std::wstring>{L"V-BASE"}));
    const struct {
        const wchar_t* cell;
        const wchar_t* source;
        bool isTemplate;
        std::vector<std::wstring> objects;
    } cells[] = {
        {L"C1", L"TPL-GALLEY", true, {L"P-1001", L"P-1002", L"P-1003"}},
        {L"C2", L"DOC-GALLEY", false, {L"P-1001", L"P-1002", L"P-1003", L"P-1004"}},
    };
    ASSERT_EQ(plan.cellAreas.size(), std::size(cells));
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const dtpPagePlan::CellArea& cell = plan.cellAreas[i];
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(cells[i].cell));
        EXPECT_EQ(cell.cellID, cells[i].cell);
        EXPECT_EQ(cell.mode, 3) << "galley";
        std::vector<std::wstring> objects;
        for (const dtpPagePlan::MountObject& mount : cell.mounts) {
            objects.push_back(mount.object.objectID);
            EXPECT_EQ(mount.placeObject.objectID, cells[i].source);
            EXPECT_EQ(mount.isTemplate, cells[i].isTemplate);
        }
        EXPECT_EQ(objects, cells[i].objects);
    }
}

}  // namespace

}  // namespace galleysamplestest
