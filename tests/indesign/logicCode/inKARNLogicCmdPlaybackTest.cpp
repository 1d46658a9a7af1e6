// The command facade's playback of a recorded log folder, called through the utilities
// object: the action files run in the order of their numbers, whatever order the folder
// lists them in, and a playback is refused while another runs or traffic is recorded.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "tests/indesign/logicCode/LogicCmdFacade.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace inkarnlogiccmdplaybacktest {

namespace {

namespace fs = std::filesystem;
using logictest::logicCmd;

// An action file of an instruction no playback knows: its run only logs its name.
const std::string kUnknownAction("\x07\0\0\0", 4);

class inKARNLogicCmdPlaybackTest : public logictest::LogicHostFixture {
protected:
    // The playback reads the comms folder when given no folder of its own.
    static fs::path comms() { return processFolder() / "comms"; }

    // The playback's actions logged to a file of their own; traffic is not recorded.
    fs::path logActions() {
        const fs::path file = processFolder() / "logs" / "actions.log";
        fs::create_directories(file.parent_path());
        logictest::writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + file.string() +
                                                "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                                "\t<dtpLogRule category=\"generic/functionHandling/dtpRunAction.cpp\" "
                                                "level=\"debug\" target=\"t\" />\n</dtpLogOptions>\n");
        log().initialise();
        return file;
    }
};

}  // namespace

TEST_F(inKARNLogicCmdPlaybackTest, ActionFilesRunInTheOrderOfTheirNumbers) {
    // The second action is written first, so that the folder may well list it first.
    logictest::writeFile(comms() / "00002_Action.dat", kUnknownAction);
    logictest::writeFile(comms() / "00001_Action.dat", kUnknownAction);
    logictest::writeFile(comms() / "00003_ActionParameters.txt", "EN\nMain\nPG-1\nPlanned Page\n");
    logictest::writeFile(comms() / "A0004_Action.dat", kUnknownAction);
    logictest::writeFile(comms() / "00000_Action.dat", kUnknownAction);
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);

    const fs::path actions = logActions();
    facade->runRecordedMessages("");
    const std::string logged = logictest::readFile(actions);

    const std::size_t first = logged.find("00001_Action.dat");
    const std::size_t second = logged.find("00002_Action.dat");
    ASSERT_NE(first, std::string::npos) << logged;
    ASSERT_NE(second, std::string::npos) << logged;
    EXPECT_LT(first, second) << logged;
    EXPECT_EQ(logged.find("A0004"), std::string::npos) << "a name without a number is no action";
    EXPECT_EQ(logged.find("00000_Action"), std::string::npos) << "counters start at 1";
    EXPECT_EQ(logged.find("00003"), std::string::npos) << "a text file is no action";
    EXPECT_FALSE(log().isPlayBackRunning()) << "the playback ends with the last action";
}

TEST_F(inKARNLogicCmdPlaybackTest, APlaybackIsRefusedWhileAnotherRunsOrTrafficIsRecorded) {
    logictest::writeFile(comms() / "00001_Action.dat", kUnknownAction);
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);

    log().activatePlayBackPreferences("");
    log().responseCounter = 7;
    facade->runRecordedMessages("");
    EXPECT_TRUE(log().isPlayBackRunning());
    EXPECT_EQ(log().responseCounter, 7) << "the running playback was left alone";
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("A recorded session is playing back or being recorded. Wait until it ends."), std::string::npos) << alerts()[0].message;
    log().deActivatePlayBackPreferences();

    recordServerTraffic();
    session->ClearRecords();
    facade->runRecordedMessages("");
    EXPECT_FALSE(log().isPlayBackRunning());
    EXPECT_EQ(log().responseCounter, 7);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("A recorded session is playing back or being recorded. Wait until it ends."), std::string::npos) << alerts()[0].message;
}

}  // namespace inkarnlogiccmdplaybacktest
