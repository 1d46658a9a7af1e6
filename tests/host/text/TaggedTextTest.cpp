#include "tests/host/text/TextTestSupport.h"

#include "host/core/IPMStream.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocAccess.h"
#include "host/session/Session.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IHyperlinkTable.h"
#include "host/text/IStoryList.h"
#include "host/text/ITaggedText.h"
#include "host/text/TaggedText.h"
#include "host/text/TextStyles.h"

namespace taggedtexttest {

using namespace texttests;

namespace {
class HostTextTaggedText : public TextFixture {
public:
    // The tagged text of [start, end) through the export provider, under the preferences.
    std::string Export(const UIDRef& story, TextIndex start, TextIndex end, int32_t encoding = 1, int32_t form = 1) {
        InterfacePtr<ITaggedTextExportPrefs> prefs = Prefs();
        prefs->SetEncoding(encoding);
        prefs->SetTagForm(form);
        InterfacePtr<ITextTarget> target(dynamic_cast<ITextTarget*>(
            env.GetSession().GetObjectModel().CreateObject(kTextTargetBoss, IID_ITEXTTARGET)));
        target->SetTextRange(story, start, end);
        InterfacePtr<IExportProvider> provider(dynamic_cast<IExportProvider*>(
            env.GetSession().GetObjectModel().CreateObject(kTaggedTextExportProviderBoss, IID_IEXPORTPROVIDER)));
        MemoryXferBytes bytes;
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        EXPECT_EQ(provider->ExportToStream(stream, target, PMString(kTaggedTextFormatName)), kSuccess);
        stream.reset();
        return std::string(bytes.GetBytes().begin(), bytes.GetBytes().end());
    }
    InterfacePtr<ITaggedTextExportPrefs> Prefs() {
        return Query<ITaggedTextExportPrefs>(env.GetSession().GetWorkspaceRef());
    }
    // Imports the text as UTF-16 (big-endian unless little is asked) through the provider.
    UIDRef Import(const std::string& utf8, bool little = false, int32_t* ability = nullptr) {
        std::vector<uint8_t> raw;
        for (char16_t unit : U16(utf8)) {
            const uint8_t hi = static_cast<uint8_t>(unit >> 8);
            const uint8_t lo = static_cast<uint8_t>(unit & 0xFF);
            raw.push_back(little ? lo : hi);
            raw.push_back(little ? hi : lo);
        }
        MemoryXferBytes bytes(raw);
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&bytes));
        InterfacePtr<IImportProvider> provider(dynamic_cast<IImportProvider*>(
            env.GetSession().GetObjectModel().CreateObject(kTaggedTextImportProviderBoss, IID_IIMPORTPROVIDER)));
        if (ability)
            *ability = provider->CanImportThisStream(stream);
        UIDRef result;
        EXPECT_EQ(provider->ImportThis(DB(), stream, 0, &result), kSuccess);
        return result;
    }
    std::string ParaStyle(const UIDRef& story, TextIndex index) {
        InterfacePtr<IAttributeStrand> strand(Model(story)->QueryStrand(kParaAttrStrandBoss));
        return TextStyles::GetFullName(DB(), strand->GetStyleUID(index)).GetUTF8String();
    }
    std::string CharStyle(const UIDRef& story, TextIndex index) {
        InterfacePtr<IAttributeStrand> strand(Model(story)->QueryStrand(kCharAttrStrandBoss));
        return TextStyles::GetFullName(DB(), strand->GetStyleUID(index)).GetUTF8String();
    }
    double Size(const UIDRef& story, TextIndex index) { return Query<IComposeScanner>(story)->GetPointSize(index); }
};
}  // namespace

