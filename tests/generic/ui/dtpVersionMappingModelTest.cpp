// The version mapping model against karn-sim serving the sample catalogue: the names of both
// version sets in one request, the one-to-one mapping made at load, choosing targets by name
// (rows out of range, unknown names and shared names), the completeness test and the order of
// the rows.

#include "generic/ui/dtpVersionMappingModel.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <set>
#include <string>
#include <vector>

namespace dtpversionmappingmodeltest {
namespace {

using Model = dtpVersionMappingModel;
using uitest::SampleServer;
using uitest::UIPlugInFixture;

// "source>target" per row, in row order.
std::vector<std::wstring> rows() {
    // An unmapped row has an empty target and ends at the sign, as in "V-BASE>".
    std::vector<std::wstring> shown;
    for (size_t n = 0; n < Model::size(); ++n) {
        auto mapping = Model::getNthMapping(n);
        // Ends the list early instead of reading through the end iterator; the comparison in the
        // test then fails on the missing rows.
        if (mapping == Model::end()) return shown;
        shown.push_back(mapping->first + L">" + mapping->second);
    }
    return shown;
}

// The sample server is a member, so it is running before the constructor body logs in and still
// exists while the destructor body resets the process.
class VersionMapping : public UIPlugInFixture {
protected:
    VersionMapping() {
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // An EXPECT, because the ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        // Drops what the login sent, so that a test counts its own requests only.
        sample.server->requests().clear();
    }
    ~VersionMapping() override { dtpProcessReset::runAll(); }
    size_t nameRequests() const { return sample.server->requests().forOperation("getObjectList").size(); }

    SampleServer sample;
};

}  // namespace

TEST_F(VersionMapping, OneSourceAndOneTargetAreMappedAtLoadAndApplied) {
    // Starts from false, so the true read at the end can only come from the load.
    Model::setApplyMappings(false);
    Model::setVersions({L"V-BASE"}, {L"V-EUR"});
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"V-BASE>V-EUR"});
    EXPECT_TRUE(Model::allVersionsMapped());
    EXPECT_TRUE(Model::applyMappings());
}

TEST_F(VersionMapping, BothSetsAreNamedInOneRequestAndUnknownVersionsKeepTheirIdentifier) {
    Model::setVersions({L"V-BASE", L"V-NOWHERE"}, {L"V-EUR", L"V-GBP"});
    // Four versions from two sets, still a single request.
    EXPECT_EQ(nameRequests(), 1u);
    EXPECT_EQ(Model::getVersionName(L"V-BASE"), L"Base edition (EUR)");
    EXPECT_EQ(Model::getVersionName(L"V-GBP"), L"UK market");
    // A loaded version the server does not know answers with its identifier, whereas one that was
    // in neither set answers with an empty name.
    EXPECT_EQ(Model::getVersionName(L"V-NOWHERE"), L"V-NOWHERE");
    EXPECT_EQ(Model::getVersionName(L"V-NEVER-ASKED"), L"");
    EXPECT_EQ(Model::getToVersions(), (std::set<std::wstring>{L"V-EUR", L"V-GBP"}));

    sample.server->requests().clear();
    Model::setVersions({}, {});
    EXPECT_EQ(nameRequests(), 0u) << "nothing to name, nothing asked";
    EXPECT_EQ(Model::size(), 0u);
    // With no rows the mapping counts as complete but is not applied, so completeness alone does
    // not tell that there is something to map.
    EXPECT_TRUE(Model::allVersionsMapped());
    EXPECT_FALSE(Model::applyMappings());
}

TEST_F(VersionMapping, RowsFollowSourceIdentifiersAndStartUnmappedEvenWhenASourceIsATarget) {
    // Set to true first, so the false below shows that loading resets it.
    Model::setApplyMappings(true);
    Model::setVersions({L"V-UK", L"V-EUR", L"V-BASE"}, {L"V-EUR", L"V-GBP"});
    EXPECT_FALSE(Model::applyMappings()) << "loading clears the flag";
    // The sources were given as UK, EUR, BASE and come back sorted by identifier. V-EUR is in both
    // sets and is still not mapped to itself.
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"V-BASE>", L"V-EUR>", L"V-UK>"}));
    EXPECT_TRUE(Model::getNthMapping(3) == Model::end());
    // The largest size_t, which is also what a row number of -1 becomes when converted.
    EXPECT_TRUE(Model::getNthMapping(size_t(-1)) == Model::end());
    EXPECT_FALSE(Model::allVersionsMapped());
}

