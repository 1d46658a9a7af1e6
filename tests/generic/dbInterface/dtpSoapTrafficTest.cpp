#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpSoapTrafficHooks.h"

#include "generic/dbInterface/WebServiceImpl/SoapUserDetail.h"
#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"

#include "ServerConnectionFixture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace dtpsoaptraffictest {

namespace {

using conntest::stored;
using logictest::readFile;

// The blocks the runtime's own send and receive functions saw, in order.
struct Wire {
    std::vector<std::string> sent;
    std::vector<std::string> received;
    int (*send)(struct soap*, const char*, size_t) = nullptr;
    size_t (*receive)(struct soap*, char*, size_t) = nullptr;
};
Wire* gWire = nullptr;

int wireSend(struct soap* context, const char* bytes, size_t count) {
    gWire->sent.emplace_back(bytes, count);
    return gWire->send(context, bytes, count);
}

size_t wireReceive(struct soap* context, char* buffer, size_t capacity) {
    const size_t count = gWire->receive(context, buffer, capacity);
    gWire->received.emplace_back(buffer, count);
    return count;
}

class dtpSoapTrafficTest : public conntest::ServerConnectionFixture {
protected:
    dtpSoapTrafficTest() { gWire = &wire; }
    ~dtpSoapTrafficTest() override { gWire = nullptr; }

    void initialiseRecording() {
        initialiseLog("\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    }

    // One getWorkspaceList through the call set-up; the runtime's own functions are watched
    // when watch is set. The names of the workspaces answered, or the fault text.
    std::vector<std::string> listWorkspaces(bool watch, int configurations = 1) {
        WorkspaceWSSoapBinding binding;
        if (watch) {
            wire.send = binding.soap->fsend;
            wire.receive = binding.soap->frecv;
            binding.soap->fsend = wireSend;
            binding.soap->frecv = wireReceive;
        }
        const dtpUserDetail& user = conntest::facade().getUserDetail();
        for (int i = 0; i < configurations; ++i) {
            dtpInterfaceUtils::configureSoap(&binding.endpoint, user, binding.soap, "getWorkspaceList", L"");
        }
        mode = dtpSoapTrafficHooks::installedMode(binding.soap);
        SoapUserDetail<workspace__UserDetail> record(user);
        workspace__getWorkspaceListResponse response;
        std::vector<std::string> names;
        if (binding.workspace__getWorkspaceList(&record.record, response) != SOAP_OK) {
            names.push_back(dtpInterfaceUtils::makeErrorMessage(binding.soap));
        } else if (response._result != nullptr) {
            for (const workspace__WorkspaceDetail* detail : response._result->value) names.push_back(detail->name);
        }
        return names;
    }

    static std::string numbered(int number, const char* suffix) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d%s", number, suffix);
        return readFile(commsFolder() / name);
    }

    Wire wire;
    dtpSoapTrafficHooks::Mode mode = dtpSoapTrafficHooks::PassThrough;
};

}  // namespace

TEST_F(dtpSoapTrafficTest, RecordingFilesEachBlockSentAndReceivedInOrder) {
    startServer();
    logInToServer();
    initialiseRecording();

    EXPECT_EQ(listWorkspaces(true), std::vector<std::string>{"Main"});
    EXPECT_EQ(mode, dtpSoapTrafficHooks::Recording);
    ASSERT_FALSE(wire.sent.empty());
    ASSERT_FALSE(wire.received.empty());
    EXPECT_EQ(log().requestCounter, static_cast<std::int64_t>(wire.sent.size()) + 1);
    EXPECT_EQ(log().responseCounter, static_cast<std::int64_t>(wire.received.size()) + 1);
    for (std::size_t i = 0; i < wire.sent.size(); ++i) {
        EXPECT_EQ(numbered(static_cast<int>(i) + 1, "_Request.txt"), wire.sent[i]) << "request " << i + 1;
    }
    for (std::size_t i = 0; i < wire.received.size(); ++i) {
        EXPECT_EQ(numbered(static_cast<int>(i) + 1, "_Response.txt"), wire.received[i]) << "response " << i + 1;
    }
    EXPECT_NE(wire.sent.front().find("POST /IntegrationAPI/WorkspaceWS HTTP/1.1"), std::string::npos);
    EXPECT_EQ(server->requests().forOperation("getWorkspaceList").size(), 1u);
}

TEST_F(dtpSoapTrafficTest, AnEmptyReceivedBlockIsRecordedToo) {
    startServer();
    logInToServer();
    initialiseRecording();
    server->faults().add(karnsim::FaultTarget::operationNamed("getWorkspaceList"), karnsim::Fault::dropConnection(), 1);

    listWorkspaces(true);
    ASSERT_FALSE(wire.received.empty());
    EXPECT_TRUE(wire.received.back().empty()) << "the dropped connection ends with an empty block";
    EXPECT_EQ(log().responseCounter, static_cast<std::int64_t>(wire.received.size()) + 1);
    const int last = static_cast<int>(wire.received.size());
    EXPECT_TRUE(std::filesystem::exists(commsFolder() / (std::string(last < 10 ? "0000" : "000") + std::to_string(last) +
                                                         "_Response.txt")));
    EXPECT_EQ(numbered(last, "_Response.txt"), "");
}

TEST_F(dtpSoapTrafficTest, ConfiguringAContextTwiceWhileRecordingKeepsTheRuntimesFunctions) {
    startServer();
    logInToServer();
    initialiseRecording();

    EXPECT_EQ(listWorkspaces(true, 2), std::vector<std::string>{"Main"});
    EXPECT_EQ(log().requestCounter, static_cast<std::int64_t>(wire.sent.size()) + 1) << "each block filed once";
    EXPECT_EQ(log().responseCounter, static_cast<std::int64_t>(wire.received.size()) + 1);
}

TEST_F(dtpSoapTrafficTest, PlaybackAnswersFromTheRecordingSendsNothingAndWinsOverRecording) {
    startServer();
    logInToServer();
    initialiseRecording();
    ASSERT_EQ(listWorkspaces(false), std::vector<std::string>{"Main"});
    const std::int64_t requestsRecorded = log().requestCounter;
    const std::size_t requestsServed = server->requests().size();

    // The server would now refuse the call: only the recording can answer it.
    server->faults().add(karnsim::FaultTarget::operationNamed("getWorkspaceList"),
                         karnsim::Fault::soapFault(karnsim::SoapVersion::Soap11, "SOAP-ENV:Server", "Refused"));

    log().activatePlayBackPreferences("");
    log().responseCounter = 1;
    EXPECT_EQ(listWorkspaces(false), std::vector<std::string>{"Main"});
    EXPECT_EQ(mode, dtpSoapTrafficHooks::Playback);
    EXPECT_EQ(log().requestCounter, requestsRecorded) << "nothing recorded during playback";
    EXPECT_EQ(server->requests().size(), requestsServed) << "nothing sent during playback";
    log().deActivatePlayBackPreferences();
}

TEST_F(dtpSoapTrafficTest, PlaybackWithoutARecordingFailsTheCall) {
    startServer();
    logInToServer();
    initialiseRecording();
    log().activatePlayBackPreferences("");
    const std::vector<std::string> result = listWorkspaces(false);
    log().deActivatePlayBackPreferences();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].rfind("SOAP FAULT: ", 0), 0u) << result[0];
    EXPECT_TRUE(server->requests().all().empty());
}

