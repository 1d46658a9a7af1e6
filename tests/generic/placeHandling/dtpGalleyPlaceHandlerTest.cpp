// Galley placement over real stand-in documents with karn-sim serving the sample catalogue:
// the galley's text frame, filled for the hiking boot, is appended to the destination frames
// at the place position, one per layer a version owns.

#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/placeHandling/dtpGalleyPlaceHandler.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dtpgalleyplacehandlertest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const std::string kNameTag = "<KARNREF A=\"A-Name\" C=\"EN\" W=\"Main\"/>";
const std::string kBootName = "Ridge GTX hiking boot";

class dtpGalleyPlaceHandlerTest : public placetest::PlaceHandlerFixture {
protected:
    dtpGalleyPlaceHandlerTest() {
        builder.Layer("Text").Layer("Prices EUR").Layer("Prices GBP");
        build();
        galleyBuilder.PageSize(300, 400).Pages(1).Layer("Text").Layer("Prices");
        galleyBuilder.Build();
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.appendItem(kBoot);
        const dtpPagePlaceData page = pageModel(0);
        request.setDestLocation(dtpLocation{page.left + 60, page.top + 60});
    }
    ~dtpGalleyPlaceHandlerTest() override {
        dtpCachedDoc::shutdownCache();
        galley.reset();
        if (!galleyClosed) LayoutHelper::CloseDocument(galleyBuilder.GetDocument());
    }
    // A galley text frame on the layer holding the tags.
    UIDRef galleyFrame(const std::string& layer, const std::string& content, double top = 20) {
        return galleyText.TextFrame(0, PMRect(20, top, 280, top + 100), content, 1, PMRect(), layer);
    }
    // A destination text frame on the layer covering the place position, bound to the
    // version that owns the layer when one is given.
    UIDRef destinationFrame(const std::string& layer, const std::wstring& version = L"") {
        const UIDRef frame = text.TextFrame(0, PMRect(40, 40, 300, 200), "", 1, PMRect(), layer);
        if (!version.empty()) {
            const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
            dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
            data.setVersionInformation(version, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID(L"EN"));
            item->setKARNPageItemData(data);
        }
        return frame;
    }
    static void remove(const UIDRef& item) { inKARNLogicUtils::createPageItem(item)->destroy(); }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    void inVersions(const std::vector<std::wstring>& ids) {
        for (const std::wstring& id : ids) request.addVersionObjectID(id);
    }
    // The base edition as a version that maps no layer.
    void inPlainVersion() {
        dtpVersionInterfaceAdaptor::setCache({placetest::version(L"V-BASE")});
        inVersions({L"V-BASE"});
    }
    dtpGalleyPlaceHandler& handler() {
        if (!galley) galley = std::make_unique<dtpDocument>(new inKARNDocumentHelper(galleyBuilder.GetDocument()));
        if (!galleyHandler) galleyHandler = std::make_unique<dtpGalleyPlaceHandler>(*galley, *destination, request);
        return *galleyHandler;
    }
    // Places and answers what the log received.
    std::string place(bool& placed) {
        return loggedWhile([&] { placed = handler().place(); });
    }
    std::size_t objectListCalls() const { return server.server->requests().forOperation("getObjectList").size(); }

    logictest::SampleServerSession server;
    docfixture::DocumentBuilder galleyBuilder;
    docfixture::TextBuilder galleyText{galleyBuilder};
    std::unique_ptr<dtpDocument> galley;
    std::unique_ptr<dtpGalleyPlaceHandler> galleyHandler;
    bool galleyClosed = false;
};

}  // namespace

// Every galley item matches a version without mapping; the destination is the frame on the
// layer of the galley frame's name.
TEST_F(dtpGalleyPlaceHandlerTest, OneVersionWithoutMappingFillsTheFrameOnTheGalleyFramesLayer) {
    galleyFrame("Text", "Name: " + kNameTag);
    inPlainVersion();
    const UIDRef onText = destinationFrame("Text", L"V-BASE");
    const UIDRef onPrices = destinationFrame("Prices EUR");
    const std::size_t before = objectListCalls();

    bool placed = false;
    const std::string logged = place(placed);

    EXPECT_TRUE(placed);
    EXPECT_THAT(storyOf(onText), HasSubstr("Name: {" + kBootName + "}"));
    EXPECT_EQ(storyOf(onPrices), "\\r");
    EXPECT_EQ(objectListCalls() - before, 1u);
    EXPECT_THAT(logged, Not(HasSubstr("Nothing was placed: the template has no items for this data.")));
    EXPECT_THAT(logged, Not(HasSubstr("The galley template has no text frame to place into. Check the template.")));
}

