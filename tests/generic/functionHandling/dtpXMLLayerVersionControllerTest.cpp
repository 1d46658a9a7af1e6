// The "layerMapping" action over a stand-in document whose price layers carry the sample
// catalogue's base and UK editions, with karn-sim serving the catalogue: the reply that
// reports the layers, and the children that move a layer to another version.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLayerVersionModel.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/functionHandling/dtpXMLLayerVersionController.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dtpxmllayerversioncontrollertest {

namespace {

// Each test puts tagged price frames on the layers, runs the action through perform, and then
// compares the reply text, the story and tags of the euro frame, and the number of object list
// requests the server saw. The layers take their version only from the tags on their frames, so a
// test has to place frames before it calls perform.
class LayerMappingTest : public logictest::LogicDocumentFixture {
protected:
    LayerMappingTest() {
        // The layers are built with Text first, while the expected replies list Prices EUR, Prices
        // GBP, Text: the reply's order is by name, not by layer stack.
        const UIDRef document = builder.Layer("Text").Layer("Prices EUR").Layer("Prices GBP").Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
    }

    struct Price {
        std::string layer;
        std::string version;
        std::string price = "189.00";
        // The tag carries a template context of its own.
        bool templateContext = false;
    };
    // A frame on the layer showing P-1001's price as placed from the version.
    UIDRef priceFrame(const Price& p) {
        // Frames are stacked 70 points apart and are 50 high, so they never overlap: the first
        // spans 10 to 60, the second 80 to 130. The counter isn't lowered when a frame is
        // destroyed, so later frames keep moving down.
        const double top = 10 + 70 * static_cast<double>(frames++);
        const UIDRef frame = text.TextFrame(0, PMRect(10, top, 300, top + 50), "Price: " + p.price, 1, PMRect(), p.layer);
        EXPECT_EQ(text.GetLastError(), "");
        // VO is the version binding the tests look for after an apply. The context EN is stored
        // under C when the tag has its own template context and under VC otherwise; only the C
        // form makes the reply show contextOverride.
        std::vector<std::pair<std::string, std::string>> keys{{"A", "A-Price"}, {"O", "P-1001"}, {"OT", "Product"},
                                                              {"W", "Main"},    {"PV", p.price}, {"VO", p.version}, {"TN", "TR-EUR"},
                                                              {p.templateContext ? "C" : "VC", "EN"}};
        // "Price: " is 7 characters long, so the tag covers just the price: positions 7 to 13 for
        // "189.00". A change to the label must change both offsets.
        EXPECT_TRUE(text.Tag(text.Story(frame), 7, static_cast<TextIndex>(7 + p.price.size()), "KARNREF", keys)
                        .GetDataBase())
            << text.GetLastError();
        return frame;
    }
    // The three layers: text and euro prices from the base edition, pound prices from the UK one.
    void editions() {
        priceFrame({.layer = "Text", .version = "V-BASE"});
        // Only the euro frame is kept, as it is the one the tests move to another version and
        // inspect afterwards.
        euro = priceFrame({.layer = "Prices EUR", .version = "V-BASE"});
        priceFrame({.layer = "Prices GBP", .version = "V-UK", .price = "159.00"});
    }

