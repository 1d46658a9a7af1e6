#pragma once

// The logic plug-in's code over a stand-in host (temporary home and process folder) with the
// server facade's login cleared before and after each test, and, when a test asks for one, a
// karn-sim server on loopback serving the sample catalogue. Logging in here holds the
// credentials as the login would, without its call.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogger.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace conntest {

namespace fs = std::filesystem;

inline const fs::path kSampleCatalogue = KARN_SIM_SAMPLE_CATALOGUE;
inline const wchar_t* const kUser = L"editor";
inline const char* const kPassword = "karn-demo";

// A password as the program holds it: base64 of its bytes.
inline std::string stored(const std::string& plain) {
    return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
}

inline dtpDBInterface& facade() {
    return *dtpDBInterface::it();
}

class ServerConnectionFixture : public logictest::LogicHostFixture {
protected:
    explicit ServerConnectionFixture(logictest::HostOptions options = {}) : LogicHostFixture(options) {
        forgetLogin();
        dtpPerformance::reset();
        dtpLogger::clearPendingLine();
    }
    ~ServerConnectionFixture() override {
        forgetLogin();
        dtpLogger::clearPendingLine();
    }

    void startServer(const karnsim::ServerOptions& options = {}) {
        std::string error;
        server = karnsim::Server::start(kSampleCatalogue, options, error);
        ASSERT_TRUE(server) << error;
    }

    // The server's address as the connect dialog stores it.
    std::wstring serverURL() const { return dtpKARNStringUtils::fromUTF8(server->url()); }

    static void logIn(const std::wstring& url, const std::wstring& user, const std::string& password) {
        facade().userDetail = std::make_unique<dtpUserDetail>(user, password, url, L"", 0, L"", "");
    }
    void logInToServer() { logIn(serverURL(), kUser, stored(kPassword)); }
    static void forgetLogin() {
        facade().userDetail.reset();
        facade().clearCache();
        dtpDBInterface::nextNotifyTime = 0;
    }

    // The log initialised with a target for everything the rules let through.
    void initialiseLog(const std::string& rules) {
        logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + traceFile().string() +
                                                "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n" +
                                                rules + "</dtpLogOptions>\n");
        fs::create_directories(traceFile().parent_path());
        log().initialise();
    }
    static fs::path traceFile() { return processFolder() / "logs" / "trace.log"; }
    static fs::path commsFolder() { return processFolder() / "comms"; }

    static void setPreferences(int soapTimeout, int curlTimeout) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.soapTimeout = soapTimeout;
        data.curlTimeout = curlTimeout;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }

    // What the log holds so far (it is not initialised unless the test did so).
    static std::string logged() { return renderCachedLogMessages(); }
    std::vector<std::string> alertMessages() const {
        std::vector<std::string> messages;
        for (const AlertRecord& alert : alerts()) messages.push_back(alert.message);
        return messages;
    }

    std::unique_ptr<karnsim::Server> server;
};

}  // namespace conntest
