// Background export and downloads against karn-sim: the export wait with its progress and
// cancel seams (no real sleeping), error pages that must not become data, encoded form
// values, and the numbered copies of downloads while recording and their playback.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace dtpobjecttransferstest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;
using Adaptor = dtpObjectDetailAdaptor;
namespace fs = std::filesystem;

// The body expected by the encoding test spells these two values out as
// "context=EN&workspace=Main", so a change here has to be made there too.
const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");

// Records what the wait shows and cancels after a number of progress steps (never, for -1).
class RecordingBar : public Adaptor::ProgressBar {
public:
    // The bar keeps a reference to the caller's vector, which must outlive it, but copies
    // cancelAfter. A test therefore has to set its limit before the wait creates the bar.
    RecordingBar(std::vector<int>& shown, int cancelAfter) : fShown(shown), fCancelAfter(cancelAfter) {}
    void showProgress(int percent) override { fShown.push_back(percent); }
    // The limit counts entries in the shared vector, so with 2 the bar reports a cancel once the
    // second percentage has been shown. The check for a negative limit must stay: any size is >=
    // -1, so without it -1 would cancel at once.
    bool wasCancelled() override { return fCancelAfter >= 0 && static_cast<int>(fShown.size()) >= fCancelAfter; }

private:
    std::vector<int>& fShown;
    int fCancelAfter;
};

// The attributes are glued straight onto id="1", so the caller must pass a leading blank: "
// Progress=\"40\"" gives <Process id="1" Progress="40"/>. An empty text gives a process with
// neither progress nor end.
std::string processStatus(const std::string& attributes) {
    return "<?xml version=\"1.0\"?><Process id=\"1\"" + attributes + "/>";
}

// Runs each test against its own logged-in karn-sim and turns the adaptor's two static seams into
// records: sleeps holds the seconds asked for, titles one entry per bar created, and shown the
// percentages of those bars in order.
class dtpObjectTransfersTest : public ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
        // The wait only notes its pause here, so a polling test finishes at once and can count the
        // pauses between polls.
        Adaptor::setSleeper([this](int seconds) { sleeps.push_back(seconds); });
        // The factory reads cancelAfter when a bar is created, not when SetUp runs, so a test may
        // still change it in its body before it starts the wait.
        Adaptor::setProgressBarFactory([this](const std::wstring& title) {
            titles.push_back(title);
            return std::make_unique<RecordingBar>(shown, cancelAfter);
        });
    }
    // Both seams capture this and are static in the adaptor, so they would point at a destroyed
    // fixture if they were left set. Playback is switched off here as well, because the recording
    // test turns it on and a later test would otherwise get recorded answers instead of asking its
    // server.
    void TearDown() override {
        Adaptor::setSleeper(nullptr);
        Adaptor::setProgressBarFactory(nullptr);
        log().deActivatePlayBackPreferences();
    }
    // Queues one answer per poll, each used once and in the order given. When they are used up,
    // karn-sim answers the next poll itself, so a test queues just the answers it wants to
    // replace.
    void pollAnswers(const std::vector<std::string>& bodies) {
        for (const std::string& body : bodies) {
            server->faults().add(FaultTarget::pathNamed("/restapi/bgpinstance/*"),
                                 Fault::rawBody(body, 200, "text/xml"), 1);
        }
    }
    // Binary mode keeps the bytes as they were written, so the text can be compared with a
    // download. A file that cannot be opened gives an empty text, not an error.
    static std::string fileText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<int> sleeps;
    std::vector<int> shown;
    std::vector<std::wstring> titles;
    int cancelAfter = -1;
};

TEST_F(dtpObjectTransfersTest, AnExportShowsProgressThenFetchesItsOutput) {
    const std::wstring location = Adaptor::startExportProcess(dtpKARNObjectRef(L"P-1001", L"Product"), kContext, kWorkspace);
    ASSERT_EQ(location.rfind(L"/restapi/bgpinstance/", 0), 0u);
    // The location comes out of a reply body and is used as a path afterwards, so no line end may
    // be left on it.
    EXPECT_EQ(location.find_first_of(L"\r\n"), std::wstring::npos);

    cancelAfter = 5;  // a bound, should the server never report the process finished
    pollAnswers({processStatus(" Progress=\"40\"")});
    EXPECT_TRUE(Adaptor::waitForProcessToFinish(location, kContext, kWorkspace));
    // The 40 comes from the queued answer. The 100 follows after one pause of 3 seconds, when
    // karn-sim answers for itself and the process is done.
    EXPECT_EQ(shown, (std::vector<int>{40, 100}));
    EXPECT_EQ(sleeps, std::vector<int>{3});
    ASSERT_EQ(titles.size(), 1u);

    // Swaps the last part of the location: "/restapi/bgpinstance/7/status" becomes
    // "/restapi/bgpinstance/7/attachment/OUTPUTFILE", the path the finished export is read from.
    std::wstring output = location.substr(0, location.find(L"status")) + L"attachment/OUTPUTFILE";
    EXPECT_NE(Adaptor::getExportResult(output, kContext, kWorkspace).find(L"Ridge GTX"), std::wstring::npos);
}

