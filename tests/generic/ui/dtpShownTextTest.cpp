#include "generic/ui/dtpShownText.h"

#include <gtest/gtest.h>

namespace dtpshowntexttest {
namespace {

struct Case {
    const wchar_t* tagged;
    const wchar_t* shown;
};

class ShownText : public ::testing::TestWithParam<Case> {};

TEST_P(ShownText, FormatTagsAreLeftOutAndEscapesWrittenAsTheirCharacters) {
    EXPECT_EQ(dtpShownText::plain(GetParam().tagged), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShownText,
    ::testing::Values(Case{L"plain text", L"plain text"},
                      Case{L"<ct:Bold>Gore-Tex<ct:> lining", L"Gore-Tex lining"},
                      Case{L"10<cp:Superscript>3<cp:> units", L"103 units"},
                      Case{L"first<0x000A>second", L"first second"},
                      Case{L"line\nbreak\tand tab", L"line break and tab"},
                      Case{L"<0x00AE> mark", L"\u00AE mark"},
                      // What opens no tag stays: comparisons, unknown brackets, unfinished tags.
                      Case{L"weight < 5 kg > 2 kg", L"weight < 5 kg > 2 kg"},
                      Case{L"<b>not ours</b>", L"<b>not ours</b>"},
                      Case{L"<ct:Bold unfinished", L"<ct:Bold unfinished"},
                      Case{L"<ct:<ct:Italic>x", L"<ct:x"},
                      Case{L"<0x>", L"<0x>"},
                      Case{L"<0x0000>", L"<0x0000>"},
                      Case{L"<0xD800>", L"<0xD800>"},
                      Case{L"<0x1234567>", L"<0x1234567>"},
                      Case{L"", L""}));

// A server's name in a row: controls as their pictures, what would reorder the row and the
// mark of a byte that was not UTF-8 as U+FFFD, everything else as it is.
TEST(dtpShownTextRow, ControlsShowAsPicturesAndMarkedBytesAsReplacementCharacters) {
    const Case cases[] = {
        {L"Canyon \u00FF shoe", L"Canyon \u00FF shoe"},
        {L"tab\tstays", L"tab\tstays"},
        {L"new\nline\x7F", L"new\u240Aline\u2421"},
        {L"bad \x1A\x1A byte", L"bad \uFFFD\uFFFD byte"},
        {L"esc\x1B c1\x85 rtl\u202E", L"esc\u241B c1\uFFFD rtl\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(dtpShownText::row(c.tagged), c.shown) << c.shown;
}

}  // namespace
}  // namespace dtpshowntexttest
