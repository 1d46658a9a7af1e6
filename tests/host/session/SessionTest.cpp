/*
 * Drives a host session and compares the outcome with the records it keeps and with two global
 * logs, gLog and gRecorded. The fixture gives a test its own session with two small plug-ins and
 * emptied logs, so expected contents can be written out in full. The session is not started, so a
 * test that needs the start-up services calls Startup itself. Data changes go through commands,
 * signals reach responders and model changes reach observers, while questions to the user are
 * answered from a queue. Several records are read only after a block has closed, because the
 * closing is itself recorded.
 */
#include "host/cmd/CommandProcessor.h"
#include "host/session/Alerts.h"
#include "host/session/Application.h"
#include "host/session/INotificationUtils.h"
#include "host/session/RangeProgressBar.h"
#include "host/session/SuppressProgressBarDisplay.h"
#include "host/session/StringTables.h"
#include "host/session/UserInteraction.h"
#include "host/session/WaitCursor.h"
#include "host/session/IServiceRegistry.h"
#include "host/session/ISession.h"
#include "host/session/ISubject.h"
#include "host/session/IWorkspace.h"
#include "host/session/SessionRecords.h"
#include "tests/host/session/SessionTestSupport.h"

#include <sstream>

namespace sessiontestfile {

using namespace sessiontest;

namespace {
using HostSession = SessionFixture;

// Passes true for serverMode. TEST_F needs a fixture it can construct without arguments, so the
// choice of mode sits in this class's constructor.
class HostServerSession : public SessionFixture {
protected:
    HostServerSession() : SessionFixture(true) {}
};

// Expects the facts from the fixture's options to come back: with serverMode false a query for
// IServerSession yields null, and instance number 2 is reported unchanged. The static accessors
// must lead to the fixture's own session and command processor.
TEST_F(HostSession, TheSessionKnowsItsFactsAndIsTheCurrentOne) {
    EXPECT_EQ(Session::Current(), &session);
    ASSERT_TRUE(Session::CurrentISession());
    EXPECT_FALSE(session.IsServerMode());
    EXPECT_FALSE(InterfacePtr<IServerSession>(Session::CurrentISession(), IID_ISERVERSESSION));
    EXPECT_EQ(session.GetInstanceNumber(), 2);
    // Until it is set, the documents folder is derived from the home folder. SetDocumentsFolder
    // then replaces the whole path and is not resolved against the home folder.
    EXPECT_EQ(session.GetDocumentsFolder(), session.GetHomeFolder().Append("Documents"));
    session.SetDocumentsFolder("/tmp/elsewhere");
    EXPECT_EQ(session.GetDocumentsFolder().GetPath(), "/tmp/elsewhere");
    EXPECT_EQ(Session::CurrentISession()->GetCommandProcessor(), &session.GetCommandProcessor());
    EXPECT_EQ(CommandProcessor::Current(), &session.GetCommandProcessor());
}

// Readiness is set by the plug-ins: StartupShutdown::Startup queries IServerSession and sets the
// flag, so it is false before Startup has run.
TEST_F(HostServerSession, AServerSessionCarriesTheServerInterfaceAndHearsThePlugIns) {
    EXPECT_TRUE(InterfacePtr<IServerSession>(Session::CurrentISession(), IID_ISERVERSESSION));
    EXPECT_FALSE(session.IsReadyForRequests());
    session.Startup();
    EXPECT_TRUE(session.IsReadyForRequests());
}

// Plug-in A schedules a command with the value 100 while it starts, and gRecorded shows that the
// command has been carried out by the time Startup returns.
TEST_F(HostSession, PlugInsStartInOrderStopInReverseAndTheirScheduledCommandsRunAfterStartUp) {
    EXPECT_EQ(session.GetPlugIns(), (std::vector<std::string>{"A", "B"}));
    session.Startup();
    // The second call must add nothing: the log still holds one start line for each plug-in, and
    // 100 appears once.
    session.Startup();
    EXPECT_EQ(gLog, (std::vector<std::string>{"A start", "B start"}));
    EXPECT_EQ(gRecorded, std::vector<int32_t>{100}) << "the start-up command ran once, after every start-up";
    session.Shutdown();
    // The log now ends with "B stop" and then "A stop", so it is checked from the back: the
    // plug-in loaded first is stopped last.
    EXPECT_EQ(gLog.back(), "A stop");
    EXPECT_EQ(gLog[gLog.size() - 2], "B stop");
}

// Uses plain TEST with a local session, because the destructor has to run inside the test body and
// the fixture's session lives longer than that. No fixture empties the global gLog here, hence the
// clear at the top.
TEST(HostSessionLifetime, DestroyingAStartedSessionShutsItsPlugInsDownAndResetsTheHost) {
    gLog.clear();
    {
        Session session;
        session.LoadPlugIn("A", &RegisterPlugInA);
        session.Startup();
        // This failure is still pending when the block ends, so the kSuccess expected below shows
        // that ending the session resets the global error code.
        ErrorUtils::SetGlobalErrorCode(kFailure);
    }
    // Shutdown was not called in the block, so this entry comes from the destructor.
    EXPECT_EQ(gLog.back(), "A stop");
    EXPECT_EQ(Session::Current(), nullptr);
    EXPECT_EQ(Session::CurrentISession(), nullptr);
    EXPECT_EQ(CommandProcessor::Current(), nullptr);
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
}

// Covers a registration function that returns false and a null one. LoadPlugIn returns false for
// both, and the list still has just the two plug-ins loaded by the fixture.
TEST_F(HostSession, AFailedRegistrationIsNotListed) {
    EXPECT_FALSE(session.LoadPlugIn("C", [](ObjectModel&) { return false; }));
    EXPECT_FALSE(session.LoadPlugIn("D", nullptr));
    EXPECT_EQ(session.GetPlugIns().size(), 2u);
}

// Plug-in A adds IID_ITESTVALUE to the workspace class, so the workspace can hold plug-in data
// that commands change. The value goes to 12 by the command, back to 0 by undo and to 12 again by
// redo, read each time through the same interface pointer.
TEST_F(HostSession, ApplicationDataOnTheWorkspaceIsUndoable) {
    const UIDRef workspace = session.GetWorkspaceRef();
    InterfacePtr<IWorkspace> queried(Session::CurrentISession()->QueryWorkspace());
    ASSERT_TRUE(queried);
    InterfacePtr<ITestValue> data(queried, IID_ITESTVALUE);
    ASSERT_TRUE(data) << "the plug-in's interface was added to the workspace class";

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetValueCmd));
    cmd->SetItemList(UIDList(workspace));
    // The value is set on the command's own ITestValue, not on the workspace's. Processing the
    // command carries it over to the object in the item list.
    InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(12);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    EXPECT_EQ(data->Get(), 12);
    EXPECT_TRUE(session.GetWorkspaceDatabase().IsModified());

