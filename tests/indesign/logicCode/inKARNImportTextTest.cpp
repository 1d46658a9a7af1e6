// Preparing texts for tagged-text import, and the import command over a real stand-in
// document.

#include "host/session/UserInteraction.h"
#include "indesign/logicCode/IinKARNTextImportData.h"
#include "indesign/logicCode/TaggedTextRuns.h"
#include "indesign/logicCode/inKARNImportText.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace inkarnimporttexttest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

TEST(inKARNImportTextTest, PreparesTextsForPlainInsertionOrTaggedImport) {
    const struct {
        const wchar_t* input;
        const wchar_t* output;
        bool tagged;
    } cases[] = {
        // A comparison stays plain.
        {L"a < b", L"a < b", false},
        {L"x<", L"x<", false},
        // Reference tags alone stay plain; with a host tag they are escaped.
        {L"<KARNREF ID=\"1\">y</KARNREF>", L"<KARNREF ID=\"1\">y</KARNREF>", false},
        {L"<KARNREF ID=\"1\">y</KARNREF><cstyle:Em>z<cstyle:>",
         L"\\<KARNREF ID=\"1\"\\>y\\</KARNREF\\><cstyle:Em>z<cstyle:>", true},
        // A reference tag without its '>' is read on as a tag the text ends inside.
        {L"<KARNREF", L"\\<KARNREF", true},
        // Character codes.
        {L"<0x41>", L"A", false},
        {L"x<0x3C>y", L"x<y", false},
        {L"<0x3C><b:1>", L"\\<<b:1>", true},
        {L"<0x00041>", L"\\<0x00041\\>", true},
        {L"ab<0x4>", L"ab\\<0x4\\>", true},
        // Escapes and line ends: undone in a plain text, kept in a tagged one.
        {L"a\\\\b\\<c\\>d\r\ne", L"a\\b<c>d\re", false},
        {L"a\\\\b\\<c\\>d\r\ne<b:1>", L"a\\\\b\\<c\\>d\r\ne<b:1>", true},
        // Lone '>' and backslashes are escaped, also before the first tag, but not a
        // backslash that ends the text.
        {L"1>0 \\x <b:1>z\\", L"1\\>0 \\\\x <b:1>z\\", true},
        {L"<b:1>go</VARELHyperlink>", L"<b:1>go</VARELHyperlink>", true},
        {L"</b>x", L"\\</b\\>x", true},
        // Control characters that would act in the story are left out, raw or as codes, in
        // plain and in tagged text; tab and line ends stay.
        {L"Boot\a\b\x1b[2J\x7f\x85", L"Boot[2J", false},
        {L"tab\tand\nline\r", L"tab\tand\nline\r", false},
        {L"\u202etoob\u202d \u2066x\u2069", L"toob x", false},
        {L"x<0x0007>y<0x001B>z<0x0009>", L"xyz\t", false},
        {L"<cstyle:Em>\a\u202eb<cstyle:>", L"<cstyle:Em>b<cstyle:>", true},
        // A forced line break stays one in a tagged text, which ends a paragraph at a bare line
        // feed: a code stays a code, a line feed that ends no return becomes one.
        {L"one<0x000A>two<ct:Bold>x<ct:>", L"one<0x000A>two<ct:Bold>x<ct:>", true},
        {L"a\nb\r\nc<ct:Bold>x<ct:>", L"a<0x000A>b\r\nc<ct:Bold>x<ct:>", true},
        {L"one<0x000A>two", L"one\ntwo", false},
        // Nested faces give their run the face of all that enclose it.
        {L"one <ct:Bold><ct:Italic>both<ct:><ct:> two", L"one <ct:Bold Italic>both<ct:> two", true},
        {L"<ct:Bold>a<ct:Italic>b<ct:>c<ct:>d", L"<ct:Bold>a<ct:Bold Italic>b<ct:Bold>c<ct:>d", true},
        {L"<ct:Italic>a<ct:Light>b<ct:>c<ct:>", L"<ct:Italic>a<ct:Light>b<ct:Italic>c<ct:>", true},
        // A ready-made bold and italic is both, whatever it encloses of the two.
        {L"<ct:Bold Italic>a<ct:Bold>b<ct:>c<ct:>", L"<ct:Bold Italic>abc<ct:>", true},
        {L"<ct:Bold Italic>a<ct:Italic>b<ct:>c<ct:>", L"<ct:Bold Italic>abc<ct:>", true},
        {L"<ct:>a<ct:Bold>b\\<ct:Italic\\>", L"<ct:>a<ct:Bold>b\\<ct:Italic\\>", true},
        {L"", L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input " << dtpKARNStringUtils::toUTF8(c.input));
        inKARNImportText text(c.input);
        text.processString();
        EXPECT_EQ(dtpKARNStringUtils::toUTF8(text.getText()), dtpKARNStringUtils::toUTF8(c.output));
        EXPECT_EQ(text.isTagged(), c.tagged);
    }
}

// The page's faces, written back, nest as the server's elements do: every run of a face is
// opened and closed by itself, bold and italic together as bold around italic.
TEST(TaggedTextRunsTest, ThePagesFacesNestAsTheServersElements) {
    const struct {
        const wchar_t* page;
        const wchar_t* nested;
    } cases[] = {
        {L"one <ct:Bold Italic>both<ct:> two", L"one <ct:Bold><ct:Italic>both<ct:><ct:> two"},
        {L"<ct:Bold>a<ct:Bold Italic>b<ct:>c", L"<ct:Bold>a<ct:><ct:Bold><ct:Italic>b<ct:><ct:>c"},
        {L"<ct:Bold>a<ct:Italic>b<ct:>", L"<ct:Bold>a<ct:><ct:Italic>b<ct:>"},
        {L"<ct:Bold>a<ct:Bold>b<ct:>", L"<ct:Bold>ab<ct:>"},
        {L"<cTypeface:Bold Italic>x<cTypeface:>", L"<cTypeface:Bold><cTypeface:Italic>x<cTypeface:><cTypeface:>"},
        {L"a \\<ct:Bold Italic\\> b<cp:Superscript>2<cp:>", L"a \\<ct:Bold Italic\\> b<cp:Superscript>2<cp:>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.page));
        EXPECT_EQ(TaggedTextRuns::nestedFaces(c.page), c.nested);
        // Read back as a server's nested faces, they are the page's again.
        EXPECT_EQ(TaggedTextRuns::nestedFaces(TaggedTextRuns::combinedFaces(c.nested)), c.nested);
    }
}

namespace {

// What the action logged above debug level, rendered as loggedWhile renders it: the host's
// snapshots of the document for undo make the document data trace their transfers.
template <typename Action>
std::string reportedWhile(Action&& action) {
    dtpLog::resetInstance();
    action();
    std::string out;
    for (const dtpLog::CachedLogMessage& message : dtpLog::it().getCachedMessages()) {
        if (message.level >= dtpLogLevels::Debug) continue;
        out += message.isWide ? dtpLogText::narrow(message.wideText) : message.text;
        out += '\n';
    }
    dtpLog::resetInstance();
    return out;
}

class inKARNTextImportCmdTest : public LogicDocumentFixture {
protected:
    inKARNTextImportCmdTest() {
        builder.Build();
        story = text.Story(text.TextFrame(0, PMRect(10, 10, 200, 100), "Old"));
    }

    // Imports the text into the document of the story; the story the import made.
    UIDRef import(const std::wstring& tagged, bool* done = nullptr) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNTextImportCmdBoss));
        InterfacePtr<IinKARNTextImportData> data(command, IID_IINKARNTEXTIMPORTDATA);
        if (!data) return UIDRef::gNull;
        data->set(tagged, story);
        const bool processed = inKARNLogicUtils::processCommand(command);
        if (done != nullptr) *done = processed;
        return data->getDest();
    }

    UIDRef story;
};

}  // namespace

