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
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

const dtpKARNObjectRef kTemplateObject(L"TPL-PUB", L"DTPDocument");

class PublicationTemplateSample : public sampletest::SampleLayoutFixture {};

TEST_F(PublicationTemplateSample, ItsFirstSpreadHoldsALeftAndARightPageWithFurnitureOnPagesAndMasters)
{
    const UIDRef document = open(karnsample::kPublicationTemplateFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    // The page number follows the master's page label at the outer edge: "Page 2", "Page 3".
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