    // Undo and redo are asked for by database, here the one that holds the workspace.
    ASSERT_TRUE(session.GetCommandProcessor().Undo(workspace.GetDataBase()));
    EXPECT_EQ(data->Get(), 0);
    ASSERT_TRUE(session.GetCommandProcessor().Redo(workspace.GetDataBase()));
    EXPECT_EQ(data->Get(), 12);
}

// DocumentServices offers two services, one for after opening a document and one for before
// updating a link. The signal calls return the number of responders reached, so the before-close
// signal, which none of them serves, returns 0.
TEST_F(HostSession, SignalsReachTheRespondersOfTheirService) {
    auto db = session.NewDatabase("doc");
    const UIDRef document(db.get(), db->NewUID(kItemClass));
    EXPECT_EQ(session.SignalDocument(kAfterOpenDocSignalResponderService, document), 1);
    EXPECT_EQ(session.SignalDocument(kBeforeCloseDocSignalResponderService, document), 0);

    // The command is not processed here. It carries the item list that the responder reads, and
    // the two UIDs appended to it make the log line end in "links 2".
    InterfacePtr<ICommand> update(CmdUtils::CreateCommand(kSetValueCmd));
    UIDList links(db.get());
    links.Append(UID(7));
    links.Append(UID(8));
    update->SetItemList(links);
    EXPECT_EQ(session.SignalLinkUpdate(kBeforeUpdateLinkSignalResponderService, update), 1);

    EXPECT_EQ(gLog, (std::vector<std::string>{"respond 3599 document 1", "respond 35874 links 2"}));
    ASSERT_EQ(session.GetSignals().size(), 3u);
    // A signal without a responder is recorded too, which is why there are three signals but two
    // log lines.
    EXPECT_EQ(session.GetSignals()[1].responders, 0);
    // The record of a link signal also holds the class of the command it was raised with.
    EXPECT_EQ(session.GetSignals()[2].commandClass, kSetValueCmd);
}

