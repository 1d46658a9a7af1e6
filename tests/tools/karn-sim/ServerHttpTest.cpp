/*
 * Exercises the server's servlet and REST paths over real HTTP and compares statuses, headers and
 * bodies with the sample catalogue's content. The fixture starts a new server for each of its
 * tests, so process numbers begin at 1 and the captured requests are that test's own. Several
 * tests look at both sides of a call: what the client got back, and what the server recorded or
 * stored. The persistence test runs its own servers on a copy of the catalogue instead, because it
 * has to restart on the same folder.
 */
#include "SampleServerFixture.h"

#include "tools/karn-sim/FileUtil.h"

#include "TempFolder.h"

namespace karnsim::test::serverhttptest {
namespace {

using KarnSimServerHttp = SampleServer;

const char* const kClientStampPath = "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";

// Takes the expected bytes from the catalogue on disk, so the tests follow the sample files when
// these change. A failed read is recorded as a test failure, but the caller still goes on with
// whatever was read.
std::string sampleFile(const std::string& relative)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(readFileBytes(kSampleCatalogue / relative, bytes, error)) << error;
    return bytes;
}

TEST_F(KarnSimServerHttp, BuildStampAnswersBothPackagesExactly)
{
    for (const char* path : {kClientStampPath, "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.server.cc11.zip"}) {
        const HttpResult result = http("GET", path);
        EXPECT_EQ(result.status, 200);
        // The whole body is compared, so even a line end after the stamp would fail.
        EXPECT_EQ(result.body, "Thu Sep 21 05:22:49 PDT 2017");
    }
    const HttpResult other = http("GET", "/dtp/plugins/timestamp/indesign/karn-n-layout.win.client.cc11.exe");
    EXPECT_EQ(other.status, 404);
    EXPECT_EQ(other.body.substr(0, 6), "<html>");
    EXPECT_EQ(http("POST", kClientStampPath).status, 405);
}

struct CredentialCase {
    const char* path;
    const char* user;
    const char* password;  // as sent in the Basic header
    long status;
};

TEST_F(KarnSimServerHttp, CredentialsAreCheckedOnEveryResourceInTheClientsForm)
{
    // The table below keeps pointers into this string, so it must be a named variable that
    // outlives the loop.
    const std::string encoded = base64(kPassword);
    // A 404 row shows that the credentials were accepted: nothing exists at that path, yet the
    // answer is not 401. The same path with the wrong form of the password gives 401, so
    // credentials are checked before the resource is looked up.
    const CredentialCase cases[] = {
        {kClientStampPath, kUser, encoded.c_str(), 200},
        {kClientStampPath, kUser, kPassword, 401},  // servlet paths take the base64 text
        {kClientStampPath, "nobody", encoded.c_str(), 401},
        {"/restapi/bgpinstance/1/status", kUser, encoded.c_str(), 401},  // REST paths take the plain password
        {"/restapi/bgpinstance/1/status", kUser, kPassword, 404},
        {"/IntegrationAPI/nothing", kUser, "", 401},
        {"/IntegrationAPI/nothing", kUser, encoded.c_str(), 404},
    };
    for (const CredentialCase& c : cases) {
        // The call is built by hand because http() sends the sample user with the password form
        // that fits the path, which leaves no way to send a wrong one.
        HttpCall call;
        call.url = url(c.path);
        call.basic = std::make_pair(std::string(c.user), std::string(c.password));
        const HttpResult result = perform(call);
        EXPECT_EQ(result.status, c.status) << c.path << " " << c.password;
        if (result.status == 401) {
            EXPECT_EQ(result.header("WWW-Authenticate"), "Basic realm=\"KARN\"");
            // A refusal must not carry the build stamp in its body.
            EXPECT_EQ(result.body.find("Thu Sep"), std::string::npos);
        }
    }
    // With basic left unset no credentials are sent at all, which must be refused like wrong ones.
    HttpCall anonymous;
    anonymous.url = url(kClientStampPath);
    EXPECT_EQ(perform(anonymous).status, 401);
}

TEST_F(KarnSimServerHttp, AssetDownloadAnswersTheAssetsFile)
{
    const HttpResult result = http("POST", "/IntegrationAPI/assetdownload",
                                   {{"nodeID", "IMG-1005"}, {"nodeType", "Asset"}, {"contextID", "EN"},
                                    {"workspaceID", "Main"}});
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.header("Content-Type"), "image/png");
    EXPECT_EQ(result.body, sampleFile("assets/IMG-1005.png"));

