// The layer version check of a handler over a real document, and where the versions of a
// placement come from: the installed place adaptor first, else the server's version mapping.

#include "generic/dtpLayerMap.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpplacehandlerlayerversiontest {

using ::testing::HasSubstr;

namespace {

using placetest::version;

// The order is the version to be mounted, the layer, then the version already there. Swapping the
// two versions gives a different line, so the tests also check the direction of the mismatch.
std::string mismatchLine(const std::string& version, const std::string& layer, const std::string& mounted) {
    return "Mounting version \"" + version + "\" on layer \"" + layer + "\" would cause a mismatch. Version \"" +
           mounted + "\" is already mounted on this layer";
}

// HasSubstr only tells that a message is there; this tells how often. The search resumes one
// character after each hit, so it ends with the text.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class dtpPlaceHandlerLayerVersionTest : public placetest::PlaceHandlerFixture {
protected:
    // The layers have to be declared before build(). They start without versions, and each test
    // puts versioned frames on those it needs.
    dtpPlaceHandlerLayerVersionTest() {
        builder.Layer("A").Layer("B").Layer("Text").Layer("Prices EUR").Layer("Prices GBP").Layer("Empty");
        build();
    }
    // True means a mismatch was found, although the method called has "Match" in its name. The log
    // is passed back through the second argument.
    bool check(const dtpVersionDetailList& versions, std::string& logged) {
        bool mismatch = false;
        logged = loggedWhile([&] { mismatch = handler().checkLayerVersionMatch(versions); });
        return mismatch;
    }
};

// Answers a fixed list and counts the questions.
class FixedVersionsAdaptor : public dtpPlaceHandler::PlaceAdaptor {
public:
    void update(Subject*) override {}
    dtpVersionDetailList getVersionMapping(const dtpPlaceData& request, const dtpDocument&) const override {
        // The IDs are kept in the order asked, so a test can tell which call led to which
        // question.
        asked.push_back(request.versionObjectIDs);
        // V-ADAPTED differs from every ID the tests ask for, so seeing it in a result proves where
        // the answer came from.
        return {version(L"V-ADAPTED", {L"A"})};
    }
    void pubTemplateItemsCopied(dtpDocument&, std::vector<dtpPageItem*>) const override {}
    void docCreatedFromPubTemplate(dtpDocument&) const override {}
    bool includeItemInLayoutPickup(const std::unique_ptr<dtpPageItem>&) const override { return true; }
    void storeLayoutPickupMappingInfo(std::set<std::wstring>&, std::map<std::wstring, std::set<std::wstring>>&,
                                      std::map<std::wstring, dtpVersionDetail>&,
                                      std::map<std::wstring, std::set<std::wstring>>&) const override {}
    void adaptCopiedItems(dtpPlaceHandler&, std::vector<dtpPageItem*>&) override {}

    // Mutable because the interface makes getVersionMapping const.
    mutable std::vector<std::vector<std::wstring>> asked;
};

}  // namespace

TEST_F(dtpPlaceHandlerLayerVersionTest, AnUnmappedVersionIsCheckedOnEveryTemplateLayer) {
    // V-UK has no layer mappings, so both layers are looked at: A already carries V-UK and fits, B
    // carries V-BASE and gives the one mismatch.
    versionedFrame(40, "B", "V-BASE");
    versionedFrame(100, "A", "V-UK");
    std::string logged;

    EXPECT_TRUE(check({version(L"V-UK")}, logged));

    EXPECT_EQ(occurrences(logged, "would cause a mismatch"), 1u) << logged;
    EXPECT_THAT(logged, HasSubstr(mismatchLine("V-UK", "B", "V-BASE")));
    // The check itself only logs a mismatch; telling the user is left to its caller.
    EXPECT_TRUE(alerts().empty());
}

