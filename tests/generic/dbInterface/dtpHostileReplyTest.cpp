// Object retrieval against servers, proxies and networks that misbehave: replies nested too deep,
// absurd size announcements, compressed replies that expand without end, connections that are
// never accepted, peers that stop reading and replies cut short on a kept-alive connection.
// Each must end as one failed call (one error, empty result) or a sound result, never as a
// crash or a wait beyond the SOAP time-out.

#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpReplyLimits.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"
#include "tools/karn-sim/StalledPeers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

namespace dtphostilereplytest {

namespace {

using conntest::ServerConnectionFixture;
using karnsim::Fault;
using karnsim::FaultTarget;
using Clock = std::chrono::steady_clock;

dtpObjectRetrievalInterface& client() {
    return *dtpObjectRetrievalInterface::it();
}

dtpObjectDetailRequest requestFor(const std::wstring& id, const std::wstring& type = L"Product") {
    return dtpObjectDetailRequest(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpKARNObjectRef(id, type),
                                  dtpContextID(), L"", L"");
}

std::vector<dtpObjectDetailRequest> oneRequest() {
    return {requestFor(L"P-1")};
}

const std::string kEnvelopeStart =
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
    "<obj:getObjectListResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result>";
const std::string kEnvelopeEnd = "</result></obj:getObjectListResponse></e:Body></e:Envelope>";

std::string objectList(const std::string& values) {
    return kEnvelopeStart + values + kEnvelopeEnd;
}

// One object with `depth` - 1 objects nested in it, each the only child of the one before.
std::string nestedObjects(int depth) {
    std::string text = "<value><status>OK</status><objectID>O0</objectID>";
    for (int level = 1; level < depth; ++level) {
        text += "<objectDetail><status>OK</status><objectID>O" + std::to_string(level) + "</objectID>";
    }
    for (int level = 1; level < depth; ++level) text += "</objectDetail>";
    return text + "</value>";
}

// An object whose one asset must be downloaded, announced with the size text.
std::string objectWithAnnouncedAsset(const std::string& sizeText) {
    return "<value><status>OK</status><objectID>P-1</objectID><contextID>EN</contextID>"
           "<workspaceID>Main</workspaceID>"
           "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\" editDate=\"\" width=\"0\" height=\"0\" "
           "needsDownload=\"true\" sizeString=\"" +
           sizeText +
           "\"><name>IMG-1001.png</name><referenceType>MainImage</referenceType>"
           "<refObjectID>IMG-1001</refObjectID></assets></value>";
}

// gzip of the text with `padding` blanks inserted after `head`.
std::string gzipWithPadding(const std::string& head, std::uint64_t padding, const std::string& tail) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_RLE), Z_OK);
    std::string out;
    std::vector<unsigned char> buffer(1 << 16);
    auto feed = [&](const std::string& input, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const std::string blanks(std::size_t(1) << 20, ' ');
    for (; padding >= blanks.size(); padding -= blanks.size()) feed(blanks, Z_NO_FLUSH);
    feed(std::string(padding, ' '), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

class dtpHostileReplyTest : public ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
    }

    void answerObjectListWith(Fault fault) {
        server->faults().add(FaultTarget::operationNamed("getObjectList"), std::move(fault), 1);
    }

    // The call failed as a call fails: one error shown, nothing answered.
    void expectOneFailedCall(const std::vector<dtpObjectDetail>& details, const std::string& textPart) {
        EXPECT_TRUE(details.empty());
        const std::vector<std::string> messages = alertMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(textPart), std::string::npos) << messages[0];
    }

    // Points the login at another port of this machine.
    void logInAt(int port) {
        ASSERT_GT(port, 0);
        logIn(L"127.0.0.1:" + std::to_wstring(port), conntest::kUser, conntest::stored(conntest::kPassword));
    }
};

// Far deeper than any real reply: the SOAP runtime stops reading at its nesting limit.
TEST_F(dtpHostileReplyTest, AReplyNestedThousandsOfLevelsDeepFailsTheCall) {
    answerObjectListWith(Fault::rawBody(objectList(nestedObjects(2500))));
    expectOneFailedCall(client().getObjectDetail(oneRequest()), "The server's answer could not be read.");
}

