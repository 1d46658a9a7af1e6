// The merge of server text into the tagged-text export of a placeholder: flattening nested
// tags, the rewrite of the server text, its paragraph styles, hyperlinks, the import text
// built from an export, the paragraph styles found or made by name, and the guard that
// deletes the temporary story.

#include "indesign/logicCode/TaggedStringMerge.h"

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/session/IWorkspace.h"
#include "host/session/SessionIDs.h"
#include "host/text/IHyperlinkTable.h"
#include "host/text/ITextModel.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/IinKARNTextImportData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace taggedstringmergetest {

using logictest::LogicDocumentFixture;

namespace {

// Both sides of a comparison go through this, so a failed check prints readable text instead of
// wide characters.
std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

using logictest::EventObserver;

const PMRect kFrame(10, 10, 200, 100);

// An export of a placeholder "x" as the host writes it: header, style and bookmark
// definitions, the paragraph style and character formatting of the "x".
const std::wstring kExport =
    L"<UNICODE-MAC>\r\n<ColorTable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n<dps:Body=<cSize:10>>\r\n"
    L"<dps:Other>\r\n<BmDfn:<BmName:mark<0x003E>><BmIdx:0>><pstyle:Body><cSize:12>x";
// What is left of the header of kExport after a merge: the two "dps" definitions and the bookmark
// definition are gone, the first line and the colour table stay. The expected import texts are
// built on it, so it must change together with kExport.
const std::wstring kHeadWithoutDefinitions = L"<UNICODE-MAC>\r\n<ColorTable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";

// Gives the tests a document with a story "abc" and the paragraph styles "Body" and "Head". Those
// two names are known before a merge is made, while "Fresh" has to stay unknown, since the tests
// use it for a style that is still missing.
class TaggedStringMergeTest : public LogicDocumentFixture {
protected:
    TaggedStringMergeTest() {
        document = builder.Build();
        story = text.Story(text.TextFrame(0, kFrame, "abc"));
        model = InterfacePtr<ITextModel>(story, IID_ITEXTMODEL);
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        // The workspace is the document's own, so the style lookups in the tests see the styles of
        // this document.
        workspace = InterfacePtr<IWorkspace>(doc->GetDocWorkspace(), IID_IWORKSPACE);
        bodyStyle = text.ParagraphStyle("Body").GetUID();
        headStyle = text.ParagraphStyle("Head").GetUID();
        // Comes last, so that nothing recorded while the document was built counts in the checks
        // on alerts.
        session->ClearRecords();
    }

    // Looks a style up without making it. The test of a failed creation relies on that: the lookup
    // has to give an invalid UID there.
    UID styleNamed(const std::wstring& name) const {
        return inKARNCompatUtils::getParaStyleUID(workspace.get(), PMString(dtpKARNStringUtils::toUTF8(name)));
    }

    // A story without frames, as the tagged-text import makes one.
    UIDRef newStory() {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        InterfacePtr<IUIDData> data(cmd, IID_IUIDDATA);
        data->Set(document);
        // A failed command gives a null reference and no test failure here, so a caller has to
        // check the story before it relies on it.
        if (CmdUtils::ProcessCommand(cmd) != kSuccess) return UIDRef();
        // The processed command leaves the new story as the first entry of its item list.
        return cmd->GetItemList().GetRef(0);
    }

    IHyperlinkTable* hyperlinks() {
        // The member holds the reference, so the raw pointer handed out stays usable after the
        // return. Each call fetches the table anew, which lets a test look at it after an import.
        links = InterfacePtr<IHyperlinkTable>(document, IID_IHYPERLINKTABLE);
        return links.get();
    }