// The mere presence of the Finished attribute ends the wait with success, even when it says
// "false". The first poll already settles it, so there is no pause.
TEST_F(dtpObjectTransfersTest, FinishedEndsTheWaitWhateverItsValue) {
    pollAnswers({processStatus(" Finished=\"false\"")});
    EXPECT_TRUE(Adaptor::waitForProcessToFinish(L"/restapi/bgpinstance/7/status", kContext, kWorkspace));
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(dtpObjectTransfersTest, CancellingTheProgressEndsTheWait) {
    cancelAfter = 2;
    // Three answers are queued but two are shown: 10, a pause, 20, then the cancel. The cancel is
    // looked at after showing and before pausing, which is why one sleep is recorded and 30 never
    // appears.
    pollAnswers({processStatus(" Progress=\"10\""), processStatus(" Progress=\"20\""), processStatus(" Progress=\"30\"")});
    EXPECT_FALSE(Adaptor::waitForProcessToFinish(L"/restapi/bgpinstance/7/status", kContext, kWorkspace));
    EXPECT_EQ(shown, (std::vector<int>{10, 20}));
    EXPECT_EQ(sleeps.size(), 1u);
}

TEST_F(dtpObjectTransfersTest, WithoutTheSeamTheHostShowsTheBarAndTheUserCancelsThere) {
    // Takes back the factory that SetUp installed, so the wait uses the host's own progress bar.
    // The sleeper stays replaced, so the test still does not really wait.
    Adaptor::setProgressBarFactory(nullptr);
    // Has to be set before the wait starts, since it applies to the next bar that the host opens.
    session->GetUserInteraction().CancelNextProgressBarAfter(2);
    pollAnswers({processStatus(" Progress=\"10\""), processStatus(" Progress=\"20\""), processStatus(" Progress=\"30\"")});
    EXPECT_FALSE(Adaptor::waitForProcessToFinish(L"/restapi/bgpinstance/7/status", kContext, kWorkspace));
    const std::vector<ProgressBarRecord>& bars = session->GetUserInteraction().GetProgressBars();
    ASSERT_EQ(bars.size(), 1u);
    // The 7 is the process number cut out of the location passed to the wait.
    EXPECT_EQ(bars[0].title, "Waiting for the server's background process 7");
    EXPECT_EQ(bars[0].minimum, 0);
    EXPECT_EQ(bars[0].maximum, 100);
    EXPECT_TRUE(bars[0].allowCancel);
    EXPECT_EQ(bars[0].positions, (std::vector<int32_t>{10, 20}));
    EXPECT_TRUE(bars[0].cancelled);
    // A cancelled wait must still close its bar; otherwise it would stay open in the host after
    // the call has returned.
    EXPECT_TRUE(bars[0].closed);
    EXPECT_EQ(sleeps.size(), 1u);
}

TEST_F(dtpObjectTransfersTest, AnErrorPageOrAShortLocationEndsTheWait) {
    // The page arrives with status 200, so the HTTP status alone does not give it away. The wait
    // fails because the body is no process status, and it does so without pausing for another
    // poll.
    pollAnswers({"<html>server error</html>"});
    EXPECT_FALSE(Adaptor::waitForProcessToFinish(L"/restapi/bgpinstance/7/status", kContext, kWorkspace));
    // This location ends where the process number should stand. The wait gives up before sending
    // anything, which the unchanged request count shows.
    const size_t before = server->requests().size();
    EXPECT_FALSE(Adaptor::waitForProcessToFinish(L"/restapi/bgpinstance/", kContext, kWorkspace));
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(dtpObjectTransfersTest, AnExporterAnswerWithoutAProcessLocationGivesNothing) {
    // The call succeeds by its status, yet the body names no process to wait for. The caller gets
    // an empty location and can tell from it that no export can be followed.
    server->faults().add(FaultTarget::pathNamed("/restapi/backgroundprocesses/Exporter"),
                         Fault::rawBody("accepted\n", 200, "text/plain"), 1);
    EXPECT_EQ(Adaptor::startExportProcess(dtpKARNObjectRef(L"P-1001", L"Product"), kContext, kWorkspace), L"");
}

TEST_F(dtpObjectTransfersTest, ValuesInTheExportBodyAreEncoded) {
    // The returned location does not matter here; the test looks at the body the server received.
    // In "P&1 x=2" the & becomes %26, the blank %20 and the = %3D. Sent raw, the & would end the
    // assetID value after "P" and start another field.
    Adaptor::startExportProcess(dtpKARNObjectRef(L"P&1 x=2", L"Product"), kContext, kWorkspace);
    const auto requests = server->requests().forPath("/restapi/backgroundprocesses/Exporter");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("assetID=P%261%20x%3D2&context=EN&workspace=Main"), std::string::npos)
        << requests[0].body;
}

TEST_F(dtpObjectTransfersTest, TheDocumentOfABackgroundProcessIsAskedForByItsProcessID) {
    std::string error;
    // The folder name 77 is the process id and the file name is free, so the download below must
    // find the document by the id alone.
    ASSERT_TRUE(server->state().files.put("/77/Brochure.indd", "document bytes", error)) << error;
    // The server finds the process by the form field "bgProcessID" and refuses a form without it.
    const std::vector<unsigned char> document = Adaptor::downloadFile("77");
    EXPECT_EQ(std::string(document.begin(), document.end()), "document bytes");
    EXPECT_EQ(server->requests().forPath("/IntegrationAPI/documentdownload").size(), 1u);
}

TEST_F(dtpObjectTransfersTest, FailedDownloadsGiveNoBytes) {
    server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/documentdownload"), Fault::httpStatus(500, "<html>oops</html>"), 1);
    // The 500 brings a body that must not be handed on as a document. The next line covers an
    // asset the server does not know, with no fault involved.
    EXPECT_TRUE(Adaptor::downloadFile("42").empty());
    EXPECT_TRUE(Adaptor::downloadAssetDetail(kContext, kWorkspace, dtpKARNObjectRef(L"NOPE", L"Asset"), 0).empty());
}

// Redirects are not followed, and a page that came with a success status (a log-in or proxy
// page) is not the asset or document that was asked for: no bytes, whatever arrived.
TEST_F(dtpObjectTransfersTest, DownloadsThatBringAPageInsteadOfTheirResourceGiveNoBytes) {
    const dtpKARNObjectRef image(L"IMG-1001", L"Asset");
    // Shows that the image downloads when nothing interferes, so that the empty results below can
    // be put down to the faults.
    ASSERT_FALSE(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, 0).empty());
    struct Case {
        const char* name;
        Fault fault;
    };
    // The third case has a content type that says nothing about HTML, starts with white space and
    // writes its tag in capitals, so the page has to be recognised by its content.
    const Case cases[] = {
        {"302", Fault::httpStatus(302, "<html><body>Moved to /login</body></html>")},
        {"HTML 200", Fault::rawBody("<!DOCTYPE html><html><body>Log in</body></html>", 200, "text/html")},
        {"untyped HTML 200", Fault::rawBody(" \n<HTML><body>Log in</body></HTML>", 200, "application/octet-stream")},
        {"empty 200", Fault::rawBody("", 200, "application/octet-stream")},
    };
    for (const Case& c : cases) {
        // Each fault serves one request and is used up by the download right after it, so no case
        // leaks into the next one.
        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/assetdownload"), c.fault, 1);
        EXPECT_TRUE(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, 0).empty()) << c.name;
        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/documentdownload"), c.fault, 1);
        EXPECT_TRUE(Adaptor::downloadFile("42").empty()) << c.name;
    }
}