    std::wstring perform(const std::wstring& action) {
        // The dtpDocument is new for each call but wraps the same builder document, so a second
        // perform in a test starts from what the first one left.
        dtpDocument doc(new inKARNDocumentHelper(builder.GetDocument()));
        return dtpXMLLayerVersionController::it()->perform(doc, action);
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    std::string tagsOf(const UIDRef& frame) { return logictest::elementsOf(text.Story(frame)); }
    // Counts over all the requests recorded so far, not just those of the last perform, so a check
    // for 0 has to come before any call that applies something.
    std::size_t objectLists() const { return session.server->requests().forOperation("getObjectList").size(); }

    logictest::SampleServerSession session;
    int frames = 0;
    // Stays a null reference until editions() or the test itself assigns it.
    UIDRef euro;
};

// Replies are compared as whole strings, so the space before the closing bracket, the attribute
// order and the line break after each layer element all matter.
const std::wstring kReplyOpen = L"<layerMapping publicationName=\"Trailhead Outdoor 2024\" >";
const std::wstring kBaseEuro = L"<layer contextID=\"EN\" name=\"Prices EUR\" versionID=\"V-BASE\" workspaceID=\"Main\" />\n";
const std::wstring kUKEuro = L"<layer contextID=\"EN\" name=\"Prices EUR\" versionID=\"V-UK\" workspaceID=\"Main\" />\n";
const std::wstring kUKPound = L"<layer contextID=\"EN\" name=\"Prices GBP\" versionID=\"V-UK\" workspaceID=\"Main\" />\n";
const std::wstring kBaseText = L"<layer contextID=\"EN\" name=\"Text\" versionID=\"V-BASE\" workspaceID=\"Main\" />\n";
const std::wstring kClose = L"</layerMapping>";

TEST_F(LayerMappingTest, WithoutApplyTheReplyListsEveryLayerWithItsVersion) {
    editions();
    builder.LockLayer("Text");
    const std::wstring lockedText =
        L"<layer contextID=\"EN\" locked=\"1\" name=\"Text\" versionID=\"V-BASE\" workspaceID=\"Main\" />\n";
    EXPECT_EQ(perform(L"<layerMapping/>"), kReplyOpen + kBaseEuro + kUKPound + lockedText + kClose);
    EXPECT_EQ(objectLists(), 0u) << "nothing is applied";
    // Even a call that only reports fills the shared model, with one entry for each of the three
    // layers.
    EXPECT_EQ(dtpLayerVersionModel::it()->size(), 3u);
}

TEST_F(LayerMappingTest, VersionsOfTwoPublicationsGiveNoPublicationName) {
    editions();
    // V-UK moves to a second publication while the other layers stay on V-BASE. With no single
    // publication to name, the reply drops the publicationName attribute but still lists every
    // layer.
    ASSERT_TRUE(session.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        karnsim::CatalogueObject other;
        other.id = "PUB-UK";
        other.type = "Publication";
        other.name = "Trailhead Outdoor UK";
        catalogue.addObject(other);
        for (karnsim::Version& version : catalogue.versions)
            if (version.id == "V-UK") version.publication = "PUB-UK";
    }));
    EXPECT_EQ(perform(L"<layerMapping/>"), L"<layerMapping >" + kBaseEuro + kUKPound + kBaseText + kClose);
}

TEST_F(LayerMappingTest, ApplyingTheUKEditionToTheEuroPricesReadsOnceAndReportsTheNewState) {
    editions();
    EXPECT_EQ(perform(L"<layerMapping apply=\"1\"><layer name=\"Prices EUR\" versionID=\"V-UK\"/></layerMapping>"),
              kReplyOpen + kUKEuro + kUKPound + kBaseText + kClose);
    EXPECT_EQ(objectLists(), 1u) << "one batched read";
    // The braces mark the tagged range. The price went from 189.00 to the UK edition's 159.00,
    // while the label outside the tag is untouched.
    EXPECT_EQ(storyOf(euro), "Price: {159.00}\\r");
    EXPECT_NE(tagsOf(euro).find("VO=V-UK"), std::string::npos) << tagsOf(euro);
}

