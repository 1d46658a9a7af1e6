#pragma once

// The karn-sim command line: --catalogue DIR [--port N] [--tls CERT KEY] [--persist] [--resolve files|journal]

#include "tools/karn-sim/Server.h"

#include <filesystem>
#include <string>
#include <vector>

namespace karnsim {

struct CommandLine {
    std::filesystem::path catalogue;
    ServerOptions options;
    bool help = false;
};

// False with a message when the arguments (without the program name) are not a valid call.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& commandLine, std::string& error);

std::string usageText();

}  // namespace karnsim
