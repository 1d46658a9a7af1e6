// When a type-ahead request may be sent (minimum text length from the log options' dynamic
// settings, result limit, kinds), and a valid request crossing to karn-sim: its limit and kinds
// on the wire, its matches back in the server's order; the copy keeps every member.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtptypeaheadsearchparamstest {

namespace {

using conntest::ServerConnectionFixture;

// Only the product kind is switched on, so a test that clears it holds a request with no kind at
// all. With below set, the object gets both its identifier and its type, which is what makes it
// count as a search below.
dtpTypeAheadSearchParams request(const std::wstring& text, bool below = false, int limit = 20) {
    dtpTypeAheadSearchParams parameters;
    parameters.searchText = text;
    parameters.context = dtpContextID(L"EN");
    parameters.workspace = dtpWorkspaceID(L"Main");
    parameters.resultLimit = limit;
    parameters.product = true;
    if (below) parameters.searchBelow = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    return parameters;
}

class dtpTypeAheadSearchParamsTest : public ServerConnectionFixture {
protected:
    // The log options with the dynamic settings given (an absent one is not written).
    void settings(const char* belowLimit, const char* limit) {
        // With both arguments null the rules stay empty and the log is still initialised, so those
        // cases run on the built-in minimums.
        std::string rules;
        if (belowLimit != nullptr) {
            rules += "\t<dtpDynamicConfig name=\"typeaheadSearchBelowLimit\" value=\"" + std::string(belowLimit) + "\" />\n";
        }
        if (limit != nullptr) {
            rules += "\t<dtpDynamicConfig name=\"typeaheadSearchLimit\" value=\"" + std::string(limit) + "\" />\n";
        }
        initialiseLog(rules);
    }
};

}  // namespace

// Each row pairs settings with a text on one side of the minimum they lead to. Without settings
// the minimum is 1 for a global search and 3 below an object. A global setting replaces both,
// while a below setting counts only for searches below an object.
TEST_F(dtpTypeAheadSearchParamsTest, TheMinimumLengthComesFromTheLogOptions) {
    struct Case {
        const char* name;
        const char* belowLimit;
        const char* limit;
        bool below;
        const wchar_t* text;
        bool valid;
    };
    // The rows with an unusable below setting and a global one of 1 tell two fallbacks apart: "ab"
    // would pass a minimum of 1, so its refusal shows that the value drops to 3 and not to the
    // global setting. In " +3rd" the leading number 3 is read, so two characters are too few. The
    // twenty-digit value must stay large, as a wrapped or discarded one could let "abc" through.
    const Case cases[] = {
        {"GlobalFromTheFirstCharacter", nullptr, nullptr, false, L"a", true},
        {"GlobalEmptyText", nullptr, nullptr, false, L"", false},
        {"BelowFromTheThirdCharacter", nullptr, nullptr, true, L"ab", false},
        {"BelowThirdCharacter", nullptr, nullptr, true, L"abc", true},
        {"GlobalSettingRaisesTheMinimum", nullptr, "4", false, L"abc", false},
        {"GlobalSettingReached", nullptr, "4", false, L"abcd", true},
        {"GlobalSettingAlsoGovernsBelow", nullptr, "2", true, L"ab", true},
        {"BelowSettingDecidesBelow", "5", "1", true, L"abcd", false},
        {"BelowSettingReached", "5", "1", true, L"abcde", true},
        {"BelowSettingDoesNotGovernGlobal", "5", nullptr, false, L"a", true},
        {"BelowSettingZeroKeepsThree", "0", "1", true, L"ab", false},
        {"BelowSettingNotANumberKeepsThree", "x", "1", true, L"ab", false},
        {"BelowSettingNegativeKeepsThree", "-4", nullptr, true, L"abc", true},
        {"GlobalSettingNotANumberKeepsOne", nullptr, "x", false, L"a", true},
        {"LeadingBlanksAndSign", nullptr, " +3rd", false, L"ab", false},
        {"HugeNumberIsNoOverflow", nullptr, "99999999999999999999", false, L"abc", false},
    };
    for (const Case& c : cases) {
        settings(c.belowLimit, c.limit);
        EXPECT_EQ(request(c.text, c.below).isValid(), c.valid) << c.name;
        // The log holds the dynamic settings, so it is dropped after each row and the next row
        // starts from its own options.
        dtpLog::resetInstance();
    }
}

