// Script methods that fail, run by karn-host as a server against karn-sim as a script's writer
// meets them: each failure tells its own cause in words on standard error, naming the object,
// the server's address or the parameter, and none names a cause that was not the one.

#include "tests/host/app/KarnHostRun.h"
#include "tests/indesign/logicPlugin/ServedHostHome.h"
#include "tools/karn-sim/FaultInjector.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace scriptfailurewordstest {

namespace {
namespace fs = std::filesystem;

using hostrun::HostRun;

// Logs in to the server of config.xml with the sample catalogue's user.
const char* const kLogin =
    "var logic = app.karnLogic;\n"
    "logic.loadPreferences('Local_HOME_config');\n"
    "var server = logic.getPreference('S');\n"
    "if (!logic.login(server, 'editor', 'karn-demo')) throw new Error('login refused');\n";
const char* const kMakeDocument = "var doc = logic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page');\n";
const char* const kSave = "doc.saveToKARN('EN', 'SEC-FOOT', 'Publication Section', 3);\n";

// Nothing listens on port 1 of this machine: a connection there is refused.
const char* const kNoServer = "http://127.0.0.1:1";

std::string replaced(std::string text, const std::string& server) {
    const std::string mark = "{server}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + server.size()))
        text.replace(at, mark.size(), server);
    return text;
}

class ScriptFailureWords : public ServedHostHome {
protected:
    void SetUp() override { MakeHome("script-failure-words", karnsim::ServerOptions{}); }

    // The leak check is left out as in the other runs of the host (see HandlerScriptHostTest).
    HostRun Run(const std::string& script) const {
        const fs::path file = root / "run.jsx";
        std::ofstream(file) << script;
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
        return hostrun::RunKarnHost("/usr/bin/env", {"ASAN_OPTIONS=" + options, KARN_HOST_EXECUTABLE, "--server", "--home",
                                                     home.string(), "--script", file.string()},
                                    root);
    }

