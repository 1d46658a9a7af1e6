// karn-host: opens a session, loads the plug-ins of the plug-in folder, starts them, opens
// each file given, chooses the menu entries given and shuts down.

#include "host/app/HostCommandLine.h"
#include "host/app/PlugInLibrary.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/doc/DocumentClasses.h"
#include "host/doc/LayoutHelper.h"
#include "host/export/ExportClasses.h"
#include "host/layout/LayoutClasses.h"
#include "host/script/IScriptRunner.h"
#include "host/script/ScriptClasses.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"
#include "host/text/TextClasses.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {
// The shared libraries of the folder, by name; none when there is no such folder.
std::vector<std::string> PlugInFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".so")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Without --plugin-dir: the "plug-ins" folder beside the executable.
// Runs the script with the session's engine and prints its result; 1 with the message on
// standard error when it cannot run or an error ends it.
int RunScriptFile(Session& session, const std::string& file) {
    InterfacePtr<IScriptUtils> utils(dynamic_cast<IScriptUtils*>(session.QueryUtils(IID_ISCRIPTUTILS)));
    InterfacePtr<IScriptRunner> runner(utils ? utils->QueryScriptRunner(IDFile(file)) : nullptr);
    if (!runner) {
        std::cerr << "karn-host: no script engine runs " << file << std::endl;
        return 1;
    }
    RunScriptParams params(runner);
    // The message goes to standard error; there is nobody to see an alert.
    params.SetShowErrorAlert(false);
    if (runner->RunFile(IDFile(file), params) != kSuccess) {
        std::cerr << "karn-host: " << params.GetErrorMessage().GetUTF8String() << std::endl;
        return 1;
    }
    std::cout << params.GetResult().GetUTF8String() << std::endl;
    return 0;
}

std::string DescribeForeign(const Database::ForeignContent& foreign) {
    auto list = [](const std::set<uint32_t>& numbers) {
        std::ostringstream text;
        for (uint32_t number : numbers)
            text << (text.tellp() > 0 ? ", " : "") << "0x" << std::hex << std::uppercase << number;
        return text.str();
    };
    std::string text;
    if (!foreign.classes.empty())
        text = "objects of classes " + list(foreign.classes);
    if (!foreign.slots.empty())
        text += (text.empty() ? "" : " and ") + std::string("data of implementations ") + list(foreign.slots);
    return text;
}

// Nobody is there to play a dialog: each one opened from the record on was cancelled at once,
// and is told unless quiet. The number of records, from which the next report goes on.
size_t ReportCancelledDialogs(size_t from, bool quiet = false) {
    UIState* toolkit = UIState::Current();
    if (toolkit == nullptr)
        return from;
    const std::vector<DialogRecord>& records = toolkit->GetDialogRecords();
    for (size_t n = from; n < records.size() && !quiet; ++n)
        if (records[n].outcome == DialogRecord::Outcome::kCancelledNoDriver)
            std::cout << "dialog " << records[n].resourceID << " cancelled: no dialog driver" << std::endl;
    return records.size();
}

// The home folder given, else $HOME, as an absolute path: the plug-ins name files below it in
// files of their own, which a relative one would have read from elsewhere. Made when it is
// missing; false with the reason when there is none or it cannot be made a folder.
bool ResolveHomeFolder(const std::string& given, std::string* home, std::string* error) {
    const char* environment = std::getenv("HOME");
    const std::string folder = !given.empty() ? given : environment != nullptr ? environment : "";
    if (folder.empty()) {
        *error = "no home folder: give --home DIR or set HOME";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec).lexically_normal();
    if (!ec)
        std::filesystem::create_directories(absolute, ec);
    if (!ec && !std::filesystem::is_directory(absolute, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        *error = "cannot use the home folder " + folder + ": " + ec.message();
        return false;
    }
    *home = absolute.string();
    return true;
}

// The button's text as the question showed it; its number when it showed no such button.
std::string ButtonName(const AlertRecord& question) {
    const size_t index = static_cast<size_t>(question.answer) - 1;
    return index < question.buttons.size() ? question.buttons[index] : "button " + std::to_string(question.answer);
}

std::string DefaultPlugInFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "plug-ins").string();
}

