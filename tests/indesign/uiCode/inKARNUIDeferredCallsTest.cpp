// Logic calls run later: the place command scheduled with its own copy of the place data and
// processed when the driver runs the scheduled commands, and the idle task, which runs the
// call of its mode once and then leaves the host. With karn-sim serving the sample catalogue.

#include "generic/dtpPlaceData.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/session/Application.h"
#include "host/ui/IIdleTask.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIIdleTask.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

namespace inkarnuideferredcallstest {
namespace {

// Work handed over for later runs by two routes: a command scheduled through CmdUtils and an idle
// task installed with the host. Deferred puts a four-page document in front with both plug-ins
// loaded, and its tests dump the pages before and after UserDriver runs the waiting work, then run
// it again to show that nothing repeats. Missing and MissingLogic take away the front document or
// the logic plug-in and count assertion texts in the captured log instead.
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");
const std::string kShoeName = "Summit Lite trail shoe";

// The search goes on one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The logic plug-in over documents, with karn-sim, and the user-interface plug-in loaded after
// it; four pages in front.
class Deferred : public autopagetest::AutoPageRunFixture {
protected:
    Deferred() {
        RegisterUIClasses(session->GetObjectModel());
        EXPECT_TRUE(session->LoadPlugIn("inKARNUI", &registerInKARNUI)) << session->GetLoadFault();
        destination = buildPages(4);
        // The place command is given place data but no document; without one in front it logs
        // logicDocCmd, as the Missing test below shows.
        EXPECT_TRUE(session->GetApplication().SetFrontDocument(destination.GetDataBase()));
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(destination));
    }
    ~Deferred() override { session->Shutdown(); }

    // The shoe's name in a new frame on the first page.
    dtpPlaceData shoesName() const {
        dtpPlaceData place;
        place.init(dtpContextID(L"EN"));
        place.workspace = dtpWorkspaceID(L"Main");
        // V-BASE goes into the list of version ids and into the version detail, and the detail
        // repeats the context and workspace set above; keep both in step when changing the
        // request.
        place.addVersionObjectID(L"V-BASE");
        dtpVersionDetail version;
        version.versionID = L"V-BASE";
        version.context = dtpContextID(L"EN");
        version.workspace = dtpWorkspaceID(L"Main");
        place.setVersionDetail(version);
        place.layer = L"Text";
        place.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
        dtpLocation corner;
        EXPECT_TRUE(document->getDocumentHelper()->getPageNCoordinates(1, corner));
        // Offset from the corner that the helper reports for page 1, so the spot follows the page
        // wherever buildPages puts it.
        place.destLocation = dtpLocation{corner.x + 100, corner.y + 100};
        return place;
    }
    // Frame text is part of the dump because the tests recognise the placed shoe by its name.
    std::string pageDump() const { return docfixture::DumpDocument(destination.GetDataBase(), docfixture::WithFrameText()); }

    // The fixture keeps the object in idleTask; the returned pointer is a second view of it and
    // holds only until idleTask is reset or the fixture ends. The cast gives null for an object of
    // another class, which the caller asserts on.
    inKARNUIIdleTask* makeIdleTask() {
        idleTask.reset(static_cast<IIdleTask*>(session->GetObjectModel().CreateObject(kinKARNUIIdleTaskBoss, IID_IIDLETASK)));
        return dynamic_cast<inKARNUIIdleTask*>(idleTask.get());
    }

    UIDRef destination;
    std::unique_ptr<dtpDocument> document;
    InterfacePtr<IIdleTask> idleTask;
};

}  // namespace

TEST_F(Deferred, AScheduledPlaceCommandPlacesItsOwnCopyWhenTheScheduledCommandsRun) {
    const std::string before = pageDump();
    {
        // The inner scope ends both the request and the local command pointer before anything
        // runs. A command that kept only the address of the request would read a dead object later
        // on.
        const dtpPlaceData original = shoesName();
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNUIPlaceCmdBoss));
        ASSERT_TRUE(command);
        InterfacePtr<IinKARNPlaceData> data(command, IID_IINKARNPLACEDATA);
        ASSERT_TRUE(data);
        data->getData() = original;
        EXPECT_EQ(CmdUtils::ScheduleCommand(command, kHighestPriority), kSuccess);
    }
    // The request it was copied from is gone; nothing is placed before the host gets to it.
    EXPECT_EQ(pageDump(), before);

    UserDriver::RunScheduledCommands();

    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, kShoeName), 1u) << after;
    bool processed = false;
    // A match needs both the class and the name, and one such record anywhere in the list is
    // enough.
    for (const CommandRecord& record : session->GetCommandProcessor().GetProcessedCommands())
        processed = processed || (record.cls == kinKARNUIPlaceCmdBoss && record.name == "0xa7b00kinKARNUIPlaceKey");
    EXPECT_TRUE(processed);
    UserDriver::RunScheduledCommands();
    // Comparing the whole dump catches any change from a second run, not just another copy of the
    // name.
    EXPECT_EQ(pageDump(), after) << "processed once";
}