    // The script runs until the server holds a call of the operation; then the server goes
    // down: that call gets no answer, and every later one finds nobody listening.
    HostRun RunUntilTheServerGoesDown(const std::string& script, const std::string& operation) {
        server->faults().add(karnsim::FaultTarget::operationNamed(operation), karnsim::Fault::hold(), 1);
        std::future<HostRun> running = std::async(std::launch::async, [&] { return Run(script); });
        const bool held = server->faults().waitUntilHeld(1, std::chrono::seconds(120));
        server->stop();
        const HostRun run = running.get();
        EXPECT_TRUE(held) << run.err;
        return run;
    }
};

struct Cause {
    const char* name;
    std::string script;
    // When not empty: the server goes down once a call of this operation comes.
    const char* downAt;
    // What standard error must name ("{server}" stands for the server's address), and what it
    // must not say.
    std::vector<std::string> named;
    std::vector<std::string> notSaid;
};

TEST_F(ScriptFailureWords, EachFailedScriptMethodTellsItsOwnCause) {
    const std::string login = kLogin;
    const std::vector<Cause> causes = {
        {"a plan the server does not have", login + "logic.createDocumentFromPlan('EN', 'Main', 'PG-404', 'Planned Page');\n",
         "", {"PG-404 (Planned Page) to createDocumentFromPlan: Unknown object PG-404"}, {"publication template"}},
        {"a plan before any login", "app.karnLogic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page');\n", "",
         {"Nobody is logged in to the KARN server: log in before createDocumentFromPlan."}, {"publication template"}},
        {"a plan with the server down",
         login + "try { logic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page'); } catch (e) {}\n" +
             "logic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page');\n",
         "getObjectList", {"The KARN server could not be reached at {server}: Connection refused"},
         {"publication template"}},
        {"a server document that does not exist", login + "logic.openServerDocument('EN', 'Main', 'DOC-404', 'DTPDocument', 0);\n",
         "", {"The KARN server did not give the object DOC-404 (DTPDocument) to openServerDocument"}, {}},
        {"a login with the server down", std::string("app.karnLogic.login('") + kNoServer + "', 'editor', 'karn-demo');\n",
         "",
         {"The login to the KARN server failed. Check the user name, the password and the server address",
          std::string("The KARN server could not be reached at ") + kNoServer + ": Connection refused"},
         {"SOAP FAULT"}},
        {"a login to a wrong path of the server", "app.karnLogic.login(" "'{server}/wrong', 'editor', 'karn-demo');\n", "",
         {"The login to the KARN server failed. Check the user name, the password and the server address",
          "{server}/wrong, editor"},
         {"SOAP FAULT", "detected HTTP Error"}},
        {"a login with a wrong password", "app.karnLogic.login('{server}', 'editor', 'not-the-password');\n", "",
         {"The login to the KARN server failed. Check the user name, the password and the server address:\n{server}, editor"},
         {"SOAP FAULT"}},
        {"a save with the server down",
         login + kMakeDocument + "try { " + kSave + " } catch (e) {}\n" + kSave, "preDocumentWrite",
         {"The KARN server could not be reached at {server}: Connection refused"}, {"refused to save"}},
        {"a missing parameter", login + "logic.createDocumentFromPlan('EN', 'Main');\n", "",
         {"A script method was called without a required parameter: planID (createDocumentFromPlan)"}, {}},
        {"an update that changed nothing",
         login + kMakeDocument + "doc.updateFromKARN(true, true, true, true, [], [], [], true, true, true, true, true);\n" +
             "doc.updateFromKARN(true, true, true, true, [], [], [], false, true, true, true, true);\n",
         "", {"The update is done.\nNothing had changed on the server, so nothing was updated."}, {"\n0\n"}},
        // One step beside: a plan the server does not have mounted into a document, and another
        // method's missing parameter.
        {"a plan the server does not have, mounted",
         login + kMakeDocument + "doc.mountPlannedPage('EN', 'Main', 'PG-404', 'Planned Page');\n", "",
         {"PG-404 (Planned Page) to mountPlannedPage: Unknown object PG-404"}, {"publication template"}},
        {"another method's missing parameter", login + kMakeDocument + "doc.saveToKARN('EN', 'SEC-FOOT');\n", "",
         {"A script method was called without a required parameter: objectTypeID (saveToKARN)"}, {}},
        // The server's reason for a refusal is the user's, in words, once: not only the log's.
        {"a save under a parent the server does not have",
         login + kMakeDocument + "doc.saveToKARN('EN', 'NO-SUCH-OBJECT', 'Publication Section', 3);\n", "",
         {"The KARN server refused to save the document.\nUnknown parent object NO-SUCH-OBJECT"},
         {"Error validating document"}},
        {"an object type the server does not have, placed",
         login + kMakeDocument +
             "if (doc.pages[0].xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\"><objectplace><objectref "
             "O=\"P-1003\" OT=\"NoSuchType\"/></objectplace></placedata>') == '') throw 'nothing placed';\n",
         "",
         {"The KARN server did not give the object\nP-1003 (NoSuchType): the server has P-1003 as a Product"},
         {"The template was not found"}},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        // Each cause on a server of its own: one goes down.
        TearDown();
        MakeHome("script-failure-words", karnsim::ServerOptions{});
        const std::string address = server->url();
        const std::string script = replaced(cause.script, address);
        const HostRun run = *cause.downAt != '\0' ? RunUntilTheServerGoesDown(script, cause.downAt) : Run(script);
        for (const std::string& words : cause.named)
            EXPECT_NE(run.err.find(replaced(words, address)), std::string::npos) << run.err;
        for (const std::string& words : cause.notSaid) EXPECT_EQ(run.err.find(words), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    }
}

// Two documents made from one plan in one session each get a file of their own in the
// documents folder, and both save to the server.
TEST_F(ScriptFailureWords, TwoDocumentsFromOnePlanInOneSessionBothSave) {
    const HostRun run = Run(std::string(kLogin) + kMakeDocument + "var first = doc;\n" + kMakeDocument +
                            "var second = doc;\n"
                            "var saved = [first, second].map(function (d) {\n"
                            "    return d.saveToKARN('EN', 'SEC-FOOT', 'Publication Section', 3); });\n"
                            "saved.join(' ') + ' ' + first.name + ' / ' + second.name;\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.out.ends_with("\ntrue true 2 Footwear.indd / 2 Footwear_2.indd\n")) << run.out << run.err;
    EXPECT_EQ(run.err.find("never been saved"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("SaveDocumentAs"), std::string::npos) << run.err;
    // A server keeps its documents in the tmp folder: a file for each.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(processFolder / "tmp"))
        if (entry.path().extension() == ".indd") files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"2 Footwear.indd", "2 Footwear_2.indd"}));
}

}  // namespace

}  // namespace scriptfailurewordstest
