#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "tests/host/app/KarnHostRun.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace karnhosttest {

namespace {
namespace fs = std::filesystem;

using hostrun::HostRun;
using hostrun::ReadFile;

// Runs karn-host on the built binaries over a temporary home folder, with a plug-in
// folder of its own.
class KarnHost : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/karn-host-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(pattern));
        root = pattern;
        home = root / "home";
        plugIns = root / "plug-ins";
        fs::create_directories(home / "Documents");
        fs::create_directories(plugIns);
    }
    void TearDown() override { fs::remove_all(root); }

    HostRun Run(const std::vector<std::string>& args) { return hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, args, root); }
    // A saved one-page document in the home's documents folder.
    std::string SavedDocument(const std::string& name) {
        const std::string path = (home / "Documents" / name).string();
        docfixture::DocumentSession env;
        docfixture::DocumentBuilder builder;
        EXPECT_TRUE(builder.Pages(1).Build().GetDataBase());
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(path)), kSuccess);
        return path;
    }
    std::string Seen() { return ReadFile(home / "seen-by-plugin.txt"); }

    fs::path root, home, plugIns;
};

TEST_F(KarnHost, ServerModeLoadsThePlugInStartsOpensTheDocumentsAndShutsDown) {
    fs::create_symlink(TEST_PLUGIN, plugIns / fs::path(TEST_PLUGIN).filename());
    const std::string document = SavedDocument("brochure.kdoc");
    const HostRun run = Run({"--server", "--home", home.string(), "--instance", "3", "--plugin-dir", plugIns.string(),
                             document});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "loaded host_app_test_plugin\nready\nopened " + document + "\n");
    EXPECT_EQ(Seen(), "startup server instance 3\nopening brochure.kdoc\nshutdown\n");

    // On a desktop host the plug-in is not asked to tell a server.
    fs::remove(home / "seen-by-plugin.txt");
    const HostRun desktop = Run({"--home", home.string(), "--plugin-dir", plugIns.string()});
    EXPECT_EQ(desktop.code, 0) << desktop.err;
    EXPECT_EQ(desktop.out, "loaded host_app_test_plugin\n");
    EXPECT_EQ(Seen(), "startup desktop instance -1\nshutdown\n");
}

TEST_F(KarnHost, APlugInThatDoesNotLoadEndsTheHostWithTheLoadersReason) {
    std::ofstream(plugIns / "broken.so") << "not a shared library";
    const struct {
        const char* name;
        std::string target;  // empty: the file written above
    } cases[] = {{"broken.so", ""}, {"missing.so", (root / "nowhere.so").string()}, {"no-entry.so", NO_ENTRY_PLUGIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(plugIns);
        fs::create_directories(plugIns);
        if (c.target.empty())
            std::ofstream(plugIns / c.name) << "not a shared library";
        else
            fs::create_symlink(c.target, plugIns / c.name);
        // The loader's own words for this file.
        const std::string path = (plugIns / c.name).string();
        std::string reason;
        if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); handle) {
            ::dlsym(handle, "RegisterPlugIn");
            reason = ::dlerror();
            ::dlclose(handle);
        } else {
            reason = ::dlerror();
        }
        ASSERT_FALSE(reason.empty());
        const HostRun run = Run({"--server", "--home", home.string(), "--plugin-dir", plugIns.string()});
        EXPECT_NE(run.code, 0);
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("ready"), std::string::npos);
    }
    const HostRun wrong = Run({"--instance", "three"});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_NE(wrong.err.find("usage: karn-host"), std::string::npos);
}

TEST_F(KarnHost, ATestPlugInExportsOnlyItsEntry) {
    const std::string listing = (root / "symbols.txt").string();
    ASSERT_EQ(std::system(("nm -D --defined-only '" + std::string(TEST_PLUGIN) + "' >'" + listing + "'").c_str()), 0);
    std::vector<std::string> names;
    std::istringstream lines(ReadFile(listing));
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, std::vector<std::string>{"RegisterPlugIn"});
    // The host's code is the host executable's: the plug-in only refers to it.
    ASSERT_EQ(std::system(("nm -D --undefined-only '" + std::string(TEST_PLUGIN) + "' >'" + listing + "'").c_str()), 0);
    EXPECT_NE(ReadFile(listing).find(" _ZN7Session7CurrentEv\n"), std::string::npos);
}
}  // namespace

