// The attribute-group tag and its part tag without a server: their keys as read and as made,
// their tag texts, the refusals of setObjectInfo, how a part binds the tags nested in it, and
// how a text frame makes both tags and leaves the group out of an update that excludes it.

#include "generic/dtpAttributeGroupAttributeRef.h"
#include "generic/dtpAttributeGroupRef.h"

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTextRef.h"
#include "generic/dtpUpdateOptions.h"
#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace dtpattributegroupreftest {

namespace {

using textreftest::Frame;

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

dtpXMLElement element(const std::wstring& name, const std::map<std::wstring, std::wstring>& keys) {
    dtpXMLElement tag;
    tag.setElement(name, true);
    for (const auto& [key, value] : keys) tag.setAttrValue(key, value);
    return tag;
}

}  // namespace

TEST(dtpAttributeGroupRefTest, KeysAsReadAndAsMadeFromAPlaceRequest) {
    dtpPlaceData place;
    place.init(dtpContextID(L"EN"));
    place.appendItem(kBoot, dtpAttribID(L"AG-Marketing"), dtpPlaceData::ATTRIBUTE_GROUP_TEXT);
    // The separator is a backslash and the letter n, two characters, and the RS key has to carry
    // them unchanged in both directions.
    place.setRepeatSeparator(L"\\n");
    const dtpAttributeGroupRef made(place, nullptr);
    EXPECT_EQ(made.name, L"KARNGROUP");
    EXPECT_EQ(made.getAttrValue(L"AG"), L"AG-Marketing");
    EXPECT_EQ(made.getObjectRef(), kBoot);
    EXPECT_EQ(made.getAttrValue(L"RS"), L"\\n");
    EXPECT_EQ(made.getAttrValue(L"C"), L"EN");
    EXPECT_TRUE(made.isValid());

    // Reading back goes through the finished tag and not the place request, so a key the
    // constructor failed to write would be missing here.
    dtpAttributeGroupRef read(made.getElement(), nullptr);
    const dtpPlaceData back = read.getAsDtpPlaceData();
    EXPECT_EQ(back.getObjectRef(), kBoot);
    EXPECT_EQ(back.getAttribID().id, L"AG-Marketing");
    EXPECT_EQ(back.getTextType(), dtpPlaceData::ATTRIBUTE_GROUP_TEXT);
    EXPECT_EQ(back.getRepeatSeparator(), L"\\n");

    // A value that is empty in the request leaves its key out of the tag, instead of writing the
    // key with nothing in it.
    dtpPlaceData bare;
    bare.appendItem(dtpKARNObjectRef(), dtpAttribID(), dtpPlaceData::ATTRIBUTE_GROUP_TEXT);
    const dtpAttributeGroupRef empty(bare, nullptr);
    EXPECT_FALSE(empty.hasAttrKey(L"AG"));
    EXPECT_FALSE(empty.hasAttrKey(L"O"));
    EXPECT_FALSE(empty.hasAttrKey(L"RS"));
}

TEST(dtpAttributeGroupRefTest, TheGroupsTagHasNoChildrenAndItsIdentifierIsTheGroupAlone) {
    // A and AG are both set so that the test can tell them apart: the tag text repeats both, while
    // getAttribID goes by AG. The child added next must not appear in the tag text.
    dtpXMLElement read = element(L"KARNGROUP", {{L"AG", L"AG-Marketing"}, {L"A", L"A-Name"}, {L"C", L"EN"}});
    read.addChild(element(L"KARNAGOBJ", {{L"A", L"A-Name"}}));
    dtpAttributeGroupRef group(read, nullptr);
    EXPECT_EQ(group.getTag(), L"<KARNGROUP A=\"A-Name\" AG=\"AG-Marketing\" C=\"EN\" ></KARNGROUP>");
    const dtpAttribID id = group.getAttribID();
    EXPECT_EQ(id.id, L"AG-Marketing");
    EXPECT_TRUE(id.isSimpleAttribID());
    EXPECT_TRUE(group.isValid()) << "the version keys play no part";
    EXPECT_FALSE(dtpAttributeGroupRef(element(L"KARNGROUP", {{L"C", L"EN"}}), nullptr).isValid());
}

