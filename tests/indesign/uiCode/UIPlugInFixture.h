#pragma once

// Both plug-ins registered over a document session as karn-host loads them (the logic plug-in
// first; a test may leave it out), the host's user-interface toolkit with them, and karn-sim
// serving the sample catalogue in-process for the tests that reach the server.

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/Session.h"
#include "host/session/SessionRecords.h"
#include "host/session/StringTables.h"
#include "host/session/UserInteraction.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace uitest {

class UIPlugInFixture : public ::testing::Test {
protected:
    explicit UIPlugInFixture(bool withLogic = true, bool withUI = true) {
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        if (withLogic) EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        if (withUI) EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
    }
    ~UIPlugInFixture() override {
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }

    // The logic plug-in's facade as the user-interface plug-in finds it.
    InterfacePtr<IinKARNLogicCmd> logicCmd() {
        return InterfacePtr<IinKARNLogicCmd>(static_cast<IinKARNLogicCmd*>(session().QueryUtils(IID_IINKARNLOGICCMD)));
    }

    docfixture::DocumentSession env;
};

// karn-sim serving the sample catalogue, with the logic plug-in's server clients forgotten
// before and after.
class SampleServer {
public:
    SampleServer() {
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        EXPECT_TRUE(server) << error;
        forget();
    }
    ~SampleServer() { forget(); }
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    std::wstring url() const { return dtpKARNStringUtils::fromUTF8(server->url()); }
    // The password as the connect dialog keeps it.
    static std::string password() {
        const std::string plain = "karn-demo";
        return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    }

    std::unique_ptr<karnsim::Server> server;

private:
    static void forget() {
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpAuthenticateInterface::it()->settingsFromLogin = false;
        dtpAuthenticateInterface::it()->configCache.clear();
    }
};

}  // namespace uitest