// Both plug-ins registered a start-up service, A before B, so index 1 is B's. With a count of 2,
// the indexes 2 and -1 lie outside the range and give a null pointer instead of an error.
TEST_F(HostSession, TheServiceRegistryListsProvidersInRegistrationOrder) {
    InterfacePtr<IServiceRegistry> registry(Session::CurrentISession(), IID_ISERVICEREGISTRY);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetServiceProviderCount(kStartupShutdownService), 2);
    InterfacePtr<IServiceProvider> second(registry->QueryNthServiceProvider(kStartupShutdownService, 1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetHostObject()->GetClass(), kStartupB);
    EXPECT_FALSE(InterfacePtr<IServiceProvider>(registry->QueryNthServiceProvider(kStartupShutdownService, 2)));
    EXPECT_FALSE(InterfacePtr<IServiceProvider>(registry->QueryNthServiceProvider(kStartupShutdownService, -1)));
}

// Follows one observer through attaching, being told and detaching. Recording and telling are
// separate: a change is recorded even when no observer is attached for its protocol.
TEST_F(HostSession, SubjectsTellTheirObserversAndTheChangesAreRecorded) {
    constexpr PMIID kProtocol{0xa7a06};
    InterfacePtr<ISubject> subject(session.GetWorkspaceRef(), IID_ISUBJECT);
    InterfacePtr<IObserver> observer(static_cast<IObserver*>(session.GetObjectModel().CreateObject(kObserverClass, IID_IOBSERVER)));
    ASSERT_TRUE(subject && observer);
    subject->AttachObserver(observer, kProtocol);
    subject->AttachObserver(observer, kProtocol);  // once only
    int sender = 0;
    subject->ModelChange(ClassID(0x102), kProtocol, &sender);
    // Nobody is attached for 0x1012, so this change reaches the notification records but not gLog:
    // two records, one line.
    subject->ModelChange(ClassID(0x102), PMIID(0x1012));
    // There is one line despite the double attach. LoggingObserver prints decimals, so 0x102
    // becomes 258 and 0xa7a06 becomes 686598, and "by someone" appears because changedBy is not
    // null.
    EXPECT_EQ(gLog, (std::vector<std::string>{"update 258 on 686598 by someone"}));
    ASSERT_EQ(session.GetNotifications().size(), 2u);
    EXPECT_EQ(session.GetNotifications()[0].subject, session.GetWorkspaceRef());
    EXPECT_EQ(session.GetNotifications()[0].changedBy, &sender);

    // An observer may detach itself while it is told.
    static_cast<LoggingObserver*>(observer.get())->detachWhenTold = true;
    subject->ModelChange(ClassID(0x102), kProtocol);
    EXPECT_FALSE(subject->IsAttached(observer, kProtocol));
    subject->ModelChange(ClassID(0x102), kProtocol);
    // The second line came from the change during which the observer detached itself. The change
    // after that found nobody to tell.
    EXPECT_EQ(gLog.size(), 2u);
    subject->DetachObserver(observer, kProtocol);  // not attached: nothing happens
}

