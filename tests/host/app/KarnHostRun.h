#pragma once

// Runs the built karn-host as a separate process, its output caught in files of a folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace hostrun {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct HostRun {
    int code = -1;
    std::string out;
    std::string err;
};

// The executable with the arguments, each quoted; "out.txt" and "err.txt" of the folder
// receive what it printed. Its standard input is empty, as nobody types into a run. The
// prefix goes before the command (a change of folder, "cd DIR &&", or of the environment,
// "HOME=DIR").
inline HostRun RunKarnHost(const std::string& executable, const std::vector<std::string>& args,
                           const std::filesystem::path& folder, const std::string& prefix = "") {
    std::string command = prefix + " '" + executable + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " </dev/null >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    HostRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(folder / "out.txt");
    run.err = ReadFile(folder / "err.txt");
    return run;
}

// As RunKarnHost, but standard input is a pipe the test holds open and writes nothing to, as
// when a service starts the host: a run that reads it would wait for ever. A run still going
// after the limit is ended and answers code -2.
inline HostRun RunKarnHostWithOpenInput(const std::string& executable, const std::vector<std::string>& args,
                                        const std::filesystem::path& folder,
                                        std::chrono::seconds limit = std::chrono::seconds(120)) {
    HostRun run;
    int input[2];
    if (::pipe(input) != 0)
        return run;
    const std::string out = (folder / "out.txt").string();
    const std::string err = (folder / "err.txt").string();
    std::vector<std::string> words{executable};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        // Only calls safe after a fork of a process with threads (the test's server) until exec.
        const int outFile = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFile = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFile < 0 || errFile < 0)
            ::_exit(127);
        ::dup2(outFile, STDOUT_FILENO);
        ::dup2(errFile, STDERR_FILENO);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        run.code = -2;
    } else {
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(input[1]);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

}  // namespace hostrun
