// The actions that read or write the working folders of the process folder (the options file,
// the logs, the package and the folio) stay inside them: a link planted there that leads out
// is refused by each, and nothing outside is read, sent, written or deleted.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dtpxmlactionhandlerappconfinedtest {

namespace {

using logictest::readFile;
using logictest::writeFile;
namespace fs = xmlactiontest::fs;

// Builds the outside folder that the planted links point to and scans what the simulated server
// received. Each test gets a fresh fixture, but the cases of one test share these files, so a case
// that damaged them would also fail the checks of the cases after it.
class ConfinedActionsTest : public xmlactiontest::XMLActionAppFixture {
protected:
    ConfinedActionsTest() : outside(home / "outside") {
        writeFile(outside / "secret.txt", kSecret);
        writeFile(outside / "kept" / "keep.txt", "keep");
        // Filled from a fixed non-zero seed, so the bytes are the same on every run. A zero state
        // would stay zero and give a file that deflates to almost nothing. The first step turns
        // 2463534242 into 723471715, whose low byte 0x63 becomes the first character.
        std::string large(64 * 1024, '\0');
        std::uint32_t state = 2463534242u;
        for (char& c : large) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = static_cast<char>(state & 0xFF);
        }
        writeFile(outside / "large.bin", large);
    }

    // Whether any request karn-sim heard carries the secret, as it is or in Base64.
    bool secretSent() const {
        // The Base64 search finds the secret when it is encoded by itself from its first byte,
        // which fits secret.txt because the file holds nothing else. Form values are searched for
        // the plain text alone.
        for (const auto& request : sim().requests().all()) {
            const std::string all = request.target + request.body;
            if (all.find(kSecret) != std::string::npos || all.find(base64(kSecret)) != std::string::npos) return true;
            for (const auto& field : request.form)
                if (field.value.find(kSecret) != std::string::npos) return true;
        }
        return false;
    }

    static constexpr const char* kSecret = "outside-secret-4711";
    const fs::path outside;
};

