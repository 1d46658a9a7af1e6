// The type-ahead request as a search dialog sends it: through the facade, which fills in the
// workspace and the display context, and the bridge to the logic plug-in, on to karn-sim; the
// log options' minimum length decides whether it may go, its result limit and kinds go on the
// wire, and the matches come back in the server's order.

#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace dtpuidbfacadetypeaheadtest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

class TypeAhead : public UIPlugInFixture {
protected:
    TypeAhead() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"DE";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // The log options with the minimum lengths of a search.
    void logOptions(const std::string& limit, const std::string& belowLimit) {
        const std::filesystem::path folder =
            dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
        std::filesystem::create_directories(folder / "logs");
        std::ofstream(folder / "inKARNLogOptions.xml")
            << "<dtpLogOptions>\n\t<dtpLogFile file=\"" << (folder / "logs" / "trace.log").string()
            << "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
            << "\t<dtpDynamicConfig name=\"typeaheadSearchLimit\" value=\"" << limit << "\" />\n"
            << "\t<dtpDynamicConfig name=\"typeaheadSearchBelowLimit\" value=\"" << belowLimit << "\" />\n"
            << "</dtpLogOptions>\n";
        dtpLog::it().initialise();
    }
    // What the search dialog does with the typed text: send it only when it may go.
    std::vector<dtpTypeAheadSearchResult> typed(const dtpTypeAheadSearchParams& request) {
        if (!request.isValid()) return {};
        return dtpUIDBFacade::it()->typeAheadSearch(request);
    }
    std::vector<karnsim::CapturedRequest> sent() const {
        return sample.server->requests().forOperation("typeAheadSearch");
    }

    SampleServer sample;
};

dtpTypeAheadSearchParams request(const std::wstring& text, int limit) {
    dtpTypeAheadSearchParams parameters;
    parameters.searchText = text;
    parameters.resultLimit = limit;
    parameters.product = true;
    return parameters;
}

}  // namespace

TEST_F(TypeAhead, TheRequestCrossesToTheServerWithItsLimitAndTheMatchesComeBackInOrder) {
    ASSERT_TRUE(sample.server);
    logOptions("3", "4");
    ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                  ""));
    ASSERT_EQ(dtpUIDBFacade::it()->getDisplayContextID().id, L"DE");

    EXPECT_TRUE(typed(request(L"ri", 10)).empty());
    EXPECT_TRUE(sent().empty()) << "shorter than the log options' minimum: not sent";

    const std::vector<dtpTypeAheadSearchResult> all = typed(request(L"rid", 10));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, L"Ridge GTX hiking boot");
    EXPECT_EQ(all[1].name, L"Ridgeline softshell");
    ASSERT_FALSE(all[1].path.empty());
    EXPECT_EQ(all[1].path.back(), dtpKARNObjectRef(L"P-1007", L"Product"));

    const std::vector<dtpTypeAheadSearchResult> first = typed(request(L"rid", 1));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, L"Ridge GTX hiking boot");

    // Below an object the second setting decides.
    dtpTypeAheadSearchParams below = request(L"rid", 10);
    below.searchBelow = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    EXPECT_TRUE(typed(below).empty());
    below.searchText = L"ridg";
    const std::vector<dtpTypeAheadSearchResult> underFootwear = typed(below);
    ASSERT_EQ(underFootwear.size(), 1u);
    EXPECT_EQ(underFootwear[0].name, L"Ridge GTX hiking boot");

    const std::vector<karnsim::CapturedRequest> wire = sent();
    ASSERT_EQ(wire.size(), 3u);
    for (const char* part : {"searchString=\"rid\"", "resultLimit=\"10\"", "contextID=\"DE\"", "workspaceID=\"Main\"",
                             "product=\"true\""})
        EXPECT_NE(wire[0].body.find(part), std::string::npos) << part << "\n" << wire[0].body;
    EXPECT_NE(wire[1].body.find("resultLimit=\"1\""), std::string::npos) << wire[1].body;
    EXPECT_NE(wire[2].body.find("<searchUnderObjectID>CL-FOOT</searchUnderObjectID>"), std::string::npos) << wire[2].body;
    EXPECT_NE(wire[2].body.find("searchUnderObjectTypeID=\"Classification\""), std::string::npos) << wire[2].body;
    EXPECT_TRUE(alerts().empty());
}

}  // namespace dtpuidbfacadetypeaheadtest
