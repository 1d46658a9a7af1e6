#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocumentLog.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "tests/host/app/KarnHostRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnlogicplugintest {

namespace {
namespace fs = std::filesystem;

using hostrun::HostRun;
using hostrun::ReadFile;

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
    HostRun Run(const std::vector<std::string>& args) { return hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, args, root); }
    std::vector<std::string> Symbols(const std::string& which) {
        const std::string listing = (root / "symbols.txt").string();
        EXPECT_EQ(std::system(("nm -D " + which + " '" + std::string(INKARN_LOGIC_PLUGIN) + "' >'" + listing + "'").c_str()), 0);
        std::vector<std::string> names;
        std::istringstream lines(ReadFile(listing));
        for (std::string line; std::getline(lines, line);)
            names.push_back(line.substr(line.rfind(' ') + 1));
        return names;
    }

    // A saved document last saved on another platform.
    std::string SavedElsewhere(const std::string& name) {
        const std::string path = (home / "Documents" / name).string();
        docfixture::DocumentSession env;
        docfixture::DocumentBuilder builder;
        EXPECT_TRUE(builder.Pages(1).Build().GetDataBase());
        InterfacePtr<IDocumentLog> history = Query<IDocumentLog>(builder.GetDocument());
        EXPECT_TRUE(history);
        if (history) history->AppendEntry({1, PMString("saved elsewhere")});
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), IDFile(path)), kSuccess);
        return path;
    }
    // Every file below the folder whose text holds the words.
    static std::vector<fs::path> FilesWith(const fs::path& folder, const std::string& words) {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && ReadFile(entry.path()).find(words) != std::string::npos)
                found.push_back(entry.path());
        return found;
    }

    fs::path root, home;
};

TEST_F(LogicPlugIn, KarnHostLoadsItFromTheBuildTreeInServerMode) {
    ASSERT_EQ(fs::path(INKARN_LOGIC_PLUGIN).parent_path(), fs::path(KARN_HOST_EXECUTABLE).parent_path() / "plug-ins");
    const std::string document = SavedElsewhere("brochure.kdoc");
    const fs::path planted = home / "karn-dtp" / "indesign" / "tmp" / "C1" / "pic.png";
    fs::create_directories(planted.parent_path());
    std::ofstream(planted) << "x";

    const HostRun run = Run({"--server", "--home", home.string(), document});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\nopened " + document + "\n") << run.err;
    EXPECT_FALSE(fs::exists(planted));
    const std::vector<fs::path> logs =
        FilesWith(home, "Document \"brochure.kdoc\" was last saved on a different platform. Image links may be missing");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].filename(), "inKARN.0.log");
}

// A home given relative to the folder the host starts in is that folder's: the plug-in's log is
// written below it, once, and its options file names the log by its absolute path.
TEST_F(LogicPlugIn, ARelativeHomeIsTheStartFoldersAndThePlugInsLogIsWrittenThere) {
    const std::string document = SavedElsewhere("brochure.kdoc");
    const HostRun run =
        hostrun::RunKarnHost(KARN_HOST_EXECUTABLE, {"--server", "--home", "relh", document}, root, "cd '" + root.string() + "' &&");
    EXPECT_EQ(run.code, 0) << run.err;
    const fs::path logs = root / "relh" / "karn-dtp" / "indesign" / "logs";
    EXPECT_NE(ReadFile(logs / "inKARN.0.log").find("Document \"brochure.kdoc\" was last saved on a different platform"),
              std::string::npos);
    const std::vector<fs::path> written = FilesWith(root / "relh", "was last saved on a different platform");
    EXPECT_EQ(written, std::vector<fs::path>{logs / "inKARN.0.log"});
    const std::vector<fs::path> options = FilesWith(root / "relh", "inKARN.0.log");
    ASSERT_EQ(options.size(), 1u);
    const std::string named = ReadFile(options[0]);
    EXPECT_NE(named.find("\"" + (logs / "inKARN.0.log").string() + "\""), std::string::npos) << named;
    EXPECT_FALSE(fs::exists(logs / "relh"));
}

// A logs folder its owner made a link before the start (to a larger disk, say) takes the log
// where it leads; one another user made a link is refused, and the host says so at its start.
TEST_F(LogicPlugIn, ALogsFolderLinkedBeforeTheStartIsWrittenThroughOrToldAtTheStart) {
    const std::string document = SavedElsewhere("brochure.kdoc");
    const fs::path logs = home / "karn-dtp" / "indesign" / "logs";
    const fs::path larger = root / "larger-disk" / "logs";
    fs::create_directories(logs.parent_path());
    fs::create_directories(larger);
    fs::create_directory_symlink(larger, logs);
    HostRun run = Run({"--server", "--home", home.string(), document});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("cannot be used"), std::string::npos) << run.err;
    EXPECT_NE(ReadFile(larger / "inKARN.0.log").find("Document \"brochure.kdoc\" was last saved on a different platform"),
              std::string::npos);

    if (::geteuid() != 0) GTEST_SKIP() << "only a privileged process can give a link to another user";
    fs::remove_all(larger);
    fs::create_directories(larger);
    ASSERT_EQ(::lchown(logs.c_str(), 54321, 54321), 0);
    run = Run({"--server", "--home", home.string(), document});
    const std::string told = "The working folder " + logs.string() + "/ cannot be used: it is a link another user made";
    const std::size_t first = run.err.find(told);
    EXPECT_NE(first, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(told, first + 1), std::string::npos) << "told once: " << run.err;
    EXPECT_TRUE(fs::is_empty(larger));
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
// The application's object of the plug-in reaches a script the host runs.
TEST_F(LogicPlugIn, AScriptSetsAndReadsAPreferenceThroughTheApplicationsObject) {
    const fs::path script = root / "preference.jsx";
    std::ofstream(script) << "app.karnLogic.setPreference('CS', '4'); 'cache ' + app.karnLogic.getPreference('CS')";
    const HostRun run = Run({"--server", "--home", home.string(), "--script", script.string()});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\ncache 4\n") << run.err;
}

}  // namespace

}  // namespace inkarnlogicplugintest