// The announced size reserves no more than a bound beforehand: an absurd one never stops the
// download, while a download that brings fewer bytes than a size within the bound was cut
// short and is refused.
TEST_F(dtpObjectTransfersTest, ADownloadShortOfItsAnnouncedSizeIsRefused) {
    const dtpKARNObjectRef image(L"IMG-1001", L"Asset");
    // Size 0 announces nothing, so this download is not measured against a size and gives the
    // reference for the ones below.
    const std::vector<unsigned char> expected = Adaptor::downloadAssetDetail(kContext, kWorkspace, image, 0);
    ASSERT_FALSE(expected.empty());
    // The exact size passes. The other two, 4000000000 and the largest 64-bit value, lie beyond
    // the bound, so they are neither reserved nor held against the bytes that arrive.
    for (unsigned long size : {static_cast<unsigned long>(expected.size()), 4000000000UL, 18446744073709551615UL}) {
        EXPECT_EQ(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, size), expected) << size;
    }
    // One byte more than the image has is enough for a refusal. 1000000 is still within the bound,
    // so it counts as a real announcement that the image falls short of.
    for (unsigned long size : {static_cast<unsigned long>(expected.size()) + 1, 1000000UL}) {
        EXPECT_TRUE(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, size).empty()) << size;
    }
}