TEST_F(Deferred, ThePlacingIdleTaskPlacesOnceAndLeavesTheHost) {
    inKARNUIIdleTask* task = makeIdleTask();
    ASSERT_TRUE(task);
    dtpPlaceData request = shoesName();
    task->mode = inKARNUIIdleTask::kPlace;
    // The task gets the address of the request, not a copy as the command does, so the local must
    // live until the idle tasks have run.
    task->placeData = &request;
    task->InstallTask(0);
    EXPECT_TRUE(task->IsInstalled());
    EXPECT_EQ(occurrences(pageDump(), kShoeName), 0u);

    UserDriver::RunIdleTasks();
    EXPECT_EQ(occurrences(pageDump(), kShoeName), 1u);
    EXPECT_FALSE(task->IsInstalled());
    UserDriver::RunIdleTasks();
    EXPECT_EQ(occurrences(pageDump(), kShoeName), 1u);
}

// Without a front document or the logic plug-in: each call gives its assertion once.
class Missing : public uitest::UIPlugInFixture {
protected:
    explicit Missing(bool withLogic = true) : UIPlugInFixture(withLogic) {}
    // Logging is captured only around the two idle runs, after the task is installed. A call that
    // repeated would therefore show its assertion twice.
    std::string runIdleTaskTwice(uint32_t mode) {
        InterfacePtr<IIdleTask> object(
            static_cast<IIdleTask*>(session().GetObjectModel().CreateObject(kinKARNUIIdleTaskBoss, IID_IIDLETASK)));
        auto* task = dynamic_cast<inKARNUIIdleTask*>(object.get());
        EXPECT_TRUE(task);
        // EXPECT_TRUE does not leave the function, and ASSERT_TRUE cannot be used where a string
        // is returned, so a null task needs this explicit exit.
        if (!task) return {};
        task->mode = mode;
        task->InstallTask(0);
        return loggedWhile([] {
            UserDriver::RunIdleTasks();
            UserDriver::RunIdleTasks();
        });
    }
    // The command reports kSuccess even when it asserts, so only the returned log tells the
    // failure. ASSERT_TRUE is allowed here because the lambda returns nothing; it ends the lambda,
    // not the test.
    std::string processPlaceCommand() {
        return loggedWhile([] {
            InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNUIPlaceCmdBoss));
            ASSERT_TRUE(command);
            EXPECT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
        });
    }
};

class MissingLogic : public Missing {
protected:
    MissingLogic() : Missing(false) {}
};

TEST_F(Missing, APlaceCommandWithoutAFrontDocumentLogsLogicDocCmd) {
    const std::string logged = processPlaceCommand();
    // The leading comma and the closing line break tie the match to the end of a logged line; a
    // name that merely contains logicDocCmd elsewhere does not count.
    EXPECT_EQ(occurrences(logged, ", logicDocCmd\n"), 1u) << logged;
}

TEST_F(MissingLogic, APlaceCommandWithoutItsPlaceDataLogsIt) {
    const std::string logged = processPlaceCommand();
    EXPECT_EQ(occurrences(logged, ", inKARNPlaceData\n"), 1u) << logged;
    // Searched without the delimiters, so any mention counts: the command stops at the absent
    // place data before it asks for the document command.
    EXPECT_EQ(occurrences(logged, "logicDocCmd"), 0u) << logged;
}

TEST_F(MissingLogic, EachModeRunsItsCallOnceAndThenStops) {
    const std::pair<uint32_t, std::string> modes[] = {
        {0, ", logicDocCmd\n"}, {1, ", logicDocCmd\n"}, {2, ", logicCmd\n"}, {3, ", logicCmd\n"}};
    for (const auto& [mode, assertion] : modes) {
        const std::string logged = runIdleTaskTwice(mode);
        EXPECT_EQ(occurrences(logged, assertion), 1u) << mode << ": " << logged;
    }
    // 4 is the first value past the table and 99 lies far beyond it. The search is for the general
    // assertion text, so an assertion under any name would be counted.
    EXPECT_EQ(occurrences(runIdleTaskTwice(4), "software assert"), 0u) << "an unknown mode does nothing";
    EXPECT_EQ(occurrences(runIdleTaskTwice(99), "software assert"), 0u);
}

}  // namespace inkarnuideferredcallstest
