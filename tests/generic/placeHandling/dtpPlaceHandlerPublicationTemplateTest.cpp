// The first placement into a publication template over a real document: the record becomes an
// ordinary document's, and each layer that carries another version than the placement's is
// offered to the placement's version; a refusal changes no layer.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpVersionDetailList.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace dtpplacehandlerpublicationtemplatetest {

using ::testing::HasSubstr;

namespace {

// Put into the record so that a test can see whether the check kept or cleared it.
const dtpKARNObjectRef kPublication(L"PUB-2024", L"Publication");

using placetest::version;

class dtpPlaceHandlerPublicationTemplateTest : public placetest::PlaceHandlerFixture {
protected:
    dtpPlaceHandlerPublicationTemplateTest() {
        builder.Layer("Prices").Layer("Text");
        build();
    }
    // Replaces the whole record and fills both object and parent, so that clearing either of them
    // shows.
    void setLevel(dtpKARNDocDataHolder::DataChoice level) {
        dtpKARNDocDataHolder record;
        record.dataLevel = level;
        record.object = kPublication;
        record.parentObject = dtpKARNObjectRef(L"CAT", L"Catalogue");
        destination->getDocumentHelper()->setKARNDocData(record);
    }
    const dtpKARNDocDataHolder& record() const { return destination->getDocumentHelper()->getKARNDocData(); }
    std::wstring versionOn(const std::wstring& layer) const { return destination->getMountedLayerVersionData()[layer].versionID; }
    // Answers are queued before the call and used up in order by its questions: 1 is yes, 2 is no.
    UserInteraction& user() { return session->GetUserInteraction(); }
};

}  // namespace

TEST_F(dtpPlaceHandlerPublicationTemplateTest, AnyOtherLevelIsLeftAlone) {
    // The layer carries V-BASE and the placement brings V-UK, so a question would be due if the
    // level called for one.
    versionedFrame(40, "Prices", "V-BASE");
    for (auto level : {dtpKARNDocDataHolder::NO_DATA, dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                       dtpKARNDocDataHolder::PAGE_TEMPLATE, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA}) {
        SCOPED_TRACE(level);
        setLevel(level);
        // True lets the placement go on. Running this for every other level shows that the level
        // alone decides, whatever the layers carry.
        EXPECT_TRUE(dtpPlaceHandler::checkPublicationTemplate(*destination, {version(L"V-UK", {L"Prices"})}));
        EXPECT_EQ(record().dataLevel, level);
        EXPECT_EQ(record().object, kPublication);
        EXPECT_TRUE(alerts().empty());
    }
    // Without a host document there is no record to look at, and the check still lets the
    // placement go on.
    dtpDocument none(nullptr);
    EXPECT_TRUE(dtpPlaceHandler::checkPublicationTemplate(none, {}));
}

TEST_F(dtpPlaceHandlerPublicationTemplateTest, APublicationTemplateWithoutVersionsBecomesADocumentWithoutQuestion) {
    setLevel(dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
    // The frame is on the mapped layer but has no version, so there is nothing to replace and
    // nothing to ask.
    text.TextFrame(0, PMRect(40, 40, 200, 80), "Loose text", 1, PMRect(), "Prices");

    EXPECT_TRUE(dtpPlaceHandler::checkPublicationTemplate(*destination, {version(L"V-UK", {L"Prices"})}));

    EXPECT_EQ(record().dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    // Changing the level also drops the publication and its parent from the record.
    EXPECT_TRUE(record().object.objectID.empty());
    EXPECT_TRUE(record().parentObject.objectID.empty());
    EXPECT_TRUE(alerts().empty());
}

// The later of two versions mapping "Prices" is its target; "Text" is mapped by none and
// stays. Yes moves the layer and logs it.
TEST_F(dtpPlaceHandlerPublicationTemplateTest, AYesMovesTheLayerToTheLastVersionMappingIt) {
    logictest::SampleServerSession server;
    setLevel(dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
    versionedFrame(40, "Prices", "V-BASE");
    versionedFrame(100, "Text", "V-BASE");
    // One answer for one expected question: "Text" carries V-BASE too but is mapped by neither
    // version, so it is not asked about.
    user().QueueAnswer(1);

    bool result = false;
    const std::string logged = loggedWhile([&] {
        // The order of the list matters. V-BASE alone would match what "Prices" carries and raise
        // no question; V-UK comes later and replaces it as the target.
        result = dtpPlaceHandler::checkPublicationTemplate(
            *destination, {version(L"V-BASE", {L"Prices"}), version(L"V-UK", {L"Prices"})});
    });

    EXPECT_TRUE(result);
    ASSERT_EQ(alerts().size(), 1u) << "one question";
    EXPECT_THAT(logged, HasSubstr("Found layer version mismatch, updating all objects on layer(Prices) to version(V-UK)"));
    EXPECT_EQ(versionOn(L"Prices"), L"V-UK");
    EXPECT_EQ(versionOn(L"Text"), L"V-BASE");
    EXPECT_EQ(record().dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
}

TEST_F(dtpPlaceHandlerPublicationTemplateTest, ANoAfterAYesChangesNoLayer) {
    setLevel(dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
    versionedFrame(40, "Prices", "V-BASE");
    versionedFrame(100, "Text", "V-BASE");
    // The first question gets a yes, the second a no.
    user().QueueAnswer(1);
    user().QueueAnswer(2);

    // All answers are gathered before a layer is touched, so the no to the second question also
    // cancels the yes to the first. Changing layers while asking would leave one edition moved and
    // the other not.
    EXPECT_FALSE(dtpPlaceHandler::checkPublicationTemplate(*destination, {version(L"V-UK", {L"Prices", L"Text"})}));

    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_EQ(versionOn(L"Prices"), L"V-BASE");
    EXPECT_EQ(versionOn(L"Text"), L"V-BASE");
    EXPECT_EQ(record().dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA) << "the level change stays";
    // "Prices" still carries V-BASE, but the record now has an ordinary document's level, so the
    // check returns true without looking at the layers.
    EXPECT_TRUE(dtpPlaceHandler::checkPublicationTemplate(*destination, {version(L"V-UK", {L"Prices"})}));
    EXPECT_EQ(alerts().size(), 2u) << "only the first placement asks";
}

// One version without mappings is the target of every layer.
TEST_F(dtpPlaceHandlerPublicationTemplateTest, AnUnmappedSingleVersionIsAskedForEveryLayer) {
    setLevel(dtpKARNDocDataHolder::PUBLICATION_TEMPLATE);
    versionedFrame(40, "Prices", "V-BASE");
    versionedFrame(100, "Text", "V-UK");
    // One no is enough for the refusal, and it is the only answer queued because only one layer
    // differs from V-UK.
    user().QueueAnswer(2);

    EXPECT_FALSE(dtpPlaceHandler::checkPublicationTemplate(*destination, {version(L"V-UK", {})}));

    ASSERT_EQ(alerts().size(), 1u) << "Text already carries V-UK; Prices is asked";
    // The question names the version the layer carries now and the layer itself, so the user can
    // tell what would be replaced.
    EXPECT_THAT(alerts()[0].message, HasSubstr("V-BASE"));
    EXPECT_THAT(alerts()[0].message, HasSubstr("Prices"));
}

}  // namespace dtpplacehandlerpublicationtemplatetest