// A server may announce the size of an image it holds only in part: as many bytes as announced
// that do not decode whole are refused like a download cut short.
TEST_F(dtpObjectTransfersTest, AnImageCutShortIsRefusedThoughItsSizeWasAnnounced) {
    const dtpKARNObjectRef image(L"IMG-1001", L"Asset");
    const std::vector<unsigned char> whole = Adaptor::downloadAssetDetail(kContext, kWorkspace, image, 0);
    ASSERT_GT(whole.size(), 100u);
    const std::string half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    // Announcing exactly the half's own size satisfies the size check, and 0 switches that check
    // off. In both cases only decoding the image can reveal that the rest is missing.
    for (const unsigned long announced : {static_cast<unsigned long>(half.size()), 0UL}) {
        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/assetdownload"),
                             Fault::rawBody(half, 200, "image/png"), 1);
        EXPECT_TRUE(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, announced).empty()) << announced;
    }
    EXPECT_EQ(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, whole.size()), whole);
}

// Another call's SOAP reply, a SOAP fault or bytes of another kind than the image type the
// server announced are not the asset: no bytes, the download counts as a failed call and the
// alert of a failed download is shown.
TEST_F(dtpObjectTransfersTest, AnAnswerThatIsNotTheImageIsRefusedWithTheAlert) {
    const dtpKARNObjectRef image(L"IMG-1001", L"Asset");
    ASSERT_FALSE(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, 0).empty());
    const std::string otherReply =
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<SOAP-ENV:Body><ns:getContextListResponse xmlns:ns=\"urn:ContextWS\"/></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    struct Case {
        const char* name;
        Fault fault;
    };
    const Case cases[] = {
        {"SOAP reply", Fault::rawBody(otherReply, 200, "text/xml; charset=utf-8")},
        {"untyped SOAP reply", Fault::rawBody(" \n" + otherReply, 200, "application/octet-stream")},
        {"JPEG bytes announced as PNG", Fault::rawBody("\xff\xd8\xff\xe0 not a png", 200, "image/png")},
        {"text announced as JPEG", Fault::rawBody("GIF89a", 200, "image/jpeg")},
    };
    for (const Case& c : cases) {
        // Clears what earlier cases showed, so the one alert expected below belongs to this case.
        // The counter of failed calls keeps running, so it is compared with its value from before.
        session->GetUserInteraction().ClearRecords();
        const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
        server->faults().add(FaultTarget::pathNamed("/IntegrationAPI/assetdownload"), c.fault, 1);
        EXPECT_TRUE(Adaptor::downloadAssetDetail(kContext, kWorkspace, image, 0).empty()) << c.name;
        EXPECT_EQ(dtpDBInterface::it()->failedCalls(), failedBefore + 1) << c.name;
        EXPECT_EQ(alertMessages().size(), 1u) << c.name;
    }
}

