// The workflow task client against karn-sim: task lists and their conversion (dates, markings,
// absent parts), locking and releasing with what they change on the server and what they send,
// server refusals handed on as statuses, failures and incomplete logins.

#include "generic/dbInterface/dtpTaskInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dtptaskinterfacetest {

namespace {

using conntest::facade;
using karnsim::Fault;
using karnsim::FaultTarget;

dtpTaskInterface& client() {
    return *dtpTaskInterface::it();
}

std::vector<std::wstring> idsOf(const std::vector<dtpTaskInfo>& tasks) {
    std::vector<std::wstring> ids;
    for (const dtpTaskInfo& task : tasks) ids.push_back(task.id.id);
    return ids;
}

// "year-month-day hour:minute:second" of a broken-down time, as held (month from 0, years since 1900).
std::string fieldsOf(const std::tm& time) {
    // Beyond the date and time, the text ends with the weekday, the day of the year and the
    // daylight saving flag. These show whether the time was normalized: 1 February 2024 was a
    // Thursday, so mktime() would leave 4 and 31 where the tests expect 0 and 0.
    return std::to_string(time.tm_year) + "-" + std::to_string(time.tm_mon) + "-" + std::to_string(time.tm_mday) +
           " " + std::to_string(time.tm_hour) + ":" + std::to_string(time.tm_min) + ":" +
           std::to_string(time.tm_sec) + " " + std::to_string(time.tm_wday) + " " + std::to_string(time.tm_yday) +
           " " + std::to_string(time.tm_isdst);
}

std::string answer(const std::string& operation, const std::string& result) {
    // The xsi prefix is declared on the envelope so that a result may hold xsi:nil elements. The
    // result goes in as it is, unescaped, so the caller passes finished XML.
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><e:Body>"
           "<w:" + operation + "Response xmlns:w=\"urn:WfmWS\"><result>" + result + "</result></w:" + operation +
           "Response></e:Body></e:Envelope>";
}

// A task record with the given dates and variables; only what the server must send.
std::string taskRecord(const std::string& element, const std::string& id, const std::string& dates,
                       const std::string& variables = "") {
    // The two flags are the opposite of what karn-sim's TASK-1 has, and the elements a server may
    // leave out, such as lockedBy or the node's, are not written. Dates and variables are inserted
    // as ready XML.
    return "<" + element + " priority=\"7\" karnFlowSpecifics=\"true\" canRelease=\"false\"><taskID>" + id +
           "</taskID><procDescription>p</procDescription><description>d</description>"
           "<karnDescription>k</karnDescription><startedBy>s</startedBy>" + dates + variables + "</" + element + ">";
}

class dtpTaskInterfaceTest : public conntest::ServerConnectionFixture {
protected:
    dtpTaskInterfaceTest() {
        startServer();
        logInToServer();
    }

