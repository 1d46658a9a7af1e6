// The markup converter against karn-sim's conversion table (the sample's, with entries added
// or taken away per case): one rule at one place, character-code tags, the removal of
// unmapped tags with its reports, whole conversions with their tag repairs and the choice
// between candidates, the rebuild on the facade's notice, and the bounds that keep an
// awkward table from converting for ever.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpStringToKARN.h"

#include "tests/generic/LoggedOutput.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace dtpstringtokarntest {

namespace {

using conntest::facade;

// Builds one row of the server's conversion table. No stop text makes it a single entry, which
// replaces one text; with a stop text it is a paired entry, which turns a start and a stop text
// into an opening and a closing part.
karnsim::Conversion entry(const std::string& name, const std::string& start, std::optional<std::string> stop,
                          bool wrap) {
    karnsim::Conversion conversion;
    conversion.pubID = 1;
    conversion.name = name;
    conversion.convStart = start;
    conversion.convStop = std::move(stop);
    conversion.wrapInTags = wrap;
    return conversion;
}

// Begins like the sample's "b": both apply at every bold run.
karnsim::Conversion strongEntry() {
    return entry("strong", "<ct:Bold>", "<ct:>", true);
}
karnsim::Conversion tabEntry() {
    // The start text is the character-code tag and not a tab, because a tab in the input is first
    // rewritten to <0x0009> and then looked up.
    return entry("tab", "<0x0009>", std::nullopt, true);
}

// The tests share one converter, and its tables stay in place until the facade sends its notice;
// that is why SetUp and serve both end with clearCache.
dtpStringToKARN& converter() {
    return dtpStringToKARN::it();
}

class StringToKARNTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
        // As the login does once the credentials are held.
        facade().clearCache();
    }

    // The sample's table with the extra entries after it, or with nothing at all; the
    // facade's reload notice follows.
    void serve(const std::vector<karnsim::Conversion>& extra, bool keepSample = true) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            if (!keepSample) c.conversions.clear();
            c.conversions.insert(c.conversions.end(), extra.begin(), extra.end());
        }));
        // The notice has to follow the change, or a rebuild could read the table as it was before.
        facade().clearCache();
    }

    static std::wstring convert(const std::wstring& text, const std::wstring& context = L"") {
        // process rewrites its argument in place, so the caller's text is copied first. An empty
        // context leaves the choice between candidates to their length.
        std::wstring converted = text;
        converter().process(converted, context);
        return converted;
    }
};

// ---- one rule at one place ----

struct ReplaceCase {
    const char* what;
    dtpStringToKARN::Replace rule;
    std::wstring text;
    std::uint64_t position;
    bool applies;
    std::wstring result;
    // Just behind the opening replacement, so that the content is converted next: from position 1,
    // <b> is three characters long and gives 4. When the rule does not apply, the position stays.
    std::uint64_t positionAfter;
};
// GoogleTest finds this by argument-dependent lookup and prints the description for a case instead
// of its raw bytes, so it has to stay in the namespace of the struct.
void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.what;
}

// Alternatives are further texts accepted as start or stop. The stop alternatives are tried in the
// ascending order of their set, not in the order written.
dtpStringToKARN::Replace paired(const std::wstring& start, const std::wstring& stop, const std::wstring& name, bool wrap,
                                std::set<std::wstring> altStarts = {}, std::set<std::wstring> altStops = {}) {
    dtpStringToKARN::Replace rule(start, stop, name, wrap);
    rule.altStartTexts = std::move(altStarts);
    rule.altStopTexts = std::move(altStops);
    return rule;
}
dtpStringToKARN::Replace single(const std::wstring& start, const std::wstring& name, bool wrap) {
    dtpStringToKARN::Replace rule(start, L"", name, wrap);
    // The constructor takes no such flag, so it is set here; with it the rule replaces its start
    // text and looks for no closer.
    rule.single = true;
    return rule;
}

class PerformReplaceTest : public StringToKARNTest, public testing::WithParamInterface<ReplaceCase> {};

TEST_P(PerformReplaceTest, AppliesTheRuleAtThePositionOnly) {
    const ReplaceCase& c = GetParam();
    std::wstring text = c.text;
    std::uint64_t position = c.position;
    EXPECT_EQ(converter().performReplace(position, text, c.rule), c.applies);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(position, c.positionAfter);
}

