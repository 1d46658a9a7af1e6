#pragma once

// A host session with the logic plug-in over a temporary home folder, as a benchmark program
// holds it: HOME points into the folder while it lives, and the log starts afresh with its
// default options (debug traces off). Going away restores HOME and removes the folder.

#include "bench/Repetitions.h"
#include "generic/dtpLog.h"
#include "host/doc/DocumentClasses.h"
#include "host/layout/LayoutClasses.h"
#include "host/script/ScriptClasses.h"
#include "host/session/Session.h"
#include "host/text/TextClasses.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

class LogicBenchSession {
public:
    LogicBenchSession() = default;
    LogicBenchSession(const LogicBenchSession&) = delete;
    LogicBenchSession& operator=(const LogicBenchSession&) = delete;

    ~LogicBenchSession() {
        fSession.reset();
        dtpLog::resetInstance();
        if (fPreviousHome) {
            ::setenv("HOME", fPreviousHome->c_str(), 1);
        } else if (!fRoot.empty()) {
            ::unsetenv("HOME");
        }
        std::error_code ignored;
        if (!fRoot.empty()) std::filesystem::remove_all(fRoot, ignored);
    }

    // withDocuments also registers the document, text and composition classes; withScripts the
    // scripting engine; serverMode makes the session a server host's.
    bool start(bool withDocuments, std::string& error, bool withScripts = false, bool serverMode = false) {
        char pattern[] = "/tmp/karn-bench-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            error = "cannot make a temporary folder";
            return false;
        }
        fRoot = made;
        const std::filesystem::path home = fRoot / "home";
        std::filesystem::create_directories(home);
        if (const char* current = std::getenv("HOME")) fPreviousHome = current;
        ::setenv("HOME", home.c_str(), 1);

        dtpLog::resetInstance();
        SessionOptions options;
        options.homeFolder = home.string();
        options.serverMode = serverMode;
        fSession = std::make_unique<Session>(options);
        if (withDocuments) {
            RegisterDocumentClasses(fSession->GetObjectModel());
            RegisterTextClasses(fSession->GetObjectModel());
            RegisterLayoutClasses(fSession->GetObjectModel());
        }
        if (withScripts) RegisterScriptClasses(fSession->GetObjectModel());
        if (!fSession->LoadPlugIn("inKARNLogic", &registerInKARNLogic)) {
            error = "the logic plug-in does not load";
            return false;
        }
        // As the plug-in's start-up does.
        dtpLog::it().initialise();
        return true;
    }

    // The temporary folder, which holds the home folder.
    const std::filesystem::path& root() const { return fRoot; }
    Session& session() { return *fSession; }

private:
    std::filesystem::path fRoot;
    std::optional<std::string> fPreviousHome;
    std::unique_ptr<Session> fSession;
};

// The main of a benchmark program over one environment that its benchmarks reach through
// `current`: made and set up once before the runs, taken down after them. A program whose
// sizes run one iteration each asks for several repetitions (see Repetitions.h).
template <typename Environment>
int runBenchmarksOver(int argc, char** argv, Environment*& current, const char* failure, int repetitions = 1) {
    std::vector<char*> arguments = benchrepetitions::withDefault(argc, argv, repetitions);
    argc = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&argc, arguments.data());
    Environment environment;
    current = &environment;
    if (!environment.setUp()) {
        std::fprintf(stderr, "%s\n", failure);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}
