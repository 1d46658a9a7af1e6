// The reply check against the ways the runtime hands a reply over: the block that ends the
// HTTP header as received (chunked, compressed or plain), the later blocks decoded, and a
// reference or a tag name cut by a block's end.

#include "generic/dbInterface/dtpReplyCharacterCheck.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace dtpreplycharacterchecktest {

namespace {

std::string gzip(const std::string& text) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, text.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

const std::string kPlainHeader = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n";
const std::string kGzipHeader = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 99\r\n\r\n";
const std::string kChunkedHeader = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

std::string body(const std::string& id) {
    return "<e:Envelope><e:Body><value><status>OK</status><obj:objectID a=\"1\">" + id +
           "</obj:objectID><name>x</name></value></e:Body></e:Envelope>";
}

// The reply's blocks read in turn: whether it was accepted, and the problem.
std::string verdict(const std::vector<std::string>& blocks) {
    dtpReplyCharacterCheck check;
    for (const std::string& block : blocks) {
        if (!check.read(block.data(), block.size())) return check.problem();
    }
    return "accepted";
}

const std::string kRefused = "The server's reply holds the character U+0000 in \"objectID\"; the reply is refused.";

TEST(dtpReplyCharacterCheckTest, ANulIsFoundHoweverTheReplyIsFramedAndCut) {
    const std::string bad = body("P&#0;1");
    const std::string chunked = "10\r\n" + bad.substr(0, 16) + "\r\n" +
                                [&] {
                                    char size[16];
                                    std::snprintf(size, sizeof size, "%zx;ext=1\r\n", bad.size() - 16);
                                    return std::string(size);
                                }() +
                                bad.substr(16) + "\r\n0\r\n\r\n";
    const std::size_t reference = bad.find("&#0;");
    // A long run of text and a long name, each cut by a block's end, with the NUL after them.
    const std::string longText = body(std::string(5000, 't') + std::string("\0", 1));
    const std::string longName = "<e:Envelope><obj:" + std::string(70, 'n') + " a=\"1\">P&#0;</e:Envelope>";
    const std::size_t tagName = bad.find("objectID");
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain, one block", {kPlainHeader + bad}, kRefused},
        {"plain, body later", {kPlainHeader, bad}, kRefused},
        {"gzip, one block", {kGzipHeader + gzip(bad)}, kRefused},
        {"gzip, body later and decoded", {kGzipHeader, bad}, kRefused},
        {"chunked, one block", {kChunkedHeader + chunked}, kRefused},
        {"header cut in two", {kPlainHeader.substr(0, 20), kPlainHeader.substr(20) + bad}, kRefused},
        {"reference cut", {kPlainHeader + bad.substr(0, reference + 3), bad.substr(reference + 3)}, kRefused},
        {"tag name cut", {kPlainHeader + bad.substr(0, tagName + 3), bad.substr(tagName + 3)}, kRefused},
        {"hex reference", {kPlainHeader + body("P&#x000;1")}, "U+0000 in \"objectID\""},
        {"raw byte", {kPlainHeader + body(std::string("P\0" "1", 3))}, "U+0000 in \"objectID\""},
        {"other references", {kPlainHeader + body("P&#1;&#x20;&#10;&#00000000000000000000000065;&amp;1")},
         "accepted"},
        {"gzip, other references", {kGzipHeader + gzip(body("P&#9;1"))}, "accepted"},
        {"not a reference", {kPlainHeader + body("P&#;&#x;&#q0;1")}, "accepted"},
        {"long text cut", {kPlainHeader + longText.substr(0, 3000), longText.substr(3000)}, kRefused},
        {"long name cut", {kPlainHeader + longName.substr(0, 40), longName.substr(40)},
         "U+0000 in \"" + std::string(60, 'n') + "\";"},
        {"raw byte in a name", {kPlainHeader + "<e:Envelope><obj:na" + std::string("\0", 1) + "me>1</e:Envelope>"},
         "U+0000 in \"Envelope\""},
        {"long plain reply", {kPlainHeader + body(std::string(1 << 20, ' ') + "P1")}, "accepted"},
    };
    for (const Case& entry : cases) {
        const std::string result = verdict(entry.blocks);
        EXPECT_NE(result.find(entry.expected), std::string::npos) << entry.name << ": " << result;
    }
}