TEST_F(HostSession, TheNotificationUtilityRecordsChangesOfAWholeDatabase) {
    InterfacePtr<INotificationUtils> utils(static_cast<INotificationUtils*>(session.QueryUtils(IID_INOTIFICATIONUTILS)));
    ASSERT_TRUE(utils);
    utils->NotifyDatabase(&session.GetWorkspaceDatabase(), ClassID(0x2CCF), PMIID(0x2C1F));
    ASSERT_EQ(session.GetNotifications().size(), 1u);
    // A change to a whole database has no single object as its subject, so the record pairs the
    // database with kInvalidUID.
    EXPECT_EQ(session.GetNotifications()[0].subject, UIDRef(&session.GetWorkspaceDatabase(), kInvalidUID));
    EXPECT_EQ(session.GetNotifications()[0].protocol, PMIID(0x2C1F));
    session.ClearRecords();
    EXPECT_TRUE(session.GetNotifications().empty());
}

// An error text is found in two steps: the plug-in's error-string service leads from the code to a
// key, and the translations lead from the key to the text.
TEST_F(HostSession, StringTablesTranslateKeysAndErrorServicesNameTheirCodes) {
    session.GetStringTables().AddTranslation("0xa7a00kKARNUpdateProblemKey", "The update failed");
    session.GetStringTables().AddTranslation("0xa7a00kErrorNotConnectedKey", "Not connected");
    // 650 is the same number that LogicErrorStrings hands to its base class, and 0xa7a01 falls
    // under the prefix 0xa7a00 given there. Both have to agree for the text to be found.
    session.GetStringTables().AddErrorString(650, 0xa7a01, "0xa7a00kErrorNotConnectedKey");

    PMString key("0xa7a00kKARNUpdateProblemKey");
    key.Translate();
    EXPECT_EQ(key.GetUTF8String(), "The update failed");

    struct Case {
        ErrorCode code;
        const char* text;
        const char* expected;
    };
    // Codes without a text are printed in decimal, so 0xa7a02 gives "Error 686594". A text given
    // with the code wins over the service's own, kFailure has a general text, and kSuccess gives
    // an empty string.
    const Case cases[] = {
        {0xa7a01, nullptr, "Not connected"},
        {0xa7a02, nullptr, "Error 686594"},   // the plug-in's table has no text for it
        {0xa7b01, nullptr, "Error 686849"},   // no service serves that prefix
        {0xa7a01, "given text", "given text"},
        {kFailure, nullptr, "The command failed"},
        {kSuccess, nullptr, ""},
    };
    for (const Case& c : cases) {
        const PMString text = c.text ? PMString(c.text) : PMString();
        // A null pointer, not an empty string, says that no text was given, so the text has to be
        // looked up from the code.
        ErrorUtils::SetGlobalErrorCode(c.code, c.text ? &text : nullptr);
        EXPECT_EQ(ErrorUtils::GetGlobalErrorString().GetUTF8String(), c.expected) << c.code;
    }
    ErrorUtils::ResetGlobalErrorCode();
}

