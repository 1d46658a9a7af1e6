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
        } else if (arg == "--menu") {
            if (!value(&menuPaths.emplace_back()))
                return false;
        } else if (arg == "--instance" || arg == "--answer") {
            std::string number;
            if (!value(&number))
                return false;
            // Instances count from 0, buttons from 1.
            const int32_t least = arg == "--instance" ? 0 : 1;
            int32_t parsed = -1;
            const char* end = number.data() + number.size();
            auto [at, code] = std::from_chars(number.data(), end, parsed);
            if (code != std::errc() || at != end || parsed < least) {
                *error = arg + " needs a number from " + std::to_string(least) + ", not \"" + number + "\"";
                return false;
            }
            if (arg == "--instance")
                instance = parsed;
            else
                answers.push_back(parsed);
        } else if (arg.starts_with("--")) {
            *error = "unknown option " + arg;
            return false;
        } else {
            files.push_back(arg);
        }
    }
    return true;
}