TEST_F(HostTextTaggedText, ExportWritesHeaderDefinitionsRunsEscapesAndCharacterCodes) {
    const UIDRef story = NewStory("Caf\xC3\xA9 <b> \\ x\rSecond");
    const UIDRef body = text_.ParagraphStyle("Body", 14);
    const UIDRef bold = text_.CharacterStyle("Bold");
    ASSERT_TRUE(text_.ApplyParagraphStyle(story, 0, 1, body));
    ASSERT_TRUE(text_.ApplyCharacterStyle(story, 0, 4, bold));
    ASSERT_TRUE(text_.PointSize(story, 13, 15, 9));  // "Se"
    EXPECT_EQ(Export(story, 0, Model(story)->TotalLength() - 1),
              "<ASCII-MAC>\r"
              "<dps:Body=<cSize:14>>\r"
              "<dcs:Bold>\r"
              "<dps:[Basic Paragraph]=<cSize:12>>\r"
              "<pstyle:Body><cstyle:Bold>Caf<0x00E9><cstyle:> \\<b\\> \\\\ x\r"
              "<pstyle:[Basic Paragraph]><cSize:9>Se<cSize:>cond");
    // Full tag names, and UTF-16 with the characters themselves.
    const std::string verbose = Export(story, 0, 4, 1, 0);
    EXPECT_EQ(verbose,
              "<ASCII-MAC>\r<DefineParaStyle:Body=<cSize:14>>\r<DefineCharStyle:Bold>\r"
              "<ParaStyle:Body><CharStyle:Bold>Caf<0x00E9>");
    const std::string unicode = Export(story, 3, 4, 0, 1);
    EXPECT_EQ(unicode.substr(0, 4), std::string("\0<\0U", 4));
    EXPECT_EQ(unicode.substr(unicode.size() - 2), std::string("\0\xE9", 2));
}

TEST_F(HostTextTaggedText, ARoundTripKeepsTextStylesSizesAndEscapes) {
    const UIDRef story = NewStory("Title\rCaf\xC3\xA9 <b> \\ x\t\xE2\x82\xAC \xF0\x9F\x98\x80\rEnd");
    const UIDRef head = text_.ParagraphStyle("Head", 18, "", "Group");
    const UIDRef em = text_.CharacterStyle("Em", 10);
    ASSERT_TRUE(text_.ApplyParagraphStyle(story, 0, 1, head));
    ASSERT_TRUE(text_.ApplyCharacterStyle(story, 6, 10, em));
    ASSERT_TRUE(text_.PointSize(story, 11, 14, 7));
    const TextIndex end = Model(story)->TotalLength() - 1;
    const std::string tagged = Export(story, 0, end);
    // Export in 7-bit text, read back as the host's UTF-16.
    const UIDRef copy = Import(tagged);
    ASSERT_TRUE(copy.GetDataBase());
    EXPECT_EQ(Model(copy)->GetText(0, end), Model(story)->GetText(0, end));
    for (TextIndex i = 0; i < end; ++i) {
        EXPECT_EQ(ParaStyle(copy, i), ParaStyle(story, i)) << i;
        EXPECT_EQ(CharStyle(copy, i), CharStyle(story, i)) << i;
        EXPECT_EQ(Size(copy, i), Size(story, i)) << i;
    }
    EXPECT_EQ(ParaStyle(copy, 0), "Group\xEE\x80\x8BHead");
    // Exporting the copy gives the same tagged text.
    EXPECT_EQ(Export(copy, 0, end), tagged);
}

TEST_F(HostTextTaggedText, ImportReadsTheDialectAndMakesMissingStyles) {
    int32_t ability = -1;
    const UIDRef story = Import(
        "<UNICODE-MAC>\r\n<dps:Head=<cSize:18>>\r\n<pstyle:Head>Title\r\n"
        "<pstyle:>Body <cstyle:Em>text<cstyle:> \\<x\\> <0x00FC>ber <pstyle:G\\:Sub>",
        true, &ability);
    EXPECT_EQ(ability, IImportProvider::kFullImport);
    ASSERT_TRUE(story.GetDataBase());
    EXPECT_EQ(Text(story),
              "Title\\rBody text <x> \xC3\xBC"
              "ber \\r");
    EXPECT_EQ(ParaStyle(story, 0), "Head");
    EXPECT_EQ(Size(story, 0), 18);
    // The last paragraph takes the last paragraph style: a group "G" with the style "Sub".
    EXPECT_EQ(ParaStyle(story, 6), "G\xEE\x80\x8BSub");
    EXPECT_EQ(CharStyle(story, 11), "Em");
    EXPECT_EQ(CharStyle(story, 15), "");
    // A story without frames, in the document's story list.
    EXPECT_TRUE(Model(story)->GetFrameUIDs().empty());
    InterfacePtr<IStoryList> stories = Query<IStoryList>(DocAccess::GetDocument(DB()));
    EXPECT_EQ(stories->GetStories().back(), story.GetUID());
    // Undone, the story and the styles go.
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_FALSE(story.ExistsInDB());
    EXPECT_FALSE(TextStyles::QueryManager(DB(), IStyleInfo::kParagraphStyle)->FindByName(PMString("Head")).IsValid());
}

