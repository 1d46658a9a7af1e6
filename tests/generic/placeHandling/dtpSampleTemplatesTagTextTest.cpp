// Every sample template the catalogue serves for placing an object, placed through a copy of its
// file onto a copy of the publication template with karn-sim serving the sample catalogue: the
// tags its designer typed as text become tags of the story, so no frame of the document shows
// tag text afterwards, the publication's own frames included.

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/LocalTemplates.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dtpsampletemplatestagtexttest {

namespace fs = std::filesystem;

namespace {

struct SampleTemplate {
    const char* name;
    // The file under samples/catalogue/layouts.
    const char* file;
    const wchar_t* objectID;
    const wchar_t* objectType;
};

void PrintTo(const SampleTemplate& c, std::ostream* out) { *out << c.name; }

class dtpSampleTemplatesTagTextTest : public logictest::LogicDocumentFixture,
                                      public ::testing::WithParamInterface<SampleTemplate> {
protected:
    dtpSampleTemplatesTagTextTest() {
        const fs::path layouts = fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts";
        placetest::useLocalTemplates(templates);
        fs::copy_file(layouts / GetParam().file, templates / (std::string(GetParam().file) + ".kdoc"));
        fs::copy_file(layouts / "catalogue-pub", home / "catalogue-pub.kdoc");
        const UIDRef opened = LayoutHelper::OpenDocument(IDFile((home / "catalogue-pub.kdoc").string()));
        EXPECT_TRUE(opened.ExistsInDB());
        publication = std::make_unique<dtpDocument>(new inKARNDocumentHelper(opened));
    }
    ~dtpSampleTemplatesTagTextTest() override { dtpCachedDoc::shutdownCache(); }

    // The object placed for the base edition through the template file at the top of the
    // publication's first column.
    dtpPlaceData request() const {
        const SampleTemplate& c = GetParam();
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.addVersionObjectID(L"V-BASE");
        request.appendItem(dtpKARNObjectRef(c.objectID, c.objectType));
        request.mountType = dtpPlaceData::TEMPLATE_FILE;
        request.mountSource = dtpKARNStringUtils::fromUTF8(std::string(c.file) + ".kdoc");
        dtpPagePlaceData page;
        publication->getDocumentHelper()->getColumnData(page, 0, false, {});
        request.destLocation = dtpLocation{page.columns.at(0).left, page.columns.at(0).top};
        return request;
    }

    // Every text frame of the document's first spread and its masters, with what it shows. The
    // second spread holds the continuation notes a split copies, as the designer typed them:
    // a pagination's document grows from the first spread alone.
    std::vector<std::string> frameTexts() const {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, false, true, false, true, false, true, true, false, false);
        std::vector<std::string> texts;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, publication.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || item->getPageItemHelper() == nullptr || item->getPageItemHelper()->getPageIndex() > 1) continue;
            texts.push_back(docfixture::FrameText(item->getPageItemHelper()->getFrameUIDRef()));
        }
        return texts;
    }

    logictest::SampleServerSession server;
    fs::path templates = home / "templates";
    std::unique_ptr<dtpDocument> publication;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Templates, dtpSampleTemplatesTagTextTest,
    ::testing::Values(SampleTemplate{"ProductModules", "product-modules", L"P-1001", L"Product"},
                      SampleTemplate{"ProductAligned", "product-aligned", L"P-1001", L"Product"},
                      SampleTemplate{"DefaultTemplateOfP1002", "p-1002-default", L"P-1002", L"Product"},
                      SampleTemplate{"FootwearMount", "footwear-mount", L"P-1003", L"Product"},
                      SampleTemplate{"Galley", "footwear-galley", L"P-1004", L"Product"},
                      SampleTemplate{"ClassificationHeading", "classification-heading", L"CL-FOOT",
                                     L"Classification"}),
    [](const ::testing::TestParamInfo<SampleTemplate>& info) { return std::string(info.param.name); });

TEST_P(dtpSampleTemplatesTagTextTest, NoFrameShowsTagTextAfterThePlacement) {
    dtpPlaceData placing = request();
    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, placing, L""); });
    ASSERT_TRUE(placed) << logged;

    const std::vector<std::string> texts = frameTexts();
    ASSERT_FALSE(texts.empty());
    std::size_t withText = 0;
    for (const std::string& text : texts) {
        if (!text.empty()) ++withText;
        EXPECT_EQ(text.find("<KARN"), std::string::npos) << text;
    }
    // The placement filled frames: more than the publication's furniture shows text.
    EXPECT_GT(withText, 4u) << logged;
}

}  // namespace dtpsampletemplatestagtexttest
