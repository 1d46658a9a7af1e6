/*
 * Checks that the command facade can be reached through the session's utilities object, and that
 * the static helper gives the same main workspace as the facade does. A type-ahead search is
 * followed from the request through the facade to a sample server and back, with both the matches
 * and the sent message inspected. The last two tests take away first the facade and then the
 * session, where the helper must log the failure and return an empty workspace.
 */
#include "indesign/logicCode/IinKARNLogicCmd.h"

#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dtpKARNLogicCmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <string>

namespace inkarnlogiccmdtest {

using logictest::HostOptions;
using logictest::LogicHostFixture;

namespace {

class inKARNLogicCmdTest : public LogicHostFixture {};

class inKARNLogicCmdWithoutPlugIn : public LogicHostFixture {
protected:
    inKARNLogicCmdWithoutPlugIn() : LogicHostFixture(HostOptions{false, -1, false}) {}
};

}  // namespace

TEST_F(inKARNLogicCmdTest, TheFacadeIsOnTheUtilitiesObject) {
    InterfacePtr<IPMUnknown> utilities(session->QueryUtils(IID_IINKARNLOGICCMD));
    // Two steps are needed: the session hands out the utilities object, which is then asked for
    // the facade interface.
    InterfacePtr<IinKARNLogicCmd> logicCmd(utilities, IID_IINKARNLOGICCMD);
    ASSERT_TRUE(logicCmd);
    EXPECT_EQ(logicCmd->getMainWorkspaceID().id, L"Main");
    EXPECT_EQ(dtpKARNLogicCmdUtils::getMainWorkspaceID().id, L"Main");
}

// The type-ahead request as the user-interface plug-in hands it over: the facade sends it to the
// server with its limit and kinds, and the matches come back in the server's order.
TEST_F(inKARNLogicCmdTest, TheTypeAheadRequestReachesTheServerWithItsLimit) {
    logictest::SampleServerSession sample;
    ASSERT_TRUE(sample.server);
    InterfacePtr<IPMUnknown> utilities(session->QueryUtils(IID_IINKARNLOGICCMD));
    InterfacePtr<IinKARNLogicCmd> logicCmd(utilities, IID_IINKARNLOGICCMD);
    ASSERT_TRUE(logicCmd);
    dtpTypeAheadSearchParams request;
    request.searchText = L"rid";
    request.context = dtpContextID(L"EN");
    request.workspace = dtpWorkspaceID(L"Main");
    request.product = true;
    request.resultLimit = 10;
    const std::vector<dtpTypeAheadSearchResult> all = logicCmd->typeAheadSearch(request);
    // The lower-case "rid" finds both names that begin with "Rid", so case does not matter, and
    // two matches stay below the limit of 10.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, L"Ridge GTX hiking boot");
    EXPECT_EQ(all[1].name, L"Ridgeline softshell");
    request.resultLimit = 1;
    // Only the limit differs from the first search, so the single result must be the first of the
    // two matches.
    const std::vector<dtpTypeAheadSearchResult> first = logicCmd->typeAheadSearch(request);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, L"Ridge GTX hiking boot");
    const auto sent = sample.server->requests().forOperation("typeAheadSearch");
    // The count is asserted before sent[1] is read. That entry is the second search, and its body
    // shows that the limit went to the server and was not merely applied to the answer.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[1].body.find("resultLimit=\"1\""), std::string::npos) << sent[1].body;
}

TEST_F(inKARNLogicCmdWithoutPlugIn, WithoutTheFacadeTheMainWorkspaceIsEmpty) {
    // The starting value is not empty, so an empty result proves that the helper's answer was
    // assigned.
    dtpWorkspaceID workspace(L"unchanged");
    const std::string logged = loggedWhile([&] { workspace = dtpKARNLogicCmdUtils::getMainWorkspaceID(); });
    EXPECT_TRUE(workspace.empty());
    EXPECT_NE(logged.find("logicCmd"), std::string::npos) << logged;
}

// Uses no fixture, so this test sets up no session before calling the helper.
TEST(inKARNLogicCmd, WithoutASessionTheMainWorkspaceIsEmpty) {
    dtpWorkspaceID workspace(L"unchanged");
    const std::string logged = loggedWhile([&] { workspace = dtpKARNLogicCmdUtils::getMainWorkspaceID(); });
    EXPECT_TRUE(workspace.empty());
    EXPECT_NE(logged.find("logicCmd"), std::string::npos) << logged;
}

}  // namespace inkarnlogiccmdtest