TEST_F(KarnHost, AScriptRunsAfterStartUpItsResultPrintedAndAFailingOneEndsWithOne) {
    const std::string document = SavedDocument("catalogue.kdoc");
    const std::string good = (root / "count.jsx").string();
    std::ofstream(good) << "'documents ' + app.documents.length + ', pages ' + app.activeDocument.pages.length";
    HostRun run = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), "--script", good, document});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "opened " + document + "\ndocuments 1, pages 1\n");

    const std::string bad = (root / "bad.jsx").string();
    std::ofstream(bad) << "throw new Error('no such frame');";
    run = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), "--script", bad});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "karn-host: Error: no such frame\n");

    run = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), "--script"});
    EXPECT_EQ(run.code, 2) << "the option needs its file";
}

// The usage tells every option with a line of what it does, for --help and -h alike and for a
// command line without arguments, and nothing else is done: no plug-in loaded, no folder made.
TEST_F(KarnHost, HelpAndNoArgumentsTellEveryOptionAndDoNothingElse) {
    fs::create_symlink(TEST_PLUGIN, plugIns / fs::path(TEST_PLUGIN).filename());
    const fs::path fresh = root / "fresh-home";
    const std::string inFreshHome = "HOME='" + fresh.string() + "'";
    const HostRun help = hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, {"--help"}, root, inFreshHome);
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: karn-host [--server]", 0), 0u) << help.out;
    const char* const options[] = {"--server", "--home DIR", "--instance N", "--plugin-dir DIR", "--answer N",
                                   "--menu PATH", "--script FILE", "--", "-h, --help"};
    for (const char* option : options) {
        // "  OPTION", blanks to its column, then what it does.
        const std::string line = "\n  " + std::string(option) + " ";
        const size_t at = help.out.find(line);
        ASSERT_NE(at, std::string::npos) << option << "\n" << help.out;
        const size_t words = help.out.find_first_not_of(' ', at + line.size());
        EXPECT_NE(help.out[words], '\n') << option;
        EXPECT_EQ(words - at, 21u) << option << ": its words in the column of the others";
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"}, std::vector<std::string>{},
                                                 std::vector<std::string>{"--server", "--plugin-dir", plugIns.string(), "-h"}}) {
        const HostRun run = hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, args, root, inFreshHome);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, help.out);
        EXPECT_EQ(run.err, "");
    }
    EXPECT_FALSE(fs::exists(fresh)) << "nothing was made";
    EXPECT_FALSE(fs::exists(home / "seen-by-plugin.txt")) << "no plug-in was started";
}

// An argument beginning with "-" is an option, known or not; after "--" every one is a file.
TEST_F(KarnHost, AnArgumentWithADashIsAnOptionUntilTheOptionsEnd) {
    const HostRun unknown = Run({"-x", "--home", home.string()});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err.rfind("karn-host: unknown option -x\nusage: karn-host", 0), 0u) << unknown.err;
    EXPECT_EQ(unknown.out, "");
    const HostRun file = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), "--", "-h"});
    EXPECT_EQ(file.code, 1);
    EXPECT_EQ(file.err, "karn-host: cannot open -h: cannot open -h\n");
}

// The home is made absolute and made when the host starts; one that cannot be made a folder is
// refused with the reason before anything is loaded.
TEST_F(KarnHost, AHomeThatCannotBeMadeIsRefusedAndARelativeOneIsTheStartFolders) {
    fs::create_symlink(TEST_PLUGIN, plugIns / fs::path(TEST_PLUGIN).filename());
    std::ofstream(root / "plain") << "a file";
    for (const fs::path& below : {root / "plain" / "home", root / "plain"}) {
        SCOPED_TRACE(below.string());
        const HostRun run = Run({"--server", "--home", below.string(), "--plugin-dir", plugIns.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("karn-host: cannot use the home folder " + below.string() + ": ", 0), 0u) << run.err;
    }
    EXPECT_EQ(ReadFile(root / "plain"), "a file");

    // The same refusal for a $HOME below a plain file.
    const HostRun environment = hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, {"--plugin-dir", plugIns.string()}, root,
                                                     "HOME='" + (root / "plain" / "home").string() + "'");
    EXPECT_EQ(environment.code, 1);
    EXPECT_NE(environment.err.find("cannot use the home folder"), std::string::npos) << environment.err;

    const HostRun relative = hostrun::RunKarnHost(
        KARN_HOST_EXECUTABLE, {"--server", "--home", "relative-home", "--plugin-dir", plugIns.string()}, root,
        "cd '" + root.string() + "' &&");
    EXPECT_EQ(relative.code, 0) << relative.err;
    EXPECT_EQ(ReadFile(root / "relative-home" / "seen-by-plugin.txt"), "startup server instance -1\nshutdown\n");
}