TEST(dtpAttributeGroupRefTest, AGroupWithoutGroupOrObjectReadsNothing) {
    // No server is logged in: a read would fail loudly; these make none.
    dtpAttributeGroupValue value;
    // The id is a sentinel: it survives only if getValue returns before filling the value.
    value.groupID = dtpAttribID(L"kept");
    dtpAttributeGroupRef(element(L"KARNGROUP", {{L"O", L"P-1001"}, {L"OT", L"Product"}}), nullptr)
        .getValue(value, nullptr);
    EXPECT_EQ(value.groupID.id, L"kept") << "without AG the value is left as it was";
    // The opposite gap: the group is named and the object is empty, so the answer has no values.
    EXPECT_TRUE(dtpAttributeGroupRef::getAttributeGroupValue(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                                             dtpKARNObjectRef(), dtpAttribID(L"AG-Marketing"), L"")
                    .values.empty());
}

TEST(dtpAttributeGroupRefTest, SetObjectInfoWritesOnlyANewObject) {
    dtpAttributeGroupRef group(element(L"KARNGROUP", {{L"AG", L"AG-Marketing"}}), nullptr);
    // setObjectInfo reports whether it wrote. It refuses an empty object and one equal to the
    // present object, so the second call with kBoot gives false and the tag keeps what the first
    // one wrote.
    EXPECT_FALSE(group.setObjectInfo(dtpKARNObjectRef()));
    EXPECT_TRUE(group.setObjectInfo(kBoot));
    EXPECT_FALSE(group.setObjectInfo(kBoot));
    EXPECT_EQ(group.getObjectRef(), kBoot);

    dtpAttributeGroupAttributeRef part(kBoot, dtpAttribID(L"A-Name"), nullptr);
    EXPECT_FALSE(part.setObjectInfo(dtpKARNObjectRef()));
    EXPECT_FALSE(part.setObjectInfo(kBoot));
    EXPECT_TRUE(part.setObjectInfo(kShoe));
    // The overload for attributes refuses an empty id in the same way, and the part stays on
    // A-Name.
    EXPECT_FALSE(part.setObjectInfo(dtpAttribID()));
    EXPECT_EQ(part.getAttribID().id, L"A-Name");

    // The object of this part is the attribute itself, of type Attribute, so a product must not
    // replace it.
    dtpAttributeGroupAttributeRef bound(element(L"KARNAGOBJ", {{L"A", L"A-Name"}, {L"O", L"A-Name"}, {L"OT", L"Attribute"}}),
                                        nullptr);
    EXPECT_FALSE(bound.setObjectInfo(kShoe)) << "a part bound to an attribute keeps it";
    EXPECT_EQ(bound.getObjectRef(), dtpKARNObjectRef(L"A-Name", L"Attribute"));
}

TEST(dtpAttributeGroupRefTest, APartsTagIsItsOpenTagEndingInASpaceAndBracket) {
    dtpAttributeGroupAttributeRef part(kBoot, dtpAttribID(L"A-Colour"), nullptr);
    EXPECT_EQ(part.name, L"KARNAGOBJ");
    // A part gives its open tag alone, whereas a group's getTag includes the closing tag. Keys
    // come in alphabetical order, and the space before the bracket belongs to the text.
    EXPECT_EQ(part.getTag(), L"<KARNAGOBJ A=\"A-Colour\" O=\"P-1001\" OT=\"Product\" >");
    EXPECT_EQ(part.getOpenTagText(), L"");
    EXPECT_EQ(part.getCloseTagText(), L"");
    EXPECT_TRUE(part.isValid());
}