int Run(const HostCommandLine& options) {
    // The libraries outlive the session, whose objects their code made.
    std::list<PlugInLibrary> libraries;
    int status = 0;
    bool unanswered = false;
    {
        SessionOptions sessionOptions;
        sessionOptions.serverMode = options.server;
        sessionOptions.instanceNumber = options.instance;
        std::string homeError;
        if (!ResolveHomeFolder(options.home, &sessionOptions.homeFolder, &homeError)) {
            std::cerr << "karn-host: " << homeError << std::endl;
            return 1;
        }
        Session session(sessionOptions);
        // A server writes its alerts where its operator looks.
        if (session.IsServerMode()) session.GetUserInteraction().EchoAlertsTo(&std::cerr);
        // On a desktop the command line's answers stand in for the user, in the order the
        // questions come. A question left without one takes its default button, as the model
        // answers, but the run fails: nobody agreed to what that button does.
        for (int32_t answer : options.answers)
            session.GetUserInteraction().QueueAnswer(answer);
        session.GetUserInteraction().ListenToQuestions([&](const AlertRecord& question, bool queued) {
            if (queued) {
                std::cout << "question answered " << ButtonName(question) << ": " << question.message << std::endl;
            } else if (!session.IsServerMode()) {
                std::cerr << "karn-host: no answer given for the question: " << question.message << std::endl;
                unanswered = true;
            }
        });
        RegisterDocumentClasses(session.GetObjectModel());
        RegisterTextClasses(session.GetObjectModel());
        RegisterLayoutClasses(session.GetObjectModel());
        RegisterExportClasses(session.GetObjectModel());
        RegisterUIClasses(session.GetObjectModel());
        RegisterScriptClasses(session.GetObjectModel());

        const std::string folder = options.plugInFolder.empty() ? DefaultPlugInFolder() : options.plugInFolder;
        for (const std::string& path : PlugInFiles(folder)) {
            std::string error;
            PlugInLibrary& library = libraries.emplace_back();
            if (!library.Load(path, session, &error)) {
                std::cerr << "karn-host: cannot load plug-in " << path << ": " << error << std::endl;
                return 1;
            }
            std::cout << "loaded " << library.GetName() << std::endl;
        }
        session.Startup();
        // A server has nobody to log in at its start: the dialogs the plug-ins open there are
        // no part of the run.
        size_t dialogsReported = ReportCancelledDialogs(0, session.IsServerMode());
        if (session.IsServerMode() && session.IsReadyForRequests())
            std::cout << "ready" << std::endl;
        for (const std::string& file : options.files) {
            if (Database* opened = LayoutHelper::OpenDocument(IDFile(file)).GetDataBase()) {
                std::cout << "opened " << file << std::endl;
                // As a desktop-publishing host names the plug-ins a document needs and it lacks.
                if (const Database::ForeignContent& foreign = opened->GetForeignContent(); !foreign.empty())
                    std::cout << "note: " << file << " holds " << DescribeForeign(foreign)
                              << " that no loaded plug-in knows; kept as they are" << std::endl;
            } else {
                // The open command leaves its reason as the global error.
                std::string reason = ErrorUtils::GetGlobalErrorString().GetUTF8String();
                ErrorUtils::ResetGlobalErrorCode();
                if (reason.rfind("Open: ", 0) == 0)
                    reason.erase(0, 6);
                std::cerr << "karn-host: cannot open " << file << (reason.empty() ? "" : ": " + reason) << std::endl;
                status = 1;
            }
        }
        // Chosen as the user chooses them: an entry the menu shows disabled is not done.
        for (const std::string& path : options.menuPaths) {
            if (UserDriver::ChooseMenuEntry(path)) {
                std::cout << "chose " << path << std::endl;
            } else {
                std::cerr << "karn-host: cannot choose " << path << ": no such menu entry, or it is disabled"
                          << std::endl;
                status = 1;
            }
            dialogsReported = ReportCancelledDialogs(dialogsReported);
        }
        if (!options.script.empty()) {
            // Nothing reads the session's records from here on, and a server's script may run
            // for as long as it serves: what it does must not pile up.
            session.KeepRecords(false);
            if (RunScriptFile(session, options.script) != 0)
                status = 1;
        }
        session.Shutdown();
        session.GetUserInteraction().ListenToQuestions(nullptr);
    }
    return unanswered ? 1 : status;
}
}  // namespace

int main(int argc, char** argv) {
    HostCommandLine options;
    std::string error;
    if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), &error)) {
        std::cerr << "karn-host: " << error << "\n" << HostCommandLine::Usage() << std::endl;
        return 2;
    }
    // Without arguments there is nothing to do but say how.
    if (options.help || argc <= 1) {
        std::cout << HostCommandLine::Help();
        return 0;
    }
    return Run(options);
}