TEST_F(HostSession, AlertsAreRecordedAndQuestionsAnsweredFromTheQueue) {
    session.GetStringTables().AddTranslation("0xa7a00kQuestionKey", "Replace the page?");
    Alerts::ErrorAlert(PMString(std::string_view("empty item list"), false));
    Alerts::WarningAlert(PMString("0xa7a00kQuestionKey"));
    // One answer is queued for two questions. The first ModalAlert uses it up and returns 2, and
    // the second falls back on its default button, 1.
    session.GetUserInteraction().QueueAnswer(2);
    EXPECT_EQ(Alerts::ModalAlert(PMString("0xa7a00kQuestionKey"), "OK", "Cancel", PMString(), 1, 4), 2);
    EXPECT_EQ(Alerts::ModalAlert(PMString("0xa7a00kQuestionKey"), "OK", "Cancel", PMString(), 1, 4), 1)
        << "without a queued answer the default button answers";

    const std::vector<AlertRecord>& alerts = session.GetUserInteraction().GetAlerts();
    ASSERT_EQ(alerts.size(), 4u);
    EXPECT_EQ(alerts[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts[0].message, "empty item list");
    EXPECT_EQ(alerts[1].kind, AlertKind::Warning);
    // The record holds the translated text, not the key that was passed in.
    EXPECT_EQ(alerts[1].message, "Replace the page?");
    // The third button was an empty PMString and is left out of the record.
    EXPECT_EQ(alerts[2].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    EXPECT_EQ(alerts[2].icon, 4);
    EXPECT_EQ(alerts[2].answer, 2);
}

// Six alerts are raised: one before the echo is switched on, four while it is on and one after it
// is off. The stream gets the four, while the records hold all six.
TEST_F(HostSession, AlertsAreEchoedOneALineWhereTheHostWritesThemAndStillRecorded) {
    session.GetStringTables().AddTranslation("0xa7a00kQuestionKey", "Replace the page?");
    std::ostringstream echoed;
    Alerts::InformationAlert(PMString(std::string_view("before the echo"), false));
    session.GetUserInteraction().EchoAlertsTo(&echoed);
    Alerts::ErrorAlert(PMString(std::string_view("empty item list"), false));
    Alerts::WarningAlert(PMString("0xa7a00kQuestionKey"));
    Alerts::InformationAlert(PMString(std::string_view("Enter export to PDF"), false));
    Alerts::ModalAlert(PMString("0xa7a00kQuestionKey"), "OK", "Cancel", PMString(), 1, 4);
    // A null stream ends the echo. The fixture's session outlives the local stream, so the echo
    // must not stay directed at it.
    session.GetUserInteraction().EchoAlertsTo(nullptr);
    Alerts::ErrorAlert(PMString(std::string_view("after the echo"), false));

    // An echoed line gives the kind and the translated message. The question's buttons and its
    // answer are not part of it.
    EXPECT_EQ(echoed.str(),
              "karn-host: error alert: empty item list\n"
              "karn-host: warning alert: Replace the page?\n"
              "karn-host: information alert: Enter export to PDF\n"
              "karn-host: question alert: Replace the page?\n");
    EXPECT_EQ(session.GetUserInteraction().GetAlerts().size(), 6u);
}

TEST_F(HostSession, AProgressBarCanBeCancelledAfterSomeSteps) {
    // The cancel takes effect at the second SetPosition: the bar is not cancelled at position 10
    // and is cancelled at 20.
    session.GetUserInteraction().CancelNextProgressBarAfter(2);
    {
        RangeProgressBar bar(PMString(std::string_view("Updating"), false), 0, 100);
        bar.SetPosition(10);
        EXPECT_FALSE(bar.WasCancelled());
        bar.SetPosition(20);
        EXPECT_TRUE(bar.WasCancelled());
        // Passing true reports the cancel and resets it, so the order matters: this call still
        // returns true, and the plain call after it returns false.
        EXPECT_TRUE(bar.WasCancelled(true));
        EXPECT_FALSE(bar.WasCancelled()) << "the cancel was reset once reported";
    }
    {
        RangeProgressBar next(PMString(std::string_view("Placing"), false), 0, 100);
        next.SetPosition(100);
        EXPECT_FALSE(next.WasCancelled()) << "only the next bar was to be cancelled";
    }
    const std::vector<ProgressBarRecord>& bars = session.GetUserInteraction().GetProgressBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].title, "Updating");
    EXPECT_EQ(bars[0].positions, (std::vector<int32_t>{10, 20}));
    // The record keeps the cancel although the bar's own state was reset above. It is marked
    // closed because the bar has left its block.
    EXPECT_TRUE(bars[0].cancelled);
    EXPECT_TRUE(bars[0].closed);
    EXPECT_FALSE(bars[1].cancelled);
}