// Within the runtime's limit but deeper than the conversion follows.
TEST_F(dtpHostileReplyTest, ObjectsNestedDeeperThanTheConversionFollowsFailTheCall) {
    answerObjectListWith(Fault::rawBody(objectList(nestedObjects(dtpReplyLimits::kMaxObjectDepth + 20))));
    expectOneFailedCall(client().getObjectDetail(oneRequest()), "deeper than");
}

TEST_F(dtpHostileReplyTest, ObjectsNestedUpToTheLimitAreConverted) {
    answerObjectListWith(Fault::rawBody(objectList(nestedObjects(dtpReplyLimits::kMaxObjectDepth))));
    const std::vector<dtpObjectDetail> details = client().getObjectDetail(oneRequest());
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].object.objectID, L"O0");
    EXPECT_EQ(details[0].relatedObjects.size(), 1u);
    EXPECT_TRUE(alerts().empty());
}

// The announced size is only a hint for the download: too large, wrapping or unreadable texts
// neither abort the host nor stop the asset from coming.
TEST_F(dtpHostileReplyTest, AbsurdAnnouncedAssetSizesStillDownloadTheAsset) {
    const std::vector<unsigned char> expected = dtpObjectDetailAdaptor::downloadAssetDetail(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpKARNObjectRef(L"IMG-1001", L"Asset"), 0);
    ASSERT_FALSE(expected.empty());
    for (const char* size : {"4000000000", "1e12", "-1", "99999999999999999999", "18446744073709551616"}) {
        answerObjectListWith(Fault::rawBody(objectList(objectWithAnnouncedAsset(size))));
        const std::vector<dtpObjectDetail> details = client().getObjectDetail(oneRequest());
        ASSERT_EQ(details.size(), 1u) << size;
        ASSERT_EQ(details[0].assets.size(), 1u) << size;
        EXPECT_EQ(details[0].assets[0].content, expected) << size;
    }
    EXPECT_TRUE(alerts().empty());
}

// A compressed reply may not expand beyond the bound, however small it is on the wire.
TEST_F(dtpHostileReplyTest, ACompressedReplyExpandingPastTheBoundFailsTheCall) {
    const std::string head = kEnvelopeStart + "<value><status>OK</status><objectID>A</objectID>";
    const std::string tail = "</value>" + kEnvelopeEnd;
    const std::uint64_t padding = dtpReplyLimits::kMaxReplyBytes + 1 - head.size() - tail.size();
    Fault fault = Fault::rawBody(gzipWithPadding(head, padding, tail));
    fault.headers.emplace_back("Content-Encoding", "gzip");
    answerObjectListWith(std::move(fault));
    expectOneFailedCall(client().getObjectDetail(oneRequest()), "The server's answer is larger than the plug-ins read");
}

TEST_F(dtpHostileReplyTest, ACompressedReplyWithinTheBoundIsRead) {
    Fault fault = Fault::rawBody(gzipWithPadding(kEnvelopeStart, 1 << 20,
                                                 "<value><status>OK</status><objectID>A</objectID></value>" +
                                                     kEnvelopeEnd));
    fault.headers.emplace_back("Content-Encoding", "gzip");
    answerObjectListWith(std::move(fault));
    const std::vector<dtpObjectDetail> details = client().getObjectDetail(oneRequest());
    EXPECT_TRUE(alerts().empty()) << alertMessages().front();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].object.objectID, L"A");
}

// An object with one asset, its identifiers, name and path as given.
std::string objectWithAsset(const std::string& id, const std::string& name, const std::string& assetID,
                            const std::string& path) {
    return "<value><status>OK</status><objectID>" + id +
           "</objectID><contextID>EN</contextID><workspaceID>Main</workspaceID>"
           "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"1\" editDate=\"\" width=\"0\" height=\"0\">"
           "<name>" + name + "</name><referenceType>MainImage</referenceType><refObjectID>" + assetID +
           "</refObjectID><relativePath>" + path + "</relativePath></assets></value>";
}