TEST_F(LayerMappingTest, TheCurrentVersionChangesNothingUnlessAnOverrideIsCleared) {
    // editions() isn't used because the Text frame needs a context of its own here. Prices GBP
    // gets no frame, so it is missing from the expected reply although the layer exists.
    priceFrame({.layer = "Text", .version = "V-BASE", .templateContext = true});
    euro = priceFrame({.layer = "Prices EUR", .version = "V-BASE"});
    const std::wstring overridden =
        L"<layer contextID=\"EN\" contextOverride=\"1\" name=\"Text\" versionID=\"V-BASE\" workspaceID=\"Main\" />\n";
    const std::wstring same = L"<layerMapping apply=\"1\"><layer name=\"Prices EUR\" versionID=\"V-BASE\"/>"
                              L"<layer name=\"Text\" versionID=\"V-BASE\"/></layerMapping>";
    EXPECT_EQ(perform(same), kReplyOpen + kBaseEuro + overridden + kClose);
    EXPECT_EQ(objectLists(), 0u) << "nothing applied";

    // In a reply contextOverride reports an override; on a child of an applying request it asks
    // for the override to be cleared. That is enough to make the layer be worked on even though
    // its version stays the same.
    const std::wstring cleared = L"<layerMapping apply=\"1\"><layer name=\"Prices EUR\" versionID=\"V-BASE\" "
                                 L"contextOverride=\"1\"/><layer name=\"Text\" versionID=\"V-BASE\" "
                                 L"contextOverride=\"1\"/></layerMapping>";
    const std::wstring reply = perform(cleared);
    EXPECT_EQ(reply.find(L"contextOverride"), std::wstring::npos) << reply;
    EXPECT_NE(tagsOf(euro).find("VO=V-BASE"), std::string::npos) << "a layer without override is left alone";
}

TEST_F(LayerMappingTest, AnUnknownVersionIsReportedAndTheOtherChildrenStillApply) {
    editions();
    std::wstring reply;
    const std::string log = loggedWhile([&] {
        // Of the four children only the one for Prices EUR can take effect: V-NONE isn't in the
        // catalogue, Nowhere isn't a layer of the document, and the pound layer's versionID is
        // empty, which leaves it at V-UK.
        reply = perform(L"<layerMapping apply=\"1\"><layer name=\"Text\" versionID=\"V-NONE\"/>"
                        L"<layer name=\"Prices EUR\" versionID=\"V-UK\"/><layer name=\"Nowhere\" versionID=\"V-UK\"/>"
                        L"<layer name=\"Prices GBP\" versionID=\"\"/></layerMapping>");
    });
    EXPECT_NE(log.find("Problem with versionID V-NONE"), std::string::npos) << log;
    EXPECT_EQ(reply, kReplyOpen + kUKEuro + kUKPound + kBaseText + kClose);
    EXPECT_EQ(storyOf(euro), "Price: {159.00}\\r");
}

// Whether placed values follow the new version: only "updatePlacedValues" 0 keeps them,
// whatever "keepMatching" says; the binding moves in every case.
TEST_F(LayerMappingTest, UpdatePlacedValuesOffKeepsThePlacedValues) {
    // The flags are inserted as they stand into the opening tag, hence the leading space in each.
    // The first case shows the default: without any flag the value follows the version.
    const struct {
        const wchar_t* flags;
        const char* story;
    } cases[] = {
        {L"", "Price: {159.00}\\r"},
        {L" updatePlacedValues=\"1\"", "Price: {159.00}\\r"},
        {L" updatePlacedValues=\"0\"", "Price: {189.00}\\r"},
        {L" updatePlacedValues=\"0\" keepMatching=\"1\"", "Price: {189.00}\\r"},
        {L" keepMatching=\"1\"", "Price: {159.00}\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.flags));
        const UIDRef frame = priceFrame({.layer = "Prices EUR", .version = "V-BASE"});
        perform(std::wstring(L"<layerMapping apply=\"1\"") + c.flags +
                L"><layer name=\"Prices EUR\" versionID=\"V-UK\"/></layerMapping>");
        EXPECT_EQ(storyOf(frame), c.story);
        // Checked for every case, including those that keep 189.00: the old price then stands
        // under a tag that already names V-UK.
        EXPECT_NE(tagsOf(frame).find("VO=V-UK"), std::string::npos) << tagsOf(frame);
        // the next case starts from an empty layer
        dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->destroy();
    }
}

}  // namespace

}  // namespace dtpxmllayerversioncontrollertest