// Suppressions nest, so the display comes back only when both have ended.
TEST_F(HostSession, ProgressBarsOpenedWhileTheDisplayIsSuppressedStayHidden) {
    UserInteraction& user = session.GetUserInteraction();
    const PMString title(std::string_view("Importing"), false);
    {
        SuppressProgressBarDisplay outer;
        {
            SuppressProgressBarDisplay inner;
            RangeProgressBar nested(title, 0, 10);
        }
        EXPECT_TRUE(user.IsProgressDisplaySuppressed()) << "the outer suppression is still in force";
        // Opened after the inner suppression ended, this bar is still hidden because the outer one
        // is in force.
        RangeProgressBar bar(title, 0, 10);
        bar.SetPosition(5);
    }
    EXPECT_FALSE(user.IsProgressDisplaySuppressed());
    RangeProgressBar shown(title, 0, 10);

    const std::vector<ProgressBarRecord>& bars = user.GetProgressBars();
    ASSERT_EQ(bars.size(), 3u);
    // Records follow the order of opening: nested, bar, shown. A hidden bar still records its
    // positions, as the single 5 shows.
    EXPECT_TRUE(bars[0].hidden);
    EXPECT_TRUE(bars[1].hidden);
    EXPECT_EQ(bars[1].positions, (std::vector<int32_t>{5}));
    EXPECT_FALSE(bars[2].hidden);
    const std::vector<ProgressSuppressionRecord>& suppressions = user.GetProgressSuppressions();
    ASSERT_EQ(suppressions.size(), 2u);
    EXPECT_TRUE(suppressions[0].ended);
    EXPECT_TRUE(suppressions[1].ended);
}

// ClearRecords treats a suppression by its state: the record stays while the suppression is in
// force and is dropped once it has ended. commandsBefore is the number of processed commands at
// the moment the suppression began.
TEST_F(HostSession, ASuppressionRecordsTheCommandsProcessedWhileItLasted) {
    session.ClearRecords();
    const size_t before = session.GetCommandProcessor().GetProcessedCommands().size();
    {
        SuppressProgressBarDisplay suppression;
        session.ClearRecords();
        EXPECT_EQ(session.GetUserInteraction().GetProgressSuppressions().size(), 1u)
            << "a suppression in force keeps its record";
    }
    const std::vector<ProgressSuppressionRecord>& suppressions = session.GetUserInteraction().GetProgressSuppressions();
    ASSERT_EQ(suppressions.size(), 1u);
    EXPECT_EQ(suppressions[0].commandsBefore, before);
    EXPECT_TRUE(suppressions[0].ended);
    session.ClearRecords();
    EXPECT_TRUE(session.GetUserInteraction().GetProgressSuppressions().empty());
}

