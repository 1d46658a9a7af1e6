/*
 * Turns the program's arguments into the fields the host starts from, and holds the texts that
 * explain them. Parse walks the arguments once from left to right and stops at the first one it
 * cannot accept, leaving the reason in the error string. Paths are kept as typed; whether they
 * exist is not checked here.
 */
#include "host/app/HostCommandLine.h"

#include <charconv>

// A new option has to be entered in three places: this synopsis, the list in Help and the chain in
// Parse.
const char* HostCommandLine::Usage() {
    return "usage: karn-host [--server] [--home DIR] [--instance N] [--plugin-dir DIR] [--answer N]... [--menu PATH]...\n"
           "                 [--script FILE] [--] [FILE...]\n"
           "       karn-host --help";
}

std::string HostCommandLine::Help() {
    return std::string(Usage()) +
           "\n\n"
           "Starts the stand-in host, loads the plug-ins, opens each FILE (a saved document), chooses each\n"
           "menu entry, runs the script and shuts down.\n"
           "\n"
           "  --server          run as a server: nobody sees alerts or dialogs; each alert is also written\n"
           "                    to standard error, and \"ready\" is printed once a plug-in is ready\n"
           "  --home DIR        the home folder (default $HOME); the plug-ins keep their folders below it\n"
           "  --instance N      the host's instance number, from 0 (default: none)\n"
           "  --plugin-dir DIR  load the plug-ins (*.so) of DIR (default: \"plug-ins\" beside karn-host)\n"
           "  --answer N        answer the next question with its button N, counting from 1; repeat it\n"
           "                    for each question, in the order they are asked\n"
           "  --menu PATH       choose the menu entry PATH (as \"Main:inKARN:...\") after the files are\n"
           "                    opened; repeat it for more, chosen in order\n"
           "  --script FILE     run the JavaScript FILE and print its last value on a line of its own\n"
           "  --                the arguments after it are files, also those beginning with \"-\"\n"
           "  -h, --help        print this help and exit\n";
}

// Fields set before a failure keep their values, so use them only after true. The error string is
// written just on failure and must not be null then. A repeated --home, --plugin-dir, --script or
// --instance replaces the earlier value, while menu entries, answers and files add up in order.
bool HostCommandLine::Parse(const std::vector<std::string>& args, std::string* error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested first, so a second "--" is taken as a file as well.
        if (optionsEnded) {
            files.push_back(arg);
            continue;
        }
        // Moves i onto the value, so the loop's increment continues behind it. The next argument
        // is taken whatever it looks like: in "--answer -1" the -1 is read as the value and then
        // refused by the range check.
        const auto value = [&](std::string* to) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *to = args[++i];
            return true;
        };
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            // Parsing goes on, so a bad option after --help still fails.
            help = true;
        } else if (arg == "--server") {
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
            // The whole text must be a number that fits 32 bits: "2x" stops before the end, while
            // an empty text or 99999999999 gives an error code. A 0 passes for --instance but not
            // for --answer.
            if (code != std::errc() || at != end || parsed < least) {
                *error = arg + " needs a number from " + std::to_string(least) + ", not \"" + number + "\"";
                return false;
            }
            if (arg == "--instance")
                instance = parsed;
            else
                answers.push_back(parsed);
        } else if (arg.starts_with("-") && arg != "-") {
            *error = "unknown option " + arg;
            return false;
        } else {
            // A lone "-" arrives here too and is kept as a file name.
            files.push_back(arg);
        }
    }
    return true;
}
