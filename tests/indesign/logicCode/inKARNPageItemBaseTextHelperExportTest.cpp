// Reading a story back through the shared text adapter: the tagged-text export and its
// conversion, plain and raw text, the runs an export may cover, the removal of a leading
// paragraph-style tag, and the export preferences that every formatted read sets and puts
// back.

#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dtpStringToKARN.h"
#include "host/doc/DocQuery.h"
#include "host/text/ITaggedText.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/TaggedTextExportConversion.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNSetTTExportPrefsCmd.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace inkarnpageitembasetexthelperexporttest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

const PMRect kFrame(10, 10, 300, 200);
// The anchor character of an inline object.
const std::string kAnchor = "\xEF\xBF\xBC";

// The two settings travel as one value, so a single comparison covers both; a check of the
// encoding alone would miss a tag form left behind.
struct Prefs {
    int32_t encoding;
    int32_t tagForm;
    friend bool operator==(const Prefs&, const Prefs&) = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Prefs. Without it a failing comparison would print the raw bytes of the struct.
void PrintTo(const Prefs& p, std::ostream* out) {
    *out << "{encoding " << p.encoding << ", tag form " << p.tagForm << "}";
}

// GoogleTest constructs the fixture anew for each test, so preferences or styles changed by one
// test do not reach the next through it. Some helpers arrange a story, preferences or log options;
// the others read state back for comparison.
class inKARNPageItemBaseTextHelperExportTest : public LogicDocumentFixture {
protected:
    inKARNPageItemBaseTextHelperExportTest() { builder.Build(); }

    // Uses EXPECT because a failing ASSERT returns without a value, which does not compile in a
    // function that returns one. After a failure the test goes on with whatever reference came
    // back.
    UIDRef frameWith(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, kFrame, content);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }

    // "Two" of "One\rTwo": its paragraph in the style "Second", its text in "Bold".
    void styleSecondLine(const UIDRef& frame) {
        const UIDRef story = text.Story(frame);
        // "One" and its return take the indices 0 to 3, "Two" takes 4 to 6 and the story's final
        // return is 7. The paragraph range ends at 8 to take in that return, the character range
        // at 7 to leave it out. A failed ASSERT leaves just this helper, which is why its callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(text.ApplyParagraphStyle(story, 4, 8, text.ParagraphStyle("Second"))) << text.GetLastError();
        ASSERT_TRUE(text.ApplyCharacterStyle(story, 4, 7, text.CharacterStyle("Bold"))) << text.GetLastError();
    }

    // Reads the workspace afresh at each call. A missing interface becomes a pair of -1 values, so
    // it reaches the comparison as data and not as a null dereference.
    Prefs prefs() const {
        InterfacePtr<ITaggedTextExportPrefs> p = Query<ITaggedTextExportPrefs>(session->GetWorkspaceRef());
        return p ? Prefs{p->GetEncoding(), p->GetTagForm()} : Prefs{-1, -1};
    }

    // Puts the preferences to the values through the command in restore mode, as an
    // export's end does.
    void setPrefs(const Prefs& values) {
        // createCommand hands the command back twice: as an ICommand to process and, through this
        // reference argument, as the concrete class whose fields are set below. The null check has
        // to come before those writes.
        inKARNSetTTExportPrefsCmd* command = nullptr;
        InterfacePtr<ICommand> cmd = inKARNTTExportPrefsScope::createCommand(command, "test");
        ASSERT_NE(command, nullptr);
        command->fRestore = true;
        command->fEncoding = values.encoding;
        command->fTagForm = values.tagForm;
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
        // Reading the values back proves the start state, so that a later comparison cannot
        // mislead because the arrangement itself did nothing.
        ASSERT_EQ(prefs(), values);
    }

    void setLogOptions(const std::string& body) {
        // The options file and the logs folder must be in place before initialise() runs, so that
        // the log starts with the new options.
        logictest::writeFile(optionsFile(), "<dtpLogOptions>\n" + body + "</dtpLogOptions>\n");
        logictest::fs::create_directories(processFolder() / "logs");
        log().initialise();
    }

    // Keeps the messages alone, in the order of the alerts. Tests compare the whole list and so
    // notice an extra alert as well as a missing one.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const AlertRecord& alert : alerts()) texts.push_back(alert.message);
        return texts;
    }
};

}  // namespace