TEST_F(ConfinedActionsTest, EveryActionOnAWorkingFolderRefusesALinkThatLeadsOutOfIt) {
    const fs::path process = folder(dtpKARNAssetUtils::ProcessFolder);
    const fs::path logs = folder(dtpKARNAssetUtils::LogFolder);
    const fs::path package = folder(dtpKARNAssetUtils::PackageFolder);
    const fs::path folio = folder(dtpKARNAssetUtils::FolioFolder);
    const fs::path secret = outside / "secret.txt";
    // A case without its own check leaves that function empty, and the loop tests for this before
    // calling it.
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string request;
        std::string replyStart;
        std::function<void()> check;
    };
    // The request strings are built here, before any link exists, while the lambdas capture the
    // paths by reference and run later in the loop.
    const std::vector<Case> cases = {
        {"a log file", [&] { fs::create_symlink(secret, logs / "leak.log"); },
         "<uploadLogFile logFileName=\"leak.log\"/>", "Error: "},
        {"the options file read", [&] { fs::create_symlink(secret, process / "inKARNLogOptions.xml"); },
         "<getLogConfig/>", "Error: "},
        {"the options file written", [&] { fs::create_symlink(secret, process / "inKARNLogOptions.xml"); },
         "<setLogConfig logFileSettings=\"" + base64("<dtpLogOptions>\n</dtpLogOptions>\n") + "\"/>", "Error: "},
        {"a downloaded file", [&] { fs::create_symlink(secret, package / "report.pdf"); },
         "<downloadFile filePath=\"/BG-1/report.pdf\"/>", "Failed to download file: "},
        {"a linked downloaded file that is not there yet",
         [&] { fs::create_symlink(outside / "made.pdf", package / "report.pdf"); },
         "<downloadFile filePath=\"/BG-1/report.pdf\"/>", "Failed to download file: "},
        {"the folio", [&] { fs::create_symlink(secret, folio / "article.folio"); }, "<uploadFolio/>",
         "Failed to upload folio: "},
        {"the package's document", [&] { fs::create_symlink(secret, package / "Catalogue.indd"); },
         "<uploadPackage path=\"/pkg/leak.zip\"/>", "Failed to zip package"},
        // The archive is deflated: a large file that does not compress shows by the size.
        {"a file of the package's folder",
         [&] {
             // The document is a regular file here, so packing succeeds and the reply is OK; only
             // the linked picture has to be left out.
             writeFile(package / "Catalogue.indd", "document");
             fs::create_directories(package / "Links");
             fs::create_symlink(outside / "large.bin", package / "Links" / "pic.tif");
         },
         "<uploadPackage path=\"/pkg/leak.zip\"/>", "OK",
         [&] {
             const std::optional<std::string> sent = sim().state().files.get("/pkg/leak.zip");
             // A failed ASSERT leaves only this lambda, so the loop goes on to the next case.
             ASSERT_TRUE(sent.has_value());
             EXPECT_LT(sent->size(), 4096u) << "the linked file is not in the archive";
         }},
        {"a folder of the package", [&] { fs::create_directory_symlink(outside / "kept", package / "kept"); },
         "<clearPackageDirectory/>", "OK"},
        // A link in a folder above the file leads out as surely as one in its place.
        {"a file in a linked folder of the package",
         [&] {
             writeFile(package / "Catalogue.indd", "document");
             // The linked folder holds large.bin, so following it would push the archive past the
             // limit: 65536 bytes that do not compress against 4096.
             fs::create_directory_symlink(outside, package / "Links");
         },
         "<uploadPackage path=\"/pkg/leak.zip\"/>", "OK",
         [&] {
             const std::optional<std::string> sent = sim().state().files.get("/pkg/leak.zip");
             ASSERT_TRUE(sent.has_value());
             EXPECT_LT(sent->size(), 4096u) << "no file of the linked folder is in the archive";
         }},
        {"a log target in a linked folder of the logs",
         [&] { fs::create_directory_symlink(outside, logs / "sub"); },
         "<setLogConfig logFileSettings=\"" +
             base64("<dtpLogOptions>\n\t<dtpLogFile file=\"" + (logs / "sub" / "leak.log").string() +
                    "\" targetName=\"t\" />\n</dtpLogOptions>\n") +
             "\"/>",
         "Error: ",
         [&] {
             EXPECT_FALSE(fs::exists(process / "inKARNLogOptions.xml")) << "the options are not written";
             EXPECT_FALSE(fs::exists(outside / "leak.log"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a symlink deletes the link and not its target, and a path that is absent is no
        // error, so this also works for the first case.
        for (const fs::path& clean : {process / "inKARNLogOptions.xml", logs / "leak.log", logs / "sub"})
            fs::remove(clean);
        // Emptied, not made anew: a working folder replaced while the host runs is refused.
        for (const fs::path& clean : {package, folio}) {
            fs::create_directories(clean);
            // remove_all does not follow symlinks either, so clearing a planted link to a folder
            // leaves the files behind it alone.
            for (const auto& entry : fs::directory_iterator(clean)) fs::remove_all(entry.path());
        }
        c.plant();
        const std::string reply = act(c.request);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(reply.rfind(c.replyStart, 0), 0u) << reply;
        EXPECT_EQ(reply.find(base64(kSecret)), std::string::npos) << reply;
        EXPECT_FALSE(secretSent());
        EXPECT_EQ(readFile(secret), kSecret) << "the file outside is as it was";
        // Writing through the dangling link would create this file, so its absence shows that the
        // download did not follow it.
        EXPECT_FALSE(fs::exists(outside / "made.pdf"));
        // Guards the clearing case, where deleting through the linked folder would take this file.
        EXPECT_TRUE(fs::exists(outside / "kept" / "keep.txt"));
        if (c.check) c.check();
    }
}

}  // namespace

}  // namespace dtpxmlactionhandlerappconfinedtest
