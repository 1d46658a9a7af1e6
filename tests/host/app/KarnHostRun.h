#pragma once

// Runs the built karn-host as a separate process, its output caught in files of a folder.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
// receive what it printed. Its standard input is empty, as nobody types into a run.
inline HostRun RunKarnHost(const std::string& executable, const std::vector<std::string>& args,
                           const std::filesystem::path& folder) {
    std::string command = "'" + executable + "'";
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

}  // namespace hostrun