    const CapturedRequest captured = fServer->requests().all().back();
    // This must be an ASSERT: the loop below indexes four fields and would read past the end of a
    // shorter form.
    ASSERT_EQ(captured.form.size(), 4u);
    const char* const order[] = {"nodeID", "nodeType", "contextID", "workspaceID"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(captured.form[i].name, order[i]);  // as sent, not sorted
    }
    EXPECT_EQ(captured.field("nodeID")->value, "IMG-1005");
    EXPECT_EQ(captured.user, kUser);

    struct Refusal {
        std::vector<FormPart> form;
        long status;
    };
    // Unknown nodes, nodes that are not assets and a type that does not fit the node give 404. An
    // unknown context or workspace, or a missing nodeID, makes the request itself wrong and gives
    // 400.
    const Refusal refusals[] = {
        {{{"nodeID", "IMG-1005"}, {"nodeType", "Product"}, {"contextID", "EN"}, {"workspaceID", "Main"}}, 404},
        {{{"nodeID", "P-1001"}, {"nodeType", "Product"}, {"contextID", "EN"}, {"workspaceID", "Main"}}, 404},
        {{{"nodeID", "IMG-9999"}, {"nodeType", "Asset"}, {"contextID", "EN"}, {"workspaceID", "Main"}}, 404},
        {{{"nodeID", "IMG-1005"}, {"nodeType", "Asset"}, {"contextID", "XX"}, {"workspaceID", "Main"}}, 400},
        {{{"nodeID", "IMG-1005"}, {"nodeType", "Asset"}, {"contextID", "EN"}, {"workspaceID", "Draft"}}, 400},
        {{{"nodeType", "Asset"}, {"contextID", "EN"}, {"workspaceID", "Main"}}, 400},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_EQ(http("POST", "/IntegrationAPI/assetdownload", refusal.form).status, refusal.status);
    }
}

TEST_F(KarnSimServerHttp, UploadsChangeWhatALaterDownloadReturns)
{
    // The explicit length keeps the bytes after the NUL at offset 9, where a plain C string would
    // end. The 20 bytes are the 19 written characters and the literal's closing NUL, so the round
    // trip also proves that binary data survives.
    const std::string document = std::string("%PDF-1.4\n\0\x01\x02 binary", 20);
    HttpResult uploaded = http("POST", "/IntegrationAPI/documentupload",
                               {{"name", "brochure.pdf"}, {"data", document, true}});
    EXPECT_EQ(uploaded.status, 200);
    // The server gives the upload the next process number and answers the stored path. That
    // number, here 1, is what the download below passes as bgProcessID.
    EXPECT_EQ(uploaded.body, "/1/brochure.pdf\r\n");
    HttpResult downloaded = http("POST", "/IntegrationAPI/documentdownload", {{"bgProcessID", "1"}});
    EXPECT_EQ(downloaded.status, 200);
    EXPECT_EQ(downloaded.body, document);
    const CapturedRequest upload = fServer->requests().forPath("/IntegrationAPI/documentupload").front();
    ASSERT_EQ(upload.form.size(), 2u);
    EXPECT_EQ(upload.form[1].name, "data");
    EXPECT_EQ(upload.form[1].value, document);
    EXPECT_EQ(upload.form[1].contentType, "application/octet-stream");

    EXPECT_EQ(http("POST", "/IntegrationAPI/documentupload", {{"name", "second.pdf"}, {"data", "2", true}}).body,
              "/2/second.pdf\r\n");

    // The second round uploads to the same path, so its download shows that the new content
    // replaces the old. The download finds the file by the first folder of its path, 1234.
    for (const char* content : {"first zip", "replaced zip"}) {
        EXPECT_EQ(http("POST", "/IntegrationAPI/fileupload", {{"path", "/1234/result.zip"}, {"data", content, true}})
                      .status,
                  200);
        EXPECT_EQ(http("POST", "/IntegrationAPI/documentdownload", {{"bgProcessID", "1234"}}).body, content);
    }
    // The order is that of text, not of numbers: "/1/" comes before "/1234/" because '/' sorts
    // before '2'. The path uploaded twice is listed once.
    EXPECT_EQ(fServer->state().files.paths(),
              (std::vector<std::string>{"/1/brochure.pdf", "/1234/result.zip", "/2/second.pdf"}));
    EXPECT_EQ(http("POST", "/IntegrationAPI/documentdownload", {{"bgProcessID", "3"}}).status, 404);
    EXPECT_EQ(http("POST", "/IntegrationAPI/documentdownload", {}).status, 400);
}

