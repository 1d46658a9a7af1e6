// P-1001 placed for the base edition through a copy of the sample's modular product template
// TPL-MODULES onto a copy of its publication template TPL-PUB, with karn-sim serving the sample
// catalogue: the whole placement road from the request to the filled frames.

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/LocalTemplates.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

// The placement events raised while it lives; the creation of missing paragraph styles
// while filling is left out.
class EventsSeen : public Observer {
public:
    EventsSeen() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        const int event = dtpKARNLogicEvent::it()->getEvent();
        if (event != dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent &&
            event != dtpKARNLogicEvent::AfterParagraphStyleCreationEvent)
            events.push_back(event);
    }
    std::vector<int> events;
};

class dtpModularSampleTemplatesTest : public logictest::LogicDocumentFixture {
protected:
    dtpModularSampleTemplatesTest() {
        const fs::path layouts = fs::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts";
        placetest::useLocalTemplates(templates);
        fs::copy_file(layouts / "product-modules", templates / "product-modules.kdoc");
        fs::copy_file(layouts / "catalogue-pub", home / "catalogue-pub.kdoc");

        const UIDRef opened = LayoutHelper::OpenDocument(IDFile((home / "catalogue-pub.kdoc").string()));
        EXPECT_TRUE(opened.ExistsInDB());
        publication = std::make_unique<dtpDocument>(new inKARNDocumentHelper(opened));
    }
    ~dtpModularSampleTemplatesTest() override { dtpCachedDoc::shutdownCache(); }

    // The publication's frames of the layer placed for the boot (any frame with anyObject),
    // top first.
    std::vector<UIDRef> placedOn(const std::wstring& layer, bool anyObject = false) const {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);
        std::vector<UIDRef> frames;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, publication.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || item->getLayerName() != layer) continue;
            const UIDRef frame = item->getPageItemHelper()->getFrameUIDRef();
            if (anyObject || inKARNPageItemHelper::getPlaceDataHolder(frame).object == kBoot) frames.push_back(frame);
        }
        std::sort(frames.begin(), frames.end(), [](const UIDRef& a, const UIDRef& b) {
            return inKARNPageItemHelper::getLocation(a).Top() < inKARNPageItemHelper::getLocation(b).Top();
        });
        return frames;
    }

    logictest::SampleServerSession server;
    fs::path templates = home / "templates";
    std::unique_ptr<dtpDocument> publication;
};

}  // namespace

// The publication template becomes a document, the frames land on the layers the base edition
// maps ("Prices" onto "Prices EUR"), filled from one read, and the description runs on into
// the second column.
TEST_F(dtpModularSampleTemplatesTest, TheBootIsPlacedThroughTheProductModulesAtTheTopOfTheFirstColumn) {
    dtpPagePlaceData page;
    ASSERT_TRUE(publication->getDocumentHelper()->getColumnData(page, 0, false, {}));
    ASSERT_EQ(page.columns.size(), 3u);
    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.workspace = dtpWorkspaceID(L"Main");
    request.addVersionObjectID(L"V-BASE");
    request.appendItem(kBoot);
    request.mountType = dtpPlaceData::TEMPLATE_FILE;
    request.mountSource = L"product-modules.kdoc";
    request.destLocation = dtpLocation{page.columns[0].left, page.columns[0].top};
    EventsSeen seen;

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*publication, request, L""); });

    EXPECT_TRUE(placed) << logged;
    EXPECT_EQ(publication->getDocumentHelper()->getKARNDocData().dataLevel,
              dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    const std::vector<UIDRef> texts = placedOn(L"Text");
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const UIDRef& frame) {
        return docfixture::FrameText(frame).find("Ridge GTX hiking boot") != std::string::npos;
    }));
    const std::vector<UIDRef> prices = placedOn(L"Prices EUR");
    ASSERT_EQ(prices.size(), 1u) << logged;
    EXPECT_THAT(docfixture::FrameText(prices[0]), HasSubstr("189.00"));
    EXPECT_EQ(server.server->requests().forOperation("getObjectList").size(), 1u);
    ASSERT_GE(seen.events.size(), 10u);
    EXPECT_EQ(std::vector<int>(seen.events.begin(), seen.events.begin() + 8),
              (std::vector<int>{8, 35, 36, 33, 31, 28, 9, 4}));
    // The long description is cut at the column's end and goes on in the next column.
    ASSERT_GE(seen.events.size(), 14u);
    EXPECT_EQ(std::vector<int>(seen.events.begin() + 8, seen.events.begin() + 12), (std::vector<int>{16, 17, 12, 14}));
    EXPECT_EQ(std::vector<int>(seen.events.end() - 2, seen.events.end()), (std::vector<int>{12, 3}));
    const std::vector<UIDRef> all = placedOn(L"Text", true);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const UIDRef& frame) {
        const PMRect box = inKARNPageItemHelper::getLocation(frame);
        return std::abs(box.Left() - page.columns[1].left) < 0.001 && std::abs(box.Top() - page.columns[1].top) < 0.001;
    })) << "the description's remainder starts at the top of the second column";
    EXPECT_GT(request.destLocation.y, inKARNPageItemHelper::getLocation(texts.front()).Top());
}
