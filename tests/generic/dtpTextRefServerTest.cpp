// The value tag's value from a karn-sim server with the sample catalogue: the versioned read,
// several values with their separator, the resolve check, the variant information of a planned
// page, the multi-value separator of the conversion table and the transformation check. Reads
// are counted in the server's request log.

#include "generic/dtpTextRef.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringSupport.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/TextRefTestSupport.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dtptextrefservertest {

namespace {

using textreftest::Frame;

// Builds the tag in memory from a map, so a test lists just the keys it needs and a key left out
// is really absent from the tag, not present with an empty value.
dtpTextRef tag(const std::map<std::wstring, std::wstring>& keys) {
    dtpXMLElement element;
    element.setElement(L"KARNREF", true);
    for (const auto& [key, value] : keys) element.setAttrValue(key, value);
    return dtpTextRef(element);
}

// Each test gets a started server and a logged-in connection. The retrieval interface is reached
// through a static accessor and outlives a single test, so its prefetch cache is cleared on both
// sides of the test; values left in it could answer a read and make the request counts too low.
class dtpTextRefServerTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    void TearDown() override { dtpObjectRetrievalInterface::it()->clearPrefetchCache(false); }

    // Filters the server's log by operation name. The log grows during a test, so the result
    // covers everything sent up to the moment of the call.
    std::vector<karnsim::CapturedRequest> sent(const std::string& operation) const {
        return server->requests().forOperation(operation);
    }
    // Adds both operations that can fetch values, so a test that expects zero reads can't miss one
    // that went out as the other kind.
    std::size_t reads() const { return sent("getObjectList").size() + sent("getObjectDetail").size(); }
};

}  // namespace

TEST_F(dtpTextRefServerTest, TheReadCarriesTheTagsVersionContextAndWorkspace) {
    Frame frame(L"");
    // The tag has a "VO" key but no "W" key, so the workspace in the request has to be derived
    // from the version.
    const dtpTextRef features = tag({{L"A", L"A-Features"}, {L"O", L"P-1001"}, {L"OT", L"Product"},
                                     {L"C", L"EN"}, {L"VO", L"V-UK"}, {L"RS", L"; "}});
    const dtpAttributeValue value = features.getAttributeValue(&frame);
    // An assertion rather than an expectation, because the indexed accesses below would run past
    // the end of a shorter list.
    ASSERT_EQ(value.values.size(), 3u);
    EXPECT_EQ(value.values[0], L"Waterproof membrane");
    EXPECT_EQ(value.values[2], L"Padded collar");

    const std::vector<karnsim::CapturedRequest> calls = sent("getObjectList");
    // The three values arrive with a single list request, not one request per value.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].body.find("V-UK"), std::string::npos) << calls[0].body;
    EXPECT_NE(calls[0].body.find("Main"), std::string::npos) << "a version without \"W\" reads the main workspace";
    EXPECT_NE(calls[0].body.find("A-Features"), std::string::npos);

    // The static form takes context, workspace, object and attribute directly and returns one
    // string. The three values are joined with "; " between them and none after the last.
    EXPECT_EQ(dtpTextRef::getValue(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                   dtpKARNObjectRef(L"P-1001", L"Product"), dtpAttribID(L"A-Features"), L"",
                                   L"; ", L"none", L""),
              L"Waterproof membrane; Vibram sole; Padded collar");
    // The second product has no value for the attribute, so the text passed after the separator,
    // "none", comes back in place of an empty string.
    EXPECT_EQ(dtpTextRef::getValue(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                   dtpKARNObjectRef(L"P-1002", L"Product"), dtpAttribID(L"A-Features"), L"",
                                   L"; ", L"none", L""),
              L"none");
}

TEST_F(dtpTextRefServerTest, SuppressedResolutionAndEmptyObjectsReadNothing) {
    Frame frame(L"");
    // The tag itself is complete and could be read; the flag on the frame alone is what stops the
    // resolution.
    frame.setActionFlags(dtpPageItemText::kSuppressAttributeResolve);
    const dtpTextRef features =
        tag({{L"A", L"A-Features"}, {L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}});
    EXPECT_TRUE(features.getAttributeValue(&frame).values.empty());
    // Here the "O" key is missing and no frame is passed, so no flag can be the reason for the
    // empty result: a type without an object identifier is enough to skip the read.
    EXPECT_TRUE(tag({{L"A", L"A-Features"}, {L"OT", L"Product"}, {L"C", L"EN"}, {L"W", L"Main"}})
                    .getAttributeValue(nullptr)
                    .values.empty());
    // Checked after both calls, so it covers the suppressed tag and the tag without an object
    // together.
    EXPECT_EQ(reads(), 0u);
}