// The base edition owns "Text" and "Prices EUR", the UK edition "Prices GBP": the one galley
// frame, on the template layer "Prices" that both editions map, fills all three frames at the
// position, with one read per version.
TEST_F(dtpGalleyPlaceHandlerTest, TwoVersionsFillTheFramesOfTheLayersTheyOwn) {
    galleyFrame("Prices", "Name: " + kNameTag);
    const UIDRef onText = destinationFrame("Text", L"V-BASE");
    const UIDRef onEuro = destinationFrame("Prices EUR", L"V-BASE");
    const UIDRef onPound = destinationFrame("Prices GBP", L"V-UK");
    inVersions({L"V-BASE", L"V-UK"});
    const std::size_t before = objectListCalls();

    bool placed = false;
    const std::string logged = place(placed);

    EXPECT_TRUE(placed);
    for (const UIDRef& frame : {onText, onEuro, onPound}) EXPECT_THAT(storyOf(frame), HasSubstr(kBootName));
    EXPECT_EQ(objectListCalls() - before, 2u);
    EXPECT_THAT(logged, Not(HasSubstr("No Destination item found")));
    EXPECT_THAT(logged, Not(HasSubstr("Nothing was placed: the template has no items for this data.")));
}

// A galley that is not one text frame per version, and a position without a frame.
TEST_F(dtpGalleyPlaceHandlerTest, AFaultyGalleyOrAMissingDestinationIsReported) {
    const struct {
        const char* what;
        int galleyFrames;  // 1 text frame, 2 two text frames, 0 a graphic frame only
        bool destination;
        bool placed;
        bool filled;
        std::vector<std::string> logged;
    } cases[] = {
        {"two text frames on a mapped layer: the first is used", 2, true, true, true,
         {"The galley template has no text frame to place into. Check the template."}},
        {"a graphic frame only", 0, true, false, false, {"The galley template has no text frame to place into. Check the template."}},
        {"no frame at the position", 1, false, true, false,
         {"No destination on layer Text", "No Destination item found for galley mount of version V-BASE",
          "Nothing was placed: the template has no items for this data."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UIDRef> made;
        if (c.galleyFrames == 0) made.push_back(galleyBuilder.Rectangle(0, PMRect(20, 20, 200, 200), "Text"));
        if (c.galleyFrames >= 1) made.push_back(galleyFrame("Text", "First: " + kNameTag));
        if (c.galleyFrames == 2) made.push_back(galleyFrame("Text", "Second: " + kNameTag, 200));
        const UIDRef frame = c.destination ? destinationFrame("Text") : text.TextFrame(0, PMRect(400, 600, 500, 700), "");
        request.versionObjectIDs.clear();
        inVersions({L"V-BASE"});

        bool placed = !c.placed;
        const std::string logged = place(placed);

        EXPECT_EQ(placed, c.placed);
        EXPECT_EQ(storyOf(frame).find(kBootName) != std::string::npos, c.filled) << storyOf(frame);
        if (c.galleyFrames == 2) EXPECT_THAT(storyOf(frame), HasSubstr("First: "));
        std::size_t at = 0;
        for (const std::string& line : c.logged) {
            at = logged.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << " in order in\n" << logged;
        }
        for (const UIDRef& item : made) remove(item);
        remove(frame);
    }
}

// The edition already on "Prices EUR" is not the base edition's: nothing is placed.
TEST_F(dtpGalleyPlaceHandlerTest, ALayerCarryingAnotherVersionStopsThePlacement) {
    galleyFrame("Text", "Name: " + kNameTag);
    const UIDRef onText = destinationFrame("Text");
    versionedFrame(500, "Prices EUR", "V-UK");
    inVersions({L"V-BASE"});

    bool placed = false;
    const std::string logged = place(placed);

    EXPECT_TRUE(placed);
    EXPECT_THAT(logged, HasSubstr("The item cannot be placed: its layer already carries another version. Choose another layer or version."));
    EXPECT_EQ(storyOf(onText), "\\r");
}

TEST_F(dtpGalleyPlaceHandlerTest, AKeyletterTagIsWanted) {
    const struct {
        const char* what;
        std::vector<std::wstring> versions;
        std::string content;
        bool wanted;
    } cases[] = {
        {"no versions", {}, "Key: <KARNREF A=\"varel.pseudoKeyletter\" C=\"EN\" W=\"Main\"/>", false},
        {"a galley without tags", {L"V-BASE"}, "Just text", false},
        {"a name tag", {L"V-BASE"}, "Name: " + kNameTag, false},
        {"a keyletter tag", {L"V-BASE"}, "Key: <KARNREF A=\"varel.pseudoKeyletter\" C=\"EN\" W=\"Main\"/>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = galleyFrame("Text", c.content);
        request.versionObjectIDs.clear();
        inVersions(c.versions);
        EXPECT_EQ(handler().wantsKeyletter(), c.wanted);
        remove(frame);
    }
}

// The dispatch builds the galley handler when the request places in a galley: the galley
// comes from the template folder.
TEST_F(dtpGalleyPlaceHandlerTest, TheDispatchPlacesThroughTheGalley) {
    galleyFrame("Text", "Name: " + kNameTag);
    const std::filesystem::path templates = home / "templates";
    std::filesystem::create_directories(templates);
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(galleyBuilder.GetDocument(), IDFile((templates / "galley.kdoc").string())),
              kSuccess);
    // The document cache opens the saved file itself.
    ASSERT_EQ(LayoutHelper::CloseDocument(galleyBuilder.GetDocument()), kSuccess);
    galleyClosed = true;
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    data.templatePath = dtpKARNStringUtils::fromUTF8(templates.string());
    data.presentationSource = dtpKARNAppDataHolder::USE_LOCAL;
    data.cacheSize = 0;
    dtpKARNUtils::setKARNAppDataHolder(data);
    inPlainVersion();
    const UIDRef onText = destinationFrame("Text", L"V-BASE");
    request.placeInGalley = true;
    request.mountType = dtpPlaceData::TEMPLATE_FILE;
    request.mountSource = L"galley.kdoc";
    const dtpLocation at = request.destLocation;

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));

    EXPECT_THAT(storyOf(onText), HasSubstr("Name: {" + kBootName + "}"));
    EXPECT_EQ(request.destLocation.y, at.y) << "a galley mount leaves the position";
}