const dtpStringToKARN::Replace kBold = paired(L"<ct:Bold>", L"<ct:>", L"b", true);

// The alternatives case shows that the set's order wins over the place in the text: <ct:Plain> is
// tried before <ct:Roman>, so the closer lands at the end although <ct:Roman> stands earlier. A
// stop text in front of the position does not close a run, as the leading <ct:> in two cases
// shows. The last rule would put its own start text back, so applying it could go on without end.
INSTANTIATE_TEST_SUITE_P(
    Rules, PerformReplaceTest,
    testing::Values(
        ReplaceCase{"paired, wrapped: the first stop text after it closes", kBold, L"x<ct:Bold>y<ct:>z<ct:>", 1, true,
                    L"x<b>y</b>z<ct:>", 4},
        ReplaceCase{"paired, not wrapped: the bare name for both", paired(L"<ct:Bold>", L"<ct:>", L"B", false),
                    L"x<ct:Bold>y<ct:>z", 1, true, L"xByBz", 2},
        ReplaceCase{"no stop text after it: closed at the end", kBold, L"<ct:>x<ct:Bold>y", 6, true,
                    L"<ct:>x<b>y</b>", 9},
        ReplaceCase{"the stop text absent: the first alternative (ascending) found after it",
                    paired(L"<ct:Bold>", L"<ct:>", L"b", true, {}, {L"<ct:Plain>", L"<ct:Roman>"}),
                    L"<ct:>x<ct:Bold>y<ct:Roman>z<ct:Plain>", 6, true, L"<ct:>x<b>y<ct:Roman>z</b>", 9},
        ReplaceCase{"an alternative start text", paired(L"<ct:Bold>", L"<ct:>", L"b", true, {L"<ct:Heavy>"}),
                    L"<ct:Heavy>y<ct:>", 0, true, L"<b>y</b>", 3},
        ReplaceCase{"the start text elsewhere: not applied", kBold, L"x<ct:Bold>y<ct:>", 0, false,
                    L"x<ct:Bold>y<ct:>", 0},
        ReplaceCase{"single, wrapped: an empty element", single(L"\\<", L"lt", true), L"a\\<b", 1, true, L"a<lt/>b", 6},
        ReplaceCase{"single, not wrapped: the name itself", single(L", ", L"multisep", false), L"a, b", 1, true,
                    L"amultisepb", 9},
        ReplaceCase{"single whose name is its start text: never applied", single(L"--", L"--", true), L"a--b", 1, false,
                    L"a--b", 1}));

TEST_F(StringToKARNTest, ANotFoundCloserIsLoggedWithTheText) {
    // A missing closer is made up for by closing at the end of the text, so the log is the sign
    // that the input was incomplete.
    const std::string log = loggedWhile([] {
        std::wstring text = L"<ct:Bold>open";
        std::uint64_t position = 0;
        converter().performReplace(position, text, kBold);
    });
    EXPECT_NE(log.find("No close found <ct:Bold>open"), std::string::npos) << log;
}

// ---- character-code tags ----

struct CodeCase {
    std::wstring text;
    bool decodes;
    wchar_t character;
};
void PrintTo(const CodeCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.text);
}

class CharacterCodeTest : public StringToKARNTest, public testing::WithParamInterface<CodeCase> {};

TEST_P(CharacterCodeTest, DecodesAtMostFourDigitsClosedByGreaterThan) {
    const CodeCase& c = GetParam();
    // Starts as a character no case expects, so that <0x> decoding to 0 shows up as a real write.
    wchar_t character = L'?';
    EXPECT_EQ(converter().decodeControlCharTag(c.text, character), c.decodes);
    if (c.decodes) {
        EXPECT_EQ(character, c.character);
    }
}

