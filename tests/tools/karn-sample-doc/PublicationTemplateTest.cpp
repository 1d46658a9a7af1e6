// The publication template of the 2024 catalogue: its committed file as the host and the
// plug-in see it, and a copy of it, opened from the server as the publication's template,
// taking its first placement.

#include "tools/karn-sample-doc/PublicationTemplate.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/IDocument.h"
#include "host/session/IWorkspace.h"
#include "host/text/ITextUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace publicationtemplatetest {

namespace {

std::string readCatalogueFile(const char* path)
{
    std::ifstream in(std::string(KARN_SIM_SAMPLE_CATALOGUE) + "/" + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const dtpKARNObjectRef kTemplateObject(L"TPL-PUB", L"DTPDocument");

class PublicationTemplateSample : public sampletest::SampleLayoutFixture {};

TEST_F(PublicationTemplateSample, ItsFirstSpreadHoldsFurnishedPagesAndItsSecondTheContinuationNotes)
{
    const UIDRef document = open(karnsample::kPublicationTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    // The page number follows the master's page label at the outer edge: "Page 2", "Page 3". In
    // each column of both pages of the second spread, a note after the split at the top (frame
    // type 9) and one before the split at the bottom (8).
    std::string notes;
    for (const char* type : {"9", "8"}) {
        const bool top = std::string(type) == "9";
        for (const char* edges : {"36 %s 202.43 %s", "214.43 %s 380.85 %s", "392.85 %s 559.28 %s"}) {
            char box[64];
            std::snprintf(box, sizeof box, edges, top ? "48" : "777.89", top ? "64" : "793.89");
            notes += std::string("  Text: text [") + box +
                     "] columns=1 gutter=12 inset=0,0,0,0 story text=\"<KARNREF A=\"A-Name\" C=\"EN\" \" data=FT" +
                     type + "\n";
        }
    }
    EXPECT_EQ(dumpWithMasters(document),
              "layers: Text, Images, Prices\n"
              "spread 0\n"
              "page 0 \"2\" left master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [303.64 18 559.28 36] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"Product catalogue\\r\" data=FT1\n"
              "  Text: text [76 807.89 112 825.89] columns=1 gutter=12 inset=0,0,0,0 story text=\"2\\r\" data=FT1\n"
              "page 1 \"3\" right master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [36 18 291.64 36] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"Product catalogue\\r\" data=FT1\n"
              "  Text: text [523.28 807.89 559.28 825.89] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"3\\r\" data=FT1\n"
              "spread 1\n"
              "page 2 \"4\" left master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n" +
              notes +
              "page 3 \"5\" right master=A-Master size=595.28x841.89 margins=36,48,36,48 columns=3\n" +
              notes +
              "master A-Master\n"
              "master page 0 left master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [36 18 291.64 36] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"Trailhead Outdoor 2024\\r\" data=FT1\n"
              "  Text: text [36 807.89 76 825.89] columns=1 gutter=12 inset=0,0,0,0 story text=\"Page\\r\" data=FT1\n"
              "master page 1 right master=none size=595.28x841.89 margins=36,48,36,48 columns=3\n"
              "  Text: text [303.64 18 559.28 36] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"Trailhead Outdoor 2024\\r\" data=FT1\n"
              "  Text: text [483.28 807.89 523.28 825.89] columns=1 gutter=12 inset=0,0,0,0 story "
              "text=\"Page\\r\" data=FT1\n");
}

// What a pagination reads of it: the layers without versions, and the left and right page of
// the spread a mount setting names (its first for any number).
TEST_F(PublicationTemplateSample, ThePluginReadsItsLayersAndTheSidesOfItsFirstSpread)
{
    const UIDRef document = open(karnsample::kPublicationTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const dtpDocumentHelper& helper = *plugin.getDocumentHelper();

    EXPECT_EQ(helper.getLayers(false), (std::set<std::wstring>{L"Images", L"Prices", L"Text"}));
    for (const auto& [layer, version] : plugin.getMountedLayerVersionData()) {
        EXPECT_TRUE(version.versionID.empty()) << dtpKARNStringUtils::toUTF8(layer);
    }
    for (const int spread : {0, 1}) {
        EXPECT_EQ(helper.getPageIndex(spread, true, true), 0) << spread;
        EXPECT_EQ(helper.getPageIndex(spread, false, true), 1) << spread;
    }
}

// Every paragraph style a value of the catalogue names is in the template, so that placing the
// values into a document of the publication finds it instead of making a bare one.
TEST_F(PublicationTemplateSample, ItHasTheParagraphStylesTheCataloguesValuesName)
{
    const UIDRef document = open(karnsample::kPublicationTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    ASSERT_TRUE(doc);
    InterfacePtr<IWorkspace> workspace(doc->GetDocWorkspace(), IID_IWORKSPACE);
    ASSERT_TRUE(workspace);
    std::set<std::string> named;
    const std::string products = readCatalogueFile("objects/products.xml");
    for (const char* key : {" paraStyleName=\"", " nameParaStyleName=\""}) {
        for (std::size_t at = products.find(key); at != std::string::npos; at = products.find(key, at + 1)) {
            const std::size_t start = at + std::string(key).size();
            named.insert(products.substr(start, products.find('"', start) - start));
        }
    }
    EXPECT_EQ(named, (std::set<std::string>{"Body", "ProductName"}));
    for (const std::string& style : named) {
        EXPECT_TRUE(inKARNCompatUtils::getParaStyleUID(workspace.get(), PMString(style.c_str())).IsValid()) << style;
    }
}

// The continuation-notes spread (spread 2) as the modular placement looks for its notes: on each
// of its pages, the one note of each kind that lies in a column's bounds, the note before the
// split ending at the column's bottom and the one after it starting at its top, on the layer
// of the frames that continue. Its left page reads as a left page and its right page not, so
// that a note is only taken for a page of its side.
TEST_F(PublicationTemplateSample, ItsSecondSpreadHoldsBothContinuationNotesOfEveryColumnOfEachPage)
{
    const UIDRef document = open(karnsample::kPublicationTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const dtpDocumentHelper& helper = *plugin.getDocumentHelper();
    ASSERT_EQ(helper.getPageIndex(2, true, true), 2);
    ASSERT_EQ(helper.getPageIndex(2, false, true), 3);
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);

    for (const int page : {2, 3}) {
        SCOPED_TRACE(page);
        dtpPagePlaceData model;
        ASSERT_TRUE(helper.getBasicPagePlaceData(model, page));
        EXPECT_EQ(model.leftPage, page == 2);
        ASSERT_EQ(model.columns.size(), 3u);
        std::vector<std::unique_ptr<dtpPageItem>> notes;
        const std::unique_ptr<dtpPageItemIterator> items = helper.createPageItemIteratorForNthPage(filter, page);
        ASSERT_NE(items, nullptr);
        while (items->hasNext()) {
            if (std::unique_ptr<dtpPageItem> item = items->get()) notes.push_back(std::move(item));
        }
        ASSERT_EQ(notes.size(), 6u);
        for (unsigned long column = 0; column < model.columns.size(); ++column) {
            SCOPED_TRACE(column);
            const dtpColumnData& bounds = model.columns[column];
            for (const auto type : {dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT,
                                    dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT}) {
                std::vector<const dtpPageItem*> found;
                for (const auto& note : notes) {
                    if (note->getKARNPageItemData().frameType == type && model.isInColumn(note.get(), column))
                        found.push_back(note.get());
                }
                ASSERT_EQ(found.size(), 1u) << "frame type " << type;
                double left = 0, top = 0, right = 0, bottom = 0;
                ASSERT_TRUE(found[0]->getLocation(left, top, right, bottom, false, true));
                EXPECT_EQ(found[0]->getLayerName(), L"Text");
                EXPECT_EQ(found[0]->getKARNPageItemData().object, dtpKARNObjectRef(L"P-1001", L"Product"));
                InterfacePtr<ITextUtils> utils = QueryUtils<ITextUtils>();
                ASSERT_TRUE(utils);
                const std::string text =
                    docfixture::StoryText(utils->EnsureStory(found[0]->getPageItemHelper()->getFrameUIDRef()));
                EXPECT_EQ(text.rfind("<KARNREF A=\"A-Name\" C=\"EN\" O=\"P-1001\" OT=\"Product\"", 0), 0u) << text;
                EXPECT_NEAR(left, bounds.left, 0.001);
                EXPECT_NEAR(right, bounds.right, 0.001);
                if (type == dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT) {
                    EXPECT_NEAR(bottom, bounds.bottom, 0.001);
                    EXPECT_NE(text.find("/> continued"), std::string::npos) << text;
                } else {
                    EXPECT_NEAR(top, bounds.top, 0.001);
                    EXPECT_NE(text.find("/> (continued)"), std::string::npos) << text;
                }
            }
        }
    }
}

class PublicationTemplateCopySample : public PublicationTemplateSample {
protected:
    // The cache outlives every test: it lets its adapters go before the host session ends.
    ~PublicationTemplateCopySample() override { dtpCachedDoc::shutdownCache(); }

    logictest::SampleServerSession server;
};

// The publication's template as a pagination of SEC-FOOT opens it, copied; the first placement
// of P-1001 into the copy makes it an ordinary document, asking nothing since no layer carries
// a version yet. The template itself stays a template.
TEST_F(PublicationTemplateCopySample, ACopyGivenAPlacementOfP1001BecomesADocumentWithoutAQuestion)
{
    std::unique_ptr<dtpCachedDoc> publicationTemplate(dtpCachedDoc::Factory::openPublicationTemplateFromVersion(
        dtpContextID(L"EN"), dtpDBInterface::getMainWorkspaceID(),
        dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT")));
    ASSERT_NE(publicationTemplate, nullptr);
    ASSERT_EQ(publicationTemplate->getDocumentHelper()->getKARNDocData().object, kTemplateObject);
    dtpDocument copy = publicationTemplate->openCopy();
    ASSERT_NE(copy.getDocumentHelper(), nullptr);

    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"));
    request.addVersionObjectID(L"V-BASE");
    const dtpVersionDetailList versions = dtpPlaceHandler::getVersionMapping(request.versionObjectIDs, copy);
    ASSERT_EQ(versions.size(), 1u);

    EXPECT_TRUE(dtpPlaceHandler::checkPublicationTemplate(copy, versions));
    const dtpKARNDocDataHolder& record = copy.getDocumentHelper()->getKARNDocData();
    EXPECT_EQ(record.dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(record.object, dtpKARNObjectRef());
    EXPECT_EQ(record.parentObject, dtpKARNObjectRef());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(publicationTemplate->getDocumentHelper()->getKARNDocData().dataLevel,
              dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
}

}  // namespace

}  // namespace publicationtemplatetest