// The first text item at the position is a table of a frame's text, which cannot take the
// galley's content.
TEST_F(dtpGalleyPlaceHandlerTest, AnAppendThatFailsFailsThePlacement) {
    galleyFrame("Text", "Name: " + kNameTag);
    inPlainVersion();
    const UIDRef frame = text.TextFrame(0, PMRect(300, 300, 560, 500), "", 1, PMRect(), "Text");
    text.Table(text.Story(frame), 0, 0, 4, 0, 3, 40, 80);
    const PMRect bounds = inKARNPageItemHelper::getLocation(frame);
    request.setDestLocation(dtpLocation{bounds.Left() + 30, bounds.Top() + 30});

    bool placed = true;
    const std::string logged = place(placed);

    EXPECT_FALSE(placed) << logged;
    EXPECT_THAT(logged, Not(HasSubstr("No destination on layer"))) << "an item was found";
    EXPECT_THAT(logged, HasSubstr("Nothing was placed: the template has no items for this data.")) << "nothing was mounted";
}

// The sample's galley template, served by the server: the boot's name, article number and
// price fill the base edition's frame on "Text".
TEST_F(dtpGalleyPlaceHandlerTest, TheServersGalleyTemplateFillsTheFrameAtThePosition) {
    const UIDRef onText = destinationFrame("Text", L"V-BASE");
    inVersions({L"V-BASE"});
    request.placeInGalley = true;
    request.setVersionDetail(placetest::version(L"V-BASE"));
    request.mountType = dtpPlaceData::SERVER_DOCUMENT;
    request.mountSource = L"TPL-GALLEY";

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });

    EXPECT_TRUE(placed) << logged;
    const std::string shown = storyOf(onText);
    EXPECT_THAT(shown, HasSubstr(kBootName));
    EXPECT_THAT(shown, HasSubstr("TH-1001"));
    EXPECT_THAT(shown, HasSubstr("189.00"));
    EXPECT_THAT(logged, Not(HasSubstr("The galley template has no text frame to place into. Check the template.")));
}

}  // namespace dtpgalleyplacehandlertest