// A session that runs on with nobody reading its records (a server running its script) stops
// keeping them: everything is still done, told and answered, and nothing piles up.
TEST_F(HostSession, ASessionThatKeepsNoRecordsStillDoesEverythingAndRecordsNothing) {
    // The observer is attached for this protocol, so it hears the ModelChange below but not the
    // NotifyDatabase call, which uses another one.
    constexpr PMIID kProtocol{0xa7a06};
    UserInteraction& user = session.GetUserInteraction();
    CommandProcessor& processor = session.GetCommandProcessor();
    InterfacePtr<ISubject> subject(session.GetWorkspaceRef(), IID_ISUBJECT);
    InterfacePtr<IObserver> observer(static_cast<IObserver*>(session.GetObjectModel().CreateObject(kObserverClass, IID_IOBSERVER)));
    InterfacePtr<INotificationUtils> notifications(static_cast<INotificationUtils*>(session.QueryUtils(IID_INOTIFICATIONUTILS)));
    ASSERT_TRUE(subject && observer && notifications);
    subject->AttachObserver(observer, kProtocol);
    auto db = session.NewDatabase("doc");
    const UIDRef document(db.get(), db->NewUID(kItemClass));
    // Does one recording command with the given value, at once or through the schedule. gRecorded
    // gathers the values as the commands are done, so it shows the work even while the session
    // keeps no records.
    const auto run = [&](int32_t value, bool scheduled) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRecordingCmd));
        cmd->SetItemList(UIDList(document));
        InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(value);
        return scheduled ? CmdUtils::ScheduleCommand(cmd) : CmdUtils::ProcessCommand(cmd);
    };
    // Once of each kind: the kinds of records the session keeps, as many as were made.
    const auto actOnce = [&] {
        EXPECT_EQ(run(1, false), kSuccess);
        EXPECT_EQ(run(2, true), kSuccess);
        // Carries out the scheduled command here, so that 2 follows 1 in gRecorded within the same
        // round.
        processor.ProcessScheduledCmds();
        subject->ModelChange(ClassID(0x102), kProtocol);
        notifications->NotifyDatabase(db.get(), ClassID(0x2CCF), PMIID(0x2C1F));
        EXPECT_EQ(session.SignalDocument(kAfterOpenDocSignalResponderService, document), 1);
        session.RecordNotice({kProtocol, "tableDone", document, {}});
        // The answer and, below, the file choice are queued and used up within the round, so
        // nothing is left over to answer the next one.
        user.QueueAnswer(2);
        EXPECT_EQ(Alerts::ModalAlert(PMString(std::string_view("Replace?"), false), "OK", "Cancel", PMString(), 1, 4), 2);
        user.QueueFileChoice(IDFile("/tmp/chosen.indd"));
        EXPECT_EQ(user.ChooseFileToSave(PMString(std::string_view("Untitled"), false), {}).GetPath(), "/tmp/chosen.indd");
        {
            WaitCursor cursor;
            SuppressProgressBarDisplay suppression;
            EXPECT_TRUE(user.IsWaitCursorShown());
            RangeProgressBar bar(PMString(std::string_view("Updating"), false), 0, 10);
            // This also holds in the rounds without records: an open bar can still be looked up,
            // and it leaves the count at zero once it has closed.
            EXPECT_TRUE(user.GetProgressBars().back().hidden) << "the display is suppressed";
            bar.SetPosition(5);
        }
        EXPECT_FALSE(user.IsWaitCursorShown());
        EXPECT_FALSE(user.IsProgressDisplaySuppressed());
    };
    // Takes the number of records of ten kinds in a fixed order, so that two moments can be
    // compared as whole vectors.
    const auto recorded = [&] {
        return std::vector<size_t>{processor.GetProcessedCommands().size(), processor.GetScheduledRecords().size(),
                                   session.GetNotifications().size(), session.GetSignals().size(),
                                   session.GetNotices().size(), user.GetAlerts().size(), user.GetFileChoosers().size(),
                                   user.GetWaitCursors().size(), user.GetProgressSuppressions().size(),
                                   user.GetProgressBars().size()};
    };

    // Records and logs start out empty, so that kept is what a single round leaves behind.
    session.ClearRecords();
    gLog.clear();
    gRecorded.clear();
    actOnce();
    const std::vector<size_t> kept = recorded();
    // Each kind must have left something; otherwise the zeros expected later would prove nothing
    // about it.
    for (size_t kind = 0; kind < kept.size(); ++kind) EXPECT_GT(kept[kind], 0u) << "kind " << kind;

    EXPECT_TRUE(session.KeepsRecords());
    session.KeepRecords(false);
    EXPECT_FALSE(session.KeepsRecords());
    // Switching off drops the existing records at once, without a call to ClearRecords.
    EXPECT_EQ(recorded(), std::vector<size_t>(kept.size(), 0)) << "what was kept is forgotten";
    for (int road = 0; road < 3; ++road) actOnce();
    EXPECT_EQ(recorded(), std::vector<size_t>(kept.size(), 0));
    // The work itself was done as before, each time.
    EXPECT_EQ(gRecorded, (std::vector<int32_t>{1, 2, 1, 2, 1, 2, 1, 2}));
    // Four rounds have run, one recorded and three not. A round logs one line from the observer
    // and one from the responder, which makes 8.
    EXPECT_EQ(gLog.size(), 8u) << "the observer was told and the responder answered each time";

    session.KeepRecords(true);
    actOnce();
    // Matching the counts of a single round shows that the three unrecorded rounds are not added
    // afterwards.
    EXPECT_EQ(recorded(), kept) << "recorded again from then on";
}