// Digits may be of either case and number from none to four: <0x> gives 0, <0xfF> gives 255, and
// the five digits of <0x00009> are refused. The tag must open the text, but more may follow it, as
// in <0x0009>rest.
INSTANTIATE_TEST_SUITE_P(Codes, CharacterCodeTest,
                         testing::Values(CodeCase{L"<0x000A>", true, L'\n'}, CodeCase{L"<0x0009>rest", true, L'\t'},
                                         CodeCase{L"<0xfF>", true, wchar_t(0xff)}, CodeCase{L"<0x>", true, 0},
                                         CodeCase{L"<0x00009>", false, 0}, CodeCase{L"<0x000A", false, 0},
                                         CodeCase{L"<0x", false, 0}, CodeCase{L"<0x1G>", false, 0},
                                         CodeCase{L"x<0x0009>", false, 0}));

TEST_F(StringToKARNTest, ControlCharactersBecomeTheirCharacterCodeTagsOrGo) {
    // With an entry for its code tag the tab survives as <0x0009>; the character 1 has none and
    // goes. CR and LF stay as they are at this step.
    serve({tabEntry()});
    // The literal is split because c is a hexadecimal digit: \x01c would be read as one character.
    std::wstring text = L"a\tb\x01" L"c\r\nd";
    converter().removeControlChars(text);
    EXPECT_EQ(text, L"a<0x0009>bc\r\nd");
}

// ---- unmapped tagged-text tags ----

struct UnmappedCase {
    const char* what;
    std::wstring text;
    // True also when only the opening tag could be taken out, as in the case of a closer without
    // its end.
    bool removed;
    std::wstring result;
    // Part of the one alert expected; empty means that no alert may be raised.
    std::string report;
};
void PrintTo(const UnmappedCase& c, std::ostream* out) {
    *out << c.what;
}

class StripUnmappedTest : public StringToKARNTest, public testing::WithParamInterface<UnmappedCase> {};

TEST_P(StripUnmappedTest, RemovesTheTagAndItsCloserOrReports) {
    const UnmappedCase& c = GetParam();
    std::wstring text = c.text;
    // Index 1 is fixed: the texts put the tag behind one ordinary character, except the one whose
    // y stands there to show that nothing is searched for further on.
    EXPECT_EQ(converter().stripUnmapped(1, text), c.removed);
    EXPECT_EQ(text, c.result);
    const std::vector<std::string> reports = alertMessages();
    if (c.report.empty()) {
        EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
    } else {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
    }
}

// A backslash keeps the greater-than sign from ending the tag: <cstyle:Emph\>asis> runs to its
// last character, and <cstyle:Emph\> has no end at all. The closer is the tag's name with nothing
// after the colon, here <cstyle:>.
INSTANTIATE_TEST_SUITE_P(
    Tags, StripUnmappedTest,
    testing::Values(
        UnmappedCase{"opening and closing tag", L"x<cstyle:Emph\\>asis>a<cstyle:>b", true, L"xab", ""},
        UnmappedCase{"no tag at the index", L"xy<cstyle:E>", false, L"xy<cstyle:E>", ""},
        UnmappedCase{"no colon", L"x< y", false, L"x< y", "Found < but no :"},
        UnmappedCase{"no end of the tag", L"x<cstyle:Emph\\>", false, L"x<cstyle:Emph\\>", "Found : but no >"},
        UnmappedCase{"a closer without its end", L"x<cstyle:E>a<cstyle:", true, L"xa<cstyle:",
                     "Found close string but no >"}));

// ---- whole conversions ----

struct ConversionCase {
    const char* what;
    std::vector<karnsim::Conversion> extra;
    bool keepSample;
    std::wstring text;
    // Existing markup the result should resemble; it picks between candidates and decides whether
    // tags around the whole text stay.
    std::wstring context;
    std::wstring result;
};
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.what;
}

class ConversionTest : public StringToKARNTest, public testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, GivesTheServersMarkup) {
    const ConversionCase& c = GetParam();
    serve(c.extra, c.keepSample);
    EXPECT_EQ(convert(c.text, c.context), c.result);
}

