// Placing into a host text frame through the text item over the host's adapters and text
// iterator, against a karn-sim server serving the sample catalogue: the items of a request at
// one story position, bare tags for requests without object, tags wrapped around a range, the
// tag under a selection read back and replaced, and the action settings of a request.

#include "generic/dtpCondRef.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpRef.h"
#include "generic/dtpRepeatRef.h"
#include "generic/dtpTextRef.h"
#include "tests/indesign/logicCode/RepeatTagFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace dtppageitemtextplacetest {

namespace {

// The corner also serves as a reference for placing by location, where a point one unit inside it
// has to hit the frame.
const PMRect kFrame(10, 10, 300, 200);
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

// Frames made here carry no binding of their own.
class dtpPageItemTextPlaceTest : public repeattest::RepeatTagFixture {
protected:
    // The error text is checked here because the function has to return the frame; an empty text
    // means that the host made it.
    UIDRef plainFrame(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, kFrame, content);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }

    // Three values of the boot, in this order.
    static dtpPlaceData bootValues() {
        // The order of the items matters, as the tests expect the values to read in the story in
        // just this order.
        dtpPlaceData request;
        request.context = dtpContextID(L"EN");
        for (const wchar_t* attribute : {L"A-Name", L"A-ArticleNo", L"A-ShortDesc"}) {
            request.appendItem(kBoot, dtpAttribID(attribute), dtpPlaceData::ATTRIBUTE_TEXT);
        }
        return request;
    }
    // Tags are built as wide strings while the story is compared as a narrow one, so the expected
    // tags pass through here first.
    static std::string narrow(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }
};

}  // namespace

TEST_F(dtpPageItemTextPlaceTest, ItemsPlacedAtOneIndexReadInRequestOrder) {
    const UIDRef frame = plainFrame("Boot: .");
    repeattest::HostFrame item(frame);
    dtpPlaceData request = bootValues();
    dtpVersionDetail version;
    version.versionID = L"V-UK";
    // The frame starts without a binding, so the V-UK found in its version set at the end can only
    // have come from this list.
    request.versionList.push_back(version);

    // Position 6 lies between "Boot: " and the full stop. Whatever is inserted at a fixed position
    // pushes earlier insertions to the right, so placing the items first to last at 6 without
    // moving on would make them read backwards.
    EXPECT_TRUE(item.place(request, 6));

    EXPECT_EQ(storyOf(frame),
              "Boot: {Ridge GTX hiking boot}{TH-1001}{Waterproof leather boot for rough trails}.\\r");
    EXPECT_EQ(request.itemCursor, 3u) << "past the last item";
    // With the cursor at 3, the number of items, there is no current item, and the request answers
    // with an empty object reference.
    EXPECT_EQ(request.getObjectRef(), dtpKARNObjectRef());
    EXPECT_EQ(item.getActionFlags(), 0u);
    EXPECT_EQ(item.getKARNPageItemData().versionSet, std::set<std::wstring>{L"V-UK"}) << "the request's versions";
}

TEST_F(dtpPageItemTextPlaceTest, AnAttributeGroupItemIsExpandedAtTheIndex) {
    const UIDRef frame = plainFrame("Facts: .");
    repeattest::HostFrame item(frame);
    dtpPlaceData request;
    request.context = dtpContextID(L"EN");
    // The separator is expected between the values of the group's members, outside the braces of
    // each one.
    request.setRepeatSeparator(L", ");
    request.appendItem(kBoot, dtpAttribID(L"AG-Marketing"), dtpPlaceData::ATTRIBUTE_GROUP_TEXT);

    EXPECT_TRUE(item.place(request, 7));

    const std::string story = storyOf(frame);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix. Only the first two values and the end are compared, which leaves the values in
    // between open.
    EXPECT_EQ(story.rfind("Facts: {{{Ridge GTX hiking boot}}, {{Waterproof leather boot for rough trails}}, ", 0), 0u)
        << story;
    // The six characters are three closing braces, the full stop and the return, which the story
    // text spells as a backslash and an r.
    EXPECT_EQ(story.substr(story.size() - 6), "}}}.\\r") << story;
}

