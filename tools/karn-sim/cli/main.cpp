// karn-sim: serves a catalogue folder as the KARN server until interrupted.

#include "tools/karn-sim/CommandLine.h"
#include "tools/karn-sim/Server.h"

#include <sys/resource.h>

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

    // A --persist start holds every folder of the catalogue open: the soft limit of open files
    // (often 1024) is raised to what the system allows, so that a catalogue of many upload
    // folders still starts and takes uploads.
    struct rlimit files {};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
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
