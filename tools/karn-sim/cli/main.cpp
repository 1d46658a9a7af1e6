// karn-sim: serves a catalogue folder as the KARN server until interrupted.

#include "tools/karn-sim/CommandLine.h"
#include "tools/karn-sim/Server.h"

#include <csignal>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    karnsim::CommandLine commandLine;
    std::string error;
    if (!karnsim::parseCommandLine(arguments, commandLine, error)) {
        std::cerr << "karn-sim: " << error << "\n" << karnsim::usageText();
        return 2;
    }
    if (commandLine.help) {
        std::cout << karnsim::usageText();
        return 0;
    }

    // Block the stop signals before any server thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<karnsim::Server> server =
        karnsim::Server::start(commandLine.catalogue, commandLine.options, error);
    if (!server) {
        std::cerr << "karn-sim: " << error << "\n";
        return 1;
    }
    std::cout << server->url() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server->stop();
    return 0;
}
