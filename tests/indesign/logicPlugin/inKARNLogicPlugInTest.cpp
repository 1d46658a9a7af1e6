#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct HostRun {
    int code = -1;
    std::string out;
    std::string err;
};

// karn-host with the built logic plug-in, over a temporary home folder.
class LogicPlugIn : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/logic-plugin-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        root = pattern;
        home = root / "home";
        fs::create_directories(home / "Documents");
    }
    void TearDown() override { fs::remove_all(root); }

    // Without --plugin-dir the host loads the plug-ins of the build tree beside it.
    HostRun Run(std::vector<std::string> args) {
        std::string command = std::string("'") + KARN_HOST_EXECUTABLE + "'";
        for (const std::string& arg : args)
            command += " '" + arg + "'";
        command += " >'" + (root / "out.txt").string() + "' 2>'" + (root / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        HostRun run;
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFile(root / "out.txt");
        run.err = ReadFile(root / "err.txt");
        return run;
    }
    std::vector<std::string> Symbols(const std::string& which) {
        const std::string listing = (root / "symbols.txt").string();
        EXPECT_EQ(std::system(("nm -D " + which + " '" + std::string(INKARN_LOGIC_PLUGIN) + "' >'" + listing + "'").c_str()), 0);
        std::vector<std::string> names;
        std::istringstream lines(ReadFile(listing));
        for (std::string line; std::getline(lines, line);)
            names.push_back(line.substr(line.rfind(' ') + 1));
        return names;
    }

    fs::path root, home;
};

TEST_F(LogicPlugIn, KarnHostLoadsItFromTheBuildTreeInServerMode) {
    ASSERT_EQ(fs::path(INKARN_LOGIC_PLUGIN).parent_path(), fs::path(KARN_HOST_EXECUTABLE).parent_path() / "plug-ins");
    const HostRun run = Run({"--server", "--home", home.string()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("loaded inKARNLogic\n"), std::string::npos) << run.out << run.err;
}

TEST_F(LogicPlugIn, ExportsOnlyItsEntryAndTheSoapCallbacksAndCarriesNoHostCode) {
    // The entry, and the names by which the shared SOAP runtime calls back into the bindings.
    const std::vector<std::string> exported = Symbols("--defined-only");
    EXPECT_NE(std::find(exported.begin(), exported.end(), "RegisterPlugIn"), exported.end());
    for (const std::string& name : exported)
        EXPECT_TRUE(name == "RegisterPlugIn" || name == "namespaces" || name.find("soap_") != std::string::npos)
            << name;
    const std::vector<std::string> undefined = Symbols("--undefined-only");
    EXPECT_NE(std::find(undefined.begin(), undefined.end(), "_ZN7Session7CurrentEv"), undefined.end());
}
}  // namespace