// A NUL anywhere (the runtime would decode "&#0;" and hand on the text cut off before it), or
// any other control character in an identifier or a path: whether written as a reference or
// as a byte, compressed or not, the call fails naming the field, and nothing shortened or
// altered is answered.
TEST_F(dtpHostileReplyTest, AControlCharacterInAnIdOrPathFailsTheCallNamingTheField) {
    struct Case {
        std::string object;
        bool compressed;
        std::string message;
    };
    const std::vector<Case> cases = {
        {objectWithAsset("P-1&#0;-EVIL", "a.png", "IMG-1", "img/a.png"), false, "U+0000 in \"objectID\""},
        {objectWithAsset("P-1&#x0000;", "a.png", "IMG-1", "img/a.png"), false, "U+0000 in \"objectID\""},
        {objectWithAsset(std::string("P-1\0X", 5), "a.png", "IMG-1", "img/a.png"), false, "U+0000 in \"objectID\""},
        {objectWithAsset("P-1\x01X", "a.png", "IMG-1", "img/a.png"), false, "U+0001 in \"objectID\""},
        {objectWithAsset("P-1&#10;", "a.png", "IMG-1", "img/a.png"), false, "U+000A in \"objectID\""},
        {objectWithAsset("P-1", "a&#0;.png", "IMG-1", "img/a.png"), false, "U+0000 in \"name\""},
        {objectWithAsset("P-1", "a.png", "IMG&#27;-1", "img/a.png"), false, "U+001B in \"refObjectID\""},
        {objectWithAsset("P-1", "a.png", "IMG-1", "pdf/P-1.pdf&#0;.png"), false, "U+0000 in \"relativePath\""},
        {objectWithAsset("P-1", "a.png", "IMG-1", "pdf/P-1.pdf&#0;.png"), true, "U+0000 in \"relativePath\""},
        {objectWithAsset("P-1", "a.png", "IMG-1", "pdf/P-1.pdf&#9;"), false, "U+0009 in \"relativePath\""},
        {objectWithAsset("P-\xff" "1", "a.png", "IMG-1", "img/a.png"), false, "not UTF-8 in \"objectID\""},
        {objectWithAsset("P-1", "a.png", "IMG-\xc3", "img/a.png"), true, "not UTF-8 in \"refObjectID\""},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.message + (entry.compressed ? " (compressed)" : ""));
        const std::string reply = objectList(entry.object);
        Fault fault = Fault::rawBody(entry.compressed ? gzipWithPadding(reply, 0, "") : reply);
        if (entry.compressed) fault.headers.emplace_back("Content-Encoding", "gzip");
        answerObjectListWith(std::move(fault));
        expectOneFailedCall(client().getObjectDetail(oneRequest()), entry.message);
        session->GetUserInteraction().ClearRecords();
    }
}