// In the re-nesting case bold takes the first <ct:> after it and italic the second, which gives
// <b>a<i>b</b></i>; the repair then closes i before b. Without a context the shorter candidate
// wins, so b beats strong. An ampersand is escaped where a name or number and a semicolon follow,
// so the one in R&D; is escaped, while those in &x and &; stay.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConversionTest,
    testing::Values(
        ConversionCase{"empty", {}, true, L"", L"", L""},
        ConversionCase{"plain text: CR LF becomes LF, a last CR stays", {}, true, L"one\r\ntwo\r", L"", L"one\ntwo\r"},
        ConversionCase{"paragraph style gone, bold and italic runs",
                       {},
                       true,
                       L"<pstyle:Body>Hello <ct:Bold>big<ct:> <ct:Italic>world<ct:>",
                       L"",
                       L"Hello <b>big</b> <i>world</i>"},
        ConversionCase{"the sample's single entries: empty elements; its separator is the person's text", {}, true,
                       L"a \\< b, c<0x000A>d\\>", L"", L"a <lt/> b, c<br/>d<gt/>"},
        ConversionCase{"a single entry without tags: its name in place of its escaped character",
                       {entry("dash", "\\-", std::nullopt, false)}, true, L"a\\-b", L"", L"adashb"},
        ConversionCase{"a single entry without tags never replaces ordinary text",
                       {entry("and", "&", std::nullopt, false), entry("semi", ";", std::nullopt, false)}, true,
                       L"salt & pepper; 2, 3", L"", L"salt & pepper; 2, 3"},
        ConversionCase{"an ampersand that would read as a character reference is escaped, others stay", {}, true,
                       L"&lt; &amp; &#60; &x &; R&D;", L"", L"&amp;lt; &amp;amp; &amp;#60; &x &; R&amp;D;"},
        ConversionCase{"no entries: unmapped tags and a tab go",
                       {},
                       false,
                       L"<cstyle:Emph>x<cstyle:>\ty",
                       L"",
                       L"xy"},
        ConversionCase{"a tab with its character-code entry", {tabEntry()}, true, L"a\tb", L"", L"a<tab/>b"},
        ConversionCase{"adjacent elements merge", {}, true, L"x<ct:Bold>a<ct:><ct:Bold>b<ct:>", L"", L"x<b>ab</b>"},
        ConversionCase{"an empty element goes", {}, true, L"x<ct:Bold><ct:>y", L"", L"xy"},
        ConversionCase{"an element opened inside another and closed after it is re-nested",
                       {},
                       true,
                       L"x<ct:Bold>a<ct:Italic>b<ct:><ct:>",
                       L"",
                       L"x<b>a<i>b</i></b>"},
        ConversionCase{"enclosing tags the context lacks are dropped", {}, true, L"<ct:Bold>all<ct:>", L"all plain",
                       L"all"},
        ConversionCase{"enclosing tags the context has stay", {}, true, L"<ct:Bold>all<ct:>", L"<b>all</b>",
                       L"<b>all</b>"},
        ConversionCase{"two candidates: the one nearer the context",
                       {strongEntry()},
                       true,
                       L"x<ct:Bold>a<ct:>",
                       L"x<strong>a</strong>",
                       L"x<strong>a</strong>"},
        ConversionCase{"two candidates: the other one nearer the context",
                       {strongEntry()},
                       true,
                       L"x<ct:Bold>a<ct:>",
                       L"x<b>a</b>",
                       L"x<b>a</b>"},
        ConversionCase{"two candidates, no context: the shorter",
                       {strongEntry()},
                       true,
                       L"x<ct:Bold>a<ct:>",
                       L"",
                       L"x<b>a</b>"}));

TEST_F(StringToKARNTest, TwoEntriesBeginningAlikeGiveOneCandidateEach) {
    serve({strongEntry()});
    std::set<std::wstring> candidates;
    // This form collects the raw candidates from position 0 on, before any choice or tag repair.
    converter().process(L"x<ct:Bold>a<ct:>", 0, candidates);
    EXPECT_EQ(candidates, (std::set<std::wstring>{L"x<b>a</b>", L"x<strong>a</strong>"}));
}

