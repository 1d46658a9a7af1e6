#include "indesign/logicCode/IinKARNLogicCmd.h"

#include "generic/dtpKARNLogicCmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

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
    InterfacePtr<IinKARNLogicCmd> logicCmd(utilities, IID_IINKARNLOGICCMD);
    ASSERT_TRUE(logicCmd);
    EXPECT_EQ(logicCmd->getMainWorkspaceID().id, L"Main");
    EXPECT_EQ(dtpKARNLogicCmdUtils::getMainWorkspaceID().id, L"Main");
}

TEST_F(inKARNLogicCmdWithoutPlugIn, WithoutTheFacadeTheMainWorkspaceIsEmpty) {
    dtpWorkspaceID workspace(L"unchanged");
    const std::string logged = loggedWhile([&] { workspace = dtpKARNLogicCmdUtils::getMainWorkspaceID(); });
    EXPECT_TRUE(workspace.empty());
    EXPECT_NE(logged.find("logicCmd"), std::string::npos) << logged;
}

TEST(inKARNLogicCmd, WithoutASessionTheMainWorkspaceIsEmpty) {
    dtpWorkspaceID workspace(L"unchanged");
    const std::string logged = loggedWhile([&] { workspace = dtpKARNLogicCmdUtils::getMainWorkspaceID(); });
    EXPECT_TRUE(workspace.empty());
    EXPECT_NE(logged.find("logicCmd"), std::string::npos) << logged;
}

}  // namespace inkarnlogiccmdtest