// A run's face is its font-style attribute: read from the face tag in either form, reset by
// the tag without a value, and written back in the form asked.
TEST_F(HostTextTaggedText, FaceTagsSetTheFontStyleOfTheirRun) {
    const UIDRef story = Import(
        "<dcs:Emphasis=<ct:Bold Italic>>Mesh <ct:Italic>rock plate<ct:> and <cTypeface:Bold>sole<ct:Oblique>s "
        "<ct:><cstyle:Emphasis>x");
    ASSERT_TRUE(story.GetDataBase());
    ASSERT_EQ(Text(story), "Mesh rock plate and soles x\\r");
    InterfacePtr<IComposeScanner> scanner = Query<IComposeScanner>(story);
    auto face = [&](TextIndex i) { return scanner->GetAttribute(i, i + 1, kTextAttrFontStyleBoss); };
    EXPECT_EQ(face(4), std::nullopt);
    EXPECT_EQ(face(5), 1.0);
    EXPECT_EQ(face(14), 1.0);
    EXPECT_EQ(face(15), std::nullopt);
    EXPECT_EQ(face(20), 2.0);
    // A face the font lacks changes nothing.
    EXPECT_EQ(face(24), 2.0);
    // A character style sets a face as an override does.
    EXPECT_EQ(face(26), 3.0);

    const TextIndex end = Model(story)->TotalLength() - 1;
    const std::string abbreviated = Export(story, 0, end);
    EXPECT_NE(abbreviated.find("<dcs:Emphasis=<ct:Bold Italic>>"), std::string::npos) << abbreviated;
    EXPECT_NE(abbreviated.find("Mesh <ct:Italic>rock plate<ct:> and <ct:Bold>soles "), std::string::npos)
        << abbreviated;
    const std::string full = Export(story, 0, end, 1, 0);
    EXPECT_NE(full.find("Mesh <cTypeface:Italic>rock plate<cTypeface:> and"), std::string::npos) << full;
    const UIDRef copy = Import(full);
    ASSERT_TRUE(copy.GetDataBase());
    EXPECT_EQ(Export(copy, 0, end), abbreviated);
}

// A run's position on the line is its position attribute, as a face is its font style: read
// from the position tag in either form, reset by the tag without a value, written back.
TEST_F(HostTextTaggedText, PositionTagsSetThePositionOfTheirRun) {
    const UIDRef story = Import("Vibram<cp:Superscript><0x00AE><cp:> and H<cPosition:Subscript>2<cp:Sideways>O<cp:>");
    ASSERT_TRUE(story.GetDataBase());
    ASSERT_EQ(Text(story), "Vibram\xC2\xAE and H2O\\r");
    InterfacePtr<IComposeScanner> scanner = Query<IComposeScanner>(story);
    auto position = [&](TextIndex i) { return scanner->GetAttribute(i, i + 1, kTextAttrPositionBoss); };
    EXPECT_EQ(position(5), std::nullopt);
    EXPECT_EQ(position(6), 1.0);
    EXPECT_EQ(position(7), std::nullopt);
    EXPECT_EQ(position(13), 2.0);
    EXPECT_EQ(position(14), 2.0) << "a position the host lacks changes nothing";
    EXPECT_EQ(position(12), std::nullopt);

    const TextIndex end = Model(story)->TotalLength() - 1;
    const std::string abbreviated = Export(story, 0, end);
    EXPECT_NE(abbreviated.find("Vibram<cp:Superscript><0x00AE><cp:> and H<cp:Subscript>2O"), std::string::npos)
        << abbreviated;
    const std::string full = Export(story, 0, end, 1, 0);
    EXPECT_NE(full.find("Vibram<cPosition:Superscript>"), std::string::npos) << full;
    const UIDRef copy = Import(full);
    ASSERT_TRUE(copy.GetDataBase());
    EXPECT_EQ(Export(copy, 0, end), abbreviated);
}