TEST_F(dtpSoapTrafficTest, WithRecordingOffTheRuntimeExchangesAsItIs) {
    startServer();
    logInToServer();
    initialiseLog("");
    EXPECT_EQ(listWorkspaces(true), std::vector<std::string>{"Main"});
    EXPECT_EQ(mode, dtpSoapTrafficHooks::PassThrough);
    EXPECT_EQ(log().requestCounter, 1);
    EXPECT_FALSE(logictest::fs::exists(commsFolder() / "00001_Request.txt"));
}

TEST_F(dtpSoapTrafficTest, TheTrafficLogShowsEveryLineWithoutPasswords) {
    startServer();
    // The server stands in for a proxy too, so the runtime sends its proxy credentials.
    conntest::facade().userDetail =
        std::make_unique<dtpUserDetail>(conntest::kUser, stored(conntest::kPassword), serverURL(), L"127.0.0.1",
                                        server->port(), L"proxy-user", stored("proxy-secret"));
    listWorkspaces(false);

    const std::string text = logged();
    EXPECT_NE(text.find("soap:sent"), std::string::npos) << text;
    EXPECT_NE(text.find("soap:recv"), std::string::npos) << text;
    EXPECT_NE(text.find("Proxy-Authorization: ##### "), std::string::npos) << text;
    EXPECT_NE(text.find("<password>##"), std::string::npos) << text;
    const std::string proxyCredentials = stored("proxy-user:proxy-secret");
    EXPECT_EQ(text.find(proxyCredentials), std::string::npos) << text;
    EXPECT_EQ(text.find(stored(conntest::kPassword)), std::string::npos) << text;
}

}  // namespace dtpsoaptraffictest