// The runtime inflates a body only when its Content-Encoding is exactly "gzip" or "deflate"
// (the last such field counts); other values that name them leave the body plain. However the
// header is written, and whether the body comes by its length or in chunks, a NUL is found
// where the runtime reads it, in the block that holds the header (the peer writes header and
// body at once) or in a later one, and a sound reply is read whole and not refused.
TEST_F(dtpHostileReplyTest, ANulIsFoundHoweverTheContentEncodingIsWritten) {
    const struct {
        std::vector<std::string> encodings;
        bool inflatedByRuntime;
    } encodings[] = {
        {{}, false},
        {{"gzip"}, true},
        {{"GZIP"}, true},
        {{"gzip, identity"}, false},
        {{"identity, gzip"}, false},
        {{"x-gzip"}, false},
        {{"deflate, gzip"}, false},
        {{"gzip;q=1"}, false},
        {{"identity", "gzip"}, true},
        {{"gzip", "identity"}, true},
    };
    // Far more than the runtime's first block holds.
    const std::string laterBlock(256 * 1024, ' ');
    const struct {
        const char* name;
        std::string reply;
        std::string message;
    } replies[] = {
        {"in the first block", objectList(objectWithAsset("P-1&#0;-EVIL", "a.png", "IMG-1", "img/a.png")),
         "U+0000 in \"objectID\""},
        {"a byte in the first block",
         objectList(objectWithAsset(std::string("P-1\0X", 5), "a.png", "IMG-1", "img/a.png")),
         "U+0000 in \"objectID\""},
        {"in a later block", objectList(laterBlock + objectWithAsset("P-1", "a.png", "IMG-1", "pdf/P-1.pdf&#0;.png")),
         "U+0000 in \"relativePath\""},
        {"none", objectList(objectWithAsset("P-1", "a.png", "IMG-1", "img/a.png")), ""},
        {"none, long", objectList(laterBlock + objectWithAsset("P-1", "a.png", "IMG-1", "img/a.png")), ""},
    };
    karnsim::OneWritePeer peer;
    logInAt(peer.port());
    for (const bool chunked : {false, true}) {
        for (const auto& encoding : encodings) {
            for (const auto& reply : replies) {
                std::string trace = std::string(reply.name) + (chunked ? ", chunked" : "");
                std::string header = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
                for (const std::string& value : encoding.encodings) {
                    trace += " [" + value + "]";
                    header += "Content-Encoding: " + value + "\r\n";
                }
                SCOPED_TRACE(trace);
                const std::string body =
                    encoding.inflatedByRuntime ? gzipWithPadding(reply.reply, 0, "") : reply.reply;
                if (chunked) {
                    // Two chunks, the second starting in the middle of the envelope.
                    const std::size_t half = body.size() / 2;
                    char sizes[2][32];
                    std::snprintf(sizes[0], sizeof sizes[0], "%zx\r\n", half);
                    std::snprintf(sizes[1], sizeof sizes[1], "\r\n%zx;x=1\r\n", body.size() - half);
                    peer.answerWith(header + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + sizes[0] +
                                    body.substr(0, half) + sizes[1] + body.substr(half) + "\r\n0\r\n\r\n");
                } else {
                    peer.answerWith(header + "Content-Length: " + std::to_string(body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + body);
                }
                const std::vector<dtpObjectDetail> details = client().getObjectDetail(oneRequest());
                // Each case judged on its own: a fatal assertion ends only this one.
                [&] {
                    if (!reply.message.empty()) {
                        expectOneFailedCall(details, reply.message);
                        return;
                    }
                    EXPECT_TRUE(alerts().empty()) << alertMessages().front();
                    ASSERT_EQ(details.size(), 1u);
                    EXPECT_EQ(details[0].object.objectID, L"P-1");
                    ASSERT_EQ(details[0].assets.size(), 1u);
                    EXPECT_EQ(details[0].assets[0].relativePath, L"img/a.png");
                }();
                session->GetUserInteraction().ClearRecords();
            }
        }
    }
}

// Other references read as before; U+0001 is kept or cleaned as the field's rule says, and tab
// stays in a name.
TEST_F(dtpHostileReplyTest, ReferencesOtherThanNulInNamesAndCleanedFieldsAreReadAsBefore) {
    answerObjectListWith(
        Fault::rawBody(objectList(objectWithAsset("A&#32;&#x41;B", "a&#1;&#9;.png", "IMG&#1;-1", "img/a.png"))));
    const std::vector<dtpObjectDetail> details = client().getObjectDetail(oneRequest());
    EXPECT_TRUE(alerts().empty()) << alertMessages().front();
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].object.objectID, L"A AB");
    ASSERT_EQ(details[0].assets.size(), 1u);
    EXPECT_EQ(details[0].assets[0].name, L"a\t.png");
    EXPECT_EQ(details[0].assets[0].object.objectID, L"IMG-1");
    EXPECT_EQ(details[0].assets[0].relativePath, L"img/a.png");
}

