#pragma once

#include <cstdint>
#include <string>
#include <vector>

// karn-host [--server] [--home DIR] [--instance N] [--plugin-dir DIR] [--script FILE] [FILE...]
struct HostCommandLine {
    bool server = false;
    std::string home;       // empty: $HOME
    int32_t instance = -1;  // -1: none given
    std::string plugInFolder;
    std::string script;  // empty: none
    std::vector<std::string> files;

    // False with the reason for an unknown option, a missing value or a bad number.
    bool Parse(const std::vector<std::string>& args, std::string* error);
};
