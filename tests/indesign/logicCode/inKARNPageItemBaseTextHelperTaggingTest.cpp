// Resolved values in a text frame's story: the element a reference tag puts on its value,
// its attributes kept in line with the tag, values replaced with and without their element,
// breaks, and the neutral answers when the host refuses.

#include "host/core/HostObject.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace inkarnpageitembasetexthelpertaggingtest {

using logictest::elementsOf;
using logictest::LogicDocumentFixture;
using logictest::tagOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Hides an interface of the host's utilities object for the rest of the test.
void hideUtility(PMIID iid) {
    // ASSERT_TRUE returns from this function only. If the interface is not found, the failure is
    // recorded but the calling test carries on with nothing hidden.
    InterfacePtr<IPMUnknown> utility(Session::Current()->QueryUtils(iid));
    ASSERT_TRUE(utility);
    utility->GetHostObject()->HideInterface(iid);
}

const PMRect kFrame(10, 10, 300, 100);

// Fixture for the tagging tests. The document is built in the constructor, so a test body can
// create frames at once. Results are read in two forms: the story text, with braces where an
// element begins and ends, and a list of elements with their attributes and positions.
class inKARNPageItemBaseTextHelperTaggingTest : public LogicDocumentFixture {
protected:
    inKARNPageItemBaseTextHelperTaggingTest() { builder.Build(); }