// Ambiguous places at either end of the text, one after another, and one whose closer lies
// beyond the next: every way of every place is tried from the text as it stood there.
TEST_F(StringToKARNTest, EveryWayOfEveryAmbiguousPlaceStartsFromTheTextAsItStoodThere) {
    serve({strongEntry()});
    const struct {
        const char* what;
        std::wstring text;
        // Two ways at each ambiguous place multiply: two places give four candidates. In the last
        // case the outer run takes the first <ct:> and so closes inside the inner run; the crossed
        // tags are expected as they are, since this form does not repair them.
        std::set<std::wstring> candidates;
    } cases[] = {
        {"at the very start and the very end", L"<ct:Bold>a<ct:>", {L"<b>a</b>", L"<strong>a</strong>"}},
        {"no stop text: each way closed at the end", L"x<ct:Bold>y", {L"x<b>y</b>", L"x<strong>y</strong>"}},
        {"two places",
         L"<ct:Bold>a<ct:> <ct:Bold>b<ct:>",
         {L"<b>a</b> <b>b</b>", L"<b>a</b> <strong>b</strong>", L"<strong>a</strong> <b>b</b>",
          L"<strong>a</strong> <strong>b</strong>"}},
        {"the first place's closer beyond the second place",
         L"<ct:Bold>a<ct:Bold>b<ct:>c<ct:>",
         {L"<b>a<b>b</b>c</b>", L"<b>a<strong>b</b>c</strong>", L"<strong>a<b>b</strong>c</b>",
          L"<strong>a<strong>b</strong>c</strong>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::wstring> candidates;
        converter().process(c.text, 0, candidates);
        EXPECT_EQ(candidates, c.candidates);
    }
}

// ---- the tables follow the facade ----

TEST_F(StringToKARNTest, TheTablesAreRebuiltOnTheFacadesNoticeOnly) {
    // Makes the converter build and use its tables before the server's entry is renamed, so that
    // the later checks can tell old from new.
    EXPECT_EQ(convert(L"x<ct:Bold>a<ct:>"), L"x<b>a</b>");
    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::Conversion& conversion : c.conversions) {
            if (conversion.name == "b") conversion.name = "strong";
        }
    }));
    // Stands for any sender but the facade: its notice must not make the converter read the table
    // again.
    Subject other;
    converter().update(&other);
    EXPECT_EQ(convert(L"x<ct:Bold>a<ct:>"), L"x<b>a</b>") << "another subject's notice changes nothing";

    // A new login while the conversion client still holds the old table.
    logInToServer();
    facade().clearCache();
    EXPECT_EQ(convert(L"x<ct:Bold>a<ct:>"), L"x<strong>a</strong>");

    // With no user held, the rebuild gives empty tables, and both bold tags then go as unmapped
    // ones, which leaves xa.
    facade().userDetail.reset();
    facade().clearCache();
    EXPECT_EQ(convert(L"x<ct:Bold>a<ct:>"), L"xa") << "logged out: no entries";
}

// ---- bounds ----

TEST_F(StringToKARNTest, AnEntryWhoseTextBeginsWithItsStartTextIsLeftOutAndLogged) {
    const std::string log = loggedWhile([&] {
        // Each name begins with its entry's own start text, so the replacement would match again
        // at the same place: \< would become \<\<, whose first half is \< once more.
        serve({entry("\\<\\<", "\\<", std::nullopt, false), entry("<ct:Bold>!", "<ct:Bold>", "<ct:>", false)});
        // The sample's entries for the same start texts step in, so leaving an entry out does not
        // block the others.
        EXPECT_EQ(convert(L"a\\<b x<ct:Bold>y<ct:>"), L"a<lt/>b x<b>y</b>");
    });
    EXPECT_NE(log.find("Conversion \\<\\< left out"), std::string::npos) << log;
    EXPECT_NE(log.find("Conversion <ct:Bold>! left out"), std::string::npos) << log;
}