TEST_F(HostTextTaggedText, HyperlinkTagsJoinTheDocumentsHyperlinkTable) {
    const UIDRef story = Import(
        "<UNICODE-MAC>\r"
        "<Hyperlink:=<HyperlinkName:Site-11><HyperlinkDest:a\\/b\\?c\\=d-11><HyperlinkDestKey:11><HyperlinkLength:4>>"
        "Site more"
        "<HyperlinkDestDefn:=<HyperlinkDestName:a\\/b\\?c\\=d-11><HyperlinkDestKey:11><HyperlinkDestUrl:a\\/b\\?c\\=d>"
        "<Hidden:1>>");
    ASSERT_TRUE(story.GetDataBase());
    EXPECT_EQ(Text(story), "Site more\\r");
    InterfacePtr<IHyperlinkTable> table = Query<IHyperlinkTable>(DocAccess::GetDocument(DB()));
    ASSERT_EQ(table->GetDestinations().size(), 1u);
    EXPECT_EQ(table->GetDestinations()[0].key, 11);
    EXPECT_EQ(table->GetDestinations()[0].url.GetUTF8String(), "a/b?c=d");
    EXPECT_TRUE(table->GetDestinations()[0].hidden);
    ASSERT_EQ(table->GetHyperlinks().size(), 1u);
    EXPECT_EQ(table->GetHyperlinks()[0].key, 12);
    EXPECT_EQ(table->GetHyperlinks()[0].destinationKey, 11);
    EXPECT_EQ(table->GetBaseKey(), 12);
    InterfacePtr<IAttributeStrand> chars(Model(story)->QueryStrand(kCharAttrStrandBoss));
    EXPECT_EQ(chars->GetOverrides(3).Get(kTextAttrHyperlinkBoss), 12.0);
    EXPECT_FALSE(chars->GetOverrides(4).Has(kTextAttrHyperlinkBoss));
    // Exported again, the source and its destination are written back.
    EXPECT_EQ(Export(story, 0, 9),
              "<ASCII-MAC>\r<dps:[Basic Paragraph]=<cSize:12>>\r<pstyle:[Basic Paragraph]>"
              "<Hyperlink:=<HyperlinkName:Site-11><HyperlinkDest:a/b?c\\=d-11><HyperlinkDestKey:11>"
              "<HyperlinkLength:4>>Site more"
              "<HyperlinkDestDefn:=<HyperlinkDestName:a/b?c\\=d-11><HyperlinkDestKey:11>"
              "<HyperlinkDestUrl:a/b?c\\=d><Hidden:1>>");
    // A second import with the same destination reuses it; the new source gets the next key.
    const UIDRef again = Import(Export(story, 0, 9));
    ASSERT_TRUE(again.GetDataBase());
    EXPECT_EQ(table->GetDestinations().size(), 1u);
    ASSERT_EQ(table->GetHyperlinks().size(), 2u);
    EXPECT_EQ(table->GetHyperlinks()[1].key, 13);
}

TEST_F(HostTextTaggedText, BadInputReadsAsTextWithoutFailing) {
    struct Case {
        const char* input;
        const char* text;
    };
    const Case cases[] = {
        {"a < b", "a < b\\r"},                        // a "<" before white space opens no tag
        {"<pstyle:Unclosed", "<pstyle:Unclosed\\r"},  // a tag that never closes is text
        {"<cstyle:<cstyle:x<cSize:9>y", "<cstyle:<cstyle:xy\\r"},  // a closed tag inside unclosed ones is read
        {"<a:\\<b:<c>", "<a:<b:\\r"},                            // an escaped "<" opens no nesting
        {"tail\\", "tail\\r"},                        // a final backslash escapes nothing
        {"<Unknown:1>x<0x0041>", "xA\\r"},            // unknown tags are read and dropped
        {"<0x110000>", "\xEF\xBF\xBD\\r"},            // no code point
        {"<0x0045<>", "<0x0045<>\\r"},
        {"<Hyperlink:=<HyperlinkLength:99>>ab", "ab\\r"},
        {"", "\\r"},
    };
    for (const Case& c : cases) {
        const UIDRef story = Import(c.input);
        ASSERT_TRUE(story.GetDataBase()) << c.input;
        EXPECT_EQ(Text(story), c.text) << c.input;
    }
}

TEST_F(HostTextTaggedText, AMegabyteOfUnclosedTagsReadsAsItsText) {
    // Read once per "<", to the end of the text each time, this input would take hours.
    std::u32string input;
    for (int i = 0; i < (1 << 17); ++i)
        input += U"<cstyle:";
    const TaggedText::Document read = TaggedText::Parse(input);
    EXPECT_EQ(read.text, input);
    ASSERT_EQ(read.runs.size(), 1u);
    EXPECT_TRUE(read.runs[0].format.style.empty());
}

TEST_F(HostTextTaggedText, TheProviderJudgesAndReadsStreamsOfEitherByteOrder) {
    int32_t ability = -1;
    const UIDRef plain = Import("no header", false, &ability);
    EXPECT_EQ(ability, IImportProvider::kPartialImport);
    EXPECT_EQ(Text(plain), "no header\\r");
    const UIDRef little = Import("<ASCII-MAC>\rle", true, &ability);
    EXPECT_EQ(ability, IImportProvider::kFullImport);
    EXPECT_EQ(Text(little), "le\\r");
    // An odd number of bytes is no UTF-16.
    MemoryXferBytes bytes(std::vector<uint8_t>{0, 'a', 0});
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&bytes));
    InterfacePtr<IImportProvider> provider(dynamic_cast<IImportProvider*>(
        env.GetSession().GetObjectModel().CreateObject(kTaggedTextImportProviderBoss, IID_IIMPORTPROVIDER)));
    EXPECT_EQ(provider->CanImportThisStream(stream), IImportProvider::kCannotImport);
    UIDRef result;
    EXPECT_EQ(provider->ImportThis(DB(), stream, 0, &result), kImportFormatError);
    EXPECT_FALSE(result.GetDataBase());
}