    // The error check is an EXPECT because gtest's fatal assertions cannot be used in a function
    // that returns a value. A failed setup is therefore reported while the test runs on.
    UIDRef frameWith(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, kFrame, content);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // Elements read as name[attributes]@start-end, with children in braces. Both positions are
    // those of the element's own markers, which take up one text position each.
    std::string elementsIn(const UIDRef& frame) { return elementsOf(text.Story(frame)); }
};

}  // namespace

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, MarkRangePutsTheTagsElementWithItsAttributesOnTheRange) {
    const UIDRef frame = frameWith("Price: 12 EUR");
    inKARNPageItemTextHelper helper(frame);
    std::string logged;
    bool marked = false;
    logged = loggedWhile([&] {
        // The end of the range is exclusive, so 7 to 9 covers "12". Once tagged, the start marker
        // is at 7, the digits at 8 and 9 and the end marker at 10, hence @7-10 below.
        marked = helper.markRange(tagOf(L"KARNREF", {{L"type", L"price"}, {L"objectid", L"7"}}), 7, 9);
    });
    EXPECT_TRUE(marked);
    EXPECT_THAT(logged, Not(HasSubstr("ERR ")));
    EXPECT_EQ(storyOf(frame), "Price: {12} EUR\\r");
    EXPECT_EQ(elementsIn(frame), "KARNREF[objectid=7 type=price]@7-10");
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, MarkRangeGivesTheNewElementAllItsAttributesInOneCommand) {
    const UIDRef frame = frameWith("Price: 12 EUR, weight 3 kg");
    inKARNPageItemTextHelper helper(frame);
    // The number of attributes decides the command: several go together in one "Change
    // Attributes", a single one in "New Attribute", and with none the element is created and
    // nothing follows.
    const struct {
        std::map<std::wstring, std::wstring> attributes;
        std::vector<std::string> commands;
    } cases[] = {
        {{{L"type", L"price"}, {L"objectid", L"7"}, {L"unit", L"EUR"}}, {"Tag Text", "Change Attributes"}},
        {{{L"type", L"weight"}}, {"Tag Text", "New Attribute"}},
        {{}, {"Tag Text"}},
    };
    long at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands.back());
        // The records are cleared each round so that the names compared below belong to this
        // markRange call alone.
        processor().ClearRecords();
        ASSERT_TRUE(helper.markRange(tagOf(L"KARNREF", c.attributes), at, at + 2));
        // Two tagged characters and their two markers fill four positions, so the next range
        // starts four further on, just behind the element made in this round.
        at += 4;
        std::vector<std::string> names;
        for (const CommandRecord& record : processor().GetProcessedCommands()) names.emplace_back(record.name);
        EXPECT_EQ(names, c.commands);
    }
    EXPECT_EQ(elementsIn(frame),
              "KARNREF[objectid=7 type=price unit=EUR]@0-3 KARNREF[type=weight]@4-7 KARNREF[]@8-11");
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, TheFullFormTagsByTagUIDUnderTheGivenParent) {
    const UIDRef frame = frameWith("one two three");
    const UIDRef story = text.Story(frame);
    // The outer element covers all 13 characters. Its start marker shifts "two" from 4-7 to 5-8,
    // the range marked below, and the inner element's two markers then move the outer end from 14
    // to 16.
    const UIDRef outer = text.Tag(story, 0, 13, "KARNGROUP", {{"id", "g"}});
    ASSERT_EQ(text.GetLastError(), "");
    InterfacePtr<IXMLTagCommands> tags = QueryUtils<IXMLTagCommands>();
    ASSERT_TRUE(tags);
    UID tagUID;
    // The tag is made through the host's own commands, because this form of markRange takes the
    // UID of a tag that already exists.
    ASSERT_EQ(tags->CreateTag(builder.GetDocument(), WideString(u"KARNOBJ"), -1, &tagUID), kSuccess);
    // The global error code outlasts the command that set it, so it is cleared before the helper
    // runs.
    ErrorUtils::ResetGlobalErrorCode();

    inKARNPageItemTextHelper helper(frame);
    // The tag's UID names the element; the tag element's own name is not consulted.
    EXPECT_TRUE(helper.markRange(UIDRef(db(), tagUID), tagOf(L"ignored", {{L"id", L"o"}}), 5, 8,
                                 XMLReference(db(), outer.GetUID()), true));

    EXPECT_EQ(docfixture::StoryText(story), "{one {two} three}\\r");
    EXPECT_EQ(elementsOf(story), "KARNGROUP[id=g]@0-16{KARNOBJ[id=o]@5-9}");
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, MarkRangeFailuresAreReportedAndGiveFalse) {
    // An element the host refuses: nothing is made.
    {
        const UIDRef frame = frameWith("Hello world");
        inKARNPageItemTextHelper helper(frame);
        // The code 42 has to turn up in the logged message. The helper must also leave the global
        // error code at success, or later commands in the host would be affected by this failure.
        processor().FailNextCommand(kXMLEditCmdBoss, 42, PMString("refused", false));
        bool marked = true;
        const std::string logged = loggedWhile([&] { marked = helper.markRange(tagOf(L"KARNREF"), 0, 5); });
        EXPECT_FALSE(marked);
        EXPECT_THAT(logged, HasSubstr("markRange CreateElement failed 42\n"));
        EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
        EXPECT_EQ(storyOf(frame), "Hello world\\r");
        EXPECT_EQ(elementsIn(frame), "");
    }
    // An attribute the host refuses (an empty name): the element and the other attributes
    // stay, the result is false.
    {
        const UIDRef frame = frameWith("Hello world");
        inKARNPageItemTextHelper helper(frame);
        bool marked = true;
        // One attribute has an empty name and the other a valid one. The refusal of the first
        // makes the result false but does not undo the element or keep id=7 from being written, so
        // false does not mean that the story is unchanged.
        const std::string logged = loggedWhile(
            [&] { marked = helper.markRange(tagOf(L"KARNREF", {{L"", L"x"}, {L"id", L"7"}}), 0, 5); });
        EXPECT_FALSE(marked);
        EXPECT_THAT(logged, HasSubstr("markRange CreateAttribute failed"));
        EXPECT_EQ(elementsIn(frame), "KARNREF[id=7]@0-6");
    }
    // Without a story nothing is tagged.
    {
        // A rectangle has no text, so the helper finds no text model. It logs that and returns
        // false without raising an error.
        inKARNPageItemTextHelper helper(builder.Rectangle(0, PMRect(10, 200, 50, 240)));
        bool marked = true;
        const std::string logged = loggedWhile([&] { marked = helper.markRange(tagOf(L"KARNREF"), 0, 1); });
        EXPECT_FALSE(marked);
        EXPECT_THAT(logged, HasSubstr("model"));
    }
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, WithoutAttributeUtilitiesTheElementStandsWithoutAttributes) {
    const UIDRef frame = frameWith("Hello world");
    inKARNPageItemTextHelper helper(frame);
    hideUtility(IID_IXMLATTRIBUTECOMMANDS);
    bool marked = false;
    const std::string logged =
        loggedWhile([&] { marked = helper.markRange(tagOf(L"KARNREF", {{L"id", L"7"}}), 6, 11); });
    // Missing utilities are logged but do not count as failure, unlike an attribute that the host
    // refuses, which turns the result to false.
    EXPECT_TRUE(marked);
    EXPECT_THAT(logged, HasSubstr("xmlAttrUtils"));
    EXPECT_EQ(storyOf(frame), "Hello {world}\\r");
    EXPECT_EQ(elementsIn(frame), "KARNREF[]@6-12");
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, ElementAttributesBecomeExactlyTheTags) {
    // The first case deletes "gone", updates "kept" and creates "made". In the second, "e" moves
    // behind "z" in the list: an attribute whose new value is empty is deleted and created again,
    // not updated in place.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> before;
        std::map<std::wstring, std::wstring> tag;
        const char* after;
    } cases[] = {
        {"deleted, updated and created", {{"gone", "1"}, {"kept", "old"}}, {{L"kept", L"new"}, {L"made", L"3"}},
         "KARNREF[kept=new made=3]@0-6"},
        {"an empty value goes and comes back empty", {{"e", "full"}, {"z", "1"}}, {{L"e", L""}, {L"z", L"1"}},
         "KARNREF[z=1 e=]@0-6"},
        {"no attributes in the tag", {{"a", "1"}, {"b", "2"}}, {}, "KARNREF[]@0-6"},
        {"none on the element", {}, {{L"b", L"2"}, {L"a", L"1"}}, "KARNREF[a=1 b=2]@0-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("Hello world");
        const UIDRef element = text.Tag(text.Story(frame), 0, 5, "KARNREF", c.before);
        ASSERT_EQ(text.GetLastError(), "");
        InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
        // The tag is named "other" while the element is still KARNREF afterwards: attributes are
        // copied from the tag, its name is not.
        const std::string logged =
            loggedWhile([&] { inKARNPageItemBaseTextHelper::setElemAttributes(host.get(), tagOf(L"other", c.tag)); });
        EXPECT_EQ(logged, "");
        EXPECT_EQ(elementsIn(frame), c.after);
        EXPECT_EQ(storyOf(frame), "{Hello} world\\r");
    }
    // A null element is reported in the log and otherwise ignored.
    const std::string logged =
        loggedWhile([] { inKARNPageItemBaseTextHelper::setElemAttributes(nullptr, tagOf(L"KARNREF")); });
    EXPECT_THAT(logged, HasSubstr("pElem"));

    // Without the attribute utilities nothing changes.
    const UIDRef frame = frameWith("Hello world");
    const UIDRef element = text.Tag(text.Story(frame), 0, 5, "KARNREF", {{"a", "1"}});
    ASSERT_EQ(text.GetLastError(), "");
    // Hiding lasts for the rest of the test, so this case stands after those that need the
    // utilities. The old a=1 must survive, which shows that nothing is deleted before the
    // utilities are known to be there.
    hideUtility(IID_IXMLATTRIBUTECOMMANDS);
    InterfacePtr<IIDXMLElement> host(element, IID_IIDXMLELEMENT);
    const std::string hidden = loggedWhile(
        [&] { inKARNPageItemBaseTextHelper::setElemAttributes(host.get(), tagOf(L"KARNREF", {{L"b", L"2"}})); });
    EXPECT_THAT(hidden, HasSubstr("xmlAttrUtils"));
    EXPECT_EQ(elementsIn(frame), "KARNREF[a=1]@0-6");
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, UpdateTaggingWritesOntoTheDeepestElementAtTheIndex) {
    const UIDRef frame = frameWith("one two three");
    const UIDRef story = text.Story(frame);
    // The inner element is made first and its markers lengthen the story from 13 to 15 positions,
    // which is why the outer one is tagged from 0 to 15. The outer start marker then pushes the
    // inner element from 4 to 5.
    text.Tag(story, 4, 7, "KARNREF", {{"id", "old"}, {"x", "1"}});
    text.Tag(story, 0, 15, "KARNGROUP", {{"id", "g"}});
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_EQ(docfixture::StoryText(story), "{one {two} three}\\r");
    inKARNPageItemTextHelper helper(frame);

    // Index 5 is the start marker of the inner element and already counts as inside it. Its "x"
    // disappears because the tag has none, and the outer element keeps id=g.
    EXPECT_EQ(helper.updateTagging(tagOf(L"KARNREF", {{L"id", L"new"}}), 5), 0);
    EXPECT_EQ(elementsOf(story), "KARNGROUP[id=g]@0-16{KARNREF[id=new]@5-9}");

    // At an index outside every element of the story: nothing to write to.
    const UIDRef plain = frameWith("plain");
    inKARNPageItemTextHelper plainHelper(plain);
    // The result starts at -1 so that the 0 is seen to come from the call. updateTagging gives 0
    // here as it does on success, and the log is what tells the cases apart.
    long result = -1;
    const std::string logged =
        loggedWhile([&] { result = plainHelper.updateTagging(tagOf(L"KARNREF", {{L"id", L"1"}}), 2); });
    EXPECT_EQ(result, 0);
    EXPECT_THAT(logged, HasSubstr("pElem"));
    EXPECT_EQ(elementsIn(plain), "");

    inKARNPageItemTextHelper noStory(builder.Rectangle(0, PMRect(10, 200, 50, 240)));
    const std::string missing = loggedWhile([&] { result = noStory.updateTagging(tagOf(L"KARNREF"), 0); });
    EXPECT_EQ(result, 0);
    EXPECT_THAT(missing, HasSubstr("model"));
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, AddBreakCharInsertsTheSameFrameBreakWhateverTheType) {
    // Two columns, threaded to a second frame: a frame break sends what follows to the
    // second frame, not to the second column.
    for (const int type : {0, 2, 7}) {
        SCOPED_TRACE(type);
        // The last argument asks for two columns. With a single one, a column break and a frame
        // break would send the text to the same place and the test could not tell them apart.
        const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 100), "Hello world", 2);
        const UIDRef second = text.TextFrame(0, PMRect(10, 200, 300, 300), "");
        ASSERT_TRUE(text.Thread({first, second}));
        ASSERT_EQ(text.GetLastError(), "");
        inKARNPageItemTextHelper helper(first);
        const std::string logged =
            loggedWhile([&] { helper.addBreakChar(6, static_cast<dtpPageItemTextHelper::BreakType>(type)); });
        EXPECT_EQ(logged, "");
        // Index 6 lies just before "world". The break reads as \\r in the story, and the texts of
        // the two frames show where the story was divided.
        EXPECT_EQ(storyOf(first), "Hello \\rworld\\r");
        EXPECT_EQ(docfixture::FrameText(first), "Hello \\r");
        EXPECT_EQ(docfixture::FrameText(second), "world\\r");
    }
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, AddBreakCharChangesNothingWhenTheHostRefuses) {
    const UIDRef frame = frameWith("Hello world");
    inKARNPageItemTextHelper helper(frame);
    // The host can refuse in two ways: the command is created but fails when processed, which logs
    // its code and text, or it cannot be created at all, which logs the missing command.
    const struct {
        const char* what;
        std::function<void()> inject;
        const char* logged;
    } cases[] = {
        {"the command fails",
         [this] { processor().FailNextCommand(kInsertBreakCharacterCmdBoss, 7, PMString("no", false)); },
         "Process Command failed (7 : no)"},
        {"no command", [this] { processor().RefuseNextCreation(kInsertBreakCharacterCmdBoss); }, "cmd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An injected refusal is meant for the next command or creation of its kind, so it is set
        // up directly before the call it should hit.
        c.inject();
        const std::string logged = loggedWhile([&] { helper.addBreakChar(6, dtpPageItemTextHelper::kDefaultBreak); });
        EXPECT_THAT(logged, HasSubstr(c.logged));
        EXPECT_EQ(storyOf(frame), "Hello world\\r");
        // The helper clears the host's error state after a failed break, so the next round starts
        // without it.
        EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    }
    inKARNPageItemTextHelper noStory(builder.Rectangle(0, PMRect(10, 200, 50, 240)));
    EXPECT_THAT(loggedWhile([&] { noStory.addBreakChar(0, dtpPageItemTextHelper::kDefaultBreak); }),
                HasSubstr("model"));
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, AResolvedValueIsInsertedWithTheTagsElementOverIt) {
    const UIDRef frame = frameWith("0123456789 tail");
    inKARNPageItemTextHelper helper(frame);
    // The three characters go in at 10, before the space, and are then tagged. With the markers at
    // 10 and 14 and the value at 11 to 13, the element reads @10-14.
    EXPECT_TRUE(helper.insertResolvedAttrib(L"abc", tagOf(L"KARNREF", {{L"id", L"7"}, {L"type", L"name"}}), 10));
    EXPECT_EQ(storyOf(frame), "0123456789{abc} tail\\r");
    EXPECT_EQ(elementsIn(frame), "KARNREF[id=7 type=name]@10-14");
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, AFailedImportLeavesNoElement) {
    // The tagged value below names this style, so the style has to exist before the import.
    text.ParagraphStyle("Body");
    // A plain value is inserted by the text command, while a value with style tags goes through
    // the import command. Each case therefore fails the command that its own value uses.
    const struct {
        const char* what;
        std::wstring value;
        ClassID failing;
    } cases[] = {
        {"a plain value", L"abc", kInsertTextCmdBoss},
        {"a tagged value", L"<pstyle:Body>abc", kinKARNTextImportCmdBoss},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("0123456789 tail");
        inKARNPageItemTextHelper helper(frame);
        processor().FailNextCommand(c.failing, 9, PMString("refused", false));
        bool inserted = true;
        loggedWhile([&] { inserted = helper.insertResolvedAttrib(c.value, tagOf(L"KARNREF", {{L"id", L"7"}}), 10); });
        EXPECT_FALSE(inserted);
        // The value is imported before it is tagged, so a failed import must end the call; an
        // element made regardless would enclose text that has nothing to do with the value.
        EXPECT_EQ(storyOf(frame), "0123456789 tail\\r");
        EXPECT_EQ(elementsIn(frame), "");
    }
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, ModifyKeepsTheElementUnlessTheValueBringsItsParagraphStyle) {
    // In "Price: {old} EUR" the element's markers are at 7 and 11, so the range 7 to 12 covers it
    // whole. The nine characters of "new value" then give @7-17 and the three of "new" give @7-11.
    // In all cases "gone" is dropped, as the tag does not have it.
    const struct {
        const char* what;
        std::wstring value;
        const char* story;
        const char* elements;
    } cases[] = {
        // The element stays: its content and attributes change.
        {"a plain value", L"new value", "Price: {new value} EUR\\r", "KARNREF[id=7 type=new]@7-17"},
        // The whole element is replaced by a new one over the imported value.
        {"a value with its paragraph style", L"<pstyle:Body>new", "Price: {new} EUR\\r", "KARNREF[id=7 type=new]@7-11"},
        {"the long form of the style tag", L"<ParaStyle:Body>new", "Price: {new} EUR\\r",
         "KARNREF[id=7 type=new]@7-11"},
    };
    // The style is created once ahead of the loop, since two of the values refer to it by name.
    text.ParagraphStyle("Body");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("Price: old EUR");
        text.Tag(text.Story(frame), 7, 10, "KARNREF", {{"id", "7"}, {"type", "old"}, {"gone", "1"}});
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_EQ(storyOf(frame), "Price: {old} EUR\\r");
        inKARNPageItemTextHelper helper(frame);
        EXPECT_TRUE(helper.modifyResolvedAttrib(c.value, tagOf(L"KARNREF", {{L"id", L"7"}, {L"type", L"new"}}), 7, 12));
        EXPECT_EQ(storyOf(frame), c.story);
        EXPECT_EQ(elementsIn(frame), c.elements);
    }
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, ModifyWithoutAnElementOrAStoryChangesNothing) {
    const UIDRef frame = frameWith("Price: old EUR");
    inKARNPageItemTextHelper helper(frame);
    bool modified = true;
    // The range is plain text with no element at its start. The call logs this and returns false
    // before it touches the text, so a value that was never tagged is not overwritten.
    std::string logged = loggedWhile([&] { modified = helper.modifyResolvedAttrib(L"new", tagOf(L"KARNREF"), 7, 12); });
    EXPECT_FALSE(modified);
    EXPECT_THAT(logged, HasSubstr("elem"));
    EXPECT_EQ(storyOf(frame), "Price: old EUR\\r");

    inKARNPageItemTextHelper noStory(builder.Rectangle(0, PMRect(10, 200, 50, 240)));
    logged = loggedWhile([&] { modified = noStory.modifyResolvedAttrib(L"new", tagOf(L"KARNREF"), 0, 2); });
    EXPECT_FALSE(modified);
    EXPECT_THAT(logged, HasSubstr("model"));
}