// The SOAP runtime reads a byte that starts no UTF-8 sequence as a Latin-1 character, and lets
// a broken sequence swallow the byte after it: a name that is not UTF-8 must still show one
// U+FFFD per ill-formed byte and keep every byte around them, while well-formed names (every
// sequence length, and a character written as a reference) stay as they are, compressed or not.
TEST_F(dtpHostileReplyTest, ANameThatIsNotUtf8ShowsAReplacementCharacterPerIllFormedByte) {
    const struct {
        std::string name;
        std::wstring shown;
    } names[] = {
        {"Canyon \xff\xfe shoe", L"Canyon \uFFFD\uFFFD shoe"},
        {"cut \xe2\x82 short", L"cut \uFFFD\uFFFD short"},
        {"lone \x80 and \xc3 and \xc0\xaf", L"lone \uFFFD and \uFFFD and \uFFFD\uFFFD"},
        {"sur\xed\xa0\x80 big\xf4\x90\x80\x80.", L"sur\uFFFD\uFFFD\uFFFD big\uFFFD\uFFFD\uFFFD\uFFFD."},
        {"Gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x91\x9f &#252;", L"Gr\u00fcn \u20ac \U0001F45F \u00fc"},
    };
    std::string objects;
    for (std::size_t index = 0; index < std::size(names); ++index) {
        objects += "<value><status>OK</status><objectID>P-" + std::to_string(index) + "</objectID><name>" +
                   names[index].name + "</name></value>";
    }
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        const std::string reply = objectList(objects);
        Fault fault = Fault::rawBody(compressed ? gzipWithPadding(reply, 0, "") : reply);
        if (compressed) fault.headers.emplace_back("Content-Encoding", "gzip");
        answerObjectListWith(std::move(fault));
        const std::vector<dtpObjectDetail> details = client().getObjectDetail(oneRequest());
        EXPECT_TRUE(alerts().empty()) << alertMessages().front();
        ASSERT_EQ(details.size(), std::size(names));
        for (std::size_t index = 0; index < std::size(names); ++index) {
            EXPECT_EQ(details[index].object.objectID, L"P-" + std::to_wstring(index));
            EXPECT_EQ(details[index].name, names[index].shown) << names[index].name;
        }
    }
}

// Stalls of the network end within the SOAP time-out and a margin generous enough for a
// loaded machine: without their own time-outs they waited minutes, or for ever. The stall is
// the only call of each case, so the short time-out meets nothing else; the margin covers
// writing the request (forty thousand items take several seconds of a busy core).
class dtpStalledConnectionTest : public dtpHostileReplyTest {
protected:
    static constexpr int kSoapTimeout = 2;
    static constexpr auto kBound = std::chrono::seconds(kSoapTimeout + 120);

    void SetUp() override {
        dtpHostileReplyTest::SetUp();
        setPreferences(kSoapTimeout, 900);
    }

    // The call ended in time and failed.
    void expectFailedInTime(const std::vector<dtpObjectDetailRequest>& requests,
                            const std::string& textPart =
                                "The connection to the server failed, or the server did not answer in time.") {
        const Clock::time_point start = Clock::now();
        const std::vector<dtpObjectDetail> details = client().getObjectDetail(requests);
        EXPECT_LT(Clock::now() - start, kBound);
        expectOneFailedCall(details, textPart);
    }
};

// A connection never made is told by the address and the system's reason.
TEST_F(dtpStalledConnectionTest, AConnectThatIsNeverAcceptedEnds) {
    karnsim::NeverAcceptingListener listener;
    logInAt(listener.port());
    expectFailedInTime(oneRequest(), "The KARN server could not be reached at http://127.0.0.1:" +
                                         std::to_string(listener.port()) + ": ");
}

TEST_F(dtpStalledConnectionTest, ASendToAPeerThatStopsReadingEnds) {
    karnsim::NonReadingPeer peer;
    logInAt(peer.port());
    // Far more than the socket buffers of both ends hold.
    std::vector<dtpObjectDetailRequest> requests;
    for (int i = 0; i < 40000; ++i) requests.push_back(requestFor(L"P-" + std::to_wstring(i)));
    expectFailedInTime(requests);
}

// The body ends where its Content-Length says, before the envelope does, and the kept-alive
// connection then stays silent: the call ends once the announced length has been read.
TEST_F(dtpStalledConnectionTest, AReplyCutShortOnAKeptAliveConnectionEnds) {
    // A receive time-out longer than the bound: ending by it would not show the reply's end.
    setPreferences(600, 900);
    answerObjectListWith(Fault::cutShort(kEnvelopeStart + "<value><status>OK</status><objectID>A</obj"));
    expectFailedInTime(oneRequest());
    server->faults().releaseHeld();
}

}  // namespace

}  // namespace dtphostilereplytest