TEST_F(KarnSimServerHttp, UnsafeUploadPathsAndNamesAreRefused)
{
    // The paths cover parent steps at the start and in the middle, an empty segment, no path, the
    // root alone and a backslash.
    for (const char* path : {"../escape.zip", "/a/../../b", "/a//b", "", "/", "a\\b"}) {
        EXPECT_EQ(http("POST", "/IntegrationAPI/fileupload", {{"path", path}, {"data", "x", true}}).status, 400)
            << path;
    }
    for (const char* name : {"..", "a/b.pdf", "", "."}) {
        EXPECT_EQ(http("POST", "/IntegrationAPI/documentupload", {{"name", name}, {"data", "x", true}}).status, 400)
            << name;
    }
    EXPECT_EQ(http("POST", "/IntegrationAPI/fileupload", {{"path", "/x.zip"}}).status, 400);
    // The status alone would not show whether something was stored before the refusal, so the
    // store is checked after all of them.
    EXPECT_TRUE(fServer->state().files.paths().empty());
}

TEST_F(KarnSimServerHttp, ExportRunsThroughItsPollsToItsOutput)
{
    // Two polls leave the export unfinished and the third finishes it. The expected progress is
    // the share of three steps, rounded down: 100 / 3 is 33 and 200 / 3 is 66. This must be set
    // before the export starts.
    fServer->state().catalogue.modify([](Catalogue& c) { c.server.exportPolls = 2; });
    const HttpResult started =
        http("POST", "/restapi/backgroundprocesses/Exporter", {}, std::string("assetID=P-1001&context=EN&workspace=Main"));
    EXPECT_EQ(started.status, 201);
    const std::string location = started.header("Location");
    EXPECT_EQ(location, "/restapi/bgpinstance/1/status");
    // The client finds the location in the headers and body together.
    EXPECT_NE((started.headers + started.body).find(location + "\r"), std::string::npos);

    const std::string query = "?context=EN&workspace=Main";
    const std::string output = "/restapi/bgpinstance/1/attachment/OUTPUTFILE" + query;
    // Asking for the output too early is a conflict, and does not count as a poll: the first
    // status request after it still reads 33.
    EXPECT_EQ(http("GET", output).status, 409);
    // Each status request moves the export one step on, so these requests must stay in this order,
    // and one more among them would shift every later number.
    EXPECT_NE(http("GET", location + query).body.find("<Process id=\"1\" Progress=\"33\"/>"), std::string::npos);
    EXPECT_NE(http("GET", location + query).body.find("<Process id=\"1\" Progress=\"66\"/>"), std::string::npos);
    const HttpResult finished = http("GET", location + query);
    EXPECT_NE(finished.body.find("<Process id=\"1\" Progress=\"100\" Finished=\"true\"/>"), std::string::npos);
    EXPECT_EQ(finished.header("Content-Type"), "text/xml; charset=utf-8");

    const HttpResult result = http("GET", output);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body,
              "<Export object=\"P-1001\"><Name>Ridge GTX hiking boot</Name><Price currency=\"EUR\">189.00</Price>"
              "</Export>");
    // The output is also stored under the process number, so the servlet download returns the same
    // bytes as the REST attachment.
    EXPECT_EQ(http("POST", "/IntegrationAPI/documentdownload", {{"bgProcessID", "1"}}).body, result.body);

    // A status request needs both the context and the workspace, even for a finished process. With
    // a good query, an unknown number and one that is no number both give 404.
    EXPECT_EQ(http("GET", location + "?context=EN&workspace=Other").status, 400);
    EXPECT_EQ(http("GET", location).status, 400);
    EXPECT_EQ(http("GET", "/restapi/bgpinstance/2/status" + query).status, 404);
    EXPECT_EQ(http("GET", "/restapi/bgpinstance/x/status" + query).status, 404);
    EXPECT_EQ(http("POST", "/restapi/backgroundprocesses/Exporter", {}, std::string("assetID=NONE&context=EN&workspace=Main"))
                  .status,
              404);
    EXPECT_EQ(http("POST", "/restapi/backgroundprocesses/Exporter", {}, std::string("context=EN")).status, 400);

    // Two refused starts were captured on this path as well, so the first one is taken. The fields
    // are parsed from the body while the raw text is kept beside them.
    const CapturedRequest start = fServer->requests().forPath("/restapi/backgroundprocesses/Exporter").front();
    ASSERT_EQ(start.form.size(), 3u);
    EXPECT_EQ(start.form[0].name, "assetID");
    EXPECT_EQ(start.form[0].value, "P-1001");
    EXPECT_EQ(start.body, "assetID=P-1001&context=EN&workspace=Main");
}

