/*
 * Checks conversions between UTF-8, UTF-16 and wide text, and between numbers and text. The strict
 * conversions return empty text and log a message when the input is ill-formed, so their tests run
 * inside loggedWhile and compare both the result and the captured log. Two looser paths are
 * covered as well: fromUTF8Shown replaces bad bytes, and utf8ToUtf32 keeps what came before the
 * error and returns a result code. Wide characters are taken to be 32 bits, one per code point.
 */
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUTFConversion.h"

#include "LoggedOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace dtpkarnstringutilstest {

using namespace std::string_literals;

namespace {

// The bytes are a std::string and not a pointer, so a case can hold a NUL and bytes after it. The
// logged text is searched for within the log, so it may be just the start of a message.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::wstring text;       // the result on success
    const char* logged;      // the failure message, or null when the conversion succeeds
};

}  // namespace

TEST(dtpKARNStringUtils, FromUTF8IsStrictAndLogsItsFailures) {
    // Code 1 means the input ended inside a sequence, code 3 that a sequence is ill-formed. The
    // message lists the input bytes in hex, with those from 80 up sign-extended: E2 appears as
    // ffffffe2. One bad byte discards the whole result, even the good text before it. The literal
    // "\xFF" "abcdef" is split because a hex escape would otherwise swallow the letters that
    // follow.
    const Utf8Case cases[] = {
        {"ASCII", "abc", L"abc", nullptr},
        {"two- to four-byte forms", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"a\u00E9\u20AC\U0001F600", nullptr},
        {"largest code point", "\xF4\x8F\xBF\xBF", L"\U0010FFFF", nullptr},
        {"embedded NUL ends the text", "ab\0cd"s, L"ab", nullptr},
        {"cut-off sequence", "ab\xE2\x82", L"", "fromUTF8 failed 1 request string(61;62;ffffffe2;ffffff82;)"},
        {"lone lead byte", "\xC3", L"", "fromUTF8 failed 1 request string(ffffffc3;)"},
        {"byte FF", "a\xFF", L"", "fromUTF8 failed 3 request string(61;ffffffff;)"},
        {"byte FF among more", "\xFF" "abcdef", L"", "fromUTF8 failed 3 "},
        {"lead without continuation", "A\xC3\x28", L"", "fromUTF8 failed 3 request string(41;ffffffc3;28;)"},
        {"encoded surrogate", "\xED\xA0\x80", L"", "fromUTF8 failed 3 "},
        {"overlong two bytes", "\xC0\xAF", L"", "fromUTF8 failed 3 "},
        {"overlong three bytes", "\xE0\x80\xAF", L"", "fromUTF8 failed 3 "},
        {"overlong four bytes", "\xF0\x80\x80\xAF", L"", "fromUTF8 failed 3 "},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L"", "fromUTF8 failed 3 "},
        {"five-byte form", "\xF8\x88\x80\x80\x80", L"", "fromUTF8 failed 3 "},
        {"stray continuation", "a\x80", L"", "fromUTF8 failed 3 "},
    };
    for (const Utf8Case& c : cases) {
        // Most failures expect empty text, so the result starts as something else to prove that
        // the call really assigned it.
        std::wstring result = L"unchanged";
        const std::string log = loggedWhile([&] { result = dtpKARNStringUtils::fromUTF8(c.bytes); });
        EXPECT_EQ(result, c.text) << c.what;
        // Success must leave the log completely empty, not merely free of the failure message.
        if (c.logged == nullptr) {
            EXPECT_EQ(log, "") << c.what;
        } else {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        }
        // The std::string overload of toStdWstring must give the same results as fromUTF8,
        // including empty text on failure.
        EXPECT_EQ(dtpKARNStringUtils::toStdWstring(c.bytes), c.text) << c.what;
    }
}

TEST(dtpKARNStringUtils, AShownTextKeepsWhatIsWellFormedAndReplacesEachIllFormedByte) {
    // Each bad byte gets its own U+FFFD, not each bad sequence: the cut-off E2 82 gives two and
    // the encoded surrogate ED A0 80 gives three. Byte 1A is valid ASCII but is replaced too,
    // whether or not the rest of the text is well formed.
    const struct {
        std::string utf8;
        std::wstring shown;
    } cases[] = {
        {"Gr\xc3\xbcn", L"Gr\u00fcn"},
        {"Boot \xff\xfe end", L"Boot \ufffd\ufffd end"},
        {"cut \xe2\x82", L"cut \ufffd\ufffd"},
        {"over\xc0\xaflong", L"over\ufffd\ufffdlong"},
        {"sur\xed\xa0\x80", L"sur\ufffd\ufffd\ufffd"},
        {"\xe2\x82\xac ok", L"\u20ac ok"},
        {"marked \x1a byte", L"marked \ufffd byte"},
        {"marked \x1a and \xff", L"marked \ufffd and \ufffd"},
    };
    for (const auto& c : cases) EXPECT_EQ(dtpKARNStringUtils::fromUTF8Shown(c.utf8), c.shown) << c.utf8;
}

