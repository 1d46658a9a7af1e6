// The application level of the XML actions: which name runs which action, what each replies
// and what it leaves behind in the working folders, the log and karn-sim's file store.

#include "tests/generic/functionHandling/XMLActionAppFixture.h"

#include "generic/dtpLog.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dtpxmlactionhandlerapptest {

namespace {

using logictest::readFile;
using logictest::writeFile;
using xmlactiontest::fs::path;

// Sends requests through the inherited act() and checks the reply together with the traces left in
// the package and log folders and in the simulated server's file store. Most cases are rows of one
// table that run() works through in order on shared folders, so a row can rely on files or
// monitoring state set up by an earlier one. The upload retry and the malformed requests are tests
// of their own, because they compare states across several requests.
class dtpXMLActionHandlerAppTest : public xmlactiontest::XMLActionAppFixture {
protected:
    // One request of a run: what is arranged before it, the reply it must give and what it
    // must leave behind. The rows run in order, so a row may build on the ones before it.
    struct Row {
        // Joined with the request as the trace text, so a failure in the shared loop can be told
        // apart from the other rows.
        std::string what;
        // May be left empty, in which case run() skips it. It runs just before its own request,
        // not when the table is built, so it sees what earlier rows left.
        std::function<void()> arrange;
        std::string request;
        // Compared as a whole string, so attribute order and the blanks before ">" count. It is
        // evaluated while the table is built, before the first row runs, so it can't depend on
        // what a row does.
        std::string reply;
        // Runs even when the reply did not match, since the comparison before it is an EXPECT and
        // does not stop the loop.
        std::function<void()> effect;
    };

    // Takes the rows strictly in the given order and does not reset anything between them. Moving
    // or removing a row can therefore break later ones, for example the rows that expect
    // result.zip to be still in the package folder.
    void run(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what + ": " + row.request);
            if (row.arrange) row.arrange();
            EXPECT_EQ(act(row.request), row.reply);
            if (row.effect) row.effect();
        }
    }

    path package() const { return folder(dtpKARNAssetUtils::PackageFolder); }
    path logs() const { return folder(dtpKARNAssetUtils::LogFolder); }
    // The ASSERT leaves only this helper, not the calling test, so after a failed store the
    // request is still sent and will usually fail as well.
    void store(const std::string& serverPath, const std::string& bytes) {
        std::string error;
        ASSERT_TRUE(sim().state().files.put(serverPath, bytes, error)) << error;
    }
    // A missing file becomes a visible marker instead of an empty string, so it can't be mistaken
    // for a stored file without content.
    std::string stored(const std::string& serverPath) const {
        return sim().state().files.get(serverPath).value_or("<none>");
    }
    // Lists one level only and takes folders as well as files, which is why "Links" turns up as a
    // name. A set is used because the directory iterator gives no fixed order.
    std::set<std::string> packageFiles() const {
        std::set<std::string> names;
        for (const auto& entry : xmlactiontest::fs::directory_iterator(package()))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Adds each value as a measurement of its own, so the count in the report equals the number of
    // values passed: {3, 4} gives count 2.
    static void statistic(dtpPerformance::Category category, const std::wstring& name,
                          std::initializer_list<unsigned long> values) {
        for (const unsigned long value : values) dtpPerformance::addToStatistics(category, name, value);
    }
};

