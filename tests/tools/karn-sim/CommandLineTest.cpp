/*
 * Checks the simulator's command line at two levels: the parser called directly, and the built
 * executable run as a child process. The parser tests compare the filled-in CommandLine or the
 * exact error text. The executable tests start a Child, read the first line of its output through
 * a pipe and then collect its exit code. For a running server that line is its address, which the
 * test uses for an HTTP request before it ends the process with a signal.
 */
#include "tools/karn-sim/CommandLine.h"

#include "HttpTestClient.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child gets
// the test's environment.
extern char** environ;

namespace karnsim::commandlinetest {
namespace {

TEST(KarnSimCommandLine, ReadsEveryOption)
{
    CommandLine commandLine;
    std::string error;
    ASSERT_TRUE(parseCommandLine({"--catalogue", "samples/catalogue", "--port", "8088", "--tls", "c.pem", "k.pem",
                                  "--persist", "--resolve", "journal"},
                                 commandLine, error))
        << error;
    EXPECT_EQ(commandLine.catalogue, "samples/catalogue");
    EXPECT_EQ(commandLine.options.port, 8088);
    ASSERT_TRUE(commandLine.options.tls.has_value());
    EXPECT_EQ(commandLine.options.tls->certificate, "c.pem");
    EXPECT_EQ(commandLine.options.tls->key, "k.pem");
    EXPECT_TRUE(commandLine.options.persist);
    EXPECT_EQ(commandLine.options.journalChoice, JournalChoice::kJournal);
    EXPECT_EQ(commandLine.options.host, "127.0.0.1");
    ASSERT_TRUE(parseCommandLine({"--catalogue", "dir", "--resolve", "files"}, commandLine, error));
    EXPECT_EQ(commandLine.options.journalChoice, JournalChoice::kFiles);

    // The same commandLine is parsed into again, so port, TLS and persist must return to their
    // defaults and not keep the values of the first call.
    ASSERT_TRUE(parseCommandLine({"--catalogue", "dir"}, commandLine, error));
    EXPECT_EQ(commandLine.options.port, 0);
    EXPECT_FALSE(commandLine.options.tls.has_value());
    EXPECT_FALSE(commandLine.options.persist);
    EXPECT_EQ(commandLine.options.journalChoice, JournalChoice::kAsk);
}

TEST(KarnSimCommandLine, RefusesIncompleteOrUnknownArguments)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Apart from the first three, each case names a catalogue, so the missing option cannot be
    // what refuses it.
    const Case cases[] = {
        {{}, "--catalogue is required"},
        {{"--port", "80"}, "--catalogue is required"},
        {{"--catalogue"}, "--catalogue needs a value"},
        {{"--catalogue", "d", "--port", "http"}, "--port needs a number from 0 to 65535, not \"http\""},
        {{"--catalogue", "d", "--port", "70000"}, "--port needs a number from 0 to 65535, not \"70000\""},
        {{"--catalogue", "d", "--tls", "cert.pem"}, "--tls needs 2 values"},
        {{"--catalogue", "d", "--verbose"}, "unknown argument \"--verbose\""},
        {{"--catalogue", "d", "--resolve"}, "--resolve needs a value"},
        {{"--catalogue", "d", "--resolve", "both"}, "--resolve takes files or journal, not \"both\""},
    };
    for (const Case& c : cases) {
        CommandLine commandLine;
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.arguments, commandLine, error));
        EXPECT_EQ(error, c.error);
    }
    CommandLine help;
    std::string error;
    // Help is accepted without the otherwise required catalogue.
    EXPECT_TRUE(parseCommandLine({"--help"}, help, error));
    EXPECT_TRUE(help.help);
}

// Runs the executable with its standard output on a pipe.
struct Child {
    // -1 means there is no process to wait for. The destructor relies on this.
    pid_t pid = -1;
    int output = -1;

    explicit Child(const std::vector<std::string>& arguments)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        std::string program = KARN_SIM_EXECUTABLE;
        argv.push_back(program.data());
        // argv needs writable strings, and its pointers must stay valid until posix_spawn returns,
        // so the arguments are copied first.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            // After a failed spawn the content of pid is unspecified.
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write end, or firstLine would never see the end of the
        // output when the child exits without printing.
        close(fds[1]);
        output = fds[0];
    }

    // Blocks until a line feed or the end of the output, so a child that exits silently gives an
    // empty string.
    std::string firstLine() const
    {
        std::string line;
        char c = 0;
        while (read(output, &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        return line;
    }

    int wait()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        close(output);
        // The process is reaped and its id may be reused, so the destructor must not signal it.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    ~Child()
    {
        // Reached with a live child when an assertion ends a test early. The check matters because
        // kill with -1 signals every process the user may signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait();
        }
    }
};

TEST(KarnSimExecutable, PrintsItsAddressServesAndStopsOnTerm)
{
    Child child({"--catalogue", KARN_SIM_SAMPLE_CATALOGUE});
    ASSERT_GT(child.pid, 0);
    const std::string address = child.firstLine();
    // No port was given, so only the part before it can be compared.
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;

    test::HttpCall call;
    call.url = address + "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";
    call.basic = std::make_pair(std::string("editor"), test::base64("karn-demo"));
    EXPECT_EQ(test::perform(call).body, "Thu Sep 21 05:22:49 PDT 2017");

    kill(child.pid, SIGTERM);
    // wait gives -1 for a process ended by a signal, so 0 shows that the server handled SIGTERM
    // and exited by itself.
    EXPECT_EQ(child.wait(), 0);
}

TEST(KarnSimExecutable, ExitsWithAnErrorForBadArgumentsOrCatalogues)
{
    // The port is valid but the catalogue is missing, which exits with 2; a catalogue that cannot
    // be loaded exits with 1.
    Child badArguments({"--port", "1"});
    EXPECT_EQ(badArguments.firstLine(), "");
    EXPECT_EQ(badArguments.wait(), 2);
    Child badCatalogue({"--catalogue", "/nonexistent/catalogue"});
    EXPECT_EQ(badCatalogue.firstLine(), "");
    EXPECT_EQ(badCatalogue.wait(), 1);
}

}  // namespace
}  // namespace karnsim::commandlinetest