    size_t calls(const std::string& operation) const { return server->requests().forOperation(operation).size(); }
    std::string lastBody(const std::string& operation) const {
        const std::vector<karnsim::CapturedRequest> requests = server->requests().forOperation(operation);
        // No request of that operation gives an empty text instead of a call to back() on an empty
        // vector, so a search in it simply fails.
        return requests.empty() ? std::string() : requests.back().body;
    }
    karnsim::Task serverTask(const std::string& id) const {
        // The task is copied out while the catalogue is read, so what a test looks at is a
        // snapshot: after a further call it has to be fetched again. The identifier must be one
        // the catalogue holds, as the pointer found is dereferenced directly.
        return server->state().catalogue.read([&](const karnsim::Catalogue& c) { return *c.findTask(id); });
    }
    // The first task of a task list answered with the one record.
    dtpTaskInfo listedTask(const std::string& record) {
        server->faults().add(FaultTarget::operationNamed("getTaskList"),
                             Fault::rawBody(answer("getTaskList", "<status>OK</status>" + record)), 1);
        const std::vector<dtpTaskInfo> tasks = client().getTaskList(L"V-BASE");
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so a wrong count is noted here and an empty list yields a default task instead of
        // reading front().
        EXPECT_EQ(tasks.size(), 1u);
        return tasks.empty() ? dtpTaskInfo() : tasks.front();
    }
};

TEST_F(dtpTaskInterfaceTest, TheTaskListComesConvertedInServerOrderWithStatusOK) {
    const std::vector<dtpTaskInfo> tasks = client().getTaskList(L"V-BASE");
    ASSERT_EQ(idsOf(tasks), (std::vector<std::wstring>{L"TASK-1", L"TASK-2"}));
    EXPECT_NE(lastBody("getTaskList").find(">V-BASE<"), std::string::npos) << lastBody("getTaskList");

    const dtpTaskInfo& first = tasks[0];
    EXPECT_EQ(first.status, L"OK");
    EXPECT_EQ(first.procDescription, L"Catalogue production");
    EXPECT_EQ(first.description, L"Proofread the footwear section");
    EXPECT_EQ(first.karnDescription, L"Proofreading");
    EXPECT_EQ(first.startedBy, L"editor");
    EXPECT_EQ(first.lockedBy, L"");
    // Years count from 1900 and months from 0: 2024 becomes 124 and February 1, while the day
    // stays 1.
    EXPECT_EQ(fieldsOf(first.startDate), "124-1-1 9:0:0 0 0 0") << "2024-02-01T09:00:00";
    EXPECT_EQ(fieldsOf(first.deadline), "124-1-9 17:0:0 0 0 0");
    EXPECT_EQ(first.priority, 2);
    EXPECT_FALSE(first.lockAnswered);
    EXPECT_FALSE(first.karnFlowSpecifics);
    EXPECT_TRUE(first.canRelease);
    EXPECT_EQ(first.nodeURL, L"");
    EXPECT_EQ(first.nodeName, L"Proofreading");
    EXPECT_EQ(first.nodeUserObjectType, L"UT-Chapter");
    EXPECT_EQ(first.publicationName, L"Trailhead Outdoor 2024");
    EXPECT_EQ(first.plannedPageNumber, 0) << "absent";
    ASSERT_EQ(first.variables.size(), 2u);
    EXPECT_EQ(first.variables[0].name, L"approved");
    EXPECT_EQ(first.variables[0].type, 1);
    EXPECT_EQ(first.variables[0].value, L"false");
    EXPECT_EQ(first.variables[0].description, L"Section approved");
    EXPECT_EQ(first.variables[0].marking, 'R');
    EXPECT_EQ(first.variables[1].marking, 'O');

    EXPECT_TRUE(tasks[1].karnFlowSpecifics);
    EXPECT_EQ(tasks[1].plannedPageNumber, 1);
    EXPECT_TRUE(tasks[1].variables.empty());

    EXPECT_EQ(idsOf(client().getTaskList(L"V-UK")), std::vector<std::wstring>{L"TASK-3"});
    EXPECT_EQ(idsOf(client().getTaskList(L"")), (std::vector<std::wstring>{L"TASK-4", L"TASK-5", L"TASK-6", L"TASK-7"}))
        << "the tasks without a version";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpTaskInterfaceTest, EachListedTaskIsTracedUnderTask) {
    client().getTaskList(L"V-BASE");
    const std::string log = logged();
    EXPECT_NE(log.find("DBG TASK("), std::string::npos) << log;
    EXPECT_NE(log.find(") getTaskList\n"), std::string::npos) << log;
    size_t lines = 0;
    // Counts the trace lines by the end they share. Searching on from at + 1 steps past the match
    // just found, and the expected 2 are TASK-1 and TASK-2, which V-BASE lists.
    for (size_t at = log.find(") dtpServiceResult(OK)\n"); at != std::string::npos;
         at = log.find(") dtpServiceResult(OK)\n", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u) << log;
}

struct DateCase {
    const char* what;
    std::string date;  // the startDate element, or nothing
    std::string fields;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DateCase; without it a failing case would be shown as raw bytes.
void PrintTo(const DateCase& c, std::ostream* out) {
    *out << c.what;
}

// WithParamInterface adds the parameter to a fixture that is already a Test; TestWithParam would
// bring in a second Test base.
class dtpTaskDateTest : public dtpTaskInterfaceTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(dtpTaskDateTest, DatesBecomeBrokenDownTimes) {
    const dtpTaskInfo task = listedTask(taskRecord("values", "T", GetParam().date));
    EXPECT_EQ(fieldsOf(task.startDate), GetParam().fields);
    EXPECT_EQ(fieldsOf(task.deadline), "0-0-0 0:0:0 0 0 0") << "no deadline was sent";
    // fieldsOf() leaves out these two members, which are extensions of the C library, so they are
    // checked on their own.
    EXPECT_EQ(task.startDate.tm_gmtoff, 0);
    EXPECT_EQ(task.startDate.tm_zone, nullptr);
}

// Months are lowered by one but not below 0: m="12" gives 11, m="1" gives 0 and m="0" gives 0 too.
// Years lose 1900, also not below 0: 1999 gives 99, while 1850 gives 0 with its month and day
// kept. A nil date and one left out both give all zeros.
INSTANTIATE_TEST_SUITE_P(
    Dates, dtpTaskDateTest,
    ::testing::Values(
        DateCase{"full", "<startDate d=\"5\" m=\"1\" y=\"2024\" h=\"13\" tm=\"7\" s=\"9\"/>", "124-0-5 13:7:9 0 0 0"},
        DateCase{"december", "<startDate d=\"31\" m=\"12\" y=\"1999\" h=\"0\" tm=\"0\" s=\"0\"/>",
                 "99-11-31 0:0:0 0 0 0"},
        DateCase{"month zero", "<startDate d=\"1\" m=\"0\" y=\"2024\" h=\"0\" tm=\"0\" s=\"0\"/>",
                 "124-0-1 0:0:0 0 0 0"},
        DateCase{"before 1900", "<startDate d=\"1\" m=\"3\" y=\"1850\" h=\"0\" tm=\"0\" s=\"0\"/>",
                 "0-2-1 0:0:0 0 0 0"},
        DateCase{"nil", "<startDate xsi:nil=\"true\"/>", "0-0-0 0:0:0 0 0 0"},
        DateCase{"absent", "", "0-0-0 0:0:0 0 0 0"}));

TEST_F(dtpTaskInterfaceTest, AbsentPartsGiveEmptyValuesAndNegativeMarkingsBecomeD) {
    // Three variables with the middle one nil. The markings are character codes: 72 arrives as
    // 'H', and the negative -1 is replaced by 68, the code of 'D'.
    const std::string variables =
        "<variables><name>a</name><type>3</type><value>1</value><description>x</description><marking>-1</marking>"
        "</variables><variables xsi:nil=\"true\"/>"
        "<variables><name>b</name><type>0</type><value></value><description></description><marking>72</marking>"
        "</variables>";
    const dtpTaskInfo task = listedTask(taskRecord("values", "T-\xc3\xa9", "", variables));
    EXPECT_EQ(task.id.id, L"T-\u00e9");
    EXPECT_EQ(task.priority, 7);
    EXPECT_TRUE(task.karnFlowSpecifics);
    EXPECT_FALSE(task.canRelease);
    EXPECT_EQ(task.lockedBy + task.nodeURL + task.nodeName + task.nodeUserObjectType + task.publicationName, L"");
    EXPECT_EQ(task.plannedPageNumber, 0);
    ASSERT_EQ(task.variables.size(), 2u) << "the absent variable is skipped";
    EXPECT_EQ(task.variables[0].marking, 68);
    EXPECT_EQ(task.variables[0].type, 3);
    EXPECT_EQ(task.variables[1].name, L"b");
    EXPECT_EQ(task.variables[1].marking, 'H');
}

TEST_F(dtpTaskInterfaceTest, AnAbsentTaskBetweenTwoIsSkippedAndTheListsStatusIgnored) {
    // The list's own status is a refusal here, yet the tasks that came with it are returned, each
    // with status OK. A caller therefore cannot learn of such a status from the list.
    server->faults().add(FaultTarget::operationNamed("getTaskList"),
                         Fault::rawBody(answer("getTaskList", "<status>Unknown version V-BASE</status>" +
                                                                  taskRecord("values", "A", "") +
                                                                  "<values xsi:nil=\"true\"/>" +
                                                                  taskRecord("values", "B", ""))),
                         1);
    const std::vector<dtpTaskInfo> tasks = client().getTaskList(L"V-BASE");
    EXPECT_EQ(idsOf(tasks), (std::vector<std::wstring>{L"A", L"B"}));
    for (const dtpTaskInfo& task : tasks) EXPECT_EQ(task.status, L"OK");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpTaskInterfaceTest, LockingAndReleasingChangeWhatTheNextListShows) {
    const dtpTaskInfo locked = client().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    EXPECT_EQ(locked.status, L"OK");
    EXPECT_TRUE(locked.lockAnswered);
    EXPECT_EQ(locked.id.id, L"TASK-1");
    EXPECT_EQ(locked.lockedBy, L"editor");
    EXPECT_NE(lastBody("lockTask").find(">TASK-1<"), std::string::npos) << lastBody("lockTask");

    // This list is taken while the task is locked and is kept for later: its variables are the
    // ones filled in and sent back below.
    std::vector<dtpTaskInfo> tasks = client().getTaskList(L"V-BASE");
    ASSERT_EQ(tasks.size(), 2u) << "the holder still sees the task";
    EXPECT_EQ(tasks[0].lockedBy, L"editor");

    // Returning the task: open again, nothing taken over.
    dtpTaskInfo released = client().releaseTask(dtpTaskInfo::ID(L"TASK-1"), true, {}, L"");
    // Passing true as the second argument cancels the work: the task goes back to open and loses
    // its holder, where false further down completes it and leaves it released.
    EXPECT_EQ(released.status, L"OK");
    EXPECT_FALSE(released.lockAnswered);
    EXPECT_EQ(released.lockedBy, L"");
    EXPECT_EQ(serverTask("TASK-1").state, "open");
    EXPECT_EQ(client().getTaskList(L"V-BASE")[0].lockedBy, L"");

    // Completing it with the user's values and a note.
    client().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    // A copy of the listed variables, so tasks stays as the server sent it. The indexes follow the
    // server's order, in which 0 is approved.
    std::vector<dtpTaskInfo::Variable> values = tasks[0].variables;
    values[0].value = L"true";
    values[1].value = L"Looks good \u2713";
    released = client().releaseTask(dtpTaskInfo::ID(L"TASK-1"), false, values, L"done 100%");
    EXPECT_EQ(released.status, L"OK");
    // The answer to a release carries the variables as they were sent, not as they were listed
    // before: false has become true.
    EXPECT_EQ(released.variables[0].value, L"true");
    const karnsim::Task stored = serverTask("TASK-1");
    EXPECT_EQ(stored.state, "released");
    EXPECT_EQ(stored.variables[1].value, "Looks good \xe2\x9c\x93");
    EXPECT_EQ(stored.note, std::optional<std::string>("done 100%"));
    // A released task is gone from the list, unlike a returned one, which was listed again above.
    EXPECT_EQ(idsOf(client().getTaskList(L"V-BASE")), std::vector<std::wstring>{L"TASK-2"});
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpTaskInterfaceTest, AVariableSentBackLosesDescriptionAndMarkingAndAnEmptyNoteIsSent) {
    client().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    // Both variables are given a description and a marking, so that the lack of them in the body
    // below is the client's doing.
    const std::vector<dtpTaskInfo::Variable> values = {
        dtpTaskInfo::Variable(L"approved", 1, L"yes", L"Section approved", 'R'),
        dtpTaskInfo::Variable(L"comment", 0, L"", L"Comment", 'O')};
    client().releaseTask(dtpTaskInfo::ID(L"TASK-1"), false, values, L"");
    const std::string body = lastBody("releaseTask");
    EXPECT_NE(body.find("<isCancel>false</isCancel>"), std::string::npos) << body;
    // The note sits inside the variables element ahead of the array, and is written even when
    // empty.
    EXPECT_NE(body.find("<variables><note/><array>"), std::string::npos) << "the empty note goes out: " << body;
    EXPECT_NE(body.find("<name>approved</name><type>1</type><value>yes</value><description/>"
                        "<marking>0</marking>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<name>comment</name><type>0</type><value/><description/>"
                        "<marking>0</marking>"),
              std::string::npos)
        << body;
    EXPECT_EQ(body.find("Section approved"), std::string::npos) << body;
    // An optional holding an empty text differs from one holding nothing, so this tells a note
    // sent empty from no note.
    EXPECT_EQ(serverTask("TASK-1").note, std::optional<std::string>("")) << "kept as an empty note";
}

TEST_F(dtpTaskInterfaceTest, RefusalsComeBackAsTheServersStatus) {
    // The client is logged in as editor, so a lock held by someone else is written straight into
    // the server's catalogue.
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
        karnsim::Task* task = c.findTask("TASK-2");
        task->state = "locked";
        task->lockedBy = "someone";
    }));
    // A refused lock still brings the task, with the holder's name in lockedBy, so a caller must
    // go by status to know whether the lock is its own.
    const dtpTaskInfo refused = client().lockTask(dtpTaskInfo::ID(L"TASK-2"));
    EXPECT_EQ(refused.status, L"Task TASK-2 is locked by someone");
    EXPECT_TRUE(refused.lockAnswered) << "a refusal is an answer";
    EXPECT_EQ(refused.id.id, L"TASK-2");
    EXPECT_EQ(refused.lockedBy, L"someone");

