#include "host/app/HostCommandLine.h"

#include <charconv>

bool HostCommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](std::string* to) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *to = args[++i];
            return true;
        };
        if (arg == "--server") {
            server = true;
        } else if (arg == "--home") {
            if (!value(&home))
                return false;
        } else if (arg == "--plugin-dir") {
            if (!value(&plugInFolder))
                return false;
        } else if (arg == "--script") {
            if (!value(&script))
                return false;
        } else if (arg == "--instance") {
            std::string number;
            if (!value(&number))
                return false;
            const char* end = number.data() + number.size();
            auto [at, code] = std::from_chars(number.data(), end, instance);
            if (code != std::errc() || at != end || instance < 0) {
                *error = "--instance needs a number from 0, not \"" + number + "\"";
                return false;
            }
        } else if (arg.starts_with("--")) {
            *error = "unknown option " + arg;
            return false;
        } else {
            files.push_back(arg);
        }
    }
    return true;
}