TEST_F(inKARNPageItemBaseTextHelperTaggingTest, ReplaceDeletesTheRangeAndInsertsTheTextWithoutAnElement) {
    const UIDRef frame = frameWith("Price: old EUR");
    text.Tag(text.Story(frame), 7, 10, "KARNREF", {{"id", "7"}});
    ASSERT_EQ(text.GetLastError(), "");
    inKARNPageItemTextHelper helper(frame);
    // The range 7 to 12 includes both markers, so deleting it removes the element together with
    // "old". The new text then goes in at 7 with nothing around it.
    EXPECT_TRUE(helper.replaceResolvedAttrib(L"12", 7, 12));
    EXPECT_EQ(storyOf(frame), "Price: 12 EUR\\r");
    EXPECT_EQ(elementsIn(frame), "");

    // A deletion the host refuses inserts nothing.
    processor().FailNextCommand(kDeleteTextCmdBoss, 5, PMString("locked", false));
    bool replaced = true;
    // Now 7 to 9 is the untagged "12". If the insertion went ahead after the refused deletion, the
    // story would hold both the old value and the new one.
    loggedWhile([&] { replaced = helper.replaceResolvedAttrib(L"99", 7, 9); });
    EXPECT_FALSE(replaced);
    EXPECT_EQ(storyOf(frame), "Price: 12 EUR\\r");
}

}  // namespace inkarnpageitembasetexthelpertaggingtest
