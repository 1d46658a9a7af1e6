/*
 * Runs the XML import command against tagged elements of a story and checks what arrives. The
 * fixture packs a file path, the target element and the document's options into one import data
 * object and hands that to the command. Tests then compare the story's text with elements shown as
 * braces, the tree of tags, or a database snapshot taken before the import. Parser details are
 * checked by calling XMLParser directly. The last test also registers a folder with HeldFolders,
 * which is static state and has to be reset when the test ends.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/DocumentErrors.h"
#include "host/text/IXMLImport.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextCmdData.h"
#include "host/text/XMLParser.h"

#include "files/HeldFolders.h"
#include "tests/support/PlantedFiles.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace xmlimporttest {

using namespace texttests;

namespace {
class HostTextXMLImport : public TextFixture {
public:
    ErrorCode Import(const UIDRef& element, const std::string& xml, bool ignoreWhite = false) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // ImportFile hands the path on. Opening it also truncates, so a second Import in one test
        // replaces the first file.
        std::ofstream(env.Path("in.xml")) << xml;
        return ImportFile(element, env.Path("in.xml"), ignoreWhite);
    }
    ErrorCode ImportFile(const UIDRef& element, const std::string& path, bool ignoreWhite = false) {
        InterfacePtr<IXMLImportData> data(dynamic_cast<IXMLImportData*>(
            env.GetSession().GetObjectModel().CreateObject(kXMLImportDataBoss, IID_IXMLIMPORTDATA)));
        data->Set(DB(), IDFile(path), XMLReference(element.GetDataBase(), element.GetUID()));
        // The document's options go to the import data.
        InterfacePtr<IXMLImportOptions> documentOptions = Query<IXMLImportOptions>(DocAccess::GetDocWorkspace(DB()));
        InterfacePtr<IXMLImportOptions> options(data.get(), IID_IXMLIMPORTOPTIONS);
        options->CopyFrom(documentOptions);
        // Set after CopyFrom, which would overwrite it. False leaves the document's own setting in
        // place; it does not switch the option off.
        if (ignoreWhite)
            options->SetIgnoreWhitespace(true);
        // The item list stays empty: the target travels as the XMLReference inside the import
        // data.
        return Run(kImportXMLFileCmdBoss, UIDList(DB()), [&](ICommand* cmd) {
            QueryOn<IPMUnknownData>(cmd)->Set(InterfacePtr<IPMUnknown>(data.get(), IID_IUNKNOWN));
        });
    }
    // Writes an element as its tag, its attributes in brackets and its children in parentheses,
    // calling itself for the children, as in "Entry(PageNumber)". Text content is left out. The
    // opening bracket comes with the first attribute and the closing one with the last, so an
    // element without attributes gets neither.
    std::string Tree(const XMLReference& ref) {
        InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(ref.GetUIDRef());
        std::string out = Utf8(e->GetTagString());
        for (int32_t i = 0; i < e->GetAttributeCount(); ++i)
            out += (i ? "," : "[") + Utf8(e->GetAttributeNameAt(i)) + "=" +
                   Utf8(e->GetAttributeValue(e->GetAttributeNameAt(i))) + (i + 1 == e->GetAttributeCount() ? "]" : "");
        if (e->GetChildCount() > 0) {
            out += "(";
            for (int32_t i = 0; i < e->GetChildCount(); ++i)
                out += (i ? " " : "") + Tree(e->GetNthChild(i));
            out += ")";
        }
        return out;
    }
};
}  // namespace

TEST_F(HostTextXMLImport, AFileGoesIntoAnElementAsTextAndElements) {
    const UIDRef story = NewStory("Index: end");
    // An empty range at index 7, between "Index: " and "end", so the element starts with no text
    // of its own.
    const UIDRef target = text_.Tag(story, 7, 7, "AlphaIndex");
    ASSERT_TRUE(target.GetDataBase());
    ASSERT_EQ(Import(target,
                     "<?xml version=\"1.0\"?>\n<AlphaIndex kind=\"a\"><Entry>Apple &amp; pie<PageNumber>\t3"
                     "</PageNumber></Entry><Entry>Pear</Entry></AlphaIndex>"),
              kSuccess)
        << lastError;
    // The outer braces are the target element. The file's root adds no pair of its own: its
    // content goes straight into the target and its attribute ends up there, as the tree shows.
    EXPECT_EQ(Text(story), "Index: {{Apple & pie{\\t3}}{Pear}}end\\r");
    EXPECT_EQ(Tree(XMLReference(DB(), target.GetUID())), "AlphaIndex[kind=a](Entry(PageNumber) Entry)");
}

TEST_F(HostTextXMLImport, WhiteSpaceBetweenElementsGoesWhenTheOptionsSaySo) {
    const UIDRef story = NewStory("x");
    const UIDRef target = text_.Tag(story, 0, 1, "Root");
    // The root's name differs from the target's tag and the import still succeeds. The text
    // already in the element, "x", stays in front of what comes in.
    ASSERT_EQ(Import(target, "<R>\n  <A>a</A>\n  <B>b</B>\n</R>", true), kSuccess) << lastError;
    EXPECT_EQ(Text(story), "{x{a}{b}}\\r");
}

TEST_F(HostTextXMLImport, AFileThatIsNotWellFormedChangesNothing) {
    const UIDRef story = NewStory("x");
    const UIDRef target = text_.Tag(story, 0, 1, "Root");
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    // A wrong end tag, an undeclared entity and an empty file give the same error; one snapshot
    // covers all three attempts.
    EXPECT_EQ(Import(target, "<R><A>a</R>"), kImportFormatError);
    EXPECT_EQ(Import(target, "<R>&nope;</R>"), kImportFormatError);
    EXPECT_EQ(Import(target, ""), kImportFormatError);
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    std::string error;
    EXPECT_EQ(XMLParser::Parse("<a b='1'/>trailing", &error), nullptr);
    EXPECT_FALSE(error.empty());
    // The hexadecimal reference 41 is "A" and the decimal 66 is "B". Markup inside CDATA stays
    // plain text.
    const auto node = XMLParser::Parse("<a x=\"&#x41;&#66;\"><![CDATA[<raw>]]><!-- c --><b/></a>", &error);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->attributes[0].second, U"AB");
    EXPECT_EQ(node->children[0]->text, U"<raw>");
}

// A file under a folder the host holds is read only as a plain file of one name there: a link, a
// hard link or a named pipe in its place, its folder replaced by a link or moved out, are a file
// that cannot be read, and the element keeps its text.
TEST_F(HostTextXMLImport, AFileUnderAHeldFolderIsReadOnlyAsAPlainFileOfOneNameThere) {
    namespace fs = std::filesystem;
    const fs::path held = env.Path("held"), outside = env.Path("outside"), file = held / "in.xml";
    fs::create_directories(held);
    fs::create_directories(outside);
    HeldFolders::hold(held.string(), HeldFolder::open(held.string()));
    const UIDRef story = NewStory("x");
    const UIDRef target = text_.Tag(story, 0, 1, "Root");
    const std::string text = Text(story);
    for (const plantedfiles::Plant& plant : plantedfiles::plantsAt(file, outside)) {
        SCOPED_TRACE(plant.name);
        // Both files are written anew each round, with different words, before the plant changes
        // what lies at the path.
        std::ofstream(outside / "in.xml") << "<R><A>outside</A></R>";
        std::ofstream(file) << "<R><A>inside</A></R>";
        plant.plant();
        // Taken after planting, so what the plant itself does outside is not counted against the
        // import.
        const std::vector<std::string> before = plantedfiles::stateBelow(outside);
        EXPECT_EQ(ImportFile(target, file.string()), kFileReadError);
        EXPECT_EQ(Text(story), text);
        EXPECT_EQ(plantedfiles::stateBelow(outside), before);
        plant.undo();
    }
    // With the last plant undone, a plain file at the same path imports, so the errors above came
    // from the plants and not from holding the folder.
    std::ofstream(file) << "<R><A>inside</A></R>";
    EXPECT_EQ(ImportFile(target, file.string()), kSuccess) << lastError;
    EXPECT_NE(Text(story).find("inside"), std::string::npos) << Text(story);
    HeldFolders::reset();
}

}  // namespace xmlimporttest
