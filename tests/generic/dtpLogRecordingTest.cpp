#include "generic/dtpLog.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace dtplogrecordingtest {

using logictest::fs::path;
using logictest::readFile;
using logictest::writeFile;

namespace {

class dtpLogRecordingTest : public logictest::LogicHostFixture {
protected:
    // A log target taking the record and replay traces, and the rules given.
    void initialiseWith(const std::string& rules = "") {
        writeFile(optionsFile(), "<dtpLogOptions>\n\t<dtpLogFile file=\"" + traceFile().string() +
                                     "\" targetName=\"t\" maxsize=\"10M\" skipHeader=\"1\" />\n"
                                     "\t<dtpLogRule category=\"record\" level=\"debug\" target=\"t\" />\n"
                                     "\t<dtpLogRule category=\"replay\" level=\"debug\" target=\"t\" />\n" +
                                     rules + "</dtpLogOptions>\n");
        logictest::fs::create_directories(traceFile().parent_path());
        log().initialise();
    }
    static path comms() { return processFolder() / "comms"; }
    path traceFile() const { return processFolder() / "logs" / "trace.log"; }

    static std::vector<std::string> commsFiles() {
        std::vector<std::string> names;
        if (!logictest::fs::exists(comms())) return names;
        for (const auto& entry : logictest::fs::directory_iterator(comms())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned permissions(const path& file) {
        struct stat status {};
        ::stat(file.c_str(), &status);
        return status.st_mode & 0777;
    }
    void recordBlock(dtpLog::COMMS_DIRECTION direction, const std::string& bytes) {
        log().logCommsMessage(bytes.data(), bytes.size(), direction);
    }
    std::string lastAlert() const { return alerts().empty() ? std::string() : alerts().back().message; }
};

}  // namespace

TEST_F(dtpLogRecordingTest, BlocksBecomeNumberedFilesThatWrapAfter99999) {
    initialiseWith();
    recordBlock(dtpLog::CommsRequest, std::string("POST /\0x", 8));
    recordBlock(dtpLog::CommsResponse, "HTTP/1.1 200 OK");
    recordBlock(dtpLog::CommsRequest, "second");
    EXPECT_EQ(readFile(comms() / "00001_Request.txt"), std::string("POST /\0x", 8));
    EXPECT_EQ(readFile(comms() / "00001_Response.txt"), "HTTP/1.1 200 OK");
    EXPECT_EQ(readFile(comms() / "00002_Request.txt"), "second");
    EXPECT_EQ(permissions(comms() / "00001_Request.txt"), 0600u);
    EXPECT_EQ(log().requestCounter, 3);
    EXPECT_EQ(log().responseCounter, 2);

    log().responseCounter = 99999;
    recordBlock(dtpLog::CommsResponse, "last");
    EXPECT_EQ(readFile(comms() / "99999_Response.txt"), "last");
    EXPECT_EQ(log().responseCounter, 1);
    recordBlock(dtpLog::CommsResponse, "again");
    EXPECT_EQ(readFile(comms() / "00001_Response.txt"), "again") << "the first file is written afresh";

    EXPECT_NE(readFile(traceFile()).find("to file 00002_Request.txt\n"), std::string::npos) << readFile(traceFile());
}

TEST_F(dtpLogRecordingTest, AnActionIsFiledUnderTheNextResponse) {
    initialiseWith();
    for (int i = 0; i < 3; ++i) recordBlock(dtpLog::CommsResponse, "reply");
    log().logActionInstruction(1);
    log().logActionParameters(L"<KARNPLACE item=\"caf\u00e9\" />");
    EXPECT_EQ(readFile(comms() / "00004_Action.dat"), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(readFile(comms() / "00004_ActionParameters.txt"), "<KARNPLACE item=\"caf\xc3\xa9\" />");
    EXPECT_EQ(log().responseCounter, 4) << "actions take the counter without moving it";

    const struct {
        int code;
        std::string bytes;
    } codes[] = {{0, std::string(4, '\0')}, {1, std::string("\x01\0\0\0", 4)}, {-2, "\xfe\xff\xff\xff"},
                 {0x01020304, "\x04\x03\x02\x01"}};
    log().activatePlayBackPreferences("");
    for (const auto& c : codes) {
        log().logActionInstruction(c.code);
        EXPECT_EQ(readFile(comms() / "00004_Action.dat"), c.bytes) << c.code;
        int code = 99;
        log().readActionInstruction("00004_Action.dat", code);
        EXPECT_EQ(code, c.code);
    }
    std::string parameters = "kept:";
    log().readActionParameters("00004_ActionParameters.txt", parameters);
    EXPECT_EQ(parameters, "kept:<KARNPLACE item=\"caf\xc3\xa9\" />");
}

TEST_F(dtpLogRecordingTest, MissingActionFilesAreReportedAndChangeNothing) {
    initialiseWith();
    log().activatePlayBackPreferences("");
    int code = 7;
    log().readActionInstruction("00009_Action.dat", code);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(lastAlert(), "Unable to find file " + (comms() / "00009_Action.dat").string() + "\n");

    writeFile(comms() / "00010_Action.dat", "ab");
    log().readActionInstruction("00010_Action.dat", code);
    EXPECT_EQ(code, 7) << "too short to hold a code";

    std::string parameters = "as before";
    log().readActionParameters("00009_ActionParameters.txt", parameters);
    EXPECT_EQ(parameters, "as before");
}

TEST_F(dtpLogRecordingTest, NothingIsRecordedBeforeTheLogIsInitialised) {
    recordBlock(dtpLog::CommsRequest, "request");
    recordBlock(dtpLog::CommsResponse, "response");
    log().logActionInstruction(1);
    log().logActionParameters(L"<p/>");
    log().logConnectionDetails(L"srv", L"ann", "pw");
    log().logPreferences(L"<KARNAPPDATA />", dtpKARNStringUtils::fromUTF8(comms().string()));
    log().recordPreferences(dtpKARNUtils::getKARNAppDataHolder(false));
    EXPECT_EQ(commsFiles(), std::vector<std::string>{});
    EXPECT_EQ(log().requestCounter, 1);
    EXPECT_EQ(log().responseCounter, 1);
}

// The address as read: a name and password it carries stay out of the recording, which a
// playback reads without sending anything.
TEST_F(dtpLogRecordingTest, ConnectionDetailsRecordTheAddressWithoutItsNameAndPassword) {
    initialiseWith();
    log().logConnectionDetails(L"https://nimda:Pw-k9Zq%2F%40x@karn.example:8443/", L"Ann Lee", "c2Vj cmV0");
    EXPECT_EQ(readFile(comms() / "00001_Connect.txt"), "https://karn.example:8443\nAnn Lee\nc2Vj cmV0\n");
}

TEST_F(dtpLogRecordingTest, ConnectionDetailsAreThreeLinesReadBackWhole) {
    initialiseWith();
    log().logConnectionDetails(L"https://karn.example:8443", L"Ann Lee", "c2Vj cmV0");
    EXPECT_EQ(readFile(comms() / "00001_Connect.txt"), "https://karn.example:8443\nAnn Lee\nc2Vj cmV0\n");
    EXPECT_EQ(permissions(comms() / "00001_Connect.txt"), 0600u);

    log().activatePlayBackPreferences("");
    std::wstring server;
    std::wstring user;
    std::string password;
    log().readConnectionDetails(server, user, password);
    EXPECT_EQ(server, L"https://karn.example:8443");
    EXPECT_EQ(user, L"Ann Lee");
    EXPECT_EQ(password, "c2Vj cmV0");

    const struct {
        const char* content;
        const wchar_t* server;
        const wchar_t* user;
        const char* password;
    } files[] = {
        {"srv\r\nJ\xc3\xb6rg\r\npw\r\n", L"srv", L"J\u00f6rg", "pw"},
        {"srv\nann", L"srv", L"ann", "unchanged"},
        {"srv\n\n\n", L"srv", L"", ""},
        {"", L"unchanged", L"unchanged", "unchanged"},
    };
    for (const auto& f : files) {
        writeFile(comms() / "00001_Connect.txt", f.content);
        server = user = L"unchanged";
        password = "unchanged";
        log().readConnectionDetails(server, user, password);
        EXPECT_EQ(server, f.server) << f.content;
        EXPECT_EQ(user, f.user) << f.content;
        EXPECT_EQ(password, f.password) << f.content;
    }

    log().responseCounter = 2;  // no such file
    log().readConnectionDetails(server, user, password);
    EXPECT_EQ(server, L"unchanged");
}

TEST_F(dtpLogRecordingTest, PlaybackReadsFromTheGivenFolderOrTheCommsFolder) {
    initialiseWith();
    log().downloadCounter = 5;
    log().activatePlayBackPreferences("");
    EXPECT_TRUE(log().isPlayBackRunning());
    EXPECT_EQ(log().downloadCounter, 1);
    EXPECT_EQ(log().playBackFolder, comms().string() + "/");

    log().activatePlayBackPreferences("Disk:Users:me:rec:");
    EXPECT_EQ(log().playBackFolder, "/Volumes/Disk/Users/me/rec/");
    log().deActivatePlayBackPreferences();
    EXPECT_FALSE(log().isPlayBackRunning());
    EXPECT_EQ(log().playBackFolder, "/Volumes/Disk/Users/me/rec/");

    std::string hostPath = "a::b";
    dtpLog::convertDirectoryPathToUnixPath(hostPath);
    EXPECT_EQ(hostPath, "/Volumes/a//b");
}

TEST_F(dtpLogRecordingTest, ResponsesAreServedInOrderAndInPiecesWhenLong) {
    initialiseWith();
    std::string longReply(2500, 'r');
    longReply[1000] = 'A';
    longReply[2499] = 'Z';
    writeFile(comms() / "00001_Response.txt", longReply);
    writeFile(comms() / "00002_Response.txt", "second");
    log().activatePlayBackPreferences("");
    log().responseCounter = 1;

    char buffer[1000];
    std::string received;
    std::vector<std::size_t> pieces;
    std::vector<std::int64_t> counters;
    for (int call = 0; call < 4; ++call) {
        const std::size_t got = log().readStandAlone(buffer, sizeof buffer);
        pieces.push_back(got);
        counters.push_back(log().responseCounter);
        received.append(buffer, got);
    }
    EXPECT_EQ(pieces, (std::vector<std::size_t>{1000, 1000, 500, 6}));
    EXPECT_EQ(counters, (std::vector<std::int64_t>{2, 2, 2, 3}));
    EXPECT_EQ(received, longReply + "second");

    EXPECT_EQ(log().readStandAlone(buffer, sizeof buffer), 0u) << "no third response";
    EXPECT_EQ(log().responseCounter, 4);
    EXPECT_EQ(log().readStandAlone(buffer, 0), 0u);
    EXPECT_EQ(log().responseCounter, 4) << "an empty buffer takes nothing";
    EXPECT_NE(readFile(traceFile()).find("reading soap response from " + (comms() / "00002_Response.txt").string()),
              std::string::npos);
}

TEST_F(dtpLogRecordingTest, ANewPlaybackForgetsTheRestOfAResponse) {
    initialiseWith();
    writeFile(comms() / "00001_Response.txt", "0123456789");
    log().activatePlayBackPreferences("");
    char buffer[4];
    ASSERT_EQ(log().readStandAlone(buffer, sizeof buffer), 4u);
    log().activatePlayBackPreferences("");
    log().responseCounter = 1;
    ASSERT_EQ(log().readStandAlone(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
}

// Only into a folder the host works in: the preferences hold the server's address and user.
TEST_F(dtpLogRecordingTest, PreferencesAreWrittenToTheFolderAndReadFromThePlaybackFolder) {
    initialiseWith();
    const path folder = processFolder() / "given";
    logictest::fs::create_directories(folder);
    log().logPreferences(L"<KARNAPPDATA server=\"s\u00e9\" />", dtpKARNStringUtils::fromUTF8(folder.string()));
    EXPECT_EQ(readFile(folder / "Preferences.txt"), "<KARNAPPDATA server=\"s\xc3\xa9\" />");
    const path elsewhere = home / "elsewhere";
    logictest::fs::create_directories(elsewhere);
    log().logPreferences(L"<KARNAPPDATA />", dtpKARNStringUtils::fromUTF8(elsewhere.string()));
    EXPECT_FALSE(logictest::fs::exists(elsewhere / "Preferences.txt"));

    log().activatePlayBackPreferences("");
    std::wstring text = L"unchanged";
    log().readPreferences(text);
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(lastAlert(), "Unable to find file " + comms().string() + "/Preferences.txt\n");

    log().playBackFolder = folder.string() + "/";
    log().readPreferences(text);
    EXPECT_EQ(text, L"<KARNAPPDATA server=\"s\u00e9\" />");
}

TEST_F(dtpLogRecordingTest, TheApplicationDataIsRecordedOnlyWhileRecordingIsOn) {
    dtpKARNAppDataHolder holder(dtpKARNUtils::getKARNAppDataHolder(false));
    const path preferences = comms() / "Preferences.txt";

    initialiseWith();
    log().recordPreferences(holder);
    EXPECT_FALSE(logictest::fs::exists(preferences)) << "commsState is at warning";

    dtpLog::resetInstance();
    log().setClock([this] { return now; });
    initialiseWith("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    log().recordPreferences(holder);
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(readFile(preferences)), holder.toString());

    // The address in its shown form: the name and password it carries are not recorded.
    const struct {
        const wchar_t* server;
        const wchar_t* recorded;
    } addresses[] = {
        {L"http://admin:s3cret@127.0.0.1:8080", L"http://127.0.0.1:8080"},
        {L"https://ann:pw%40x@karn.example/karn/", L"https://karn.example/karn"},
        {L"http://admin:s3cret@karn example", L""},
    };
    for (const auto& a : addresses) {
        dtpKARNAppDataHolder withCredentials(holder);
        withCredentials.server = a.server;
        log().recordPreferences(withCredentials);
        const dtpKARNAppDataHolder recorded(dtpKARNStringUtils::fromUTF8(readFile(preferences)));
        EXPECT_EQ(recorded.server, a.recorded) << readFile(preferences);
        withCredentials.server = a.recorded;
        EXPECT_EQ(recorded, withCredentials);
        EXPECT_EQ(readFile(preferences).find("s3cret"), std::string::npos);
        EXPECT_EQ(readFile(preferences).find("admin"), std::string::npos);
        EXPECT_EQ(readFile(preferences).find("ann:"), std::string::npos);
    }

    logictest::fs::remove(preferences);
    log().activatePlayBackPreferences("");
    log().recordPreferences(holder);
    EXPECT_FALSE(logictest::fs::exists(preferences)) << "never while playing back";
}

// A process folder named while the host runs takes effect at its next start: the data naming
// it are recorded into the comms folder the host started with, and nothing into theirs. A link
// planted in the comms folder that leads out is not written through.
TEST_F(dtpLogRecordingTest, AnotherProcessFolderIsRecordedIntoTheCommsFolderTheHostStartedWith) {
    initialiseWith("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    // Asked once: every question for the application data records them again.
    const path recorded = comms() / "Preferences.txt";
    dtpKARNAppDataHolder holder(dtpKARNUtils::getKARNAppDataHolder(false));
    const path elsewhere = home / "elsewhere";
    holder.setProcessFolder(dtpKARNStringUtils::fromUTF8(elsewhere.string()));
    log().recordPreferences(holder);
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(readFile(recorded)), holder.toString());
    EXPECT_FALSE(logictest::fs::exists(elsewhere));

    const path outside = home / "outside.txt";
    logictest::writeFile(outside, "outside");
    logictest::fs::remove(recorded);
    logictest::fs::create_symlink(outside, recorded);
    log().recordPreferences(holder);
    EXPECT_EQ(readFile(outside), "outside");
}

namespace {

struct FakeDocumentHelper {
    bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) {
        saved.emplace_back(path, inDocumentsFolder);
        return true;
    }
    std::vector<std::pair<std::wstring, bool>> saved;
};

}  // namespace

TEST_F(dtpLogRecordingTest, TheCurrentDocumentIsSavedUnderItsNumberInTheCommsFolder) {
    initialiseWith();
    FakeDocumentHelper helper;
    log().logCurrentDocument(helper, 7);
    ASSERT_EQ(helper.saved.size(), 1u);
    EXPECT_EQ(helper.saved[0].first, dtpKARNStringUtils::fromUTF8((comms() / "00007_Document.indd").string()));
    EXPECT_FALSE(helper.saved[0].second);
}

}  // namespace dtplogrecordingtest
