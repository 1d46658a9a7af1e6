/*
 * Checks Base64 in both directions: encoding with fill characters, and a lenient decoding that
 * ignores whatever is not in the alphabet. The two helpers let the tests work on strings, which
 * may hold any byte, zero included. The transport's own decoder is held to the same results.
 */
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpbase64utilstest {

namespace {

std::string encode(const std::string& bytes) {
    return dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string decode(const std::string& text) {
    const std::vector<unsigned char> bytes = dtpBase64Utils::decode(text);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(dtpBase64UtilsTest, EncodesGroupsOfThreeWithFillForTheLastGroup) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The input with a zero byte is built with an explicit length, since a plain literal would end
    // at that byte.
    const Case cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"karn-demo", "a2Fybi1kZW1v"},
        {"editor:karn-demo", "ZWRpdG9yOmthcm4tZGVtbw=="},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {"\xfb\xff", "+/8="},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.bytes), c.text) << c.text;
    // A null pointer gives an empty text even with a length of 5.
    EXPECT_EQ(dtpBase64Utils::encode(nullptr, 5), "");
}

TEST(dtpBase64UtilsTest, DecodingTheEncodingGivesBackExactlyTheBytesForEveryLength) {
    std::string bytes;
    // Lengths 0 to 70 cover every remainder by three. The byte is appended after the check, so
    // each round compares exactly length bytes, beginning with the empty text.
    for (int length = 0; length <= 70; ++length) {
        EXPECT_EQ(decode(encode(bytes)), bytes) << "length " << length;
        bytes += static_cast<char>((length * 97 + 13) & 0xff);
    }
}

TEST(dtpBase64UtilsTest, DecodingSkipsEveryByteOutsideTheAlphabetWhereverItStands) {
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
    };
    const std::string longText = encode(std::string(120, 'x'));
    std::string broken;
    // The 120 bytes encode to 160 characters, cut into lines of 76, 76 and 8.
    for (std::size_t i = 0; i < longText.size(); i += 76) broken += longText.substr(i, 76) + "\r\n";
    // Fill does not end the text. "TQ==TQ==" is read as "TQTQ", whose values 19, 16, 19, 16 join
    // into the bytes 4D 04 D0. Leftover values yield only whole bytes: two hold 12 bits and give
    // one, three hold 18 and give two, one holds 6 and gives none.
    const Case cases[] = {
        {"empty", "", ""},
        {"fill only", "====", ""},
        {"lines of 76", broken, std::string(120, 'x')},
        {"blanks and punctuation", " TW\tFu!", "Man"},
        {"two filled encodings run on", "TQ==TQ==", "M\x04\xd0"},
        {"url alphabet is foreign", "-_-_TWFu", "Man"},
        {"bytes from 128 up", "T\xc3\xa9WFu", "Man"},
        {"two leftover values give one byte", "TWFuTQ", "ManM"},
        {"three leftover values give two", "TWFuTWE", "ManMa"},
        {"a single leftover value gives nothing", "TWFuT", "Man"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.text), c.bytes) << c.what;
}

TEST(dtpBase64UtilsTest, TheTransportDecodesAsTheUtilityDoes) {
    // The line break is given to the transport's decoder alone, so equal results show that it
    // skips foreign bytes too.
    EXPECT_EQ(dtpInterfaceUtils::decodeBase64("TWFu\nTQ=="), dtpBase64Utils::decode("TWFuTQ=="));
}

}  // namespace dtpbase64utilstest
