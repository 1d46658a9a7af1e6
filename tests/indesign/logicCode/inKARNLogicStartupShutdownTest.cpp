// The plug-in's start and end, as the host runs them.

#include "indesign/logicCode/inKARNLogicStartupShutdown.h"

#include "generic/dtpKARNAssetUtils.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace inkarnlogicstartupshutdowntest {

using logictest::HostOptions;
using logictest::LogicHostFixture;
using logictest::writeFile;
namespace fs = std::filesystem;

namespace {

// The folder comes as a wide string and goes through UTF-8 into a path, so the tests look in the
// same place as the plug-in.
fs::path folder(dtpKARNAssetUtils::FolderType type) {
    return dtpKARNStringUtils::toUTF8(dtpKARNAssetUtils::getFolderPath(type));
}

class StartupShutdownTest : public LogicHostFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The test parameter decides the host kind before the host is built, so the same test body
    // runs for both.
    StartupShutdownTest() : LogicHostFixture(HostOptions{.serverMode = GetParam()}) {}
};

TEST_P(StartupShutdownTest, StartUpInitialisesTheLogEmptiesTheDownloadsAndTellsAServer) {
    const fs::path planted = folder(dtpKARNAssetUtils::TmpFolder) / "C1" / "pic.png";
    writeFile(planted, "x");
    writeFile(folder(dtpKARNAssetUtils::PackageFolder) / "zip.zip", "x");
    // Start-up must find the log untouched, otherwise the check after it would prove nothing.
    ASSERT_FALSE(log().isInitialised());

    session->Startup();
    EXPECT_TRUE(log().isInitialised());
    EXPECT_FALSE(fs::exists(planted));
    // The file is gone but its folder C1 stays: emptying removes files and keeps this subfolder.
    EXPECT_TRUE(fs::is_directory(planted.parent_path()));
    EXPECT_FALSE(fs::exists(folder(dtpKARNAssetUtils::PackageFolder) / "zip.zip"));
    // Only a server host has a server session to tell.
    EXPECT_EQ(session->IsReadyForRequests(), GetParam());
    EXPECT_TRUE(fs::exists(optionsFile()));

    // Checked just before the shutdown, so that the flag can be credited to it.
    EXPECT_FALSE(log().shuttingDown);
    session->Shutdown();
    EXPECT_TRUE(log().shuttingDown);
}

INSTANTIATE_TEST_SUITE_P(ServerAndDesktop, StartupShutdownTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Server" : "Desktop"; });

}  // namespace

}  // namespace inkarnlogicstartupshutdowntest