TEST(dtpAttributeGroupRefTest, APartBindsTheTagsInsideIt) {
    // What is rebound hangs on the A key. A name tag keeps A and gets the part's attribute as its
    // object; the placeholder and the key of another attribute are replaced by A-Colour, with the
    // part's object. In the last case A already matches, so even a different object, P-1002, is
    // left as it was.
    const struct {
        const char* what;
        std::map<std::wstring, std::wstring> keys;
        bool result;
        std::wstring a;
        dtpKARNObjectRef object;
    } cases[] = {
        {"a name tag bound to an attribute", {{L"A", L"varel.pseudoObjectName"}, {L"O", L"A-Name"}, {L"OT", L"Attribute"}},
         true, L"varel.pseudoObjectName", dtpKARNObjectRef(L"A-Colour", L"Attribute")},
        {"a name tag without object", {{L"A", L"varel.pseudoObjectName"}}, true, L"varel.pseudoObjectName",
         dtpKARNObjectRef(L"A-Colour", L"Attribute")},
        {"the value placeholder", {{L"A", L"varel.pseudoAttrValue"}}, true, L"A-Colour", kBoot},
        {"a value of another attribute", {{L"A", L"A-Name"}, {L"O", L"P-1002"}, {L"OT", L"Product"}}, true,
         L"A-Colour", kBoot},
        {"a value of the part's attribute is left alone", {{L"A", L"A-Colour"}, {L"O", L"P-1002"}, {L"OT", L"Product"}},
         false, L"A-Colour", kShoe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame frame(L"");
        dtpAttributeGroupAttributeRef part(kBoot, dtpAttribID(L"A-Colour"), nullptr);
        dtpXMLElement keys = element(L"KARNREF", c.keys);
        // The second argument makes the part the enclosing tag, which is how the nested tag finds
        // what to bind to; the frame is empty and is given no flags.
        dtpTextRef nested(keys, &part);
        EXPECT_EQ(nested.performAction(&frame, &nested, false), c.result);
        EXPECT_EQ(nested.getAttrValue(L"A"), c.a);
        EXPECT_EQ(nested.getObjectRef(), c.object);
    }
}

TEST(dtpAttributeGroupRefTest, APartsOwnSettingsComeFromTheFrameWithoutRebindingIt) {
    Frame frame(L"");
    // The object is both flagged and given, so a missing O key shows that it was held back and not
    // simply absent. The frame has no update options, which makes this a run outside an update.
    frame.setActionFlags(dtpPageItemText::kApplyContext | dtpPageItemText::kApplyObject);
    frame.setActionValues(dtpContextID(L"EN"), dtpWorkspaceID(), kShoe, L"");
    dtpAttributeGroupAttributeRef part(element(L"KARNAGOBJ", {{L"A", L"A-Colour"}}), nullptr);
    part.performAction(&frame, &part, false);
    EXPECT_FALSE(part.hasAttrKey(L"O")) << "outside an update the object is not applied";
    EXPECT_FALSE(part.hasAttrKey(L"OT")) << "nor is the part bound to its own attribute";
}

TEST(dtpAttributeGroupRefTest, TheFrameMakesBothTagsAndLeavesOutAGroupTheUpdateExcludes) {
    const std::wstring story = L"<KARNGROUP AG=\"AG-Marketing\"><KARNAGOBJ A=\"A-Name\" >x</KARNAGOBJ></KARNGROUP>";
    const std::wstring part = L"<KARNAGOBJ A=\"A-Name\" >x</KARNAGOBJ>";
    const struct {
        const char* what;
        bool update;
        bool groups;
        dtpKARNObjectRef filter;
        // 1 puts the iterator on the tag as an element, 2 as tag text.
        int state;
        bool groupMade;
        // A group that is not made need not be left out: as tag text in an update without groups
        // it is neither, so both results are checked.
        bool leftOut;
    } cases[] = {
        {"no update", false, false, {}, 1, true, false},
        {"an update of groups", true, true, {}, 1, true, false},
        {"an update of groups filtered to the placed object", true, true, kBoot, 1, true, false},
        {"an update of groups filtered to another object", true, true, kShoe, 1, false, true},
        {"an update without groups, an element", true, false, {}, 1, false, true},
        {"an update without groups, tag text", true, false, {}, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpUpdateOptions options;
        options.fAttributeGroup = c.groups;
        options.fObjectFilter = c.filter;
        // Both texts run through every case. The part stands alone in its text, and the settings
        // that exclude a group must not exclude it.
        for (const std::wstring& text : {story, part}) {
            Frame frame(text, c.update ? &options : nullptr);
            // Neither text has an O key, so the frame's placed object is what the filter meets:
            // kBoot lets the group through and kShoe leaves it out.
            frame.item().place.object = kBoot;
            std::unique_ptr<dtpKARNTextIterator> iterator = frame.onFirstTagAs(c.state);
            bool leftOut = false;
            std::unique_ptr<dtpRef> ref = frame.getRefHandler(iterator, leftOut, nullptr);
            if (text == part) {
                EXPECT_NE(dynamic_cast<dtpAttributeGroupAttributeRef*>(ref.get()), nullptr) << "a part never is left out";
                EXPECT_FALSE(leftOut);
            } else {
                EXPECT_EQ(dynamic_cast<dtpAttributeGroupRef*>(ref.get()) != nullptr, c.groupMade);
                EXPECT_EQ(leftOut, c.leftOut);
            }
        }
    }
}

}  // namespace dtpattributegroupreftest