    // No task stands behind this identifier, so the answer has only a status and the id stays
    // empty rather than repeating the one asked for.
    const dtpTaskInfo unknown = client().lockTask(dtpTaskInfo::ID(L"TASK-9"));
    EXPECT_EQ(unknown.status, L"Unknown task TASK-9");
    EXPECT_TRUE(unknown.lockAnswered);
    EXPECT_TRUE(unknown.id.empty());

    const dtpTaskInfo notHeld = client().releaseTask(dtpTaskInfo::ID(L"TASK-3"), true, {}, L"");
    EXPECT_EQ(notHeld.status, L"Task TASK-3 is not locked by editor");
    EXPECT_EQ(notHeld.id.id, L"TASK-3");
    EXPECT_FALSE(notHeld.lockAnswered);
    EXPECT_TRUE(alerts().empty()) << "none of these is an error of the call";
    EXPECT_EQ(logged().find("WebService returned error"), std::string::npos) << logged();
}

TEST_F(dtpTaskInterfaceTest, ALockAnswerWithoutTaskIsATaskWithOnlyTheStatus) {
    server->faults().add(FaultTarget::operationNamed("lockTask"),
                         Fault::rawBody(answer("lockTask", "<status>OK</status>")), 1);
    const dtpTaskInfo locked = client().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    EXPECT_EQ(locked.status, L"OK");
    EXPECT_TRUE(locked.id.empty());
    EXPECT_TRUE(locked.lockAnswered);

    // An empty status that the server really sent counts as not OK, just as that of a task never
    // filled does.
    server->faults().add(FaultTarget::operationNamed("releaseTask"),
                         Fault::rawBody(answer("releaseTask", "<status></status>")), 1);
    const dtpTaskInfo released = client().releaseTask(dtpTaskInfo::ID(L"TASK-1"), true, {}, L"");
    EXPECT_EQ(released.status, L"") << "an empty status stays empty";
    EXPECT_FALSE(released.isOK());
}