TEST_F(inKARNTextImportCmdTest, APreparedTextBecomesANewStory) {
    inKARNImportText prepared(L"Price < 5 <cstyle:Em>now<cstyle:> <KARNREF ID=\"7\">x</KARNREF>");
    prepared.processString();
    ASSERT_TRUE(prepared.isTagged());
    bool done = false;
    UIDRef made;
    const std::string logged =
        reportedWhile([&] { made = import(L"<UNICODE-MAC>\r\n" + prepared.getText(), &done); });
    EXPECT_TRUE(done);
    ASSERT_NE(made, UIDRef::gNull);
    EXPECT_NE(made, story);
    EXPECT_EQ(docfixture::StoryText(made), "Price < 5 now <KARNREF ID=\"7\">x</KARNREF>\\r");
    EXPECT_EQ(docfixture::StoryText(story), "Old\\r");
    EXPECT_EQ(logged, "");
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kinKARNLogicStringKeyTextImportCmd");
}

TEST_F(inKARNTextImportCmdTest, AnErrorLeftFromBeforeIsShownOnceAndTheImportGoesOn) {
    const PMString earlier("earlier failure", false);
    ErrorUtils::SetGlobalErrorCode(kFailure, &earlier);
    bool done = false;
    UIDRef made;
    // Without the tagged-text header the provider reports a partial import.
    const std::string logged = loggedWhile([&] { made = import(L"Plain words", &done); });
    EXPECT_TRUE(done);
    EXPECT_EQ(docfixture::StoryText(made), "Plain words\\r");
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "inKARNTextImportCmd performed with error code set 1");
    EXPECT_THAT(logged, HasSubstr("inKARNTextImportCmd performed with error code set 1\n"));
    EXPECT_THAT(logged, HasSubstr("Import provider reports cannot fully import stream\n"));
}

}  // namespace inkarnimporttexttest