// Told that the runtime decodes the body, the check passes over the rest of the header's
// block, however the header says it is encoded (a compressed rest holds zeros of its own),
// and reads the blocks the runtime hands over after its parser has read the header: that
// rest again, taken out of its chunks and inflated where the runtime inflates, and then the
// later blocks.
TEST(dtpReplyCharacterCheckTest, ABodyTheRuntimeInflatesIsReadAsItIsHandedOver) {
    const std::string good = body("P-1");
    const std::string bad = body("P&#0;1");
    const std::string chunkedGzipHeader =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip\r\n\r\n";
    // Encodings the runtime's parser does not take for compression: the body stays plain.
    const std::string namedHeader = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip, identity\r\n\r\n";
    const std::string chunkedNamedHeader =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: x-gzip\r\n\r\n";
    // The runtime takes the last field.
    const std::string lastFieldHeader =
        "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Encoding: gzip\r\n\r\n";
    const auto chunk = [](const std::string& bytes) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
        return std::string(size) + bytes + "\r\n0\r\n\r\n";
    };
    ASSERT_NE(gzip(good).find('\0'), std::string::npos);
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"compressed rest, then inflated", {kGzipHeader + gzip(good), good}, "accepted"},
        {"compressed rest, then inflated with a NUL", {kGzipHeader + gzip(bad), bad}, kRefused},
        {"compressed rest, inflated in two", {kGzipHeader + gzip(bad), bad.substr(0, 70), bad.substr(70)}, kRefused},
        {"header alone, then inflated", {kGzipHeader, bad}, kRefused},
        {"chunked and compressed, one block, then handed over", {chunkedGzipHeader + chunk(gzip(bad)), bad}, kRefused},
        {"chunked and compressed, sound", {chunkedGzipHeader + chunk(gzip(good)), good}, "accepted"},
        {"plain, one block, then handed over", {kPlainHeader + bad, bad}, kRefused},
        {"plain, other references", {kPlainHeader + body("P&#9;1"), body("P&#9;1")}, "accepted"},
        {"named but plain, then handed over", {namedHeader + bad, bad}, kRefused},
        {"named but plain, handed over in two", {namedHeader + bad, bad.substr(0, 66), bad.substr(66)}, kRefused},
        {"named but plain, chunked, then handed over", {chunkedNamedHeader + chunk(bad), bad}, kRefused},
        {"named but plain, chunked, sound", {chunkedNamedHeader + chunk(good), good}, "accepted"},
        {"compressed by the last field, sound", {lastFieldHeader + gzip(good), good}, "accepted"},
    };
    for (const Case& entry : cases) {
        dtpReplyCharacterCheck check(dtpReplyCharacterCheck::Inflation::ByRuntime);
        std::string result = "accepted";
        for (const std::string& block : entry.blocks) {
            if (!check.read(block.data(), block.size())) {
                result = check.problem();
                break;
            }
        }
        EXPECT_NE(result.find(entry.expected), std::string::npos) << entry.name << ": " << result;
    }
}

// The name of an element is taken where the block holds it whole, and kept when the block is
// left: the runtime reads the next block into the same buffer, so each block here is read from
// one buffer that is overwritten afterwards.
TEST(dtpReplyCharacterCheckTest, AnElementReadInOneBlockIsNamedFromTheNext) {
    const auto verdictFromOneBuffer = [](const std::vector<std::string>& blocks) {
        dtpReplyCharacterCheck check;
        std::vector<char> buffer(4096);
        for (const std::string& block : blocks) {
            std::copy(block.begin(), block.end(), buffer.begin());
            const bool accepted = check.read(buffer.data(), block.size());
            std::fill(buffer.begin(), buffer.end(), 'z');
            if (!accepted) return check.problem();
        }
        return std::string("accepted");
    };
    const std::string longName = "obj:" + std::string(70, 'n');
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"reference in the next block", {kPlainHeader + "<e:Envelope><obj:objectID a=\"1\">P", "&#0;</obj:objectID>"},
         kRefused},
        {"raw byte in the next block", {kPlainHeader + "<e:Envelope><obj:objectID>P", std::string("\0", 1)}, kRefused},
        {"block ends with the tag", {kPlainHeader + "<e:Envelope><obj:objectID>", "&#x0;"}, kRefused},
        {"block ends inside the name", {kPlainHeader + "<e:Envelope><obj:objec", "tID>&#0;"}, kRefused},
        {"end tag after it", {kPlainHeader + "<e:Envelope><obj:objectID>P</obj:objectID>", "<!-- -->&#0;"}, kRefused},
        {"long name", {kPlainHeader + "<e:Envelope><" + longName + ">", "&#0;"}, "U+0000 in \"" + std::string(60, 'n') + "\";"},
        {"two blocks on", {kPlainHeader + "<e:Envelope><obj:objectID>", "P-1 and more text", "&#0;"}, kRefused},
        {"a later element", {kPlainHeader + "<e:Envelope><obj:objectID>P</obj:objectID>", "<name>&#0;"},
         "U+0000 in \"name\""},
        {"a name after a stray ampersand", {kPlainHeader + "<e:Envelope><obj:objectID>&<name>&#0;"},
         "U+0000 in \"name\""},
    };
    for (const Case& entry : cases) {
        const std::string result = verdictFromOneBuffer(entry.blocks);
        EXPECT_NE(result.find(entry.expected), std::string::npos) << entry.name << ": " << result;
    }
}

TEST(dtpReplyCharacterCheckTest, AResetStartsANewReply) {
    dtpReplyCharacterCheck check;
    const std::string bad = kPlainHeader + body("&#0;");
    EXPECT_FALSE(check.read(bad.data(), bad.size()));
    check.reset();
    EXPECT_TRUE(check.problem().empty());
    const std::string good = kGzipHeader + gzip(body("P-1"));
    EXPECT_TRUE(check.read(good.data(), good.size())) << check.problem();
}

}  // namespace

}  // namespace dtpreplycharacterchecktest
