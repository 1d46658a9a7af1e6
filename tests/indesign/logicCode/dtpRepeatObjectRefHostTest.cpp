// The copy tag of a repeat on a host story: every tag inside a copy takes the copy's object,
// and a copy met as tag text is made an element first. With it, the frame's tag factory for
// the list tags: which tag each element name makes and which ones an update leaves out.

#include "generic/dtpCondRef.h"
#include "generic/dtpRepeatObjectRef.h"
#include "generic/dtpRepeatRef.h"
#include "generic/dtpUpdateOptions.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/RepeatTagFixture.h"

namespace dtprepeatobjectrefhosttest {

using repeattest::HostFrame;

namespace {

// An alias for the shared fixture, so that these host story tests run under a suite name of their
// own. The tests of plain attribute handling further down need no document and use TEST instead.
class dtpRepeatObjectRefHostTest : public repeattest::RepeatTagFixture {};

// The value tag names P-1001 itself. A test that ends with another product's name therefore proves
// that the surrounding copy replaced the object.
const char* const kNameOf1001 = "N: <KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\" C=\"EN\" W=\"Main\"/>";

}  // namespace

TEST_F(dtpRepeatObjectRefHostTest, TagsInACopyTakeTheCopysObject) {
    const UIDRef frame = frameWith(std::string("x ") + kNameOf1001 + " y");
    // The range starts behind "x " at index 2 and ends after the tag text. The text is plain
    // ASCII, so its byte count is also its count of characters in the story.
    text.Tag(text.Story(frame), 2, 2 + static_cast<TextIndex>(std::string(kNameOf1001).size()), "KARNOBJ", {{"O", "P-1002"}, {"OT", "Product"}});
    ASSERT_EQ(text.GetLastError(), "");
    HostFrame item(frame);
    // Outside a copy the value tag keeps its own object.
    ASSERT_EQ(storyOf(frame), std::string("x {") + kNameOf1001 + "} y\\r");

    // Processing the copy goes on to the tags inside it: the value tag becomes an element, takes
    // P-1002 and is filled with that product's name.
    const std::unique_ptr<dtpRef> copy = item.processFirstTag();

    ASSERT_TRUE(copy);
    EXPECT_EQ(storyOf(frame), "x {N: {Summit Lite trail shoe}} y\\r");
    // The new object is also stored in the value tag's attributes, not only used for its text, so
    // the element no longer names P-1001.
    EXPECT_NE(elementsOf(frame).find("KARNREF[A=A-Name C=EN O=P-1002 OT=Product"), std::string::npos)
        << elementsOf(frame);
}

TEST_F(dtpRepeatObjectRefHostTest, CopyMetAsTagTextBecomesAnElement) {
    const UIDRef frame = frameWith(std::string("<KARNOBJ O=\"P-1003\" OT=\"Product\">") + kNameOf1001 + "</KARNOBJ>");
    HostFrame item(frame);

    std::unique_ptr<dtpRef> copy;
    // The message is logged while the typed tag is being processed, so the call itself has to run
    // inside loggedWhile(); the result is carried out through the captured pointer.
    const std::string log = loggedWhile([&] { copy = item.processFirstTag(); });

    ASSERT_TRUE(copy);
    EXPECT_NE(log.find("dtpRepeatObjectRef should be in ref form"), std::string::npos) << log;
    EXPECT_EQ(storyOf(frame), "{N: {Canyon approach shoe}}\\r");
    // rfind() with position 0 only matches at the very start, so this checks that the copy is the
    // first element and begins at index 0 of the story.
    EXPECT_EQ(elementsOf(frame).rfind("KARNOBJ[O=P-1003 OT=Product]@0-", 0), 0u) << elementsOf(frame);
}

TEST_F(dtpRepeatObjectRefHostTest, CopyTypedWithoutContentBecomesAnEmptyElement) {
    const UIDRef frame = frameWith("A<KARNOBJ O=\"P-1003\" OT=\"Product\"/>B");
    HostFrame item(frame);

    std::unique_ptr<dtpRef> copy;
    const std::string log = loggedWhile([&] { copy = item.processFirstTag(); });

    ASSERT_TRUE(copy);
    EXPECT_NE(log.find("dtpRepeatObjectRef should be in ref form"), std::string::npos) << log;
    EXPECT_EQ(storyOf(frame), "A{}B\\r");
    // The element begins at index 1, right behind "A", and holds nothing, so both neighbouring
    // letters keep their place outside it.
    EXPECT_EQ(elementsOf(frame).rfind("KARNOBJ[O=P-1003 OT=Product]@1-", 0), 0u) << elementsOf(frame);
}

TEST(dtpRepeatObjectRefTest, OpenTagAndObject) {
    const dtpKARNObjectRef boot(L"P-1001", L"Product");
    dtpRepeatObjectRef copy(L"", L"", boot, nullptr);
    EXPECT_EQ(copy.getTag(), L"<KARNOBJ O=\"P-1001\" OT=\"Product\" >");
    EXPECT_EQ(copy.getObjectRef(), boot);
    // setObjectInfo() returns whether the object changed. The same object and an empty one both
    // give false and leave P-1001 in place; only a different, filled object is taken over.
    EXPECT_FALSE(copy.setObjectInfo(boot));
    EXPECT_FALSE(copy.setObjectInfo(dtpKARNObjectRef()));
    EXPECT_EQ(copy.getObjectRef(), boot);
    EXPECT_TRUE(copy.setObjectInfo(dtpKARNObjectRef(L"P-1002", L"Product")));
    // The opening and closing texts are empty although getTag() gives a full tag: the two answer
    // different questions and must not be used for each other.
    EXPECT_EQ(copy.getOpenTagText(), L"");
    EXPECT_EQ(copy.getCloseTagText(), L"");
}

TEST(dtpRepeatRefTest, PlaceRequestRoundTrip) {
    dtpPlaceData place;
    // The separator is two characters, a backslash and an n, and not a line break. It has to come
    // back from the tag in exactly this form.
    place.setRepeatSeparator(L"\\n");
    place.repeatOptions.setFirstLineStyle(L"First");
    place.repeatOptions.setOddLineStyle(L"Odd");
    place.repeatOptions.setLastEvenLineStyle(L"LastEven");
    place.repeatOptions.setNodeFilter(L"Limit to Section Object Types");
    dtpRepeatRef repeat(place, nullptr);
    EXPECT_EQ(repeat.name, L"KARNREPEAT");
    EXPECT_EQ(repeat.getAttrValue(dtpRepeatRef::LINE1_KEY), L"First");
    // A style that was not set leaves no attribute behind, and it reads back as an empty string
    // further down.
    EXPECT_FALSE(repeat.hasAttrKey(dtpRepeatRef::EVENLINE_KEY));
    // The legacy node filter is read under its current name.
    EXPECT_EQ(repeat.getNodeFilter(), L"Sections Only - Sort by Section Name");

    const dtpPlaceData back = repeat.getAsDtpPlaceData();
    EXPECT_EQ(back.tagType, dtpPlaceData::REPEAT_TAG);
    EXPECT_EQ(back.getRepeatSeparator(), L"\\n");
    EXPECT_EQ(back.repeatOptions.getFirstLineStyle(), L"First");
    EXPECT_EQ(back.repeatOptions.getOddLineStyle(), L"Odd");
    EXPECT_EQ(back.repeatOptions.getLastEvenLineStyle(), L"LastEven");
    EXPECT_EQ(back.repeatOptions.getEvenLineStyle(), L"");
    // The renamed filter and not the legacy one goes into the new request, so a round trip moves
    // old requests to the current name.
    EXPECT_EQ(back.repeatOptions.getNodeFilter(), L"Sections Only - Sort by Section Name");
    EXPECT_EQ(repeat.getTag(), repeat.toString(dtpXMLElement::OpenTag));
    EXPECT_EQ(repeat.getTagEnd(), L"</KARNREPEAT>");
}

TEST(dtpCondRefTest, PlaceRequestRoundTrip) {
    dtpPlaceData place;
    place.setRequireAll(true);
    place.setAttrDefaultText(L"none");
    place.setDeleteBefore(2);
    dtpCondRef condition(place);
    // Attributes are written in the order of their keys and not in the order they were set. A true
    // flag is written as 1, a false one leaves the key out altogether, as the last check shows.
    EXPECT_EQ(condition.getTag(), L"<KARNCOND DB=\"2\" RA=\"1\" TF=\"none\" >");
    const dtpPlaceData back = condition.getAsDtpPlaceData();
    EXPECT_TRUE(back.getRequireAll());
    EXPECT_EQ(back.tagType, dtpPlaceData::CONDITION_TAG);
    EXPECT_EQ(back.getDeleteBefore(), 2);

    place.setRequireAll(false);
    EXPECT_FALSE(dtpCondRef(place).hasAttrKey(dtpCondRef::REQUIRE_ALL_KEY));
}

// An update limited to an object the frame was not placed for leaves repeats out (an element's content is still
// walked), never conditions or copies.
TEST_F(dtpRepeatObjectRefHostTest, FactoryLeavesOutRepeatsOfOtherObjects) {

    // Declared ahead of the frames because they are given its address: it must outlive each frame
    // that uses it, and changing it later changes what such a frame sees.
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fObjectFilter = dtpKARNObjectRef(L"CL-CAMP", L"Classification");
    for (const auto& [name, made] : std::vector<std::pair<std::string, bool>>{
             {"KARNREPEAT", false}, {"KARNCOND", true}, {"KARNOBJ", true}}) {
        const UIDRef tagged = frameWith("ab");
        text.Tag(text.Story(tagged), 0, 1, name, {});
        HostFrame other(tagged);
        other.setUpdateOptions(&options);
        std::unique_ptr<dtpKARNTextIterator> iterator = other.onFirstTag();
        ASSERT_TRUE(iterator) << name;
        bool leftOut = false;
        // No tag alone would not tell why there is none, so leftOut reports that the update's
        // filter dropped it. It is expected to be true exactly when no tag is made.
        const std::unique_ptr<dtpRef> tag = other.getRefHandler(iterator, leftOut, nullptr);
        EXPECT_EQ(static_cast<bool>(tag), made) << name;
        EXPECT_EQ(leftOut, !made) << name;
        if (tag) {
            EXPECT_EQ(tag->name, dtpKARNStringUtils::fromUTF8(name));
        }
    }

    // Without an object filter the repeat is made.
    const UIDRef frame = frameWith("ab");
    text.Tag(text.Story(frame), 0, 1, "KARNREPEAT", {{"O", "CL-FOOT"}});
    HostFrame item(frame);
    // An empty object reference means no filter. The same options that dropped the repeat above
    // now let it through, although it belongs to CL-FOOT.
    options.fObjectFilter = dtpKARNObjectRef();
    item.setUpdateOptions(&options);
    std::unique_ptr<dtpKARNTextIterator> iterator = item.onFirstTag();
    bool leftOut = false;
    // The temporary pointer lives until the end of this statement, long enough for the cast; only
    // the outcome of the comparison is kept.
    EXPECT_TRUE(dynamic_cast<dtpRepeatRef*>(item.getRefHandler(iterator, leftOut, nullptr).get()) != nullptr);
    EXPECT_FALSE(leftOut);
}

}  // namespace dtprepeatobjectrefhosttest
