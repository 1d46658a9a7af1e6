/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, and holds the
 * help text. A recognised option writes its own field and moves the index past the values it
 * takes, so the loop always comes back to the next option. The first bad argument ends the pass
 * with false and a message. Fields set before that point stay set, so the result is meant to be
 * used after true alone.
 */
#include "tools/karn-sim/CommandLine.h"

#include <charconv>

namespace karnsim {

std::string usageText()
{
    return "usage: karn-sim --catalogue DIR [--port N] [--tls CERT KEY] [--persist] [--resolve files|journal]\n"
           "  --catalogue DIR  the catalogue folder to serve\n"
           "  --port N         the port on 127.0.0.1 (default: any free port)\n"
           "  --tls CERT KEY   serve HTTPS with this PEM certificate and key\n"
           "  --persist        write changes back to the catalogue folder\n"
           "  --resolve files|journal\n"
           "                   where writes.sqlite holds a write whose file changed since (or is the\n"
           "                   journal of another folder): keep the files' text, or lay the journal's\n"
           "                   records over them (without it, such a start stops and names each)\n"
           "Prints the address it listens on, then serves until interrupted.\n";
}

bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& commandLine, std::string& error)
{
    // Starts from the defaults, so an object used for an earlier call carries nothing over.
    commandLine = CommandLine{};
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Counts what is left after the option at i, before anything is read. For {"--tls", "a"},
        // i is 0 and 0 + 2 >= 2, so the message is "--tls needs 2 values".
        auto needs = [&](size_t count) {
            if (i + count >= arguments.size()) {
                error = argument + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
                return false;
            }
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            commandLine.help = true;
        } else if (argument == "--catalogue") {
            if (!needs(1)) {
                return false;
            }
            commandLine.catalogue = arguments[++i];
        } else if (argument == "--port") {
            if (!needs(1)) {
                return false;
            }
            const std::string& text = arguments[++i];
            int port = -1;
            auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
            // from_chars stops at the first character that is no digit and still reports success,
            // so the end pointer must be compared too: "80x" parses as 80 but stops at the x.
            // Empty text fails through the error code, "-1" and "70000" through the range.
            if (ec != std::errc() || ptr != text.data() + text.size() || port < 0 || port > 65535) {
                error = "--port needs a number from 0 to 65535, not \"" + text + "\"";
                return false;
            }
            commandLine.options.port = port;
        } else if (argument == "--tls") {
            if (!needs(2)) {
                return false;
            }
            commandLine.options.tls = TlsFiles{arguments[i + 1], arguments[i + 2]};
            i += 2;
        } else if (argument == "--resolve") {
            if (!needs(1)) {
                return false;
            }
            const std::string& choice = arguments[++i];
            if (choice == "files") {
                commandLine.options.journalChoice = JournalChoice::kFiles;
            } else if (choice == "journal") {
                commandLine.options.journalChoice = JournalChoice::kJournal;
            } else {
                error = "--resolve takes files or journal, not \"" + choice + "\"";
                return false;
            }
        } else if (argument == "--persist") {
            commandLine.options.persist = true;
        } else {
            error = "unknown argument \"" + argument + "\"";
            return false;
        }
    }
    // Checked after the loop because the options may come in any order. A request for help is
    // complete without a folder.
    if (!commandLine.help && commandLine.catalogue.empty()) {
        error = "--catalogue is required";
        return false;
    }
    return true;
}

}  // namespace karnsim