TEST(KarnSimServerPersistence, UploadsAndNumbersSurviveARestart)
{
    TempFolder folder;
    // A persisting server writes into its catalogue folder, so it gets a copy and the sample stays
    // unchanged for other tests.
    std::filesystem::copy(kSampleCatalogue, folder.path(), std::filesystem::copy_options::recursive);
    ServerOptions options;
    options.persist = true;
    std::string error;
    const auto upload = postForm;
    {
        // This server is destroyed at the end of the block, so the next one can take the uploads
        // and the numbering only from the folder.
        auto server = Server::start(folder.path(), options, error);
        ASSERT_TRUE(server) << error;
        EXPECT_EQ(upload(*server, "/IntegrationAPI/fileupload", {{"path", "/40/a.zip"}, {"data", "zip", true}}).status,
                  200);
        // The upload to "/40/a.zip" above took number 40 by its path, so the next number given out
        // is 41. After the restart the count goes on at 42 rather than starting again.
        EXPECT_EQ(upload(*server, "/IntegrationAPI/documentupload", {{"name", "d.pdf"}, {"data", "pdf", true}}).body,
                  "/41/d.pdf\r\n");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "files" / "40" / "a.zip"));
    auto server = Server::start(folder.path(), options, error);
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(upload(*server, "/IntegrationAPI/documentdownload", {{"bgProcessID", "41"}}).body, "pdf");
    EXPECT_EQ(upload(*server, "/IntegrationAPI/documentupload", {{"name", "e.pdf"}, {"data", "e", true}}).body,
              "/42/e.pdf\r\n");
}

TEST_F(KarnSimServerHttp, RestObjectsAnswerTheRecordAndTheContent)
{
    const HttpResult record = http("GET", "/restapi/objects/P-1002");
    EXPECT_EQ(record.status, 200);
    EXPECT_EQ(record.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(record.body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<object id=\"P-1002\" type=\"Product\" userType=\"UT-Footwear\" name=\"Summit Lite trail shoe\"/>\n");

    const HttpResult content = http("GET", "/restapi/objects/IMG-1005/content");
    EXPECT_EQ(content.status, 200);
    EXPECT_EQ(content.header("Content-Type"), "image/png");
    EXPECT_EQ(content.body, sampleFile("assets/IMG-1005.png"));

    // The method is part of each row because a known object asked for with POST gives 405, while
    // unknown objects, unknown parts of an object and an empty id give 404.
    const struct {
        const char* method;
        const char* path;
        long status;
    } refusals[] = {
        {"GET", "/restapi/objects/P-9999", 404},
        {"GET", "/restapi/objects/P-9999/content", 404},
        {"GET", "/restapi/objects/P-1002/content", 404},  // a product has no content file
        {"GET", "/restapi/objects/", 404},
        {"GET", "/restapi/objects/P-1002/other", 404},
        {"POST", "/restapi/objects/P-1002", 405},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(http(refusal.method, refusal.path).status, refusal.status) << refusal.method << " " << refusal.path;
    }

    // The catalogue user's plain password, as on every REST path.
    HttpCall wrong;
    // Built by hand, since http() would send the plain password here. The base64 text, right on
    // servlet paths, must be refused, and the refusal must not name the object.
    wrong.url = url("/restapi/objects/P-1002");
    wrong.basic = std::make_pair(std::string(kUser), base64(kPassword));
    const HttpResult refused = perform(wrong);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body.find("P-1002"), std::string::npos);
}

}  // namespace
}  // namespace karnsim::test::serverhttptest