// A text of ASCII alone is widened at once into an empty target, looked over eight bytes at a
// time: whatever falls on either side of those eight, and whether the target is empty or not,
// the conversion appends what it converted, and stops at the first error with what came
// before it appended.
TEST(dtpKARNStringUtils, Utf8ToUtf32AppendsWhatItConvertedWhateverTheTarget) {
    struct Case {
        const char* what;
        std::string bytes;
        dtpUTFConversion::Result result;
        std::wstring appended;
    };
    // Lengths seven, eight and nine lie on either side of one eight-byte step, and the later rows
    // put a sequence, a NUL or an error inside or just after such a step. Unlike fromUTF8, this
    // conversion carries on past a NUL. In the bad continuation row, neither the lead byte nor the
    // bracket after it is appended.
    const std::vector<Case> cases = {
        {"no bytes", "", dtpUTFConversion::conversionOK, L""},
        {"seven ASCII", "abcdefg", dtpUTFConversion::conversionOK, L"abcdefg"},
        {"eight ASCII", "abcdefgh", dtpUTFConversion::conversionOK, L"abcdefgh"},
        {"nine ASCII", "abcdefghi", dtpUTFConversion::conversionOK, L"abcdefghi"},
        {"sequence after eight", "abcdefgh\xC3\xA9z", dtpUTFConversion::conversionOK, L"abcdefgh\u00E9z"},
        {"sequence inside eight", "abc\xE2\x82\xAC" "defghijklmn", dtpUTFConversion::conversionOK,
         L"abc\u20ACdefghijklmn"},
        {"four bytes between runs", "abcdefghij\xF0\x9F\x98\x80klmnopqrstu", dtpUTFConversion::conversionOK,
         L"abcdefghij\U0001F600klmnopqrstu"},
        {"NUL in a run", "abcd\0fghijk"s, dtpUTFConversion::conversionOK, L"abcd\0fghijk"s},
        {"ill-formed after a run", "abcdefghij\xFFklmnopqrs", dtpUTFConversion::sourceIllegal, L"abcdefghij"},
        {"cut off after a run", "abcdefghijklmnop\xE2\x82", dtpUTFConversion::sourceExhausted,
         L"abcdefghijklmnop"},
        {"bad continuation", "abcdefgh\xC3(", dtpUTFConversion::sourceIllegal, L"abcdefgh"},
        {"last of nine not ASCII", "abcdefgh\xFF", dtpUTFConversion::sourceIllegal, L"abcdefgh"},
        {"last of three not ASCII", "ab\xFF", dtpUTFConversion::sourceIllegal, L"ab"},
    };
    for (const Case& entry : cases) {
        // Starting with "kept " shows that the target is appended to and not overwritten, also
        // when the conversion stops at an error.
        for (const std::wstring& before : {std::wstring(), std::wstring(L"kept ")}) {
            std::wstring target = before;
            EXPECT_EQ(dtpUTFConversion::utf8ToUtf32(entry.bytes, target), entry.result) << entry.what;
            EXPECT_EQ(target, before + entry.appended) << entry.what;
        }
    }
}

TEST(dtpKARNStringUtils, EmptyAndNullInputsGiveEmptyResultsSilently) {
    const std::string log = loggedWhile([] {
        EXPECT_EQ(dtpKARNStringUtils::fromUTF8(std::string()), L"");
        // The cast passes a null character pointer, which must count as empty text and must not be
        // read.
        EXPECT_EQ(dtpKARNStringUtils::fromUTF8(static_cast<const char*>(nullptr)), L"");
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(std::wstring()), "");
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(static_cast<const wchar_t*>(nullptr)), "");
        EXPECT_EQ(dtpKARNStringUtils::fromUTF16(std::u16string()), L"");
    });
    EXPECT_EQ(log, "");
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8("caf\xC3\xA9"), L"caf\u00E9");
    EXPECT_EQ(dtpKARNStringUtils::toUTF8(L"caf\u00E9"), "caf\xC3\xA9");
}

