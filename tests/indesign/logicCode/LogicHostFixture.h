#pragma once

// The logic plug-in's code over a stand-in host: a temporary home folder (also $HOME, so
// that nothing reaches the real one), a host session over it with the logic plug-in
// registered, and a fresh log whose clock the test sets. The default process folder is
// therefore "<home>/karn-dtp/indesign/".

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace logictest {

namespace fs = std::filesystem;

// A new folder under a temporary root; names never repeat within the process, so the
// working-folder cache, which follows the process folder, never meets a stale path.
inline fs::path makeTemporaryFolder(const char* what) {
    static int counter = 0;
    char pattern[] = "/tmp/karn-logic-XXXXXX";
    const char* root = ::mkdtemp(pattern);
    if (root == nullptr) return {};
    fs::path folder = fs::path(root) / (std::string(what) + "-" + std::to_string(++counter));
    fs::create_directories(folder);
    return folder;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct HostOptions {
    bool serverMode = false;
    int32_t instanceNumber = -1;
    bool registerPlugIn = true;
};

class LogicHostFixture : public ::testing::Test {
protected:
    explicit LogicHostFixture(HostOptions options = {})
        : home(makeTemporaryFolder("home")), previousHome(currentHome()) {
        ::setenv("HOME", home.c_str(), 1);
        dtpLog::resetInstance();
        SessionOptions sessionOptions;
        sessionOptions.serverMode = options.serverMode;
        sessionOptions.instanceNumber = options.instanceNumber;
        sessionOptions.homeFolder = home.string();
        session = std::make_unique<Session>(sessionOptions);
        if (options.registerPlugIn) {
            EXPECT_TRUE(session->LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        }
        log().setClock([this] { return now; });
    }

    ~LogicHostFixture() override {
        dtpLog::resetInstance();
        session.reset();
        if (previousHome) {
            ::setenv("HOME", previousHome->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        std::error_code ignored;
        fs::remove_all(home.parent_path(), ignored);
    }

    static std::optional<std::string> currentHome() {
        const char* value = std::getenv("HOME");
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }

    static dtpLog& log() { return dtpLog::it(); }

    static fs::path processFolder() {
        return dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
    }
    static fs::path optionsFile() { return processFolder() / "inKARNLogOptions.xml"; }
    static fs::path logFile() { return processFolder() / "logs" / "inKARN.0.log"; }

    // The log records the server traffic for replay, into logs/trace.log of the process folder.
    static void recordServerTraffic() {
        const fs::path trace = processFolder() / "logs" / "trace.log";
        fs::create_directories(trace.parent_path());
        writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + trace.string() +
                                     "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                     "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" "
                                     "target=\"t\" />\n</dtpLogOptions>\n");
        log().initialise();
    }

    // Stores application data with another process folder, as the preferences do.
    static void moveProcessFolder(const fs::path& folder) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.setProcessFolder(dtpKARNStringUtils::fromUTF8(folder.string()));
        dtpKARNUtils::setKARNAppDataHolder(data);
    }

    const std::vector<AlertRecord>& alerts() const { return session->GetUserInteraction().GetAlerts(); }

    fs::path home;
    std::optional<std::string> previousHome;
    std::unique_ptr<Session> session;
    std::time_t now = 1700000000;
};

}  // namespace logictest