TEST_F(dtpObjectTransfersTest, RecordedDownloadsAreNumberedAndPlayedBackWithoutRequests) {
    // This rule turns on the recording of the communication, which writes each download into the
    // comms folder. Without it none of the files checked below would exist.
    initialiseLog("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    // Assets and documents share this counter, so the three calls below give asset1, asset2 and
    // file_download3. The empty reference brings no bytes but still uses up number 2, which keeps
    // later numbers in step during playback.
    log().downloadCounter = 1;
    const auto first = Adaptor::downloadAssetDetail(kContext, kWorkspace, dtpKARNObjectRef(L"IMG-1001", L"Asset"), 0);
    const auto skipped = Adaptor::downloadAssetDetail(kContext, kWorkspace, dtpKARNObjectRef(), 0);
    Adaptor::downloadFile("999");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(fileText(commsFolder() / "asset1"), std::string(first.begin(), first.end()));
    EXPECT_TRUE(fs::exists(commsFolder() / "asset2"));
    EXPECT_TRUE(fs::exists(commsFolder() / "file_download3"));

    log().activatePlayBackPreferences("");
    // Playback finds a file by the same counter, so it has to start at 1 again for the first call
    // to read asset1 instead of a number that was never recorded.
    log().downloadCounter = 1;
    const size_t before = server->requests().size();
    const auto played = Adaptor::downloadAssetDetail(kContext, kWorkspace, dtpKARNObjectRef(L"IMG-1001", L"Asset"), 0);
    EXPECT_EQ(played, first);
    EXPECT_EQ(server->requests().size(), before);
}

// A path or id holding a NUL (from a link, a script, an XML action or a server answer) would go
// cut at it, or as "%00" that the server cuts at: every transfer refuses it with one error
// naming the text, and asks the server nothing.
TEST_F(dtpObjectTransfersTest, APathOrIdHoldingANulIsRefusedBeforeAnythingIsSent) {
    using namespace std::string_literals;
    // The string literal suffix makes real string objects to which the NUL is appended, so the id
    // has 8 characters. Written as one plain literal and converted, it would end at the NUL and be
    // just "P-1002".
    const std::wstring id = L"P-1002"s + L'\0' + L"X";
    const std::wstring location = L"/restapi/bgpinstance/7"s + L'\0' + L"/status";
    const dtpContextID nulContext(L"EN"s + L'\0' + L"X");
    const dtpWorkspaceID nulWorkspace(L"Main"s + L'\0' + L"X");
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when it gave anything
        // The text as the error shows it, with the NUL written out as a backslash and a zero: the
        // id above appears as P-1002\0X.
        const char* named;
    };
    const Case cases[] = {
        {"REST read of a path", [] {
             std::vector<unsigned char> bytes;
             Adaptor::executeRestAPIGet("/restapi/objects/P-1002"s + '\0' + "X", 0, &bytes);
             return !bytes.empty();
         }, "/restapi/objects/P-1002\\0X"},
         {"export of an object", [&] {
             return !Adaptor::startExportProcess(dtpKARNObjectRef(id, L"Product"), kContext, kWorkspace).empty();
         }, "P-1002\\0X"},
         {"export in a context", [&] {
             return !Adaptor::startExportProcess(dtpKARNObjectRef(L"P-1001", L"Product"), nulContext, kWorkspace).empty();
         }, "EN\\0X"},
         {"export in a workspace", [&] {
             return !Adaptor::startExportProcess(dtpKARNObjectRef(L"P-1001", L"Product"), kContext, nulWorkspace)
                         .empty();
         }, "Main\\0X"},
         {"wait at a location from an answer", [&] {
             return Adaptor::waitForProcessToFinish(location, kContext, kWorkspace);
         }, "/restapi/bgpinstance/7\\0/status"},
         {"wait in a context", [&] {
             return Adaptor::waitForProcessToFinish(L"/restapi/bgpinstance/7/status", nulContext, kWorkspace);
         }, "EN\\0X"},
         {"export output", [&] { return !Adaptor::getExportResult(location, kContext, kWorkspace).empty(); },
          "/restapi/bgpinstance/7\\0/status"},
         {"document of a process", [] { return !Adaptor::downloadFile("77"s + '\0' + "X").empty(); }, "77\\0X"},
         {"asset", [&] {
             return !Adaptor::downloadAssetDetail(kContext, kWorkspace, dtpKARNObjectRef(id, L"Asset"), 0).empty();
         }, "P-1002\\0X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t requests = server->requests().size();
        const size_t shown = alerts().size();
        EXPECT_FALSE(c.call());
        EXPECT_EQ(server->requests().size(), requests) << "nothing reached the server";
        EXPECT_EQ(alerts().size(), shown + 1) << "one error";
        // The expectation above does not stop the test, so without this line a missing alert would
        // lead to back() on an empty list or to the message of an earlier case.
        if (alerts().size() <= shown) continue;
        EXPECT_NE(alerts().back().message.find("the text \""s + c.named + "\" holds a NUL character"), std::string::npos)
            << alerts().back().message;
    }
    EXPECT_TRUE(sleeps.empty());
    // The location and the context are checked before the bar is created, so a refused wait never
    // shows one.
    EXPECT_TRUE(titles.empty()) << "no wait began";
    // The same transfers without the NUL still go.
    EXPECT_FALSE(Adaptor::downloadAssetDetail(kContext, kWorkspace, dtpKARNObjectRef(L"IMG-1001", L"Asset"), 0).empty());
    EXPECT_EQ(Adaptor::startExportProcess(dtpKARNObjectRef(L"P-1001", L"Product"), kContext, kWorkspace)
                  .rfind(L"/restapi/bgpinstance/", 0), 0u);
}

}  // namespace

}  // namespace dtpobjecttransferstest
