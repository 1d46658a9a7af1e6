#pragma once

#include <cstdint>
#include <string>
#include <vector>

// karn-host [--server] [--home DIR] [--instance N] [--plugin-dir DIR] [--answer N]... [--menu PATH]...
//           [--script FILE] [--] [FILE...]
//           | -h | --help
struct HostCommandLine {
    bool help = false;      // -h or --help: the usage, and nothing done
    bool server = false;
    std::string home;       // empty: $HOME
    int32_t instance = -1;  // -1: none given
    std::string plugInFolder;
    std::vector<int32_t> answers;        // the buttons that answer the questions, in the order asked
    std::vector<std::string> menuPaths;  // the menu entries chosen after the files are opened
    std::string script;  // empty: none
    std::vector<std::string> files;

    // False with the reason for an unknown option, a missing value or a bad number. An
    // argument beginning with "-" is an option; after "--" every argument is a file.
    bool Parse(const std::vector<std::string>& args, std::string* error);

    // The usage line, for a bad command line.
    static const char* Usage();
    // The usage line, what the host does and a line for each option.
    static std::string Help();
};