TEST_F(dtpTaskInterfaceTest, AFailedCallIsReportedOnceAndGivesTheEmptyResult) {
    // The fault names the service instead of one operation and has no count, so it meets all three
    // calls below.
    server->faults().add(FaultTarget::operationNamed("", "WfmWS"),
                         Fault::soapFault(karnsim::SoapVersion::Soap11, "", "workflow 100% down"));
    EXPECT_TRUE(client().getTaskList(L"V-BASE").empty());
    const dtpTaskInfo locked = client().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    EXPECT_EQ(locked.status, L"");
    // With no status to go by, lockAnswered is what separates a call that failed from a refusal or
    // a bare answer.
    EXPECT_FALSE(locked.lockAnswered);
    const dtpTaskInfo released = client().releaseTask(dtpTaskInfo::ID(L"TASK-1"), false, {}, L"note");
    EXPECT_EQ(released.status, L"");
    EXPECT_TRUE(released.id.empty());

    const std::vector<std::string> messages = alertMessages();
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& message : messages) {
        // rfind() with position 0 looks only at the start, so this asks that the message begins
        // with the sentence.
        EXPECT_EQ(message.rfind("The server refused the request.", 0), 0u) << message;
        EXPECT_NE(message.find("workflow 100% down"), std::string::npos) << message;
    }
    EXPECT_NE(logged().find("ERR generic/dbInterface/dtpTaskInterface"), std::string::npos) << logged();
    EXPECT_EQ(serverTask("TASK-1").state, "open");
}

