/*
 * Checks that credentials in HTTP header text are masked in place, character for character, so
 * lengths and blanks stay as they were. A mask object carries its position in the text from one
 * block to the next, so blocks must be passed in order to the same object.
 */
#include "generic/dbInterface/dtpAuthorizationMask.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpauthorizationmasktest {

TEST(dtpAuthorizationMaskTest, HidesTheValuesOfAuthorizationHeadersOnly) {
    struct Case {
        std::string text;
        std::string masked;
    };
    // The header name must start a line, in any letter case. "Basic YQ==" becomes five marks, the
    // blank and four marks.
    const Case cases[] = {
        {"Authorization: Basic ZWRpdG9y\r\nHost: x\r\n", "Authorization: ##### ########\r\nHost: x\r\n"},
        {"POST / HTTP/1.1\r\nproxy-AUTHORIZATION: Basic YQ==\r\n\r\n<password>x</password>",
         "POST / HTTP/1.1\r\nproxy-AUTHORIZATION: ##### ####\r\n\r\n<password>x</password>"},
        {"X-Authorization: Basic YQ==\n", "X-Authorization: Basic YQ==\n"},
        {"Host: Authorization: Basic YQ==\n", "Host: Authorization: Basic YQ==\n"},
        {"Authorization:Bearer abc", "Authorization:###### ###"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        dtpAuthorizationMask().apply(text);
        EXPECT_EQ(text, c.masked);
    }
}

TEST(dtpAuthorizationMaskTest, AHeaderSplitBetweenBlocksIsMaskedAsAWhole) {
    dtpAuthorizationMask mask;
    std::string first = "GET / HTTP/1.1\r\nProxy-Author";
    // Both the name and the value are cut: the value's four characters here and four in the next
    // block give the eight marks expected.
    std::string second = "ization: Basic c2Vj";
    std::string third = "cmV0\r\nAccept: */*\r\n";
    mask.apply(first);
    mask.apply(second);
    mask.apply(third);
    EXPECT_EQ(first + second + third, "GET / HTTP/1.1\r\nProxy-Authorization: ##### ########\r\nAccept: */*\r\n");
}

}  // namespace dtpauthorizationmasktest