TEST_F(VersionMapping, TargetsAreChosenByNameAndRowsOutOfRangeOrUnknownNamesChangeNothing) {
    Model::setVersions({L"V-BASE", L"V-UK"}, {L"V-EUR", L"V-GBP"});
    // Row 0 is V-BASE and row 1 is V-UK, by sorted identifier. The name "UK market" belongs to
    // V-GBP and "Euro market" to V-EUR.
    Model::mapVersion(0, L"UK market");
    Model::mapVersion(1, L"Euro market");
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"V-BASE>V-GBP", L"V-UK>V-EUR"}));

    // An unknown name keeps the earlier target of the row and does not clear it.
    Model::mapVersion(1, L"No such market");
    // Row 2 is the first one past the end; such calls must neither add a row nor touch an existing
    // one.
    Model::mapVersion(2, L"UK market");
    Model::mapVersion(-1, L"UK market");
    Model::mapVersion(1000, L"UK market");
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"V-BASE>V-GBP", L"V-UK>V-EUR"}));
    EXPECT_EQ(Model::size(), 2u);
}

TEST_F(VersionMapping, CompletenessNeedsEveryRowMappedAndNoTargetTwice) {
    struct Case {
        const char* what;
        std::vector<std::wstring> choices;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"nothing chosen", {L"", L""}, false},
        {"second row open", {L"Euro market", L""}, false},
        {"first row open", {L"", L"Euro market"}, false},
        {"one target twice", {L"UK market", L"UK market"}, false},
        {"two targets", {L"UK market", L"Euro market"}, true},
    };
    for (const Case& c : cases) {
        // Loading again leaves both rows unmapped for the next case. The third target is never
        // chosen, so the complete case also shows that a target may stay unused.
        Model::setVersions({L"V-BASE", L"V-UK"}, {L"V-EUR", L"V-GBP", L"V-DE"});
        // The position in the list is the row; an empty text leaves that row alone.
        for (size_t n = 0; n < c.choices.size(); ++n)
            if (!c.choices[n].empty()) Model::mapVersion(static_cast<int>(n), c.choices[n]);
        EXPECT_EQ(Model::allVersionsMapped(), c.complete) << c.what;
    }
}

TEST_F(VersionMapping, TwoSourcesOntoOneTargetAreLeftToTheUserAndCannotBothTakeIt) {
    Model::setVersions({L"V-BASE", L"V-UK"}, {L"V-EUR"});
    // A single target is not enough for a mapping at load: with two sources it would have to be
    // used twice.
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"V-BASE>", L"V-UK>"}));
    EXPECT_FALSE(Model::applyMappings());
    Model::mapVersion(0, L"Euro market");
    Model::mapVersion(1, L"Euro market");
    EXPECT_FALSE(Model::allVersionsMapped());
}

TEST_F(VersionMapping, TargetsSharingANameGoToTheGreatestIdentifier) {
    // The names are fetched when versions are loaded, so the catalogue has to be changed before
    // setVersions.
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::Version& version : c.versions)
            if (version.id == "V-EUR" || version.id == "V-DE") version.name = "Market";
    }));
    Model::setVersions({L"V-BASE"}, {L"V-EUR", L"V-DE", L"V-GBP"});
    Model::mapVersion(0, L"Market");
    // V-EUR and V-DE now share the name, and V-EUR sorts after V-DE, so it wins. V-GBP sorts later
    // still but has another name.
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"V-BASE>V-EUR"});
    // A second choice for the same row replaces the first.
    Model::mapVersion(0, L"UK market");
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"V-BASE>V-GBP"});
}

}  // namespace dtpversionmappingmodeltest