TEST(dtpKARNStringUtils, ToUTF8RejectsWhatIsNoUnicodeScalarValue) {
    const struct {
        const char* what;
        std::wstring text;
        std::string bytes;
        bool fails;
    } cases[] = {
        {"all forms", L"a\u00E9\u20AC\U0001F600\U0010FFFF", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", false},
        {"embedded NUL ends the text", L"ab\0cd"s, "ab", false},
        {"lone low surrogate", L"a"s + wchar_t(0xDC00), "", true},
        {"lone high surrogate", std::wstring(1, wchar_t(0xD800)), "", true},
        {"above U+10FFFF", std::wstring(1, wchar_t(0x110000)), "", true},
        {"negative unit", std::wstring(1, wchar_t(-1)), "", true},
    };
    for (const auto& c : cases) {
        std::string result = "unchanged";
        const std::string log = loggedWhile([&] { result = dtpKARNStringUtils::toUTF8(c.text); });
        EXPECT_EQ(result, c.bytes) << c.what;
        // Comparing the search result with the flag checks both directions: a failing case must
        // log this message, and a good one must not.
        EXPECT_EQ(log.find("dtpKARNStringUtils dtpKARNStringUtils::toUTF8 3") != std::string::npos, c.fails)
            << c.what << ": " << log;
    }
}

TEST(dtpKARNStringUtils, FromUTF16ReportsItsFailures) {
    // A high surrogate at the very end is reported as 1, since its partner could still have
    // followed; a surrogate with a wrong neighbour is reported as 3. The pair D83D DE00 gives
    // 10000 + (3D << 10) + 200 = 1F600, all in hex. An embedded NUL is kept here, while the UTF-8
    // functions stop at it.
    const struct {
        const char* what;
        std::u16string text;
        std::wstring result;
        const char* reported;
    } cases[] = {
        {"plain", u"ab\u00E9", L"ab\u00E9", nullptr},
        {"surrogate pair", u"\xD83D\xDE00", L"\U0001F600", nullptr},
        {"embedded NUL kept", u"a\0b"s, L"a\0b"s, nullptr},
        {"lone high surrogate at the end", u"a\xD83D", L"", "dtpKARNStringUtils::fromUTF16 failed err=1"},
        {"high surrogate before another unit", u"\xD83Dx", L"", "dtpKARNStringUtils::fromUTF16 failed err=3"},
        {"two high surrogates", u"\xD83D\xD83D", L"", "dtpKARNStringUtils::fromUTF16 failed err=3"},
        {"lone low surrogate", u"x\xDE00", L"", "dtpKARNStringUtils::fromUTF16 failed err=3"},
    };
    for (const auto& c : cases) {
        std::wstring result = L"unchanged";
        const std::string log = loggedWhile([&] { result = dtpKARNStringUtils::fromUTF16(c.text); });
        EXPECT_EQ(result, c.result) << c.what;
        if (c.reported == nullptr) {
            EXPECT_EQ(log, "") << c.what;
        } else {
            EXPECT_NE(log.find(c.reported), std::string::npos) << c.what << ": " << log;
        }
    }
}

TEST(dtpKARNStringUtils, EveryScalarValueSurvivesARoundTrip) {
    std::wstring all;
    // The loop starts at 1 because a NUL would end the text in both directions. It needs a 32-bit
    // wchar_t, as a 16-bit one could never pass 0x10FFFF and the loop would not end.
    for (wchar_t c = 1; c <= 0x10FFFF; ++c) {
        // Surrogates are no scalar values, and a single one would make toUTF8 return nothing for
        // the whole text.
        if (c < 0xD800 || c > 0xDFFF) all.push_back(c);
    }
    const std::string bytes = dtpKARNStringUtils::toUTF8(all);
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(bytes), all);
}

TEST(dtpKARNStringUtils, NumberTexts) {
    // The flag turns zero into empty text and leaves other numbers alone, as -12 shows.
    EXPECT_EQ(dtpKARNStringUtils::toStdWstring(0, true), L"");
    EXPECT_EQ(dtpKARNStringUtils::toStdWstring(0, false), L"0");
    EXPECT_EQ(dtpKARNStringUtils::toStdWstring(-12, true), L"-12");
    EXPECT_EQ(dtpKARNStringUtils::toStdWstring(INT_MIN, false), L"-2147483648");
    // The expected text needs a 64-bit unsigned long.
    EXPECT_EQ(dtpKARNStringUtils::toStdWstring(ULONG_MAX), L"18446744073709551615");
    EXPECT_EQ(dtpKARNStringUtils::toStdWstring(0UL), L"0");

    // Six significant digits are kept, so the text can lose precision: 1234567 becomes 1.23457e+06
    // and 999999.5 rounds up to 1e+06. The exponent form starts at a million and below 0.0001,
    // which is why 100000 and 0.0001 stay plain.
    const struct {
        double value;
        const wchar_t* text;
    } doubles[] = {
        {2.5, L"2.5"}, {0.1, L"0.1"}, {100000, L"100000"}, {1234567, L"1.23457e+06"}, {0.00001, L"1e-05"},
        {0.0001, L"0.0001"}, {999999.5, L"1e+06"}, {-3.25, L"-3.25"}, {1e100, L"1e+100"}, {0.0, L"0"},
    };
    for (const auto& d : doubles) EXPECT_EQ(dtpKARNStringUtils::toStdWstring(d.value), d.text) << d.value;

    // Leading white space is skipped and the longest decimal number at the start is read, so "
    // 3.5mm" gives 3.5. An exponent without digits is ignored, which makes "2e+x" 2, and "0x10"
    // stops after its first 0. Text without a number, the words inf and nan, and a value too large
    // for a double all give 0, so a caller cannot tell these from a real zero.
    const struct {
        const wchar_t* text;
        double value;
    } reads[] = {
        {L" 3.5mm", 3.5}, {L"abc", 0}, {L"", 0}, {L"-1e3", -1000}, {L"+.5", 0.5}, {L"7.", 7},
        {L"2e", 2}, {L"2e+x", 2}, {L"0x10", 0}, {L"inf", 0}, {L"nan", 0}, {L"1e999", 0}, {L"\t\n 42", 42},
    };
    for (const auto& r : reads) EXPECT_EQ(dtpKARNStringUtils::doubleFromString(r.text), r.value) << r.text;
}

}  // namespace dtpkarnstringutilstest