// A plain TEST without the fixture, as the conversion is a static function on strings and needs no
// document.
TEST(TaggedTextExportConversionTest, CodesReturnsAndEscapesAfterTheHeader) {
    // A complete code is eight characters: "<0x", four hexadecimal digits and ">". "<0x0E9>xy" has
    // nine, so a lack of characters cannot be what keeps it unchanged. Backslashes pair up from
    // the left: one before a code protects it, while two are an escaped backslash and the code
    // after them is converted.
    const struct {
        const char* what;
        std::wstring body;  // what the export wrote after its 11-character header
        std::wstring converted;
    } cases[] = {
        {"a lone return gains a line feed", L"a\rb\r", L"a\r\nb\r\n"},
        {"a return and line feed stay", L"a\r\nb", L"a\r\nb"},
        {"a four-digit code", L"Caf<0x00E9>!", L"Caf\u00E9!"},
        {"lower-case digits", L"<0x00e9>", L"\u00E9"},
        {"a code that ends the text", L"x<0x000A>", L"x\n"},
        {"not a hexadecimal digit", L"<0x00G9>", L"<0x00G9>"},
        {"three digits", L"<0x0E9>xy", L"<0x0E9>xy"},
        {"a short tail", L"ab<0x0", L"ab<0x0"},
        {"an ordinary tag", L"<pstyle:Body>", L"<pstyle:Body>"},
        {"an escaped code stays escaped", L"\\<0x00E9>", L"\\<0x00E9>"},
        {"an escaped backslash leaves the code", L"\\\\<0x00E9>", L"\\\\\u00E9"},
        {"an escaped return gains nothing", L"a\\\rb", L"a\\\rb"},
        {"a trailing backslash", L"ab\\", L"ab\\"},
        {"nothing after the header", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The header is swapped along with the body: the 11 characters of the input's header give
        // way to the 13 of "<UNICODE-MAC>".
        EXPECT_EQ(TaggedTextExportConversion::convert(L"<ASCII-MAC>" + c.body), L"<UNICODE-MAC>" + c.converted);
    }
    // An input shorter than the header must not be read past its end. Its six characters are
    // dropped and the new header stands alone.
    EXPECT_EQ(TaggedTextExportConversion::convert(L"<ASCII"), L"<UNICODE-MAC>");
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, FormattedTextClampsItsRangeAndBeginsWithTheHeader) {
    // Indices count characters, not bytes, so the accented letter is one. The first word takes 0
    // to 3, "<au>" 5 to 8, "lait" 10 to 13 and the return 14; the range 0 to 15 below ends right
    // after that return.
    const UIDRef story = text.Story(frameWith("Caf\xC3\xA9 <au> lait\rnext"));
    // getFormattedText is called here without the adapter's getText around it, so the test itself
    // holds the export preferences for as long as it reads.
    inKARNTTExportPrefsScope scope;
    ASSERT_TRUE(scope.isSet());

    const std::wstring whole = inKARNPageItemBaseTextHelper::getFormattedText(story, 0, 15);
    // The line ends come out as CR LF, the brackets of "<au>" gain a backslash so that they cannot
    // be taken for a tag, and the accented letter stands as itself, not as a code. The second line
    // defines the style that the paragraph then names.
    EXPECT_EQ(whole, L"<UNICODE-MAC>\r\n<dps:[Basic Paragraph]=<cSize:12>>\r\n<pstyle:[Basic Paragraph]>Caf\u00E9 \\<au\\> lait\r\n");
    // A start of -5 is raised to 0. Comparing two reads shows this without spelling out the export
    // again.
    EXPECT_EQ(inKARNPageItemBaseTextHelper::getFormattedText(story, -5, 4),
              inKARNPageItemBaseTextHelper::getFormattedText(story, 0, 4));
    // A start past the end exports no text but is no failure: the header and its line end remain,
    // unlike the empty string a failed export gives in the next test.
    EXPECT_EQ(inKARNPageItemBaseTextHelper::getFormattedText(story, 6, 2), L"<UNICODE-MAC>\r\n");
}

// A failed export leaves nothing worth converting: no text, not a bare header.
TEST_F(inKARNPageItemBaseTextHelperExportTest, FormattedTextOfWhatIsNoStoryIsEmpty) {
    const UIDRef frame = frameWith("Hello");
    inKARNTTExportPrefsScope scope;
    EXPECT_EQ(inKARNPageItemBaseTextHelper::getFormattedText(frame, 0, 3), L"");
    // The counter-check under the same preferences: a real story does give a header, so the empty
    // result above comes from passing the frame's reference and not from the scope. 13 is the
    // length of "<UNICODE-MAC>".
    EXPECT_EQ(inKARNPageItemBaseTextHelper::getFormattedText(text.Story(frame), 0, 3).substr(0, 13),
              L"<UNICODE-MAC>");
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, PlainTextShowsInlineAnchorsAndDropsElementMarkersRawTextKeepsBoth) {
    const UIDRef frame = frameWith("ab" + kAnchor + "cd");
    // Tagging puts a marker character before and after "ab" and so moves what follows: the markers
    // are at 0 and 3, "ab" at 1 and 2, the anchor at 4, "cd" at 5 and 6. The ranges below count
    // with the markers in place.
    ASSERT_NE(text.Tag(text.Story(frame), 0, 2, "Name").GetDataBase(), nullptr) << text.GetLastError();
    ASSERT_EQ(docfixture::FrameText(frame), "{ab}@cd\\r");
    inKARNPageItemTextHelper helper(frame);

    EXPECT_EQ(helper.getText(0, 7, false), L"ab&lt;FFCC&gt;cd");
    EXPECT_EQ(helper.getText(1, 3, false), L"ab");
    // Raw text has seven characters for the seven indices, so a position in it is a position in
    // the story. Plain text drops the markers and cannot be indexed that way.
    EXPECT_EQ(helper.getRawText(0, 7), L"\uFEFFab\uFEFF\uFFFCcd");
    EXPECT_EQ(helper.getRawText(4, 5), L"\uFFFC");
    for (const bool formatted : {false, true}) {
        // An equal start and end, and a start past the end, give no text at all, formatted or not.
        // The bare header that getFormattedText returns for a reversed range does not get through
        // the adapter.
        EXPECT_EQ(helper.getText(3, 3, formatted), L"");
        EXPECT_EQ(helper.getText(4, 2, formatted), L"");
    }
    EXPECT_EQ(helper.getRawText(3, 3), L"");
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, FormattedTextEndingInAReturnEndsWithTheNextParagraphsStyle) {
    const UIDRef frame = frameWith("One\rTwo");
    const UIDRef story = text.Story(frame);
    const UIDRef first = text.ParagraphStyle("First");
    const UIDRef second = text.ParagraphStyle("Second");
    ASSERT_TRUE(text.ApplyParagraphStyle(story, 0, 4, first)) << text.GetLastError();
    ASSERT_TRUE(text.ApplyParagraphStyle(story, 4, 8, second)) << text.GetLastError();
    inKARNPageItemTextHelper helper(frame);

    // The range takes in the return at 3, so the text closes with the style of the paragraph that
    // starts at 4; the export itself would stop at the CR LF. The header and the style definition
    // that getFormattedText delivers are gone as well.
    EXPECT_EQ(helper.getText(0, 4, true), L"<pstyle:First>One\r\n<pstyle:Second>");
    // One index less leaves the return out, and with it both the line end and the closing style.
    EXPECT_EQ(helper.getText(0, 3, true), L"<pstyle:First>One");
    EXPECT_EQ(helper.getText(4, 7, true), L"<pstyle:Second>Two");
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, ExportPreferencesAreAsBeforeAfterEveryFormattedRead) {
    const UIDRef frame = frameWith("One\rTwo");
    const UIDRef story = text.Story(frame);
    const UIDRef second = text.ParagraphStyle("Second");
    ASSERT_TRUE(text.ApplyParagraphStyle(story, 4, 8, second)) << text.GetLastError();
    // The encoding differs from the ASCII that the export sets, so a missing restore would show
    // there. The tag form is the one the export uses too; a restore of that field is covered by
    // the scope test below, which starts from verbose tags.
    const Prefs before{ITaggedTextExportPrefs::kEncodingUnicode, ITaggedTextExportPrefs::kAbbreviatedTags};
    setPrefs(before);
    inKARNPageItemTextHelper helper(frame);

    const struct {
        const char* what;
        // Held as a function because the failures it arms apply to the next command: it has to run
        // right before the read, not while the table is built.
        std::function<void()> arrange;
        std::wstring result;
        const char* logged;
    } cases[] = {
        {"a full read", [] {}, L"<pstyle:[Basic Paragraph]>One\r\n<pstyle:Second>", ""},
        {"the set-mode command fails",
         [&] { processor().FailNextCommand(kinKARNSetTTExportPrefsCmdBoss, kFailure, PMString("refused")); }, L"",
         "Process Command failed"},
        {"the set-mode command cannot be made",
         [&] { processor().RefuseNextCreation(kinKARNSetTTExportPrefsCmdBoss); }, L"", "prefsCmd"},
        // Returns early with the text as exported.
        {"the next paragraph's style has no style data",
         [&] {
             InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(second);
             ASSERT_NE(info.get(), nullptr);
             // The interface stays hidden afterwards and the style is shared by the cases, so this
             // one has to stand last: the first needs the style's data to end in
             // "<pstyle:Second>".
             info->GetHostObject()->HideInterface(IID_ISTYLEINFO);
         },
         L"<pstyle:[Basic Paragraph]>One\r\n", "styleInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring result;
        const std::string logged = loggedWhile([&] {
            c.arrange();
            result = helper.getText(0, 4, true);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_THAT(logged, HasSubstr(c.logged));
        // The two command failures stop the read before anything was changed. The missing style
        // data strikes after the export, on an early return that must still put the values back.
        EXPECT_EQ(prefs(), before);
    }
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, ExportPreferencesStayChangedWhenTheLogSaysSo) {
    const UIDRef frame = frameWith("One");
    setLogOptions("\t<dtpDynamicConfig name=\"leaveTaggedTextSet\" value=\"1\" />\n");
    inKARNPageItemTextHelper helper(frame);

    EXPECT_EQ(helper.getText(0, 3, true), L"<pstyle:[Basic Paragraph]>One");
    // The read succeeds as usual, but the workspace keeps the values the export set. The extra
    // parentheses stop the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(prefs(), (Prefs{ITaggedTextExportPrefs::kEncodingASCII, ITaggedTextExportPrefs::kAbbreviatedTags}));
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, ExportPreferencesScopeRestoresOnceAndOnlyWhatItSet) {
    const Prefs before{ITaggedTextExportPrefs::kEncodingUnicode, ITaggedTextExportPrefs::kVerboseTags};
    // Both fields differ from the start values, so each comparison below tells set from restored
    // for the encoding and the tag form alike.
    const Prefs exporting{ITaggedTextExportPrefs::kEncodingASCII, ITaggedTextExportPrefs::kAbbreviatedTags};
    ASSERT_EQ(prefs(), before);
    {
        inKARNTTExportPrefsScope scope;
        ASSERT_TRUE(scope.isSet());
        EXPECT_EQ(prefs(), exporting);
        EXPECT_TRUE(scope.restore());
        EXPECT_EQ(prefs(), before);
        // Changed again by someone else: neither a second restore nor the end undoes that.
        setPrefs(exporting);
        // Reports success although it changes nothing, because the scope has already restored
        // once.
        EXPECT_TRUE(scope.restore());
    }
    // Checked after the closing brace, since the destructor is under test too: a restore from
    // there would have brought back the values of before.
    EXPECT_EQ(prefs(), exporting);

    setPrefs(before);
    // setPrefs runs a command itself, so the records are cleared after it; otherwise the list
    // expected to be empty below would hold that command.
    processor().ClearRecords();
    {
        // Armed before the scope exists, as its constructor is what makes the set-mode command.
        processor().RefuseNextCreation(kinKARNSetTTExportPrefsCmdBoss);
        inKARNTTExportPrefsScope scope;
        EXPECT_FALSE(scope.isSet());
    }
    // Stands outside the block so that the destructor of the scope that set nothing has run as
    // well.
    EXPECT_TRUE(processor().GetProcessedCommands().empty()) << "nothing set, nothing to restore";

    {
        inKARNTTExportPrefsScope scope;
        ASSERT_TRUE(scope.isSet());
        // Armed after the constructor has made its command, so the refusal falls on the one that
        // restore() asks for.
        processor().RefuseNextCreation(kinKARNSetTTExportPrefsCmdBoss);
        EXPECT_FALSE(scope.restore());
        EXPECT_EQ(prefs(), exporting);
    }
    // restore() has used up the refusal, so another attempt by the destructor would have gone
    // through and shown here as the values of before.
    EXPECT_EQ(prefs(), exporting) << "a restore that could not be made is not tried again";
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, ExportableRangesAreTheRunsBetweenSpecialCharacters) {
    const struct {
        const char* what;
        std::string content;
        long start;
        long end;
        // Half-open pairs of story indices. The anchor is three bytes in the source but one index
        // in the story: in "ab", anchor, "cd" it sits at 2 and splits 0 to 5 into 0 to 2 and 3 to
        // 5. An empty request gives one empty pair, whereas a range of nothing but specials gives
        // no pair at all.
        std::vector<std::pair<long, long>> ranges;
    } cases[] = {
        {"two, one special, two", "ab" + kAnchor + "cd", 0, 5, {{0, 2}, {3, 5}}},
        {"ending with a special", "ab" + kAnchor + "cd", 0, 3, {{0, 2}}},
        {"starting with a special", kAnchor + "ab", 0, 3, {{1, 3}}},
        {"two specials in a row", "a" + kAnchor + kAnchor + "b", 0, 4, {{0, 1}, {3, 4}}},
        {"only specials", kAnchor + kAnchor, 0, 2, {}},
        {"tab, return and line feed are text", "a\tb\rc\nd", 0, 7, {{0, 7}}},
        {"from inside the story", "abcdef", 2, 5, {{2, 5}}},
        {"an empty range", "abcd", 2, 2, {{2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inKARNPageItemTextHelper helper(frameWith(c.content));
        EXPECT_EQ(helper.getExportableRanges(c.start, c.end), c.ranges);
    }
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, ALeadingParagraphStyleTagIsStrippedToItsFirstUnescapedEnd) {
    // The tag ends at the first ">" that is not escaped. In "<pstyle:A\>B>text" that is the second
    // one, so "text" remains. With two backslashes the pair stands for a backslash, the first ">"
    // ends the tag and "B>" stays as text.
    const struct {
        const char* what;
        std::wstring text;
        std::wstring stripped;
        // True where the text starts as a style tag but has no end: it is then left as it was and
        // the user gets an alert. Text that does not begin with "<pstyle:" passes unchanged and
        // without one.
        bool reported;
    } cases[] = {
        {"a style", L"<pstyle:Body>text<cstyle:x>", L"text<cstyle:x>", false},
        {"an escaped end in the name", L"<pstyle:A\\>B>text", L"text", false},
        {"an escaped backslash before the end", L"<pstyle:A\\\\>B>", L"B>", false},
        {"an empty name", L"<pstyle:>rest", L"rest", false},
        {"no style end", L"<pstyle:Body", L"<pstyle:Body", true},
        {"only an escaped end", L"<pstyle:Body\\>", L"<pstyle:Body\\>", true},
        {"not at the start", L"x<pstyle:Body>", L"x<pstyle:Body>", false},
        {"the long form", L"<ParaStyle:Body>x", L"<ParaStyle:Body>x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts pile up over the loop; without this a message from one case would count against
        // the next.
        session->GetUserInteraction().ClearRecords();
        std::wstring text = c.text;
        dtpStringToKARN::it().stripLeadingTags(text);
        EXPECT_EQ(text, c.stripped);
        // Compared before the adapter is used below, as that strips the same text again and could
        // raise the same alert a second time.
        EXPECT_EQ(alertTexts(), c.reported ? std::vector<std::string>{"Tagged text string doesn't have a style end"}
                                           : std::vector<std::string>{});

        // The adapter strips only when asked.
        inKARNPageItemTextHelper helper(UIDRef::gNull);
        // Starts again from the tagged text, because the strip above changed the string in place.
        text = c.text;
        helper.removeUnwantedFormatting(text, false);
        EXPECT_EQ(text, c.text);
        helper.removeUnwantedFormatting(text, true);
        EXPECT_EQ(text, c.stripped);
    }
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, TextForTheServerGoesThroughTheMarkupConversion) {
    // A null reference will do, as this conversion works on the strings passed in and not on a
    // story.
    inKARNPageItemTextHelper helper(UIDRef::gNull);
    EXPECT_EQ(helper.stringToKARN(L"<pstyle:Body>x<cstyle:Emph>y<cstyle:>z\r\n", L"xyz"), L"xyz\n")
        << "the style tags the table does not map go, CR LF becomes LF";
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, WritebackTextIsTheFormattedExportOfTheRangeInTheServersMarkup) {
    const UIDRef frame = frameWith("One\rTwo");
    ASSERT_NO_FATAL_FAILURE(styleSecondLine(frame));
    inKARNPageItemTextHelper helper(frame);
    // The calls go through the base class, so the test covers what a caller reaches that holds
    // nothing but a dtpPageItemTextHelper.
    dtpPageItemTextHelper& slot = helper;

    const struct {
        const char* what;
        long start;
        long end;
        std::wstring context;
        std::wstring result;
    } cases[] = {
        // The export ends the first paragraph with CR LF and the next paragraph's style; the
        // markup has LF alone and none of the styles the conversion table does not map.
        {"a paragraph and its end", 0, 4, L"", L"One\n"},
        {"a character-styled run", 4, 7, L"Two", L"Two"},
        {"an empty range", 5, 5, L"wo", L""},
        {"a reversed range", 6, 4, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(slot.getWritebackText(c.start, c.end, c.context), c.result);
    }
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(inKARNPageItemBaseTextHelperExportTest, TagFormattingIsTheExportAroundAMarkerThatLeavesNoTrace) {
    const UIDRef frame = frameWith("One\rTwo");
    ASSERT_NO_FATAL_FAILURE(styleSecondLine(frame));
    const UIDRef story = text.Story(frame);
    inKARNPageItemTextHelper helper(frame);

    const struct {
        bool strip;
        std::wstring before;
    } cases[] = {
        {false, L"<pstyle:Second><cstyle:Bold>"},
        {true, L"<cstyle:Bold>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip ? "stripped" : "whole");
        // Filled beforehand so that an untouched output would show: both strings have to be
        // replaced, even where the result is empty.
        std::wstring before = L"old";
        std::wstring after = L"old";
        EXPECT_TRUE(helper.getTagFormatting(4, 0, before, after, c.strip));
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(after, L"");
        // Read inside the loop, since a marker left behind by the first call would change the text
        // that the second one exports.
        EXPECT_EQ(docfixture::StoryText(story), "One\\rTwo\\r");
    }

    std::wstring into;
    helper.appendFormattedTag(into, L"V", 4, 0);
    EXPECT_EQ(into, L"<pstyle:Second><cstyle:Bold>V") << "nothing before it: the style stays";
    // With text already in front, the paragraph style is left out and the character style kept,
    // the same result as stripping gives above.
    into = L"x";
    helper.appendFormattedTag(into, L"V", 4, 0);
    EXPECT_EQ(into, L"x<cstyle:Bold>V");
    EXPECT_EQ(docfixture::StoryText(story), "One\\rTwo\\r");
}

// Without the marker in the story the range it would have held is the story's own text.
TEST_F(inKARNPageItemBaseTextHelperExportTest, AMarkerThatCannotBeInsertedDeletesNothing) {
    const UIDRef frame = frameWith("One two three");
    inKARNPageItemTextHelper helper(frame);
    // Armed after the frame is filled, so that the failure meets the insert of the marker.
    processor().FailNextCommand(kInsertTextCmdBoss, kFailure, PMString("refused"));

    std::wstring into = L"x";
    helper.appendFormattedTag(into, L"V", 2, 0);
    // The value is still appended, but bare: without a marker there was nothing to read the tags
    // around.
    EXPECT_EQ(into, L"xV");
    EXPECT_EQ(docfixture::StoryText(text.Story(frame)), "One two three\\r");
    EXPECT_THAT(alertTexts(), ::testing::Contains("Couldn't find KARNTEMP text"));
}

}  // namespace inkarnpageitembasetexthelperexporttest