    UIDRef document;
    UIDRef story;
    InterfacePtr<ITextModel> model;
    InterfacePtr<IWorkspace> workspace;
    InterfacePtr<IHyperlinkTable> links;
    UID bodyStyle;
    UID headStyle;
};

// ---- Flattening nested tags

TEST(TaggedStringMergeFlattening, NestedTagsOfOneKindBecomeASequenceOtherTextsStayAsTheyAre) {
    // A tag opened inside another of its kind closes the outer one first, and the outer one is
    // opened again after the inner reset: in "nested" the four tags become six, A, reset, B,
    // reset, A, reset. The rewrite takes the whole text or nothing. One reset without an open tag,
    // or one tag left open, keeps the input as it is, even where another part of it is nested.
    const struct {
        const char* what;
        std::wstring input;
        std::wstring output;
    } cases[] = {
        {"nested", L"<cstyle:A>x<cstyle:B>y<cstyle:>z<cstyle:>",
         L"<cstyle:A>x<cstyle:><cstyle:B>y<cstyle:><cstyle:A>z<cstyle:>"},
        {"two deep", L"<cstyle:A>x<cstyle:B>y<cstyle:C>z<cstyle:>w<cstyle:>v<cstyle:>",
         L"<cstyle:A>x<cstyle:><cstyle:B>y<cstyle:><cstyle:C>z<cstyle:><cstyle:B>w<cstyle:><cstyle:A>v<cstyle:>"},
        {"reset never set", L"x<cstyle:>y<cstyle:A>z<cstyle:B>w<cstyle:><cstyle:>",
         L"x<cstyle:>y<cstyle:A>z<cstyle:B>w<cstyle:><cstyle:>"},
        {"left open", L"<cstyle:A>x<cstyle:B>y<cstyle:>", L"<cstyle:A>x<cstyle:B>y<cstyle:>"},
        {"nothing nested", L"<cstyle:A>x<cstyle:>y<pstyle:P>z", L"<cstyle:A>x<cstyle:>y<pstyle:P>z"},
        {"other kinds inside", L"<cstyle:A><pstyle:P>x<cstyle:>", L"<cstyle:A><pstyle:P>x<cstyle:>"},
        {"escaped tag is text", L"<cstyle:A>x\\<cstyle:B>y<cstyle:>", L"<cstyle:A>x\\<cstyle:B>y<cstyle:>"},
        {"a lone <", L"ab<", L"ab<"},
        {"empty", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring text = c.input;
        // The text is changed in place, so each case works on a copy of its input.
        TaggedStringMerge::checkTextForStyleTagFaults(text);
        EXPECT_EQ(utf8(text), utf8(c.output));
    }
}

TEST(TaggedStringMergeFlattening, TracesUnderTheTextHelpersCategory) {
    const std::string log = loggedWhile([] {
        std::wstring text = L"<cstyle:A>x<cstyle:B>y<cstyle:>z<cstyle:>";
        TaggedStringMerge::checkTextForStyleTagFaults(text);
        // A text without tags takes the other branch, which logs the text as unchanged; one log
        // thus has to show both messages.
        std::wstring same = L"plain";
        TaggedStringMerge::checkTextForStyleTagFaults(same);
    });
    EXPECT_NE(log.find("KARNPageItemTextHelper"), std::string::npos) << log;
    EXPECT_NE(log.find("import text adapted to <cstyle:A>x<cstyle:>"), std::string::npos) << log;
    EXPECT_NE(log.find("pImportText unchanged plain"), std::string::npos) << log;
}

// ---- The pure string steps

TEST(TaggedStringMergeStrings, StyleNamesFromTagValues) {
    // Both functions decode a character code of four hex digits, so "A<0x0042>C" gives "ABC", but
    // leave the two digits of "<0x42>" as text. Both drop an escaping backslash, also one at the
    // very end. They differ in the character E00B: the applied form writes it as "\:", the plain
    // form keeps the character itself.
    const struct {
        std::wstring value;
        std::wstring applied;
        std::wstring plain;
    } cases[] = {
        {L"Body", L"Body", L"Body"},
        {L"Group<0xE00B>Body", L"Group\\:Body", L"Group\xE00B" L"Body"},
        {L"A<0x0042>C", L"ABC", L"ABC"},
        {L"A\\>B", L"A>B", L"A>B"},
        {L"A<0x42>", L"A<0x42>", L"A<0x42>"},
        {L"A\\", L"A", L"A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.value));
        EXPECT_EQ(utf8(TaggedStringMerge::getApplyStyleName(c.value)), utf8(c.applied));
        EXPECT_EQ(utf8(TaggedStringMerge::styleNameFromTaggedForm(c.value)), utf8(c.plain));
    }
}

TEST(TaggedStringMergeStrings, HyperlinkURLsAreCutTo292Characters) {
    EXPECT_EQ(TaggedStringMerge::getHyperLinkURL(L"a\\/b", 11), L"a\\/b-11");
    // The key suffix counts towards the limit: 289 characters and the three of "-11" make exactly
    // 292, the longest URL that fits uncut with this key.
    const std::wstring fits(289, L'a');
    EXPECT_EQ(TaggedStringMerge::getHyperLinkURL(fits, 11).size(), 292u);
    std::wstring url;
    const std::string log = loggedWhile([&] { url = TaggedStringMerge::getHyperLinkURL(std::wstring(300, L'a'), 11); });
    EXPECT_EQ(url, std::wstring(289, L'a') + L"-11");
    EXPECT_NE(log.find("URL Exceeds 292 characters truncating aaaa"), std::string::npos) << log;
    // A longer key takes its room from the URL: "-1234" has five characters, so 287 of the 300
    // remain and the total is again 292.
    EXPECT_EQ(TaggedStringMerge::getHyperLinkURL(std::wstring(300, L'a'), 1234).size(), 292u);
}

TEST(TaggedStringMergeStrings, HeaderDefinitionsAndBookmarksAreRemoved) {
    // With a line end given, a definition goes together with its line end, and a last one may lack
    // it. With an empty line end the brackets decide: the definition runs to the ">" that matches
    // its "<", past the nested "<cSize:1>". If that bracket is missing, the rest of the header
    // goes too.
    const struct {
        const char* what;
        std::wstring header;
        std::wstring lineEnd;
        std::wstring output;
    } cases[] = {
        {"definitions", L"<A>\r\n<dps:B=<cSize:1>>\r\n<dps:C>\r\n<pstyle:B>x", L"\r\n", L"<A>\r\n<pstyle:B>x"},
        {"last one without line end", L"<A>\r\n<dps:B>", L"\r\n", L"<A>\r\n"},
        {"without line ends", L"<A><dps:B=<cSize:1>><pstyle:B>x", L"", L"<A><pstyle:B>x"},
        {"unclosed without line ends", L"<A><dps:B=<cSize:1>", L"", L"<A>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring header = c.header;
        TaggedStringMerge::processHeaderParaStyles(header, c.lineEnd);
        EXPECT_EQ(utf8(header), utf8(c.output));
    }
    // Nested brackets are matched and an escaped one does not count: after "n" the first ">" is
    // escaped, the second closes the name and the third the definition. Unlike a style definition,
    // an unclosed bookmark stays in the text.
    const struct {
        const char* what;
        std::wstring header;
        std::wstring output;
    } bookmarks[] = {
        {"two", L"a<BmDfn:<BmName:m><BmIdx:0>>b<BmDfn:<BmName:n\\>>>c", L"abc"},
        {"unclosed", L"a<BmDfn:<BmName:m>b", L"a<BmDfn:<BmName:m>b"},
    };
    for (const auto& c : bookmarks) {
        SCOPED_TRACE(c.what);
        std::wstring header = c.header;
        TaggedStringMerge::removeBookmarks(header);
        EXPECT_EQ(utf8(header), utf8(c.output));
    }
}

// An even number of backslashes before the character leaves it unescaped, as they pair up into
// escaped backslashes; an odd number hides it. The result is an index into the whole text, not
// counted from the start position: searching "a>b>" from 2 gives 3.
TEST(TaggedStringMergeStrings, FindNonEscapedCharCountsTheBackslashesBeforeIt) {
    const struct {
        std::wstring text;
        size_t start;
        size_t found;
    } cases[] = {
        {L"ab>", 0, 2},
        {L"a\\>b>", 0, 4},          // one backslash hides it
        {L"a\\\\>b>", 0, 3},        // two: found
        {L"a\\\\\\>b>", 0, 6},      // three hide it again
        {L"a\\\\\\>b", 0, std::wstring::npos},
        {L"a>b>", 2, 3},
        {L"ab\\", 0, std::wstring::npos},
        {L"", 0, std::wstring::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        EXPECT_EQ(inKARNPageItemBaseTextHelper::findNonEscapedChar(c.text, L'>', c.start), c.found);
    }
}

// ---- The rewrite of the server text

TEST_F(TaggedStringMergeTest, TheRewriteMovesResetsClosesTagsAndKeepsEscapes) {
    // A paragraph style's reset moves behind the return, and is dropped when the next paragraph
    // sets its own style. A character style still open at the end gets a reset, whereas a
    // paragraph style may stay open. A new character style while one is open closes the old one
    // first. Escaped brackets and character codes in the text pass through unchanged, but a code
    // inside a style name becomes its escaped form.
    const struct {
        const char* what;
        std::wstring input;
        std::wstring output;
    } cases[] = {
        {"reset behind the return", L"<pstyle:Body>one<pstyle:>\rtwo", L"<pstyle:Body>one\r<pstyle:>two"},
        {"next paragraph has its own style", L"<pstyle:Body>one<pstyle:>\r<pstyle:Head>two",
         L"<pstyle:Body>one\r<pstyle:Head>two"},
        {"open character style closed", L"<cstyle:C>open", L"<cstyle:C>open<cstyle:>"},
        {"new value while open", L"<cstyle:C>a<cstyle:D>b<cstyle:>", L"<cstyle:C>a<cstyle:><cstyle:D>b<cstyle:>"},
        {"reset of a tag never set dropped", L"a<cstyle:>b", L"ab"},
        {"backslash at the end dropped", L"ab\\", L"ab"},
        {"backslash before a return", L"a\\\rb", L"a\r\\b"},
        {"escaped backslash", L"a\\\\b", L"a\\\\b"},
        {"escaped tag", L"x\\<cstyle:C>y", L"x\\<cstyle:C>y"},
        {"character code in a value", L"<cstyle:G<0xE00B>C>a<cstyle:>", L"<cstyle:G\\:C>a<cstyle:>"},
        {"character code in the text", L"<cstyle:C>one<cstyle:><0x000A>two<cstyle:D>2<cstyle:>",
         L"<cstyle:C>one<cstyle:><0x000A>two<cstyle:D>2<cstyle:>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TaggedStringMerge merge(c.input, model.get());
        EXPECT_EQ(utf8(merge.getAdditionText()), utf8(c.output));
    }
}

TEST_F(TaggedStringMergeTest, FirstAndLastParagraphStyles) {
    // The first style is set when the text begins with a paragraph style tag. The last style needs
    // a further paragraph that has its own tag and some text: a single paragraph gives none, nor
    // does "three" without a tag, nor a closing "<pstyle:Head>" with nothing behind it.
    // "ParaStyle" is read like "pstyle".
    const struct {
        std::wstring input;
        UID first;
        UID last;
    } cases[] = {
        {L"<pstyle:Body>one", bodyStyle, kInvalidUID},
        {L"<pstyle:Body>one\r<pstyle:Head>two", bodyStyle, headStyle},
        {L"<ParaStyle:Body>one\r<ParaStyle:Head>two", bodyStyle, headStyle},
        {L"<pstyle:Body>one\r<pstyle:Head>two\rthree", bodyStyle, kInvalidUID},
        {L"one\r<pstyle:Head>", kInvalidUID, kInvalidUID},
        {L"one\r<pstyle:Head>two", kInvalidUID, headStyle},
        {L"plain", kInvalidUID, kInvalidUID},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.input));
        TaggedStringMerge merge(c.input, model.get());
        EXPECT_EQ(merge.getFirstParaStyle(), c.first);
        EXPECT_EQ(merge.getLastParaStyle(), c.last);
    }
    // Both styles exist already, so nothing had to be made and no warning is due.
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TaggedStringMergeTest, AMissingParagraphStyleIsMadeWhenTheMergeIsMade) {
    TaggedStringMerge merge(L"<pstyle:Fresh>one", model.get());
    // Looked up before any getter is called, so the constructor alone must have made the style.
    // Making a merge can therefore change the document.
    const UID fresh = styleNamed(L"Fresh");
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_EQ(merge.getFirstParaStyle(), fresh);
}

// ---- Hyperlinks

TEST_F(TaggedStringMergeTest, HyperlinksGetKeysAfterTheTablesBaseAndEscapedTargets) {
    ASSERT_NE(hyperlinks(), nullptr);
    // The existing destination has the key 10, so the two new hyperlinks must get 11 and 12.
    ASSERT_TRUE(hyperlinks()->AddDestination(HyperlinkDestination{10, PMString("old"), PMString("u"), false}));
    TaggedStringMerge merge(
        L"<VARELHyperlink target=\"a/b?c=d\">go</VARELHyperlink> and <VARELHyperlink target=\"e\">be</VARELHyperlink>!",
        model.get());
    // The key is appended to the name and to the destination, which keeps links with equal texts
    // apart. The characters "/", "?" and "=" of the target are escaped, and the length counts the
    // visible text: 2 for "go".
    EXPECT_EQ(utf8(merge.getAdditionText()),
              utf8(L"<Hyperlink:=<HyperlinkName:go-11><HyperlinkDest:a\\/b\\?c\\=d-11><HyperlinkDestKey:11>"
                   L"<HyperlinkLength:2>>go and <Hyperlink:=<HyperlinkName:be-12><HyperlinkDest:e-12>"
                   L"<HyperlinkDestKey:12><HyperlinkLength:2>>be!"));
    // The destination definitions are added in getMergeInto, behind the marker, and refer to the
    // links by key. Their name carries the key suffix, their URL does not.
    const std::wstring merged = merge.getMergeInto(L"<UNICODE-MAC>\r\n<pstyle:Body>x");
    EXPECT_EQ(utf8(merged),
              utf8(L"<UNICODE-MAC>\r\n<pstyle:Body>" + merge.getAdditionText() +
                   L"x<HyperlinkDestDefn:=<HyperlinkDestName:a\\/b\\?c\\=d-11><HyperlinkDestKey:11>"
                   L"<HyperlinkDestUrl:a\\/b\\?c\\=d><Hidden:1>><HyperlinkDestDefn:=<HyperlinkDestName:e-12>"
                   L"<HyperlinkDestKey:12><HyperlinkDestUrl:e><Hidden:1>>"));
}

TEST_F(TaggedStringMergeTest, AHyperlinksCharacterStyleFramesItsContent) {
    TaggedStringMerge merge(
        L"<VARELHyperlink target=\"t\" style=\"&lt;CharStyleRef:Link&gt;&lt;b:1&gt;\">a<cstyle:B>b<cstyle:>c"
        L"</VARELHyperlink>",
        model.get());
    // The style attribute holds escaped tags. Its character style is opened in front of the
    // hyperlink and the other tag, "<b:1>", goes into the hyperlink tag. The content has a style
    // of its own, so flattening closes "Link" before "b" and opens it again for "c". Name and
    // length come from the text without tags, "abc" and 3; the table is empty, so the key is 1.
    EXPECT_EQ(utf8(merge.getAdditionText()),
              utf8(L"<cstyle:Link><Hyperlink:=<HyperlinkName:abc-1><HyperlinkDest:t-1><HyperlinkDestKey:1>"
                   L"<HyperlinkLength:3><CharStyleRef:><b:1>>a<cstyle:><cstyle:B>b<cstyle:><cstyle:Link>c<cstyle:>"));
}

TEST_F(TaggedStringMergeTest, ALongDestinationIsCutAndABadlyFormedHyperlinkIsReadAsText) {
    ASSERT_NE(hyperlinks(), nullptr);
    ASSERT_TRUE(hyperlinks()->AddDestination(HyperlinkDestination{10, PMString("old"), PMString("u"), false}));
    TaggedStringMerge merge(L"<VARELHyperlink target=\"" + std::wstring(300, L'a') + L"\">go</VARELHyperlink>",
                            model.get());
    // The key after 10 is 11, and its suffix "-11" leaves 289 of the 300 characters within the
    // limit of 292.
    const std::wstring dest = L"<HyperlinkDest:" + std::wstring(289, L'a') + L"-11>";
    EXPECT_NE(merge.getAdditionText().find(dest), std::wstring::npos) << utf8(merge.getAdditionText());

    std::string log = loggedWhile([&] {
        // The closing tag is missing, so no hyperlink can be built. The text is kept except for
        // the opening bracket, and the log names the whole input.
        TaggedStringMerge bad(L"a<VARELHyperlink target=\"x\">b", model.get());
        EXPECT_EQ(utf8(bad.getAdditionText()), "aVARELHyperlink target=\"x\">b");
    });
    EXPECT_NE(log.find("Hyperlink tag badly formed [a<VARELHyperlink"), std::string::npos) << log;
}

TEST_F(TaggedStringMergeTest, WithoutAHyperlinkTableTheHyperlinkIsReadAsAnOrdinaryTag) {
    HostObject* root = db()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    // Hiding the interface lets the document stay valid while the lookup of its hyperlink table
    // fails.
    root->HideInterface(IID_IHYPERLINKTABLE);
    std::wstring addition;
    const std::string log = loggedWhile([&] {
        TaggedStringMerge merge(L"<VARELHyperlink target=\"http://u\">go</VARELHyperlink>", model.get());
        addition = merge.getAdditionText();
        // Nothing follows the marker "x": without a table no destination definitions are written
        // either.
        EXPECT_EQ(utf8(merge.getMergeInto(L"<UNICODE-MAC>\r\n<pstyle:Body>x")),
                  utf8(L"<UNICODE-MAC>\r\n<pstyle:Body>" + addition + L"x"));
    });
    // Revealed only after the merge was both made and used, so neither step could reach the table.
    root->RevealInterface(IID_IHYPERLINKTABLE);
    EXPECT_NE(log.find("hyperlinkTable"), std::string::npos) << log;
    // No hyperlink tag may be left half built, but the words of the link must survive.
    EXPECT_EQ(addition.find(L"<Hyperlink:"), std::wstring::npos) << utf8(addition);
    EXPECT_NE(addition.find(L"go"), std::wstring::npos) << utf8(addition);
}

// ---- The import text

TEST_F(TaggedStringMergeTest, TheImportTextTakesTheServerTextInPlaceOfTheMarker) {
    // The server text goes in front of the marker "x", which stays in the result. Plain text
    // stands behind the export's formatting and so takes it over. If the server text starts with
    // its own paragraph style, that replaces the export's, and the remaining formatting moves
    // behind the text: "<pstyle:Head>title<cSize:12>x". The style "Head" it brings also gets a
    // definition line at the end of the header, whether it is used first or later.
    const struct {
        const char* what;
        std::wstring server;
        std::wstring exported;
        std::wstring merged;
    } cases[] = {
        {"plain text into the formatting of the x", L"plain", kExport,
         kHeadWithoutDefinitions + L"<pstyle:Body><cSize:12>plainx"},
        {"own paragraph style replaces the export's", L"<pstyle:Head>title", kExport,
         kHeadWithoutDefinitions + L"<dps:Head>\r\n<pstyle:Head>title<cSize:12>x"},
        {"a later paragraph style is defined", L"a\r<pstyle:Head>b", kExport,
         kHeadWithoutDefinitions + L"<dps:Head>\r\n<pstyle:Body><cSize:12>a\r<pstyle:Head>bx"},
        {"export without a paragraph style", L"plain", L"<UNICODE-MAC>\r\n<A:1>\r\n<cSize:12>x",
         L"<UNICODE-MAC>\r\n<A:1>\r\n<cSize:12>plainx"},
        {"export without a paragraph style, own style", L"<pstyle:Head>t", L"<UNICODE-MAC>\r\n<A:1>\r\n<cSize:12>x",
         L"<UNICODE-MAC>\r\n<A:1>\r\n<dps:Head>\r\n<pstyle:Head>t<cSize:12>x"},
        {"header without line ends", L"plain", L"<UNICODE-MAC><dps:Body=<cSize:10>><pstyle:Body>x",
         L"<UNICODE-MAC><pstyle:Body>plainx"},
        {"unclosed bookmark", L"plain", L"<UNICODE-MAC>\r\n<BmDfn:<BmName:m><pstyle:Body>x",
         L"<UNICODE-MAC>\r\n<BmDfn:<BmName:m><pstyle:Body>plainx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TaggedStringMerge merge(c.server, model.get());
        EXPECT_EQ(utf8(merge.getMergeInto(c.exported)), utf8(c.merged));
    }
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TaggedStringMergeTest, AMissingMarkerIsReportedAndTheServerTextLeftOut) {
    TaggedStringMerge merge(L"plain", model.get());
    // The export ends in "y", so there is no place for the server text. The rest of the export
    // still comes back, without its paragraph style tag, and one error alert tells of the marker.
    EXPECT_EQ(utf8(merge.getMergeInto(L"<UNICODE-MAC>\r\n<pstyle:Body><cSize:12>y")), "<UNICODE-MAC>\r\n<cSize:12>y");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_NE(alerts()[0].message.find("Couldn't find the marker"), std::string::npos);
}

TEST_F(TaggedStringMergeTest, WithoutADocumentTheServerTextIsDropped) {
    // Without a text model there is no document to look styles up in. The addition stays empty,
    // and the merge then returns the export exactly as it was.
    TaggedStringMerge merge(L"<pstyle:Body>plain", nullptr);
    EXPECT_EQ(merge.getAdditionText(), L"");
    EXPECT_FALSE(merge.getFirstParaStyle().IsValid());
    EXPECT_EQ(utf8(merge.getMergeInto(L"<UNICODE-MAC>\r\n<pstyle:Body>x")), "<UNICODE-MAC>\r\n<pstyle:Body>x");
}

TEST_F(TaggedStringMergeTest, TheHostsImportAcceptsTheImportText) {
    TaggedStringMerge merge(L"<pstyle:Head>go <VARELHyperlink target=\"a/b?c=d\">here</VARELHyperlink>", model.get());
    // The expected strings of the other tests show what the merge writes; this one hands such a
    // text to the import command, to prove that the host can read it.
    const std::wstring merged = merge.getMergeInto(L"<UNICODE-MAC>\r\n<dps:Body>\r\n<pstyle:Body><cSize:12>x");
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNTextImportCmdBoss));
    InterfacePtr<IinKARNTextImportData> data(command, IID_IINKARNTEXTIMPORTDATA);
    ASSERT_TRUE(data);
    // The command gets the import text and the story; where the text went is read from the same
    // data afterwards, with getDest.
    data->set(merged, story);
    ASSERT_TRUE(inKARNLogicUtils::processCommand(command)) << utf8(merged);
    // The marker is imported as well and stands behind the server text. The "\r" is the story's
    // final return in readable form.
    EXPECT_EQ(docfixture::StoryText(data->getDest()), "go herex\\r");
    ASSERT_NE(hyperlinks(), nullptr);
    ASSERT_EQ(hyperlinks()->GetDestinations().size(), 1u);
    // The import undoes the escapes, so the URL is the target as the server sent it. The name
    // keeps the suffix "-1", the first key in an empty table.
    EXPECT_EQ(hyperlinks()->GetDestinations()[0].url.GetUTF8String(), "a/b?c=d");
    EXPECT_EQ(hyperlinks()->GetDestinations()[0].name.GetUTF8String(), "a/b?c=d-1");
    ASSERT_EQ(hyperlinks()->GetHyperlinks().size(), 1u);
    EXPECT_TRUE(alerts().empty());
}

// ---- Paragraph styles by name

class TaggedStringMergeStyleTest : public TaggedStringMergeTest {
protected:
    // The events raised while the action runs.
    std::vector<int> eventsWhile(const std::function<void()>& action,
                                 const std::function<void(int)>& onEvent = [](int) {}) {
        // Collects the events in the order they are raised. The observer is local, so it listens
        // only until this function returns.
        std::vector<int> events;
        EventObserver observer([&](Subject*) {
            // The event object is shared, so its values are read inside the callback, while they
            // belong to the event being raised.
            const int event = dtpKARNLogicEvent::it()->getEvent();
            events.push_back(event);
            EXPECT_EQ(dtpKARNLogicEvent::it()->getDocument(), document);
            // The name is fixed, so an action that raises events for a style other than "Fresh"
            // fails here.
            EXPECT_EQ(dtpKARNLogicEvent::it()->getValue(dtpKARNLogicEvent::PARAGRAPH_STYLE_NAME), L"Fresh");
            // Runs while the helper is still raising the event, which lets a test make the style
            // before the helper goes on.
            onEvent(event);
        });
        action();
        return events;
    }
};

TEST_F(TaggedStringMergeStyleTest, AnExistingStyleIsFoundWithoutEventsOrAlerts) {
    UID found;
    // The name is already known, so the lookup has to end before the first event.
    const std::vector<int> events =
        eventsWhile([&] { found = inKARNPageItemBaseTextHelper::getStyleUID(L"Body", workspace.get()); });
    EXPECT_EQ(found, bodyStyle);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TaggedStringMergeStyleTest, AStyleAHandlerMakesRaisesOnlyTheFirstEvent) {
    UID found;
    UID made;
    const std::vector<int> events = eventsWhile(
        [&] { found = inKARNPageItemBaseTextHelper::getStyleUID(L"Fresh", workspace.get()); },
        [&](int event) {
            // The style is made in answer to the first event. The helper must look again after
            // raising it and take this style; otherwise the second event and a warning would
            // follow.
            if (event == dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent)
                made = text.ParagraphStyle("Fresh").GetUID();
        });
    EXPECT_TRUE(made.IsValid());
    EXPECT_EQ(found, made);
    EXPECT_EQ(events, std::vector<int>{dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent});
    EXPECT_TRUE(alerts().empty());
}

TEST_F(TaggedStringMergeStyleTest, AStyleTheCommandMakesRaisesBothEventsAndWarnsOnce) {
    UID found;
    // No handler makes the style here, so the helper's command does, with one event before and one
    // after it.
    const std::vector<int> events =
        eventsWhile([&] { found = inKARNPageItemBaseTextHelper::getStyleUID(L"Fresh", workspace.get()); });
    EXPECT_TRUE(found.IsValid());
    EXPECT_EQ(found, styleNamed(L"Fresh"));
    EXPECT_EQ(events, (std::vector<int>{dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent,
                                        dtpKARNLogicEvent::AfterParagraphStyleCreationEvent}));
    // The user is warned once that a style was added, and the message has to name it.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Warning);
    EXPECT_NE(alerts()[0].message.find("Fresh"), std::string::npos) << alerts()[0].message;
}

TEST_F(TaggedStringMergeStyleTest, AFailedCreationGivesTheInvalidUID) {
    // The command can be created but fails when it is processed.
    processor().FailNextCommand(kCreateParaStyleCmdBoss, kFailure, PMString("no styles today"));
    // Starts with a valid UID, so the invalid one checked below can only come from the call.
    UID found = bodyStyle;
    const std::vector<int> events =
        eventsWhile([&] { found = inKARNPageItemBaseTextHelper::getStyleUID(L"Fresh", workspace.get()); });
    EXPECT_FALSE(found.IsValid());
    EXPECT_FALSE(styleNamed(L"Fresh").IsValid());
    // The second event is raised after a failure too, so a handler must not take it as proof that
    // the style exists.
    EXPECT_EQ(events, (std::vector<int>{dtpKARNLogicEvent::BeforeParagraphStyleCreationEvent,
                                        dtpKARNLogicEvent::AfterParagraphStyleCreationEvent}));
}

TEST_F(TaggedStringMergeStyleTest, NoCommandGivesTheInvalidUID) {
    // Here the command cannot even be created, an earlier exit than a command that fails; the
    // helper has to give the invalid UID for it as well.
    processor().RefuseNextCreation(kCreateParaStyleCmdBoss);
    EXPECT_FALSE(inKARNPageItemBaseTextHelper::getStyleUID(L"Fresh", workspace.get()).IsValid());
}

// ---- Deleting the temporary story

TEST_F(TaggedStringMergeTest, TheGuardDeletesTheStoryAndAFailedDeleteTurnsTheResultFalse) {
    const UIDRef temporary = newStory();
    // Checked first, because a story that was never made would also pass the later check that it
    // is gone.
    ASSERT_TRUE(InterfacePtr<ITextModel>(temporary, IID_ITEXTMODEL));
    // The guard writes to this flag when the delete fails; after a successful delete the value
    // must still be true.
    bool result = true;
    { deletePageItemOnDestruct guard(temporary, &result); }
    EXPECT_TRUE(result);
    EXPECT_FALSE(temporary.ExistsInDB());

    const UIDRef other = newStory();
    // Set up before the guard exists, since the delete runs in its destructor, at the closing
    // brace of the next line.
    processor().FailNextCommand(kDeleteStoryCmdBoss, kFailure, PMString("locked"));
    { deletePageItemOnDestruct guard(other, &result); }
    EXPECT_FALSE(result);
    // The failed delete leaves the story in place, so the last part can use it again.
    EXPECT_TRUE(other.ExistsInDB());

    // The failure before left the flag false. Without this reset the last check would pass
    // whatever the guard does.
    result = true;
    // The second way to fail: the delete command cannot be created, and the guard has to report
    // that in the flag too.
    processor().RefuseNextCreation(kDeleteStoryCmdBoss);
    { deletePageItemOnDestruct guard(other, &result); }
    EXPECT_FALSE(result);
}

}  // namespace

}  // namespace taggedstringmergetest