TEST_F(dtpTypeAheadSearchParamsTest, NoLimitOrNoKindIsNeverValid) {
    settings(nullptr, nullptr);
    // Five characters are well above the global minimum of 1, so only the limit can make these two
    // requests invalid.
    EXPECT_FALSE(request(L"ridge", false, 0).isValid());
    EXPECT_FALSE(request(L"ridge", false, -1).isValid());
    dtpTypeAheadSearchParams none = request(L"ridge");
    none.product = false;
    EXPECT_FALSE(none.isValid());
    // Pointers to members let one loop switch on each kind by itself. Every pass starts from a
    // fresh copy of the request without kinds, so no flag carries over from the pass before. A new
    // kind needs an entry here to be covered.
    bool dtpTypeAheadSearchParams::*const kinds[] = {
        &dtpTypeAheadSearchParams::product,    &dtpTypeAheadSearchParams::asset,
        &dtpTypeAheadSearchParams::classification, &dtpTypeAheadSearchParams::entity,
        &dtpTypeAheadSearchParams::publishing, &dtpTypeAheadSearchParams::attributeGroup,
        &dtpTypeAheadSearchParams::attribute,  &dtpTypeAheadSearchParams::reference,
        &dtpTypeAheadSearchParams::tableType,  &dtpTypeAheadSearchParams::commercial};
    for (auto kind : kinds) {
        dtpTypeAheadSearchParams one = none;
        one.*kind = true;
        EXPECT_TRUE(one.isValid());
    }
    // A search-below object counts only with both identifiers.
    dtpTypeAheadSearchParams halfBelow = request(L"a");
    // One character satisfies the global minimum of 1 but not the 3 needed below an object, so a
    // valid result proves that the half-filled reference was ignored.
    halfBelow.searchBelow = dtpKARNObjectRef(L"CL-FOOT", L"");
    EXPECT_TRUE(halfBelow.isValid());
}

TEST_F(dtpTypeAheadSearchParamsTest, AValidRequestCrossesWithItsLimitAndTheMatchesComeBackInOrder) {
    startServer();
    logInToServer();
    // The setting moves the global minimum from 1 to 3, which puts "ri" just under it and "rid"
    // exactly on it.
    settings(nullptr, "3");
    dtpObjectRetrievalInterface& client = *dtpObjectRetrievalInterface::it();

    dtpTypeAheadSearchParams tooShort = request(L"ri", false, 1);
    EXPECT_FALSE(tooShort.isValid());

    // Two objects match "rid", as the later request with limit 10 shows, so a limit of 1 visibly
    // cuts the answer.
    const dtpTypeAheadSearchParams one = request(L"rid", false, 1);
    ASSERT_TRUE(one.isValid());
    const dtpTypeAheadSearchParams copy(one);  // what crosses between the plug-ins
    const std::vector<dtpTypeAheadSearchResult> first = client.typeAheadSearch(copy);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, L"Ridge GTX hiking boot");
    const std::vector<karnsim::CapturedRequest> sent = server->requests().forOperation("typeAheadSearch");
    // The short request was only checked and never passed to the client, so one captured request
    // is expected. The assertion also guards the index used below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("resultLimit=\"1\""), std::string::npos) << sent[0].body;
    EXPECT_NE(sent[0].body.find("searchString=\"rid\""), std::string::npos) << sent[0].body;

    const std::vector<dtpTypeAheadSearchResult> all = client.typeAheadSearch(request(L"rid", false, 10));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, L"Ridge GTX hiking boot");
    EXPECT_EQ(all[1].name, L"Ridgeline softshell");
    // Calling back() on an empty vector is undefined, so the test has to stop here if the path is
    // missing.
    ASSERT_FALSE(all[1].path.empty());
    EXPECT_EQ(all[1].path.back(), dtpKARNObjectRef(L"P-1007", L"Product"));
}

// No fixture is needed, since copying and comparing members touches neither the log options nor
// the server.
TEST(dtpTypeAheadSearchParamsCopy, TheCopyKeepsEveryMember) {
    dtpTypeAheadSearchParams original = request(L"boot", true, 7);
    original.asset = original.entity = original.attribute = original.tableType = true;
    const dtpTypeAheadSearchParams copy(original);
    EXPECT_EQ(copy.searchText, L"boot");
    EXPECT_EQ(copy.workspace.id, L"Main");
    EXPECT_EQ(copy.context.id, L"EN");
    EXPECT_EQ(copy.searchBelow, original.searchBelow);
    EXPECT_EQ(copy.resultLimit, 7);
    // Five kinds are on and five off, so a flag lost in copying shows up as false and one wrongly
    // set shows up as true. Both lists must keep the same order of kinds.
    EXPECT_EQ((std::vector<bool>{copy.product, copy.asset, copy.classification, copy.entity, copy.publishing,
                                 copy.attributeGroup, copy.attribute, copy.reference, copy.tableType, copy.commercial}),
              (std::vector<bool>{true, true, false, true, false, false, true, false, true, false}));
}

}  // namespace dtptypeaheadsearchparamstest
