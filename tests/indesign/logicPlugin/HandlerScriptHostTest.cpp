// Handler scripts that turn against the operation that runs them, run by karn-host as a server
// against karn-sim: a handler that raises its own event again, one that closes the document
// its event belongs to, and one that fails, whose error a server must not swallow.

#include "tests/host/app/KarnHostRun.h"
#include "tests/indesign/logicPlugin/ServedHostHome.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace handlerscripthosttest {

namespace {
namespace fs = std::filesystem;

using hostrun::HostRun;
using hostrun::ReadFile;

// Logs in to the server of config.xml and makes a document from the planned page PG-2.
const char* const kPrelude =
    "var logic = app.karnLogic;\n"
    "logic.loadPreferences('Local_HOME_config');\n"
    "if (!logic.login(logic.getPreference('S'), 'editor', 'karn-demo')) throw new Error('login refused');\n"
    "var doc = logic.createDocumentFromPlan('EN', 'Main', 'PG-2', 'Planned Page');\n";

class HandlerScriptHost : public ServedHostHome {
protected:
    void SetUp() override { MakeHome("handler-script-host", karnsim::ServerOptions{}); }

    void WriteHandler(const std::string& script) const {
        std::ofstream(processFolder / "scripts" / "defaultHandler.jsx") << script;
    }
    // The host runs with the address and undefined-behaviour checks of its build; its leak
    // check is left out: at the end of runs that export, the leak checker itself stops on the
    // thread-local storage of libraries loaded at run time ("Tracer caught signal 11"), which
    // would hide what these runs are about.
    HostRun Run(const std::string& script) const {
        const fs::path file = root / "run.jsx";
        std::ofstream(file) << kPrelude << script;
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
        return hostrun::RunKarnHost("/usr/bin/env", {"ASAN_OPTIONS=" + options, KARN_HOST_EXECUTABLE, "--server", "--home",
                                                     home.string(), "--script", file.string()},
                                    root);
    }
    std::string PlugInLog() const { return ReadFile(processFolder / "logs" / "inKARN.0.log"); }
    // What a sanitizer or the host says when a run went wrong underneath.
    static bool Sound(const HostRun& run) {
        return run.err.find("Sanitizer") == std::string::npos && run.err.find("runtime error") == std::string::npos;
    }

};

TEST_F(HandlerScriptHost, AHandlerRaisingItsOwnEventAgainIsStoppedAtTheNestingLimit) {
    WriteHandler("if (app.karnEvent.getValue('event') == 'again')"
                 " app.activeDocument.xmlAction('<customEvent eventName=\"again\"/>');\n");
    const HostRun run = Run("doc.xmlAction('<customEvent eventName=\"again\"/>');\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Sound(run)) << run.err;
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\nOK\n");
    EXPECT_NE(PlugInLog().find("Event again refused"), std::string::npos) << PlugInLog();
}

TEST_F(HandlerScriptHost, AHandlerCannotCloseTheDocumentItsPlacementRunsOn) {
    WriteHandler("var e = app.karnEvent;\n"
                 "if (e.getValue('event') == 'beforeMount' || e.getValue('event') == 'afterMount')\n"
                 "    e.setValue('closeReply', app.activeDocument.xmlAction('<closeDocument/>'));\n");
    const HostRun run = Run(
        "var placed = doc.pages[0].xmlAction('<placedata x=\"0\" y=\"0\" versionid=\"V-BASE\">"
        "<objectplace><objectref O=\"CL-FOOT\" OT=\"Classification\"/></objectplace></placedata>');\n"
        "app.documents.length + ' ' + (placed ? 'placed' : 'not placed');\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Sound(run)) << run.err;
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\n1 placed\n");
    const std::string log = PlugInLog();
    EXPECT_NE(log.find("Document not closed: it is in use while an event is being handled"), std::string::npos) << log;
    EXPECT_EQ(log.find("took > 100 loops"), std::string::npos) << log;
}

TEST_F(HandlerScriptHost, OnAServerHandlerErrorsAndServerLogLinesReachTheLogAndStandardError) {
    WriteHandler("if (app.karnEvent.getValue('event') == 'shout') throw new Error('handler gave up');\n");
    // A JPEG export without its page index does nothing but writes its two server-log lines.
    const HostRun run = Run("doc.xmlAction('<customEvent eventName=\"shout\"/>');\n"
                            "doc.exportPageToJPEG();\n");
    EXPECT_EQ(run.code, 1) << "the export without its page ends the script";
    EXPECT_TRUE(Sound(run)) << run.err;
    EXPECT_NE(run.err.find("karn-host: error alert: Error: handler gave up"), std::string::npos) << run.err;
    // The lines saying the export began and ended are the plug-in's log's alone, no alert.
    EXPECT_EQ(run.err.find("karn-host: information alert: Enter export to JPEG"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("karn-host: information alert: Done export to JPEG"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("exportPageToJPEG failed with error 0xA7A03"), std::string::npos) << run.err;
    const std::string log = PlugInLog();
    EXPECT_NE(log.find("Handler script defaultHandler.jsx failed for event shout: Error: handler gave up"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Enter export to JPEG"), std::string::npos) << log;
    EXPECT_NE(log.find("Done export to JPEG"), std::string::npos) << log;
}

}  // namespace

}  // namespace handlerscripthosttest