TEST_F(dtpPageItemTextPlaceTest, PlacingAtTheDestinationWritesABareTagForAnItemWithoutObject) {
    const UIDRef frame = plainFrame("");
    repeattest::HostFrame item(frame);
    dtpPlaceData request;
    // Without an object there is no value to look up, so the item can only leave its tag in the
    // text, unlike the article number after it.
    request.appendItem(dtpKARNObjectRef(), dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.appendItem(kBoot, dtpAttribID(L"A-ArticleNo"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.setDestLocation(dtpLocation{kFrame.Left() + 1, kFrame.Top() + 1});
    // The expected tag is built from a copy whose cursor is set to the first item, so the request
    // that is really placed keeps its own cursor.
    dtpPlaceData bare = request;
    bare.itemCursor = 0;
    const std::string bareTag = narrow(dtpTextRef(bare, nullptr).getTag());

    // No position is passed here: the request's destination, a point just inside the frame, has to
    // supply it.
    EXPECT_TRUE(item.place(request));

    EXPECT_EQ(storyOf(frame), bareTag + "{TH-1001}\\r");
}

// Without items the walk has nothing to visit: a cursor that wrapped below the first item would
// take the request's tag type for an item.
TEST_F(dtpPageItemTextPlaceTest, ARequestWithoutPlaceableItemsPlacesNothing) {
    // The first two cases have a tag type but nothing to place, the third has items but neither an
    // attribute nor a tag type that would make a tag of them.
    const struct {
        const char* what;
        bool withObjects;
        dtpPlaceData::TagType tagType;
    } cases[] = {
        {"no items, repeat tag type", false, dtpPlaceData::REPEAT_TAG},
        {"no items, condition tag type", false, dtpPlaceData::CONDITION_TAG},
        {"object items, no tag type", true, dtpPlaceData::NO_TAG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = plainFrame("text");
        repeattest::HostFrame item(frame);
        dtpPlaceData request;
        if (c.withObjects) {
            request.appendItem(kBoot);
            request.appendItem(dtpKARNObjectRef(L"P-1002", L"Product"));
        }
        request.tagType = c.tagType;

        // Both ways in are tried, with a position and without one, and both must refuse and leave
        // the text alone.
        EXPECT_FALSE(item.place(request, 0));
        EXPECT_FALSE(item.place(request));

        EXPECT_EQ(storyOf(frame), "text\\r");
        // The cursor ends behind the last item even when nothing is placed: at 0 for the empty
        // requests and at 2 for the one with two objects.
        EXPECT_EQ(request.itemCursor, request.items.size());
    }
}

TEST_F(dtpPageItemTextPlaceTest, TextAsTemplateIsPlacedWithoutResolvingItsAttributes) {
    const UIDRef frame = plainFrame("");
    repeattest::HostFrame item(frame);
    dtpPlaceData request;
    request.context = dtpContextID(L"EN");
    // Object, attribute and context are all given, so the value could be looked up; it is the
    // template kind alone that keeps the tag in the text.
    request.appendItem(kBoot, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT);
    dtpPlaceData made = request;
    made.itemCursor = 0;
    // The tag is expected in its self-closing form, as there is no value for it to enclose.
    const std::string tagText = narrow(dtpTextRef(made, nullptr).toString(dtpXMLElement::EmptyElement));
    // The settings prepared for the request give way to suppressing the resolve alone.
    item.setActionFlags(dtpPageItemText::kForced);

    EXPECT_TRUE(item.place(request, 0));

    EXPECT_EQ(item.getActionFlags(), 0u);
    EXPECT_EQ(storyOf(frame), tagText + "\\r") << "the value is not resolved into the text";
}

TEST_F(dtpPageItemTextPlaceTest, CreateTagWritesTheCloseTagFirst) {
    // The ten digits fill the positions 0 to 9 and the ten small letters 10 to 19, so the range
    // from 10 up to 20 is exactly "abcdefghij".
    const std::string content = "0123456789abcdefghijKLMNOP";
    dtpPlaceData request;
    request.setRequireAll(true);
    // The expected tags are made from the same request that createTag receives, so the test
    // depends on the position of the tags and not on how they are spelled.
    const dtpCondRef condition(request);
    dtpRepeatRef repeat(request, nullptr);
    const struct {
        const char* what;
        dtpPlaceData::TagType tagType;
        std::string expected;
    } cases[] = {
        {"condition", dtpPlaceData::CONDITION_TAG,
         "0123456789" + narrow(condition.toString(dtpXMLElement::OpenTag)) + "abcdefghij" +
             narrow(condition.toString(dtpXMLElement::CloseTag)) + "KLMNOP\\r"},
        {"repeat", dtpPlaceData::REPEAT_TAG,
         "0123456789" + narrow(repeat.getTag()) + "abcdefghij" + narrow(repeat.getTagEnd()) + "KLMNOP\\r"},
        {"no tag", dtpPlaceData::NO_TAG, content + "\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = plainFrame(content);
        repeattest::HostFrame item(frame);
        // The end at 20 counts in the untouched text. Were the opening tag inserted at 10 first,
        // the end would move by its length and the closing tag would land inside the letters.
        // Without a tag type the call still succeeds and writes nothing.
        EXPECT_TRUE(item.createTag(10, 20, c.tagType, request));
        EXPECT_EQ(storyOf(frame), c.expected);
    }
    dtpPageItemText withoutText;
    // An item that has no frame behind it has no text to write to and reports failure.
    EXPECT_FALSE(withoutText.createTag(10, 20, dtpPlaceData::CONDITION_TAG, request));
}

TEST_F(dtpPageItemTextPlaceTest, ATagWithoutObjectTakesTheOldTagsPlaceAroundItsContent) {
    dtpPlaceData request;
    request.setRequireAll(true);
    // Both references live on the test's stack, and this one serves three of the cases, so
    // replaceReference may only borrow the pointer it is given.
    dtpCondRef condition(request);
    dtpRepeatRef repeat(request, nullptr);
    const std::string open = narrow(condition.toString(dtpXMLElement::OpenTag));
    // A tag around content is exchanged at both ends, so a repeat that replaces a condition also
    // brings its own closing tag, and "abc" stays in between. The element case ends as tag text
    // without braces. A self-closing tag has no content to keep and gives way to the new tag
    // alone.
    const struct {
        const char* what;
        std::string content;
        bool element;  // the tag's range [1, 4) made a tag element
        dtpRef* replacement;
        std::string expected;
    } cases[] = {
        {"tag text with content", "x<KARNCOND TF=\"n\">abc</KARNCOND>y", false, &condition,
         "x" + open + "abc</KARNCOND>y\\r"},
        {"another kind of tag", "x<KARNCOND TF=\"n\">abc</KARNCOND>y", false, &repeat,
         "x" + narrow(repeat.toString(dtpXMLElement::OpenTag)) + "abc" + narrow(repeat.getTagEnd()) + "y\\r"},
        {"tag element with content", "xabcy", true, &condition, "x" + open + "abc</KARNCOND>y\\r"},
        {"self-closing", "x<KARNCOND TF=\"n\"/>y", false, &condition, "x" + narrow(condition.getTag()) + "y\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = plainFrame(c.content);
        if (c.element) {
            text.Tag(text.Story(frame), 1, 4, "KARNCOND", {{"TF", "n"}});
            ASSERT_EQ(text.GetLastError(), "");
        }
        repeattest::HostFrame item(frame);
        std::unique_ptr<dtpKARNTextIterator> iterator = item.createTextIterator();
        // The iterator has to stand on the old tag before it is handed over. What it finds may be
        // tag text or a tag element depending on the case, so the check only rules out that it
        // found nothing.
        ASSERT_NE(iterator->next(), dtpKARNTextIterator::NothingFound);

        item.replaceReference(iterator, c.replacement, false);

        EXPECT_EQ(storyOf(frame), c.expected);
    }
}

TEST_F(dtpPageItemTextPlaceTest, ATagWithObjectIsProcessedInPlaceOfTheOldOne) {
    const UIDRef frame = plainFrame("x<KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\" C=\"EN\"/>y");
    repeattest::HostFrame item(frame);
    std::unique_ptr<dtpKARNTextIterator> iterator = item.createTextIterator();
    ASSERT_EQ(iterator->next(), dtpKARNTextIterator::TextTagFound);
    dtpPlaceData request;
    request.context = dtpContextID(L"EN");
    request.appendItem(kBoot, dtpAttribID(L"A-ArticleNo"), dtpPlaceData::ATTRIBUTE_TEXT);
    dtpTextRef replacement(request, nullptr);

    // This reference names an object, so it is resolved at once: the story ends up with the
    // article number in an element and not with the tag's text.
    item.replaceReference(iterator, &replacement, false);

    EXPECT_EQ(storyOf(frame), "x{TH-1001}y\\r");
    EXPECT_EQ(item.getActionFlags(), 0u);
}

TEST_F(dtpPageItemTextPlaceTest, TheTagUnderASelectionIsReadBackAsTemplateTextInATemplate) {
    const std::string tag = "<KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\" C=\"EN\"/>";
    // One frame serves all the cases, since reading a selection back does not change the story.
    const UIDRef frame = plainFrame("ab" + tag + "cd");
    // The two characters "ab" come before the tag, so it starts at 2 and ends at 2 plus its
    // length.
    const long tagEnd = 2 + static_cast<long>(tag.size());
    // The selection from 3 to 5 lies inside the tag and the one up to tagEnd covers it whole; both
    // find it. The one from 0 to 2 ends exactly where the tag starts, and touching it is not
    // enough.
    const struct {
        const char* what;
        dtpKARNDocDataHolder::DataChoice level;
        long start;
        long end;
        bool found;
        dtpPlaceData::TextType type;
    } cases[] = {
        {"a page", dtpKARNDocDataHolder::PAGE_DATA, 3, 5, true, dtpPlaceData::ATTRIBUTE_TEXT},
        {"a product template", dtpKARNDocDataHolder::PRODUCT_TEMPLATE, 3, 5, true,
         dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT},
        {"a page template", dtpKARNDocDataHolder::PAGE_TEMPLATE, 2, tagEnd, true,
         dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT},
        {"a price template", dtpKARNDocDataHolder::PRICE_TEMPLATE, 3, 5, true,
         dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT},
        {"no tag under the selection", dtpKARNDocDataHolder::PAGE_TEMPLATE, 0, 2, false, dtpPlaceData::OBJECT_TEXT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpKARNDocDataHolder data;
        data.dataLevel = c.level;
        // The kind of template is a setting of the document, so it has to be stored before the
        // selection is read; each case overwrites that of the one before.
        ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(data));
        repeattest::HostFrame item(frame);
        // The start is preset to -1 and must still be -1 when no tag is found; otherwise it is the
        // tag's start at 2, not the start of the selection.
        long tagStart = -1;

        dtpPlaceData request = item.getPlaceDataForSelection(c.start, c.end, &tagStart);

        ASSERT_EQ(request.items.size(), c.found ? 1u : 0u);
        EXPECT_EQ(tagStart, c.found ? 2 : -1);
        // Without a tag the request has no items, so there is no object or text type to compare.
        if (!c.found) continue;
        EXPECT_EQ(request.getObjectRef(), kBoot);
        EXPECT_EQ(request.getTextType(), c.type);
    }
}

TEST_F(dtpPageItemTextPlaceTest, ReplaceSelectionPutsTheRequestsTagInPlaceOfTheOneUnderIt) {
    const std::string content = "x<KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\" C=\"EN\"/>y";
    dtpPlaceData one;
    one.context = dtpContextID(L"EN");
    one.appendItem(kBoot, dtpAttribID(L"A-ArticleNo"), dtpPlaceData::ATTRIBUTE_TEXT);
    // The second request keeps its default tag type, so its two items do not come down to one tag,
    // and the old tag is expected to stay as it was.
    dtpPlaceData two = one;
    two.appendItem(kBoot, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    const struct {
        const char* what;
        dtpPlaceData request;
        std::string expected;
    } cases[] = {
        {"one item", one, "x{TH-1001}y\\r"},
        {"two items without tag type", two, content + "\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = plainFrame(content);
        repeattest::HostFrame item(frame);
        // The single selected character lies inside the tag that begins at 1, yet the tag is
        // replaced as a whole.
        item.replaceSelection(3, 4, c.request);
        EXPECT_EQ(storyOf(frame), c.expected);
    }
}

TEST_F(dtpPageItemTextPlaceTest, ActionStatesComeFromTheRequestAndTheFramesBinding) {
    const UIDRef frame = plainFrame("text");
    repeattest::HostFrame item(frame);
    dtpKARNPageItemDataHolder record;
    // The request never sets a context, so DE has to come from this record. The workspace of the
    // record is used only when the request has none: Main wins in the forced case, Staging in the
    // others.
    record.templateContext = dtpContextID(L"DE");
    record.workspace = dtpWorkspaceID(L"Staging");
    item.setKARNPageItemData(record);
    // Starting from 0x17, forcing adds 0x20 and leaving values alone adds 0x1000. With both
    // requested only 0x20 is added, giving 0x37.
    const struct {
        const char* what;
        bool force;
        bool dontUpdate;
        std::wstring workspace;
        std::uint32_t flags;
        std::wstring expectedWorkspace;
    } cases[] = {
        {"plain", false, false, L"", 0x17, L"Staging"},
        {"forced wins", true, true, L"Main", 0x37, L"Main"},
        {"values left alone", false, true, L"", 0x1017, L"Staging"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPlaceData request;
        request.appendItem(kBoot, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
        request.forceUpdate = c.force;
        request.dontUpdateValue = c.dontUpdate;
        request.workspace = dtpWorkspaceID(c.workspace);

        // The same item runs through all the cases, so each call has to replace the settings of
        // the last: the 0x20 and the workspace Main of the forced case must be gone in the third.
        item.setActionStates(request);

        EXPECT_EQ(item.getActionFlags(), c.flags);
        EXPECT_EQ(item.getActionContext().id, L"DE");
        EXPECT_EQ(item.getActionObject(), kBoot);
        EXPECT_EQ(item.getActionWorkspace().id, c.expectedWorkspace);
    }
}

TEST_F(dtpPageItemTextPlaceTest, TheItemsKindOrElseTheTagTypeChoosesTheTag) {
    const repeattest::HostFrame item(plainFrame(""));
    // Attribute values, plain values, tables and attribute groups fix the tag themselves, even
    // against another tag type: a table with the condition type still gives KARNTABLE. For the
    // other kinds, or with no item, the tag type decides, and without one there is no tag.
    const struct {
        const char* what;
        bool withItem;
        dtpPlaceData::TextType type;
        dtpPlaceData::TagType tagType;
        std::wstring name;  // empty: no tag
    } cases[] = {
        {"attribute value", true, dtpPlaceData::ATTRIBUTE_TEXT, dtpPlaceData::REPEAT_TAG, L"KARNREF"},
        {"value", true, dtpPlaceData::VALUE_TEXT, dtpPlaceData::NO_TAG, L"KARNREF"},
        {"attribute as template", true, dtpPlaceData::ATTRIBUTE_AS_TEMPLATE_TEXT, dtpPlaceData::NO_TAG, L"KARNREF"},
        {"table", true, dtpPlaceData::TABLE_TEXT, dtpPlaceData::CONDITION_TAG, L"KARNTABLE"},
        {"attribute group", true, dtpPlaceData::ATTRIBUTE_GROUP_TEXT, dtpPlaceData::NO_TAG, L"KARNGROUP"},
        {"object, repeat", true, dtpPlaceData::OBJECT_TEXT, dtpPlaceData::REPEAT_TAG, L"KARNREPEAT"},
        {"asset, condition", true, dtpPlaceData::ASSET_TEXT, dtpPlaceData::CONDITION_TAG, L"KARNCOND"},
        {"text marker, no tag", true, dtpPlaceData::TEXT_MARKER_TEXT, dtpPlaceData::NO_TAG, L""},
        {"unknown kind, repeat", true, static_cast<dtpPlaceData::TextType>(9), dtpPlaceData::REPEAT_TAG,
         L"KARNREPEAT"},
        {"no item, condition", false, dtpPlaceData::ATTRIBUTE_TEXT, dtpPlaceData::CONDITION_TAG, L"KARNCOND"},
        {"no item, no tag", false, dtpPlaceData::ATTRIBUTE_TEXT, dtpPlaceData::NO_TAG, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPlaceData request;
        // Without an item the text type of the case goes unused, and only the tag type reaches the
        // request.
        if (c.withItem) request.appendItem(kBoot, dtpAttribID(L"A-Specs"), c.type);
        request.tagType = c.tagType;

        const std::unique_ptr<dtpRef> tag = item.createRefFromPlaceData(request);

        // An empty name stands for a null result, so this compares whether a tag is expected with
        // whether one was made, before the pointer is used.
        ASSERT_EQ(tag != nullptr, !c.name.empty());
        if (!tag) continue;
        EXPECT_EQ(tag->name, c.name);
        // A table tag carries the requested attribute under TT, next to the object's ID and type.
        if (c.type == dtpPlaceData::TABLE_TEXT) {
            EXPECT_EQ(tag->getAttrValue(L"O"), L"P-1001");
            EXPECT_EQ(tag->getAttrValue(L"OT"), L"Product");
            EXPECT_EQ(tag->getAttrValue(L"TT"), L"A-Specs");
        }
    }
}

}  // namespace dtppageitemtextplacetest
