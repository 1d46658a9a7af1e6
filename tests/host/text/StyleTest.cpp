/*
 * Makes paragraph and character styles in a test document through commands and reads them back
 * through the style managers, the style's own interface and the compose scanner. Styles that
 * should succeed mostly come from the text_ helpers, while NewStyle hands back the command's error
 * code so that a refusal can be told by its kind. A document starts without a root paragraph
 * style; the first story, or making the default style by name, brings the defaults. The tests also
 * follow an attribute from override to base style, and a style into a second document, where only
 * names can be compared because ids belong to one database.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/doc/DocAccess.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/GenericCmdData.h"
#include "host/text/IComposeScanner.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextStyles.h"

namespace styletest {

using namespace texttests;

namespace {
class HostTextStyles : public TextFixture {
public:
    InterfacePtr<IStyleGroupManager> Paragraphs() {
        return TextStyles::QueryManager(DB(), IStyleInfo::kParagraphStyle);
    }
    InterfacePtr<IStyleGroupManager> Characters() {
        return TextStyles::QueryManager(DB(), IStyleInfo::kCharacterStyle);
    }
    // The command works on the document's workspace and takes its name, base and group from its
    // own data interfaces. An invalid base or group id stands for none.
    ErrorCode NewStyle(ClassID cls, const char* name, UID basedOn = kInvalidUID, UID group = kInvalidUID) {
        return Run(cls, UIDList(DocAccess::GetDocWorkspace(DB())), [&](ICommand* cmd) {
            QueryOn<IStyleInfo>(cmd)->SetName(PMString(name));
            QueryOn<IStyleInfo>(cmd)->SetBasedOn(basedOn);
            QueryOn<IUIDData>(cmd)->Set(UIDRef(DB(), group));
        });
    }
    // Gives the full names in the manager's order, so comparisons with a list check the order too.
    std::vector<std::string> Names(const InterfacePtr<IStyleGroupManager>& manager) {
        std::vector<std::string> names;
        for (UID style : manager->GetStyles())
            names.push_back(manager->GetFullName(style).GetUTF8String());
        return names;
    }
};
}  // namespace

TEST_F(HostTextStyles, TheFirstStoryBringsTheRootAndDefaultStyles) {
    // Has to be asked before NewStory, which brings the styles in.
    EXPECT_FALSE(Paragraphs()->GetRootStyleUID().IsValid());
    const UIDRef story = NewStory("abc");
    EXPECT_EQ(Names(Paragraphs()), (std::vector<std::string>{"[No Paragraph Style]", "[Basic Paragraph]"}));
    EXPECT_EQ(Names(Characters()), (std::vector<std::string>{"[None]"}));
    EXPECT_EQ(Model(story)->GetContent().GetParagraphFormat(0).style, Paragraphs()->GetDefaultStyleUID());
    InterfacePtr<IStyleInfo> basic = Query<IStyleInfo>(DB(), Paragraphs()->GetDefaultStyleUID());
    EXPECT_EQ(basic->GetBasedOn(), Paragraphs()->GetRootStyleUID());
    EXPECT_EQ(basic->GetAttributes().Get(kTextAttrPointSizeBoss), 12.0);
}

TEST_F(HostTextStyles, StylesLiveInGroupsAndAreFoundByTheirFullNames) {
    // The bytes EE 80 8B are U+E00B in UTF-8, the separator between group and style names, so this
    // puts Head in Inner within Outer.
    const UIDRef head = text_.ParagraphStyle("Head", 0, "", "Outer\xEE\x80\x8BInner");
    ASSERT_TRUE(head.GetDataBase()) << text_.GetLastError();
    const UIDRef top = text_.ParagraphStyle("Head");
    ASSERT_TRUE(top.GetDataBase()) << text_.GetLastError();
    EXPECT_EQ(Paragraphs()->FindByName(PMString(u"Outer\uE00BInner\uE00BHead", false)), head.GetUID());
    EXPECT_EQ(Paragraphs()->FindByName(PMString("Head")), top.GetUID());
    EXPECT_EQ(TextStyles::GetFullName(DB(), head.GetUID()).GetUTF16(), u"Outer\uE00BInner\uE00BHead");
    // A name is looked up from the top, and Inner is a group below Outer, so no style answers to
    // it.
    EXPECT_FALSE(Paragraphs()->FindByName(PMString("Inner")).IsValid());
    const UID inner = Paragraphs()->FindGroup(PMString(u"Outer\uE00BInner", false));
    ASSERT_TRUE(inner.IsValid());
    // The same name twice in one group, a name with the separator, or no name: refused.
    EXPECT_EQ(NewStyle(kCreateParaStyleCmdBoss, "Head", kInvalidUID, inner), kStyleNameError);
    // The literal is split because the letter b is a hex digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(NewStyle(kCreateParaStyleCmdBoss,
                       "a\xEE\x80\x8B"
                       "b"),
              kStyleNameError);
    EXPECT_EQ(NewStyle(kCreateParaStyleCmdBoss, ""), kStyleNameError);
    // A paragraph style is not based on a character style, and a group of the other kind
    // is refused.
    const UIDRef em = text_.CharacterStyle("Em");
    // Both names are new and well formed, so these refusals come from the wrong kind of base or
    // group and carry a different error from the name tests.
    EXPECT_EQ(NewStyle(kCreateParaStyleCmdBoss, "Body", em.GetUID()), kBadItemListError);
    EXPECT_EQ(NewStyle(kCreateCharStyleCmdBoss, "Strong", kInvalidUID, inner), kBadItemListError);
}

TEST_F(HostTextStyles, AttributesComeFromOverridesThenStylesAndTheirBases) {
    const UIDRef story = NewStory("abc");
    const UIDRef base = text_.ParagraphStyle("Base", 20);
    // A size of 0 gives the style none of its own, so the 20 points of its base show through.
    const UIDRef derived = text_.ParagraphStyle("Derived", 0, "Base");
    const UIDRef em = text_.CharacterStyle("Em", 8);
    ASSERT_TRUE(text_.ApplyParagraphStyle(story, 0, 1, derived));
    // One scanner is kept through all the edits, so each later answer must reflect a change made
    // after it was queried.
    InterfacePtr<IComposeScanner> scanner = Query<IComposeScanner>(story);
    EXPECT_EQ(scanner->GetPointSize(0), 20);  // from the base
    ASSERT_TRUE(text_.ApplyCharacterStyle(story, 1, 2, em));
    EXPECT_EQ(scanner->GetPointSize(1), 8);  // the character style comes first
    ASSERT_TRUE(text_.PointSize(story, 1, 3, 5));
    EXPECT_EQ(scanner->GetPointSize(1), 5);  // the override first of all
    // Index 0 lies outside the character style and the override, so it still reads 20 from the
    // base.
    EXPECT_EQ(scanner->GetPointSize(0), 20);
    (void)base;
}

TEST_F(HostTextStyles, AStyleCopiedIntoAnotherDocumentIsFoundOrMadeThereByName) {
    ASSERT_TRUE(text_.ParagraphStyle("Base", 9).GetDataBase());
    const UIDRef derived = text_.ParagraphStyle("Derived", 0, "Base", "G");
    ASSERT_TRUE(derived.GetDataBase()) << text_.GetLastError();
    DocumentBuilder other;
    ASSERT_TRUE(other.Build().GetDataBase());
    // The sequence closes as the lambda returns, so the copy is finished before anything is read
    // from the other document.
    const UID copy = [&] {
        CmdUtils::SequenceContext sequence;
        return TextStyles::CopyStyleInto(DB(), derived.GetUID(), other.GetDataBase());
    }();
    InterfacePtr<IStyleGroupManager> there = TextStyles::QueryManager(other.GetDataBase(), IStyleInfo::kParagraphStyle);
    EXPECT_EQ(there->FindByName(PMString(u"G\uE00BDerived", false)), copy);
    InterfacePtr<IStyleInfo> info = Query<IStyleInfo>(other.GetDataBase(), copy);
    // The base was not asked for by the caller, yet has to come along, and its id there is found
    // through the copy.
    EXPECT_EQ(there->GetFullName(info->GetBasedOn()).GetUTF8String(), "Base");
    // A second copy finds the first.
    EXPECT_EQ(TextStyles::CopyStyleInto(DB(), derived.GetUID(), other.GetDataBase()), copy);
}

TEST_F(HostTextStyles, MakingADefaultStyleByNameInANewDocumentGivesTheDefault) {
    UIDList made;
    // No story has been made yet, so this command is what brings the default style in, and it
    // gives that style's id instead of a second one.
    ASSERT_EQ(Run(kCreateParaStyleCmdBoss, UIDList(DocAccess::GetDocWorkspace(DB())),
                  [](ICommand* cmd) { QueryOn<IStyleInfo>(cmd)->SetName(PMString("[Basic Paragraph]")); }, &made),
              kSuccess)
        << lastError;
    EXPECT_EQ(made.At(0), Paragraphs()->GetDefaultStyleUID());
    // By now the name is taken, so the same request is refused.
    EXPECT_EQ(NewStyle(kCreateParaStyleCmdBoss, "[Basic Paragraph]"), kStyleNameError);
}

}  // namespace styletest