TEST_F(dtpTextRefServerTest, WillResolveWithATextAnAssetOrAFailText) {
    const struct {
        const char* what;
        std::map<std::wstring, std::wstring> keys;
        bool resolves;
        // Reads expected for this row alone. The fail text row expects 0: a tag with "TF" has
        // something to show in any case, so the answer is known without asking the server.
        std::size_t reads;
    } cases[] = {
        {"three texts", {{L"A", L"A-Features"}, {L"O", L"P-1001"}}, true, 1},
        {"no value on the object", {{L"A", L"A-Features"}, {L"O", L"P-1002"}}, false, 1},
        {"assets and no text", {{L"A", L"A-Image"}, {L"O", L"P-1001"}}, true, 1},
        {"no value but a fail text", {{L"A", L"A-Features"}, {L"O", L"P-1002"}, {L"TF", L"-"}}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows share objects, for example P-1001 in the first and third, so each starts with an
        // empty cache and its count doesn't depend on the rows before it.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        // The log isn't reset between rows, so the count so far is subtracted afterwards.
        const std::size_t before = reads();
        std::map<std::wstring, std::wstring> keys = c.keys;
        keys[L"OT"] = L"Product";
        keys[L"C"] = L"EN";
        keys[L"W"] = L"Main";
        dtpTextRef ref = tag(keys);
        Frame frame(L"");
        EXPECT_EQ(ref.willResolve(&frame), c.resolves);
        EXPECT_EQ(reads() - before, c.reads);
    }
}

TEST_F(dtpTextRefServerTest, AnAttributeObjectTagTakesTheFramesObjectBeforeResolving) {
    Frame frame(L"");
    frame.setActionFlags(dtpPageItemText::kApplyObject);
    // Context and workspace are left empty because the flags apply the object alone.
    frame.setActionValues(dtpContextID(), dtpWorkspaceID(), dtpKARNObjectRef(L"P-1001", L"Product"), L"");
    dtpTextRef plain = tag({{L"A", L"A-Features"}, {L"C", L"EN"}, {L"W", L"Main"}});
    EXPECT_TRUE(plain.willResolve(&frame));
    // The check changes the tag: the frame's object is written into its "O" key first, and the
    // resolution then uses it. This is why the tag isn't const here.
    EXPECT_EQ(plain.getAttrValue(L"O"), L"P-1001");

    // The same frame and flags as above; the "OT" key with the value "Attribute" is the difference
    // that keeps the frame's object out of the tag.
    dtpTextRef attributeObject = tag({{L"A", L"A-Features"}, {L"OT", L"Attribute"}, {L"C", L"EN"}, {L"W", L"Main"}});
    EXPECT_FALSE(attributeObject.willResolve(&frame)) << "the object is kept for an attribute object";
    EXPECT_FALSE(attributeObject.hasAttrKey(L"O"));
}

TEST_F(dtpTextRefServerTest, VariantInfoComesFromThePlannedPagesVariantOfTheTagsVersion) {
    const struct {
        const char* what;
        std::wstring plan;
        std::wstring version;
        std::wstring info;
        std::size_t reads;
    } cases[] = {
        {"UK market", L"PG-1", L"V-GBP", L"Pound prices for the UK edition", 1},
        {"euro market", L"PG-1", L"V-EUR", L"Euro prices", 1},
        {"a version without variant", L"PG-1", L"V-NONE", L"", 1},
        {"a page without plan", L"PG-2", L"V-UK", L"", 1},
        {"no planned page", L"", L"V-UK", L"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame frame(L"");
        // The planned page comes from the frame's place data, while the version comes from the
        // tag; both are needed to pick a variant.
        frame.item().place.plannedPageID = c.plan;
        const dtpTextRef info = tag({{L"A", dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR},
                                     {L"O", L"P-1001"},
                                     {L"OT", L"Product"},
                                     {L"C", L"EN"},
                                     {L"VO", c.version}});
        // The cache isn't cleared between these rows, yet the first three each expect one read for
        // the same page PG-1, with a different version each time.
        const std::size_t before = reads();
        const dtpAttributeValue value = info.getAttributeValue(&frame);
        EXPECT_EQ(reads() - before, c.reads);
        if (c.info.empty()) {
            // An unknown variant or page gives an empty list, not a list with one empty text.
            EXPECT_TRUE(value.values.empty());
        } else {
            ASSERT_EQ(value.values.size(), 1u);
            EXPECT_EQ(value.values[0], c.info);
            EXPECT_EQ(value.attribID.id, dtpKARNStringSupport::VARIANTINFO_PSEUDO_ATTR);
        }
    }
}

TEST_F(dtpTextRefServerTest, AnEmptySeparatorKeyTakesTheMultiValueConversion) {
    // The tag has no "RS" key at all, so the separator can't come from the tag and the conversion
    // for several values supplies ", ". Cutting "a, b, " with it gives "a" and "b", and the empty
    // rest after the last separator is dropped.
    dtpTextRef ref = tag({{L"A", L"A-Features"}});
    EXPECT_EQ(ref.getConvertedRepeatText(L"RS"), L", ");
    EXPECT_EQ(ref.getValueArrayFromString(L"a, b, "), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(dtpTextRefServerTest, AnInvalidTransformationIsDroppedFromTheIdentifierOnly) {
    const dtpTextRef wrong =
        tag({{L"A", L"A-Price"}, {L"TN", L"TR-Upper"}, {L"C", L"EN"}, {L"W", L"Main"}, {L"O", L"P-1001"}});
    dtpAttribID validated;
    // The helper returns the log text, so the validated identifier is handed out through the
    // captured variable.
    const std::string logged = loggedWhile([&] { validated = wrong.getValidatedAttribID(); });
    EXPECT_TRUE(validated.transformation.empty());
    EXPECT_NE(logged.find("Invalid transformation - removed"), std::string::npos) << logged;
    EXPECT_EQ(wrong.getAttrValue(L"TN"), L"TR-Upper") << "the tag keeps its key";

    const dtpTextRef right = tag({{L"A", L"A-Price"}, {L"TN", L"TR-GBP"}, {L"C", L"EN"}, {L"W", L"Main"}});
    // The counterpart with a transformation that passes the check: it stays in the identifier,
    // which shows that validation doesn't strip every transformation.
    EXPECT_EQ(right.getValidatedAttribID().transformation.id, L"TR-GBP");
}

}  // namespace dtptextrefservertest