// Entries that each pass the check alone but turn each other's text back; the place they meet
// is kept as it is and the rest of the text is still converted, on one path or on several.
TEST_F(StringToKARNTest, EntriesRewritingEachOtherEndAndAreLogged) {
    // In the first case \a\b becomes \c and \c becomes \a\b again. The second adds a way over \d,
    // so the loop has to be noticed on branching paths too.
    const struct {
        const char* what;
        std::vector<karnsim::Conversion> entries;
    } cases[] = {
        {"one path", {entry("\\c", "\\a\\b", std::nullopt, false), entry("\\a\\b", "\\c", std::nullopt, false)}},
        {"two paths",
         {entry("\\c", "\\a\\b", std::nullopt, false), entry("\\d", "\\a\\b", std::nullopt, false),
          entry("\\a\\b", "\\c", std::nullopt, false), entry("\\a\\b", "\\d", std::nullopt, false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring converted;
        const std::string log = loggedWhile([&] {
            serve(c.entries);
            converted = convert(L"x \\a\\b y<ct:Bold>z<ct:>");
        });
        // rfind with position 0 tests for a beginning. What stands at the meeting place is left
        // open; the text around it must be kept and converted.
        EXPECT_EQ(converted.rfind(L"x ", 0), 0u) << dtpKARNStringUtils::toUTF8(converted);
        EXPECT_NE(converted.find(L" y<b>z</b>"), std::wstring::npos) << dtpKARNStringUtils::toUTF8(converted);
        EXPECT_NE(log.find("Conversion rules rewrite each other's text"), std::string::npos) << log;
    }
}

// Whether the parts stand in the text in this order.
bool holdsInOrder(const std::wstring& text, const std::vector<std::wstring>& parts) {
    std::size_t from = 0;
    for (const std::wstring& part : parts) {
        const std::size_t at = text.find(part, from);
        if (at == std::wstring::npos) return false;
        from = at + part.size();
    }
    return true;
}

// Entries whose replacements hold their own start text again further on: the text would grow
// for ever. The rewrites stop at their bound, which is logged, and no text of the input is lost.
TEST_F(StringToKARNTest, EntriesThatKeepMakingTheirOwnTextStopAtTheRewriteBoundAndAreLogged) {
    const struct {
        const char* what;
        // In the first case \a becomes \b\a, which does not begin with \a and so passes the check
        // that leaves entries out, yet holds it two characters on. In the last case \a becomes
        // x\c, then x\a, then xx\c, growing by an x each round.
        std::vector<karnsim::Conversion> entries;
        bool keepSample;
    } cases[] = {
        {"a single entry leaving its start text just ahead", {entry("\\b\\a", "\\a", std::nullopt, false)}, false},
        {"the same beside the sample's entries", {entry("\\b\\a", "\\a", std::nullopt, false)}, true},
        {"a paired entry whose closing tag holds its start and stop texts", {entry("b", "b", ">", true)}, false},
        {"two entries writing each other's start text ahead",
         {entry("x\\c", "\\a", std::nullopt, false), entry("\\a", "\\c", std::nullopt, false)},
         true},
    };
    // Holds a start text for each case: \a, and b standing alone twice. The \< is left out of the
    // parts checked below, as its form depends on whether the sample's entries are kept.
    const std::wstring text = L"one \\a b b two, three\\<four";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.entries, c.keepSample);
        std::wstring converted = text;
        const std::string log = loggedWhile([&] { converter().process(converted, L""); });
        EXPECT_NE(log.find("Conversion stopped after"), std::string::npos) << log;
        EXPECT_NE(log.find("rewrites: the conversion rules keep making text to rewrite"), std::string::npos) << log;
        EXPECT_TRUE(holdsInOrder(converted, {L"one ", L" two", L"three", L"four"}))
            << dtpKARNStringUtils::toUTF8(converted);
        // What the bound allows: a few characters per rewrite, each within a small multiple of
        // the text's length.
        EXPECT_LT(converted.size(), text.size() * dtpStringToKARN::kMaxRewritesPerCharacter * 8)
            << dtpKARNStringUtils::toUTF8(converted);
    }
}

// Long texts that rewrite at nearly every character with the sample's tagged-text entries stay
// well within the bound, also when every one of 64 ways goes over the whole text again: the
// bound holds for each way, not for all of them together.
TEST_F(StringToKARNTest, TextsDenseWithTaggedTextTagsConvertInFullWithoutReachingTheRewriteBound) {
    const struct {
        const char* what;
        std::vector<karnsim::Conversion> extra;
        // Repeated six times at the front; with two ways in each, six heads give 2 to the power of
        // 6, or 64 ways.
        std::wstring head, headResult;
        std::wstring piece, pieceResult;
    } cases[] = {
        {"one way", {}, L"", L"", L"<ct:Bold>a<ct:>, \\<<ct:Italic>,<ct:><0x000A>\\>\\<\\>",
         L"<b>a</b>, <lt/><i>,</i><br/><gt/><lt/><gt/>"},
        {"64 ways from the start", {strongEntry()}, L"p<ct:Bold>b<ct:>", L"p<b>b</b>", L"\\<", L"<lt/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.extra);
        std::wstring text;
        std::wstring expected;
        for (int run = 0; run < 6; ++run) {
            text += c.head;
            expected += c.headResult;
        }
        for (int piece = 0; piece < 300; ++piece) {
            text += c.piece;
            expected += c.pieceResult;
        }
        std::wstring converted = text;
        const std::string log = loggedWhile([&] { converter().process(converted, L""); });
        // With no context the shortest candidate wins, which has b and not strong in all six
        // heads.
        EXPECT_EQ(converted, expected);
        EXPECT_EQ(log.find("rewrites: the conversion rules keep making text"), std::string::npos) << log;
    }
}

TEST_F(StringToKARNTest, AmongCandidatesBeginningAlikeTheNearestToTheContextIsChosen) {
    serve({strongEntry()});
    // Six bold runs make 64 candidates, in pairs that begin alike up to the last run; the
    // context names "strong" at one run only, somewhere in the middle or at either end.
    for (int strongRun = 0; strongRun < 6; ++strongRun) {
        SCOPED_TRACE(strongRun);
        std::wstring text;
        std::wstring context;
        for (int run = 0; run < 6; ++run) {
            const std::wstring words = L" words of paragraph " + std::to_wstring(run) + L"\n";
            text += L"p<ct:Bold>b<ct:>" + words;
            // The context is also the expected result: the one candidate equal to it must win over
            // the 63 others, including those that share its beginning.
            context += (run == strongRun ? L"p<strong>b</strong>" : L"p<b>b</b>") + words;
        }
        EXPECT_EQ(convert(text, context), context);
    }
}

TEST_F(StringToKARNTest, TheCandidatesStopAtTheBoundAndThatIsLogged) {
    serve({strongEntry()});
    std::wstring text;
    // Twelve places with two ways each would make 4096 candidates.
    for (int run = 0; run < 12; ++run) text += L"p<ct:Bold>b<ct:>\n";
    std::set<std::wstring> candidates;
    const std::string log = loggedWhile([&] { converter().process(text, 0, candidates); });
    EXPECT_EQ(candidates.size(), dtpStringToKARN::kMaxCandidates);
    EXPECT_NE(log.find("Conversion stopped after 64 candidates"), std::string::npos) << log;

    std::wstring converted = text;
    converter().process(converted, L"");
    EXPECT_EQ(converted.find(L"<strong>"), std::wstring::npos) << "the shortest candidate: b throughout";
    EXPECT_NE(converted.find(L"<b>b</b>\n"), std::wstring::npos);
}

// Six places give the bound exactly and nothing is left over; a seventh leaves ways untried. The
// candidates kept are the first ones in order: the first place's first way throughout.
TEST_F(StringToKARNTest, TheBoundStopsTheExpansionOnlyWhenWaysAreLeft) {
    serve({strongEntry()});
    // Two to the power of 6 is 64, the bound itself; with 7 runs there would be 128, and half of
    // the ways stay untried.
    for (const int runs : {6, 7}) {
        SCOPED_TRACE(runs);
        std::wstring text;
        for (int run = 0; run < runs; ++run) text += L"p<ct:Bold>b<ct:>\n";
        std::set<std::wstring> candidates;
        const std::string log = loggedWhile([&] { converter().process(text, 0, candidates); });
        ASSERT_EQ(candidates.size(), dtpStringToKARN::kMaxCandidates);
        // Reaching the bound is no reason to log by itself: the message must appear for 7 runs and
        // be absent for 6.
        EXPECT_EQ(log.find("Conversion stopped") != std::string::npos, runs == 7) << log;
        if (runs == 7) {
            for (const std::wstring& candidate : candidates) {
                // The last six places alone give 64 ways, so the bound is used up before the first
                // place gets to its second way, strong.
                EXPECT_EQ(candidate.rfind(L"p<b>b</b>\n", 0), 0u) << dtpKARNStringUtils::toUTF8(candidate);
            }
        }
    }
}

}  // namespace

}  // namespace dtpstringtokarntest