TEST_F(dtpTaskInterfaceTest, IncompleteCredentialsSendNothing) {
    logIn(serverURL(), conntest::kUser, "");
    EXPECT_TRUE(client().getTaskList(L"V-BASE").empty());
    const dtpTaskInfo locked = client().lockTask(dtpTaskInfo::ID(L"TASK-1"));
    EXPECT_EQ(locked.status, L"");
    EXPECT_FALSE(locked.lockAnswered);
    EXPECT_EQ(client().releaseTask(dtpTaskInfo::ID(L"TASK-1"), true, {}, L"").status, L"");
    facade().userDetail.reset();
    EXPECT_TRUE(client().getTaskList(L"V-BASE").empty());
    EXPECT_EQ(server->requests().size(), 0u);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(logged().find("SOAP"), std::string::npos) << logged();
}

TEST(dtpTaskInfo, ANewTaskIsEmptyAndNeverOK) {
    const dtpTaskInfo task;
    EXPECT_FALSE(task.isOK());
    EXPECT_EQ(task.toString(), L"dtpServiceResult()");
    EXPECT_EQ(fieldsOf(task.startDate), "0-0-0 0:0:0 0 0 0");
    EXPECT_EQ(task.priority + task.plannedPageNumber, 0);
    EXPECT_FALSE(task.lockAnswered || task.karnFlowSpecifics || task.canRelease);
    EXPECT_EQ(dtpTaskInfo(L"OK").toString(), L"dtpServiceResult(OK)");
}

TEST(dtpTaskInfo, SetNthVariableValueChangesOnlyAVariableThatExists) {
    dtpTaskInfo task(L"OK");
    task.variables = {dtpTaskInfo::Variable(L"a", 0, L"1", L"", 'R'), dtpTaskInfo::Variable(L"b", 0, L"2", L"", 'O')};
    task.setNthVariableValue(1, L"two");
    // Indexes count from 0, so 2 is one past the last of the two variables; the call is ignored
    // and the vector does not grow.
    task.setNthVariableValue(2, L"three");
    ASSERT_EQ(task.variables.size(), 2u);
    EXPECT_EQ(task.variables[0].value, L"1");
    EXPECT_EQ(task.variables[1].value, L"two");

    dtpTaskInfo copy(task);
    copy.setNthVariableValue(0, L"one");
    EXPECT_EQ(task.variables[0].value, L"1") << "copies are independent";
}

}  // namespace

}  // namespace dtptaskinterfacetest
