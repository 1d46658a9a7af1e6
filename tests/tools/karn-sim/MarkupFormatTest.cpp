#include "tools/karn-sim/MarkupFormat.h"

#include <gtest/gtest.h>

namespace karnsim::test::markupformattest {
namespace {

Conversion conversion(std::string name, std::optional<std::string> start, std::optional<std::string> stop = {},
                      std::string format = "InDesign")
{
    Conversion made;
    made.format = std::move(format);
    made.name = std::move(name);
    made.convStart = std::move(start);
    made.convStop = std::move(stop);
    return made;
}

TEST(KarnSimMarkupFormat, MarkupTakesTheConversionTableOfTheRequestedFormat)
{
    const std::vector<Conversion> table = {
        conversion("lt", "\\<"),
        conversion("gt", "\\>"),
        conversion("i", "<ct:Italic>", "<ct:>"),
        conversion("br", "<0x000A>"),
        conversion("b", "[b]", "[/b]", "Other"),
    };
    const struct {
        const char* markup;
        const char* format;
        const char* expected;
    } cases[] = {
        {"Mesh upper, <i>rock plate</i> and more.", "InDesign", "Mesh upper, <ct:Italic>rock plate<ct:> and more."},
        {"one<br/>two", "InDesign", "one<0x000A>two"},
        // A line end is the paragraph return the client writes as LF: the host's CR LF again.
        {"one\ntwo<br/>three\r\n", "InDesign", "one\r\ntwo<0x000A>three\r\n"},
        {"3 &lt; 4 &amp;&gt; 2", "InDesign", "3 \\< 4 &\\> 2"},
        // A tag of another format's table, or of none, stays as it is.
        {"<b>bold</b> <u>under</u>", "InDesign", "<b>bold</b> <u>under</u>"},
        {"<b>bold</b>", "Other", "[b]bold[/b]"},
        // Without a format the markup goes as it is stored.
        {"<i>rock plate</i> &lt;\n", "", "<i>rock plate</i> &lt;\n"},
        {"a < b and c > d &x;", "InDesign", "a < b and c > d &x;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markupInFormat(c.markup, table, c.format), c.expected) << c.markup;
    }
}

// A plain text in a format: the characters the format's conversions stand for become their start
// texts, and the format's escape character is escaped; the same text written back as markup with
// those conversions' elements is the text again, other elements staying as written.
TEST(KarnSimMarkupFormat, TextTakesTheStartTextsOfTheCharactersConversionsStandFor)
{
    const std::vector<Conversion> table = {
        conversion("lt", "\\<"),
        conversion("gt", "\\>"),
        conversion("i", "<ct:Italic>", "<ct:>"),
        conversion("tab", "<0x0009>"),
        conversion("br", "<0x000A>"),
        conversion("b", "[b]", "[/b]", "Other"),
    };
    const std::string text = "a<b> \\c\t&lt; [b]";
    EXPECT_EQ(textInFormat(text, table, "InDesign"), "a\\<b\\> \\\\c<0x0009>&lt; [b]");
    EXPECT_EQ(textInFormat("one\ntwo\r\nthree", table, "InDesign"), "one\r\ntwo\r\nthree")
        << "a paragraph return is the host's, not the forced line break of \"br\"";
    EXPECT_EQ(textInFormat(text, table, "Other"), text) << "no conversion of that format stands for a character";
    EXPECT_EQ(textInFormat(text, table, ""), text);
    EXPECT_EQ(markupAsText("a<lt/>b<gt/> \\c<tab/>&amp;lt; [b]", table, "InDesign"), text);
    EXPECT_EQ(markupAsText("<i/><i>x</i>", table, "InDesign"), "<i/><i>x</i>");
}

}  // namespace
}  // namespace karnsim::test::markupformattest