// The package's document is deleted only once the package has arrived: a failed upload keeps
// it, and the next try sends the same archive.
TEST_F(dtpXMLActionHandlerAppTest, UploadPackageKeepsTheDocumentUntilTheUploadArrivedAndRetriesWithTheSameArchive) {
    const std::string document = "document bytes";
    writeFile(package() / "Catalogue.indd", document);
    writeFile(package() / "Links" / "pic.tif", "picture");
    // The expectations below are differences from this number, so uploads made earlier do not
    // disturb them.
    const std::size_t uploadsBefore = sim().requests().forPath("/IntegrationAPI/fileupload").size();

    // The fault is tied to the upload path, and the returned handle is needed to lift it again
    // before the retry.
    const int fault = sim().faults().add(karnsim::FaultTarget::pathNamed("/IntegrationAPI/fileupload"),
                                         karnsim::Fault::httpStatus(500));
    EXPECT_EQ(act("<uploadPackage path=\"/pkg/cat.zip\"/>"),
              "Failed to zip package: the server refused it (HTTP 500: Injected status)");
    sim().faults().remove(fault);
    EXPECT_EQ(readFile(package() / "Catalogue.indd"), document) << "the document is kept as it was";
    // Has to be read now: the successful retry deletes the archive, and its bytes are what the
    // stored file is compared with.
    const std::string kept = readFile(package() / "Catalogue.indd.zip");
    // "PK" opens a zip file. The test stops here if it is missing, because the comparison after
    // the retry would prove little without a real archive.
    ASSERT_EQ(kept.substr(0, 2), "PK");
    EXPECT_EQ(stored("/pkg/cat.zip"), "<none>");

    EXPECT_EQ(act("<uploadPackage path=\"/pkg/cat.zip\"/>"), "OK");
    EXPECT_EQ(stored("/pkg/cat.zip"), kept) << "the retry sends the archive of the first try, byte for byte";
    // Comparing the whole set shows two things at once: the document and its archive are gone, and
    // the Links folder is left in place.
    EXPECT_EQ(packageFiles(), (std::set<std::string>{"Links"})) << "the document and the archive go once it arrived";
    // Two more than before: the refused try is counted by the simulator just like the one that
    // arrived.
    EXPECT_EQ(sim().requests().forPath("/IntegrationAPI/fileupload").size(), uploadsBefore + 2);

    // Nothing to pack is an error, and nothing is sent.
    xmlactiontest::fs::remove_all(package() / "Links");
    EXPECT_EQ(act("<uploadPackage path=\"/pkg/empty.zip\"/>"),
              "Failed to zip package: the package folder holds no document");
    EXPECT_EQ(stored("/pkg/empty.zip"), "<none>");
    // Still two, so the request for the empty folder ended before anything went to the server.
    EXPECT_EQ(sim().requests().forPath("/IntegrationAPI/fileupload").size(), uploadsBefore + 2);
}

