// The context and workspace lists against karn-sim: reply order, each entry's own status,
// and credentials sent as they are handed in.

#include "generic/dbInterface/dtpContextInterface.h"
#include "generic/dbInterface/dtpWorkspaceInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

namespace dtpcontextworkspacelisttest {

namespace {

using conntest::kPassword;
using conntest::kUser;
using conntest::stored;

class ContextWorkspaceListTest : public conntest::ServerConnectionFixture {
protected:
    ContextWorkspaceListTest() {
        startServer();
        EXPECT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            std::erase_if(c.contexts, [](const karnsim::Context& context) { return context.id == "DE"; });
            c.contexts.push_back({"DE", "Deutsch", "Context locked", "de_DE"});
            c.workspaces.push_back({"Old", "Archive", "OK", true});
        }));
    }
    dtpUserDetail credentials(const std::wstring& user = kUser) const {
        return dtpUserDetail(user, stored(kPassword), serverURL(), L"", 0, L"", "");
    }
};

TEST_F(ContextWorkspaceListTest, ContextsComeInReplyOrderWithTheirOwnStatus) {
    const std::vector<dtpContextDetail> contexts = dtpContextInterface::getContextList(credentials());
    ASSERT_EQ(contexts.size(), 2u);
    EXPECT_EQ(contexts[0].toString(), L"dtpContextDetail(OK, EN, English)") << "the locale is not taken";
    EXPECT_EQ(contexts[1].toString(), L"dtpContextDetail(Context locked, DE, Deutsch)");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ContextWorkspaceListTest, WorkspacesKeepTheirTerminatedFlag) {
    const std::vector<dtpWorkspaceDetail> workspaces = dtpWorkspaceInterface::getWorkspaceList(credentials());
    ASSERT_EQ(workspaces.size(), 2u);
    EXPECT_EQ(workspaces[0].toString(), L"dtpWorkspaceDetail(OK, Main, Main)");
    EXPECT_FALSE(workspaces[0].terminated);
    EXPECT_EQ(workspaces[1].toString(), L"dtpWorkspaceDetail(OK, Old, Archive)");
    EXPECT_TRUE(workspaces[1].terminated);
}

TEST_F(ContextWorkspaceListTest, CredentialsAreSentUntestedAndTheFaultReportedOnce) {
    EXPECT_TRUE(dtpContextInterface::getContextList(credentials(L"")).empty());
    EXPECT_TRUE(dtpWorkspaceInterface::getWorkspaceList(credentials(L"")).empty());
    EXPECT_EQ(server->requests().forOperation("getContextList").size(), 1u);
    EXPECT_EQ(server->requests().forOperation("getWorkspaceList").size(), 1u);
    ASSERT_EQ(alerts().size(), 2u) << ::testing::PrintToString(alertMessages());
    for (const AlertRecord& alert : alerts()) {
        EXPECT_NE(alert.message.find("The server refused the request."), std::string::npos) << alert.message;
        EXPECT_NE(alert.message.find("Authentication failed"), std::string::npos) << alert.message;
    }
}

}  // namespace

}  // namespace dtpcontextworkspacelisttest