// Answers are buttons counting from 1; a menu entry that no loaded plug-in's menu has is named
// and fails the run, after the rest of it was done.
TEST_F(KarnHost, AnAnswerIsAButtonFromOneAndAMenuEntryNobodyHasFailsTheRun) {
    const struct {
        std::vector<std::string> args;
        const char* fault;
    } bad[] = {{{"--answer", "0"}, "--answer needs a number from 1, not \"0\""},
               {{"--answer", "Cancel"}, "--answer needs a number from 1, not \"Cancel\""},
               {{"--answer"}, "--answer needs a value"},
               {{"--menu"}, "--menu needs a value"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.fault);
        const HostRun run = Run(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err.rfind("karn-host: " + std::string(c.fault) + "\nusage: karn-host", 0), 0u) << run.err;
    }

    const std::string document = SavedDocument("menu.kdoc");
    const HostRun run = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), "--answer", "2", "--menu",
                             "Nowhere:Nothing", document});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "opened " + document + "\n");
    EXPECT_EQ(run.err, "karn-host: cannot choose Nowhere:Nothing: no such menu entry, or it is disabled\n");
}

}  // namespace karnhosttest

namespace karnhosttest {

namespace {

// A document that does not open is named with the reader's reason, and the host ends with 1.
TEST_F(KarnHost, ADocumentThatDoesNotOpenIsNamedWithItsReason) {
    const std::string document = SavedDocument("damaged.kdoc");
    std::string bytes = ReadFile(document);
    const size_t slot = bytes.find("<slot");
    ASSERT_NE(slot, std::string::npos);
    // One digit of a slot, its length unchanged.
    const size_t digit = bytes.find_first_of("0123456789abcdef", bytes.find('>', slot) + 1);
    bytes[digit] = bytes[digit] == '0' ? '1' : '0';
    std::ofstream(document, std::ios::binary | std::ios::trunc) << bytes;
    const std::string missing = (home / "Documents" / "missing.kdoc").string();

    const HostRun run = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), document, missing});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "karn-host: cannot open " + document +
                           ": the file is damaged: its content does not match its digest\n"
                           "karn-host: cannot open " + missing + ": cannot open " + missing + "\n");
}


// A document holding objects no loaded plug-in knows opens, keeps them, and says so.
TEST_F(KarnHost, ADocumentWithDataNoPlugInKnowsOpensWithANote) {
    const std::string document = SavedDocument("foreign.kdoc");
    std::string bytes = ReadFile(document);
    // An object of a class nobody registers, added after the last one (the file then has no
    // digest: files written before digests open as they are).
    const size_t digest = bytes.find(" digest=\"");
    ASSERT_NE(digest, std::string::npos);
    bytes.erase(digest, bytes.find('"', digest + 9) + 1 - digest);
    const size_t end = bytes.rfind("</database>");
    ASSERT_NE(end, std::string::npos);
    bytes.insert(end, "<object uid=\"999999\" class=\"0x7eee01\"/>");
    std::ofstream(document, std::ios::binary | std::ios::trunc) << bytes;

    const HostRun run = Run({"--home", home.string(), "--plugin-dir", plugIns.string(), document});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("opened " + document + "\nnote: " + document +
                           " holds objects of classes 0x7EEE01 that no loaded plug-in knows; kept as they are\n"),
              std::string::npos)
        << run.out;
}

}  // namespace

}  // namespace karnhosttest