TEST_F(HostTextTaggedText, ExportPreferencesBelongToTheSessionAndChangeWithUndo) {
    InterfacePtr<ITaggedTextExportPrefs> prefs = Prefs();
    EXPECT_EQ(prefs->GetEncoding(), ITaggedTextExportPrefs::kEncodingUnicode);
    EXPECT_EQ(prefs->GetTagForm(), ITaggedTextExportPrefs::kVerboseTags);
    // Outside a command the change is not recorded; inside a sequence it is undone with it.
    Database& workspace = env.GetSession().GetWorkspaceDatabase();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    prefs->SetEncoding(ITaggedTextExportPrefs::kEncodingASCII);
    prefs->SetTagForm(ITaggedTextExportPrefs::kAbbreviatedTags);
    CmdUtils::AbortCommandSequence(sequence);
    (void)workspace;
    EXPECT_EQ(prefs->GetEncoding(), ITaggedTextExportPrefs::kEncodingUnicode);
    EXPECT_EQ(prefs->GetTagForm(), ITaggedTextExportPrefs::kVerboseTags);
}

// The way a plug-in brings server text into a story in the formatting of the insertion
// point: a placeholder paragraph "\rx\r", the export of its "x", the server text merged
// before the "x", the import of the merge as a new story, its text pasted after the
// placeholder, and the placeholder taken out.
TEST_F(HostTextTaggedText, ServerTextGoesInThroughAPlaceholderExportAndImport) {
    const UIDRef story = NewStory("Hello world");
    const UIDRef body = text_.ParagraphStyle("Body", 10);
    const UIDRef em = text_.CharacterStyle("Em");
    (void)em;
    const TextIndex index = 6;
    InterfacePtr<ITextModelCmds> cmds = Cmds(story);
    InterfacePtr<ICommand> placeholder(cmds->InsertCmd(index, u"\rx\r"));
    ASSERT_EQ(Process(placeholder), kSuccess);
    InterfacePtr<ICommand> style(
        cmds->ApplyStyleCmd(index + 1, 0, body.GetUID(), kParaAttrStrandBoss, true, false, true));
    ASSERT_EQ(Process(style), kSuccess);

    // The export in 7-bit text: its 11-character header is replaced, character codes read.
    const std::string exported = Export(story, index + 1, index + 2);
    ASSERT_EQ(exported.substr(0, 11), "<ASCII-MAC>");
    std::string merged = "<UNICODE-MAC>";
    for (size_t i = 11; i < exported.size(); ++i) {
        merged += exported[i];
        if (exported[i] == '\r' && (i + 1 >= exported.size() || exported[i + 1] != '\n'))
            merged += '\n';
    }
    const size_t marker = merged.rfind(">x");
    ASSERT_NE(marker, std::string::npos) << merged;
    merged.insert(marker + 1, "<cstyle:Em>new<cstyle:> text ");

    const UIDRef temp = Import(merged, true);
    ASSERT_TRUE(temp.GetDataBase());
    const int32_t n = Model(temp)->TotalLength() - 2;  // without the "x" and the final return
    ASSERT_EQ(n, 9);
    InterfacePtr<ICommand> paste(cmds->PasteCmd(index + 3, Model(temp)->CopyRange(0, n)));
    ASSERT_EQ(Process(paste), kSuccess);
    InterfacePtr<ICommand> second(cmds->DeleteCmd(index + 1, 2));
    ASSERT_EQ(Process(second), kSuccess);
    InterfacePtr<ICommand> first(cmds->DeleteCmd(index, 1));
    ASSERT_EQ(Process(first), kSuccess);
    ASSERT_EQ(Run(kDeleteStoryCmdBoss, UIDList(temp)), kSuccess);

    EXPECT_EQ(Text(story), "Hello new text world\\r");
    EXPECT_EQ(CharStyle(story, index), "Em");
    EXPECT_EQ(CharStyle(story, index + 3), "");
    EXPECT_FALSE(temp.ExistsInDB());
}

}  // namespace taggedtexttest