// AddDocument takes over the database and returns a plain pointer that names the document from
// then on. A newly added document comes to the front, while GetDocuments keeps the order of
// adding.
TEST_F(HostSession, TheApplicationKeepsOpenDocumentsAndTheFrontOne) {
    Application& app = session.GetApplication();
    Database* first = app.AddDocument(session.NewDatabase("first"), IDFile("/tmp/docs/first.indd"));
    Database* second = app.AddDocument(session.NewDatabase("second"));
    EXPECT_EQ(app.GetFrontDocument(), second);
    EXPECT_EQ(app.GetDocuments(), (std::vector<Database*>{first, second}));
    // The extra "./" still leads to the same document, so paths are not compared letter by letter.
    EXPECT_EQ(app.FindDocument(IDFile("/tmp/docs/./first.indd")), first);
    EXPECT_EQ(app.FindDocument(IDFile("/tmp/docs/other.indd")), nullptr);

    // A document with undo history closes cleanly.
    const UID uid = second->NewUID(kItemClass);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetValueCmd));
    cmd->SetItemList(UIDList(UIDRef(second, uid)));
    InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(3);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    EXPECT_TRUE(app.SetFrontDocument(first));
    EXPECT_TRUE(app.CloseDocument(second));
    // The document is no longer listed, so a second close and a request to bring it to the front
    // both return false and leave the front one as it is.
    EXPECT_FALSE(app.CloseDocument(second));
    EXPECT_FALSE(app.SetFrontDocument(second));
    EXPECT_EQ(app.GetFrontDocument(), first);
    // The undo step made by the command above is gone together with its document.
    EXPECT_FALSE(session.GetCommandProcessor().CanUndo(second));
}

// The session object's subject tells each change of the front document, with the new front
// one, and nothing when the front one stays.
TEST_F(HostSession, EveryNewFrontDocumentIsToldOnTheSessionsSubject) {
    InterfacePtr<ISubject> subject(session.GetISession(), IID_ISUBJECT);
    InterfacePtr<IObserver> observer(static_cast<IObserver*>(session.GetObjectModel().CreateObject(kObserverClass, IID_IOBSERVER)));
    ASSERT_TRUE(subject && observer);
    subject->AttachObserver(observer, IID_IACTIVECONTEXTCHANGES);
    // Collects changedBy from the front-document notifications in the order they were recorded.
    // That field carries the new front document, or null when none is left.
    const auto told = [&] {
        std::vector<const void*> fronts;
        for (const NotificationRecord& record : session.GetNotifications())
            if (record.protocol == IID_IACTIVECONTEXTCHANGES && record.change == kFrontDocumentChangedMessage)
                fronts.push_back(record.changedBy);
        return fronts;
    };
    Application& app = session.GetApplication();
    Database* first = app.AddDocument(session.NewDatabase("first"));
    Database* second = app.AddDocument(session.NewDatabase("second"));
    EXPECT_TRUE(app.SetFrontDocument(second)) << "in front already: nothing to tell";
    EXPECT_TRUE(app.SetFrontDocument(first));
    Database* third = app.AddDocument(session.NewDatabase("third"));
    EXPECT_TRUE(app.CloseDocument(second)) << "behind the front one: nothing to tell";
    EXPECT_TRUE(app.CloseDocument(third));
    EXPECT_TRUE(app.CloseDocument(first));
    // Adding first and second tells each of them, then first is brought back and third is added.
    // Closing third uncovers first, and closing first leaves null, which makes six.
    EXPECT_EQ(told(), (std::vector<const void*>{first, second, first, third, first, nullptr}));
    EXPECT_EQ(gLog.size(), 6u) << "the attached observer is told each";
    subject->DetachObserver(observer, IID_IACTIVECONTEXTCHANGES);
}
}  // namespace

}  // namespace sessiontestfile