TEST_F(dtpXMLActionHandlerAppTest, EachNameRunsItsActionAndRepliesAsItShould) {
    // The expected text comes from running the handler directly, once, before the table is built.
    // The handler lives only inside the lambda, so it is gone when the row for the same action
    // runs.
    const std::string autopageReply = [] {
        dtpAutoPlaceHandler2 direct(dtpAutoPlaceHandler2::Params(L"<autopage2 />"), false, nullptr, 0);
        return dtpKARNStringUtils::toUTF8(direct.perform());
    }();
    // The report's own timing is still open while it is written.
    const std::string records =
        "<records ><Record Category=\"script action\" Sub-Category=\"performance\" /></records>";

    // Several groups depend on their order: monitoring is off, started, reported and thereby
    // ended; result.zip is downloaded, survives the refused downloads and is then cleared; run.txt
    // is written by one row and handed out by the next.
    run({
        {"autopage2 is the auto-pagination run's own reply", {}, "<autopage2 />", autopageReply, {}},
        {"log writes the script's message", {},
         "<log level=\"error\" category=\"scriptTest\" scriptInfo=\"unit\" message=\"written by a script\"/>", "OK",
         [&] { EXPECT_NE(readFile(logFile()).find("written by a script"), std::string::npos); }},
        {"names are matched case-sensitively", {}, "<Log level=\"error\" message=\"not this\"/>",
         "Action not mapped", [&] { EXPECT_EQ(readFile(logFile()).find("not this"), std::string::npos); }},
        {"an unknown name", {}, "<connectToDataBase user=\"x\"/>", "Action not mapped", {}},
        {"a text without a start tag", {}, "no element here", "Action not mapped", {}},

        {"performance in milliseconds divides min, max and the whole-number average",
         [] {
             // Drops what the earlier rows measured, which would otherwise add categories to the
             // exact report expected below.
             dtpPerformance::reset();
             // The sum 7 over 2 measurements is 3 in whole numbers, and 3 / 1000 gives 0.003. The
             // average thus equals the minimum; dividing before rounding would give 0.0035.
             statistic(dtpPerformance::AppserverCall, L"getObjectDetail", {3, 4});
         },
         "<performance timeUnit=\"ms\"/>",
         "<performance ><statistics ><category name=\"appserver call\" ><subCategory avg=\"0.003\" count=\"2\" "
         "max=\"0.004\" min=\"0.003\" name=\"getObjectDetail\" /></category></statistics>" +
             records + "</performance>",
         {}},
        {"performance without a unit writes whole numbers and leaves a minimum of 0 out",
         [] {
             dtpPerformance::reset();
             // The sum 9 over 2 measurements is 4 in whole numbers. The 0 counts as a measurement,
             // so count is 2, yet no min attribute is written for it.
             statistic(dtpPerformance::FunctionState, L"save", {0, 9});
         },
         "<performance/>",
         "<performance ><statistics ><category name=\"function state\" ><subCategory avg=\"4\" count=\"2\" "
         "max=\"9\" name=\"save\" /></category></statistics>" +
             records + "</performance>",
         {}},

        {"logMonitoring reports nothing collected as the label alone", {}, "<logMonitoring request=\"abc\"/>", "abc;",
         {}},
        {"logMonitoring starts", {}, "<logMonitoring request=\"*start*\"/>", "", {}},
        {"logMonitoring reports a collected warning",
         [] { dtpLog::it().log(dtpLog::Warning, "scriptTest", "", std::wstring(L"check the price"), true); },
         "<logMonitoring request=\"abc\"/>",
         "abc;<ScriptLogs ><WarningLogs ><Log warning=\"check the price\" /></WarningLogs></ScriptLogs>", {}},
        {"the report ended the monitoring",
         [] { dtpLog::it().log(dtpLog::Error, "scriptTest", "", std::wstring(L"after the report"), true); },
         "<logMonitoring request=\"abc\"/>", "abc;", {}},

        {"downloadFile writes the process's file into the package folder",
         [&] { store("/1234/result.zip", "zip bytes"); }, "<downloadFile filePath=\"/1234/result.zip\"/>",
         (package() / "result.zip").string(),
         [&] { EXPECT_EQ(readFile(package() / "result.zip"), "zip bytes"); }},
        {"downloadFile needs a process between two separators", {}, "<downloadFile filePath=\"result.zip\"/>",
         "Failed to download file", {}},
        {"downloadFile needs a process that is not empty", {}, "<downloadFile filePath=\"//x\"/>",
         "Failed to download file", {}},
        {"downloadFile writes no file named by \"..\"", {}, "<downloadFile filePath=\"/1234/..\"/>",
         "Failed to download file", [&] { EXPECT_EQ(packageFiles(), std::set<std::string>{"result.zip"}); }},
        {"downloadFile of a process without a file writes nothing", {},
         "<downloadFile filePath=\"\\999\\missing.zip\"/>", "Failed to download file",
         [&] { EXPECT_EQ(packageFiles(), std::set<std::string>{"result.zip"}); }},
        {"clearPackageDirectory empties the package folder", {}, "<clearPackageDirectory/>", "OK",
         [&] { EXPECT_TRUE(packageFiles().empty()); }},

        {"uploadPackage stores the zip at the server path and removes it",
         [&] { writeFile(package() / "Catalogue.indd", "document bytes"); }, "<uploadPackage path=\"/pkg/cat.zip\"/>",
         "OK",
         [&] {
             EXPECT_EQ(stored("/pkg/cat.zip").substr(0, 2), "PK");
             EXPECT_EQ(packageFiles().count("Catalogue.indd.zip"), 0U);
         }},
        {"a failing upload keeps the zip",
         [&] { writeFile(package() / "Catalogue.indd", "document bytes"); },
         "<uploadPackage path=\"/../outside.zip\"/>",
         "Failed to zip package: the server refused it (HTTP 400: Not a valid server path: /../outside.zip)",
         [&] {
             // The simulator itself refuses the path with "..", so this row needs no injected
             // fault to see a failed upload.
             EXPECT_EQ(packageFiles().count("Catalogue.indd.zip"), 1U);
             EXPECT_EQ(packageFiles().count("Catalogue.indd"), 1U) << "the document stays for another try";
         }},

        {"uploadFolio uploads the folio file and removes it",
         [&] { writeFile(folder(dtpKARNAssetUtils::FolioFolder) / "article.folio", "folio bytes"); },
         "<uploadFolio/>", "/1235/article.folio",
         [&] {
             // The path looked up here is the one the action replied with, so the reply is shown
             // to be where the file really lies.
             EXPECT_EQ(stored("/1235/article.folio"), "folio bytes");
             EXPECT_FALSE(xmlactiontest::fs::exists(folder(dtpKARNAssetUtils::FolioFolder) / "article.folio"));
         }},
        {"uploadFolio without a folio file", {}, "<uploadFolio/>", "Failed to upload folio", {}},

        {"getLogFileNames lists the txt and log files",
         [&] {
             // Clears the folder first, so that files already there can't add names to the exact
             // list expected below.
             xmlactiontest::fs::remove_all(logs());
             writeFile(logs() / "run.txt", "run");
             // Carries an extension that is not listed, to show that the names are filtered.
             writeFile(logs() / "notes.xml", "not a log");
         },
         "<getLogFileNames/>", "<LogFiles ><FileName name=\"run.txt\" /></LogFiles>", {}},
        {"uploadLogFile hands out a log file in Base64", {}, "<uploadLogFile logFileName=\"run.txt\"/>",
         base64("run"), {}},
        {"uploadLogFile reads nothing outside the logs folder",
         [&] { writeFile(logs().parent_path() / "x", "secret"); }, "<uploadLogFile logFileName=\"../x\"/>",
         "Error #22", {}},
        {"uploadLogFile of a missing file", {}, "<uploadLogFile logFileName=\"gone.log\"/>", "Error #2", {}},
    });
}

}  // namespace

}  // namespace dtpxmlactionhandlerapptest