// The base edition's prices are on "Prices GBP"; the UK edition maps its prices there, as its
// own layer or shared with the base edition, and shares the base edition's text layer.
TEST_F(dtpPlaceHandlerLayerVersionTest, MappedLayersAreCheckedAgainstTheirOwners) {
    versionedFrame(40, "Prices GBP", "V-BASE");
    versionedFrame(100, "Text", "V-BASE");
    struct Case {
        const char* name;
        // The version named as owner in the mapping is what gets compared with the layer, not the
        // version being placed.
        std::wstring ownerOfGBP;
        bool mismatch;
    };
    const Case cases[] = {
        {"owned by the UK edition", L"V-UK", true},
        {"shared with the base edition", L"V-BASE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dtpVersionDetail uk = version(L"V-UK");
        // "Prices GBP" carries V-BASE. With V-UK as owner the two differ and the check reports it;
        // with V-BASE as owner they agree, although V-UK is placed.
        uk.layerMappings[L"Prices"] = dtpVersionDetail::Mapping(L"Prices GBP", c.ownerOfGBP, uk.context, uk.workspace);
        // The owner is V-BASE in both cases and the layer carries V-BASE, so this mapping never
        // adds a mismatch to the count.
        uk.layerMappings[L"Text"] = dtpVersionDetail::Mapping(L"Text", L"V-BASE", uk.context, uk.workspace);
        std::string logged;

        // The base version adds nothing to the count either: "Text" carries it already and "Prices
        // EUR" has no versioned frame.
        EXPECT_EQ(check({version(L"V-BASE", {L"Text", L"Prices EUR"}), uk}, logged), c.mismatch);

        EXPECT_EQ(occurrences(logged, "would cause a mismatch"), c.mismatch ? 1u : 0u) << logged;
        if (c.mismatch) EXPECT_THAT(logged, HasSubstr(mismatchLine("V-UK", "Prices GBP", "V-BASE")));
    }
}

TEST_F(dtpPlaceHandlerLayerVersionTest, EveryMismatchingLayerIsLoggedAndEmptyVersionsNeverMismatch) {
    versionedFrame(40, "A", "V-BASE");
    versionedFrame(100, "B", "V-BASE");
    // A frame with an empty version does not stand in the way of V-UK. The rule is one-sided:
    // placing an empty version on a layer that carries one is refused, as dtpPlaceHandlerEntryTest
    // shows.
    versionedFrame(160, "Empty", "");
    std::string logged;

    EXPECT_TRUE(check({version(L"V-UK", {L"A", L"B", L"Empty"})}, logged));

    // Two lines for three layers: the check goes on after the first mismatch, and "Empty" adds
    // none.
    EXPECT_EQ(occurrences(logged, "would cause a mismatch"), 2u) << logged;
    EXPECT_THAT(logged, HasSubstr(mismatchLine("V-UK", "A", "V-BASE")));
    EXPECT_THAT(logged, HasSubstr(mismatchLine("V-UK", "B", "V-BASE")));
}

TEST_F(dtpPlaceHandlerLayerVersionTest, AnEmptyListIsReportedAndIsNoMismatch) {
    versionedFrame(40, "A", "V-BASE");
    std::string logged;

    // The result is the same as for versions that fit, so only the alert tells the two apart.
    EXPECT_FALSE(check({}, logged));

    EXPECT_EQ(occurrences(logged, "would cause a mismatch"), 0u);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_THAT(logged, HasSubstr("No version is chosen for this placement. Choose a version in the publication view."));
}

TEST_F(dtpPlaceHandlerLayerVersionTest, TheServerMappingIsUsedWithoutAdaptor) {
    logictest::SampleServerSession session;
    request.addVersionObjectID(L"V-UK");

    const dtpVersionDetailList versions = handler().getVersionMapping();

    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions.front().versionID, L"V-UK");
    // The key is the template's layer name and documentLayer the layer it lands on, so the UK
    // edition's "Prices" goes to "Prices GBP".
    EXPECT_EQ(versions.front().layerMappings.at(L"Prices").documentLayer, L"Prices GBP");
    // The mapping costs one server request.
    EXPECT_EQ(session.server->requests().forOperation("getMapping").size(), 1u);
}

TEST_F(dtpPlaceHandlerLayerVersionTest, AnInstalledAdaptorAnswersInsteadOfTheServer) {
    // A server that could answer is running, so the empty getMapping list at the end means it was
    // not asked.
    logictest::SampleServerSession session;
    FixedVersionsAdaptor adaptor;
    // A static pointer shared by all handlers, here set to a local object that it does not own.
    dtpPlaceHandler::fPlaceAdaptor = &adaptor;
    request.addVersionObjectID(L"V-UK");

    const dtpVersionDetailList fromHandler = handler().getVersionMapping();
    // The static form takes bare IDs, yet the adaptor receives them inside a request, in the same
    // order.
    const dtpVersionDetailList fromIDs = dtpPlaceHandler::getVersionMapping({L"V-BASE", L"V-UK"}, *source);
    // Reset before the first ASSERT: a failing one leaves the function, and the pointer would then
    // outlive the local adaptor and reach later tests.
    dtpPlaceHandler::fPlaceAdaptor = nullptr;

    ASSERT_EQ(fromHandler.size(), 1u);
    EXPECT_EQ(fromHandler.front().versionID, L"V-ADAPTED");
    ASSERT_EQ(fromIDs.size(), 1u);
    EXPECT_EQ(fromIDs.front().versionID, L"V-ADAPTED");
    // Checked first because the entries are read by index below.
    ASSERT_EQ(adaptor.asked.size(), 2u);
    EXPECT_EQ(adaptor.asked[0], std::vector<std::wstring>{L"V-UK"});
    EXPECT_EQ(adaptor.asked[1], (std::vector<std::wstring>{L"V-BASE", L"V-UK"}));
    EXPECT_TRUE(session.server->requests().forOperation("getMapping").empty());
}

}  // namespace dtpplacehandlerlayerversiontest