namespace dtpxmlactionhandlerapptest {

namespace {

// A request that names an action but is no well-formed XML is answered with the XML reader's
// reason, and nothing of the action runs.
TEST_F(dtpXMLActionHandlerAppTest, ANamedActionThatIsNoWellFormedXMLIsAnsweredWithTheReadersReason) {
    // Taken once before the loop; the comparison after it covers both requests together.
    const std::size_t uploadsBefore = sim().requests().forPath("/IntegrationAPI/fileupload").size();
    // The first request closes the outer element while x is still open, the second gives one
    // attribute twice; XML forbids both. The start tag names a mapped action in each, so the
    // answer can't be "Action not mapped".
    for (const char* request : {"<uploadLogFile path=\"/logs/a.zip\"><x></uploadLogFile>",
                                "<uploadLogFile path=\"/logs/a.zip\" path=\"/logs/b.zip\"/>"}) {
        SCOPED_TRACE(request);
        const std::string reply = act(request);
        // rfind with position 0 finds the text only at the very start, so this is a prefix test.
        // The column and the reader's reason after it are left open.
        EXPECT_EQ(reply.rfind("Malformed XML: line 1, column ", 0), 0u) << reply;
    }
    EXPECT_EQ(sim().requests().forPath("/IntegrationAPI/fileupload").size(), uploadsBefore);
}

}  // namespace

}  // namespace dtpxmlactionhandlerapptest
