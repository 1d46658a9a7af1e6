// The value tag without a server: its keys as read and as made from a place request, the
// separators of several values, the digest form, the write-back check, re-addressing in a
// template section, the comparison entry, and how a text frame makes the tag and applies its
// action settings to it.

#include "generic/dtpTextRef.h"

#include "generic/dtpAttribID.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dtptextreftest {

namespace {

using textreftest::Frame;

// Gives the bare element, which the tests need when they pass a parent tag to the constructor as
// well.
dtpXMLElement element(const std::map<std::wstring, std::wstring>& keys) {
    dtpXMLElement tag;
    tag.setElement(L"KARNREF", true);
    for (const auto& [key, value] : keys) tag.setAttrValue(key, value);
    return tag;
}

// The constructor may rewrite keys while it reads the element, as the legacy price test shows, so
// a tag made here needn't have the same keys as the map.
dtpTextRef tag(const std::map<std::wstring, std::wstring>& keys) {
    return dtpTextRef(element(keys));
}

// The keys of the tag in a fixed order, absent keys left out.
std::map<std::wstring, std::wstring> keysOf(const dtpXMLElement& tag, const std::vector<std::wstring>& names) {
    // A key that is present but empty still gets an entry, so comparing the maps tells an erased
    // key from one set to an empty text.
    std::map<std::wstring, std::wstring> keys;
    for (const std::wstring& name : names) {
        if (tag.hasAttrKey(name)) keys[name] = tag.getAttrValue(name);
    }
    return keys;
}

// The two objects most tests use: one stands in the tag, the other is the different object a
// filter or an action brings in.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

}  // namespace

TEST(dtpTextRefTest, LegacyPriceIdentifiersBecomePriceWithTheirTermProperty) {
    const struct {
        const wchar_t* legacy;
        const wchar_t* termProperty;
    } cases[] = {
        {L"varel.pseudoPriceCurrency", L"4"},
        {L"varel.pseudoPriceValue", L"1"},
        {L"varel.pseudoPriceMinQuantity", L"2"},
        {L"varel.pseudoPriceMaxQuantity", L"3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << dtpKARNStringUtils::toUTF8(c.legacy));
        // "PN" is given with every legacy identifier to show that the rewrite adds "TP" and
        // changes "A" without losing the remaining keys. For example "varel.pseudoPriceValue"
        // becomes "Price" with "TP" 1.
        const dtpTextRef ref = tag({{L"A", c.legacy}, {L"PN", L"2"}, {L"O", L"P-1001"}, {L"OT", L"Product"}});
        EXPECT_EQ(ref.getAttrValue(L"A"), L"Price");
        EXPECT_EQ(ref.getAttrValue(L"TP"), c.termProperty);
        EXPECT_EQ(ref.getAttrValue(L"PN"), L"2") << "the other identifier keys are written back as they were";
        EXPECT_EQ(ref.getObjectRef(), kBoot);
    }

    // An ordinary attribute isn't rewritten, so a "TP" that is already there keeps its value.
    const dtpTextRef plain = tag({{L"A", L"A-Price"}, {L"TP", L"3"}});
    EXPECT_EQ(plain.getAttrValue(L"A"), L"A-Price");
    EXPECT_EQ(plain.getAttrValue(L"TP"), L"3");
    // The whole identifier has to match: the common beginning of the legacy names alone is left as
    // it is.
    EXPECT_EQ(tag({{L"A", L"varel.pseudoPrice"}}).getAttrValue(L"A"), L"varel.pseudoPrice");
}

TEST(dtpTextRefTest, PlaceRequestSetsNameVersionObjectAttributeAndSeparatorInOrder) {
    // The version brings its own context and workspace, and the tag made from the request must
    // carry the version identifier along with the context.
    dtpVersionDetail version;
    version.versionID = L"V-UK";
    version.context = dtpContextID(L"EN");
    version.workspace = dtpWorkspaceID(L"Main");

    const struct {
        const char* what;
        dtpAttribID attribute;
        std::wstring expectedAR;  // empty: the key is absent
    } cases[] = {
        // The request's reference is written first, then the attribute's own keys replace it.
        {"attribute without reference: the request's is erased", dtpAttribID(L"A-Qty"), L""},
        {"attribute with its own reference: that one stays",
         [] {
             dtpAttribID id(L"A-Qty");
             id.setAttributeRef(L"R-1001-1004");
             return id;
         }(),
         L"R-1001-1004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPlaceData place;
        place.init(dtpContextID(L"EN"));
        place.setVersionDetail(version);
        // This reference differs from the one in the second row and is expected in neither result.
        // If the attribute's keys were written before the request's reference, "R-OTHER" would
        // show up in "AR".
        dtpAttribID reference(L"R-OTHER");
        place.appendItem(kBoot, c.attribute, dtpPlaceData::ATTRIBUTE_TEXT, reference);
        place.setRepeatSeparator(L"\\t");

        const dtpTextRef ref(place, nullptr);
        EXPECT_EQ(ref.name, L"KARNREF");
        EXPECT_EQ(ref.getAttrValue(L"A"), L"A-Qty");
        EXPECT_EQ(ref.getObjectRef(), kBoot);
        // The key keeps the escaped form, a backslash and a letter t, and the tab character
        // appears when the text is converted for use. Writing the converted form into the tag
        // would change what is stored in the document.
        EXPECT_EQ(ref.getAttrValue(L"RS"), L"\\t");
        EXPECT_EQ(ref.getConvertedRepeatText(L"RS"), L"\t");
        EXPECT_EQ(ref.getAttrValue(L"C"), L"EN");
        EXPECT_EQ(ref.getVersionObjectID(), L"V-UK");
        // Presence is checked apart from the value, because an absent key also reads as an empty
        // text.
        EXPECT_EQ(ref.hasAttrKey(L"AR"), !c.expectedAR.empty());
        EXPECT_EQ(ref.getAttrValue(L"AR"), c.expectedAR);
        EXPECT_TRUE(ref.isValid());
    }
}

TEST(dtpTextRefTest, GetAsDtpPlaceDataGivesOneAttributeItemWithTheSeparator) {
    // The opposite direction to the constructor above: the keys of an existing tag become a place
    // request with one item.
    dtpTextRef ref = tag({{L"A", L"A-Features"}, {L"O", L"P-1001"}, {L"OT", L"Product"}, {L"RS", L"; "}});
    dtpPlaceData place = ref.getAsDtpPlaceData();
    EXPECT_EQ(place.getObjectRef(), kBoot);
    EXPECT_EQ(place.getAttribID().id, L"A-Features");
    EXPECT_EQ(place.getTextType(), dtpPlaceData::ATTRIBUTE_TEXT);
    EXPECT_EQ(place.getRepeatSeparator(), L"; ");
}

// Each separator ends a value, even an empty one, and just an empty rest after the last separator
// is left out. So ", a" gives "" and "a", while ", " gives one empty value: the text before the
// separator counts, the empty rest behind it doesn't. An empty text has no separator and gives no
// values.
TEST(dtpTextRefTest, ValueArrayCutsAtEverySeparatorAndDropsOnlyAnEmptyRest) {
    const struct {
        const wchar_t* separatorKey;
        const wchar_t* text;
        std::vector<std::wstring> values;
    } cases[] = {
        {L", ", L"a, b, ", {L"a", L"b"}},
        {L", ", L"a, b", {L"a", L"b"}},
        {L", ", L", a", {L"", L"a"}},
        {L", ", L"a, , b", {L"a", L"", L"b"}},
        {L", ", L"a", {L"a"}},
        {L", ", L"", {}},
        {L", ", L", ", {L""}},
        {L"\\n", L"one\rtwo", {L"one", L"two"}},
        {L"\\\\", L"x\\y", {L"x", L"y"}},
        {L"|", L"a||b", {L"a", L"", L"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << dtpKARNStringUtils::toUTF8(c.text) << " with "
                                        << dtpKARNStringUtils::toUTF8(c.separatorKey));
        // The separator is converted before the text is cut. The key "\\n" stands for a carriage
        // return, which is why "one\rtwo" falls into two values, and a doubled backslash in the
        // key stands for a single one in the text.
        dtpTextRef ref = tag({{L"A", L"A-Features"}, {L"RS", c.separatorKey}});
        EXPECT_EQ(ref.getValueArrayFromString(c.text), c.values);
    }
}

TEST(dtpTextRefTest, DigestFormIsThirtyTwoLowerCaseHexDigitsOfTheUtf8ThenTheValue) {
    // The digest has a fixed length of 32 digits and the value follows without a separator, so the
    // value begins at position 32.
    EXPECT_EQ(getMD5Sum(L"abc"), L"900150983cd24fb0d6963f7d28e17f72abc");
    // An empty value still gets a digest, so the result is never an empty text.
    EXPECT_EQ(getMD5Sum(L""), L"d41d8cd98f00b204e9800998ecf8427e");
    // The two characters take two and three bytes in UTF-8, and the digest covers those five
    // bytes. Hashing the wide characters directly would give a result that depends on the
    // platform's size of wchar_t.
    EXPECT_EQ(getMD5Sum(L"\u00e9\u20ac"), L"d75285edbed0b771f00bbaefc623c709\u00e9\u20ac");
}

TEST(dtpTextRefTest, PlacedValueTakesTheDigestFormOnlyForTheExportData) {
    // The attribute decides the form: both tags here hold the same content "abc", and the export
    // attribute alone puts the digest in front.
    dtpTextRef exportTag = tag({{L"A", dtpKARNStringSupport::EXPORT_PSEUDO_ATTR}});
    exportTag.setContent(L"abc");
    EXPECT_EQ(exportTag.getPlacedValue(), L"900150983cd24fb0d6963f7d28e17f72abc");

    dtpTextRef nameTag = tag({{L"A", L"A-Name"}});
    nameTag.setContent(L"abc");
    EXPECT_EQ(nameTag.getPlacedValue(), L"abc");
}

TEST(dtpTextRefTest, CanWritebackOnlyAPlainAttributeOfATagInUse) {
    const struct {
        const char* what;
        std::map<std::wstring, std::wstring> keys;
        // A tag is writable when its text is the attribute's own value. A transformation, a price
        // number or a deleted state rules it out, and so do the key letter and object identifier
        // attributes. A reference doesn't, and the object name can be written although it is a
        // pseudo attribute as well.
        bool writable;
    } cases[] = {
        {"plain attribute", {{L"A", L"A-Name"}}, true},
        {"with reference", {{L"A", L"A-Qty"}, {L"AR", L"R-1001-1004"}}, true},
        {"transformation", {{L"A", L"A-Name"}, {L"TN", L"TR-Upper"}}, false},
        {"price number", {{L"A", L"A-Price"}, {L"PN", L"1"}}, false},
        {"deleted state", {{L"A", L"A-Name"}, {L"DELT", L"x&lt;KARNREF/&gt;"}}, false},
        {"key letter", {{L"A", dtpKARNStringSupport::KEYLETTER_PSEUDO_ATTR}}, false},
        {"object identifier", {{L"A", dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR}}, false},
        {"object name", {{L"A", dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tag(c.keys).canWriteback(), c.writable);
    }
}

TEST(dtpTextRefTest, ObjectValidityAndPlacedObjects) {
    // There is a type but no "O" key, so the tag is valid through its attribute while its object
    // reference stays empty.
    dtpTextRef ref = tag({{L"A", L"A-Name"}, {L"OT", L"Attribute"}});
    EXPECT_TRUE(ref.isValid()) << "an attribute is enough; no version keys needed";
    EXPECT_FALSE(tag({{L"O", L"P-1001"}, {L"OT", L"Product"}}).isValid());
    EXPECT_TRUE(ref.getObjectRef().empty()) << "a type without an object is no object";

    Frame frame(L"");
    auto iterator = frame.createTextIterator();
    std::set<dtpKARNObjectRef> placed;
    // An empty object must not enter the set, or callers would see a placed object without an
    // identifier.
    ref.addPlacedObjects(placed, iterator, &frame);
    EXPECT_TRUE(placed.empty());

    // The return value reports a change, not success: setting the same object again gives false
    // though the tag holds the object.
    EXPECT_TRUE(ref.setObjectInfo(kBoot));
    EXPECT_FALSE(ref.setObjectInfo(kBoot)) << "the same object is no change";
    ref.addPlacedObjects(placed, iterator, &frame);
    EXPECT_EQ(placed, std::set<dtpKARNObjectRef>{kBoot});
}

TEST(dtpTextRefTest, TemplateSectionReAddressesTheTagToTheSectionsReference) {
    // In this section the accessory P-1004 is shown for its parent P-1001, reached over the
    // reference named in the source.
    dtpKARNPageItemDataHolder section;
    section.attribID.setSourceRef(L"Accessories", L"");
    section.object = dtpKARNObjectRef(L"P-1004", L"Product");
    section.parentObject = kBoot;

    // The keys re-addressing can touch: the reference, the target object and the owning object.
    const std::vector<std::wstring> keys{L"AR", L"TO", L"TOT", L"O", L"OT"};
    {
        SCOPED_TRACE("a reference source");
        Frame frame(L"");
        frame.story().section = section;
        // The tag names the section's object. Re-addressing moves P-1004 from "O" to the target
        // key "TO", puts the parent P-1001 into "O" and takes "AR" from the section's source. The
        // tag then describes the value as one of the parent's reference.
        dtpTextRef ref = tag({{L"A", L"A-Qty"}, {L"O", L"P-1004"}, {L"OT", L"Product"}});
        EXPECT_TRUE(ref.adaptToTemplateSection(&frame));
        EXPECT_EQ(keysOf(ref, keys), (std::map<std::wstring, std::wstring>{{L"AR", L"Accessories"},
                                                                           {L"TO", L"P-1004"},
                                                                           {L"TOT", L"Product"},
                                                                           {L"O", L"P-1001"},
                                                                           {L"OT", L"Product"}}));
    }
    {
        SCOPED_TRACE("the children source");
        Frame frame(L"");
        // Just the source is replaced; object and parent stay as before. The unchanged keys below
        // therefore come from the kind of source, not from a missing parent.
        section.attribID = dtpAttribID::Factory::createChildrenSource(L"Accessories");
        frame.story().section = section;
        dtpTextRef ref = tag({{L"A", L"A-Name"}, {L"O", L"P-1004"}, {L"OT", L"Product"}});
        EXPECT_TRUE(ref.adaptToTemplateSection(&frame)) << "in a section, though not re-addressed";
        EXPECT_EQ(keysOf(ref, keys),
                  (std::map<std::wstring, std::wstring>{{L"O", L"P-1004"}, {L"OT", L"Product"}}));
    }
    {
        SCOPED_TRACE("the frame is its own section, without a source");
        Frame frame(L"");
        // An empty holder still counts as a section, so the result is true with nothing to
        // re-address. In the last block no section is set, and there the result is false.
        frame.story().section = dtpKARNPageItemDataHolder();
        dtpTextRef ref = tag({{L"A", L"A-Name"}, {L"O", L"P-1004"}, {L"OT", L"Product"}});
        EXPECT_TRUE(ref.adaptToTemplateSection(&frame));
        EXPECT_EQ(keysOf(ref, keys),
                  (std::map<std::wstring, std::wstring>{{L"O", L"P-1004"}, {L"OT", L"Product"}}));
    }
    {
        SCOPED_TRACE("no section, no frame");
        Frame frame(L"");
        dtpTextRef ref = tag({{L"A", L"A-Name"}});
        EXPECT_FALSE(ref.adaptToTemplateSection(&frame));
        // A null frame is accepted and treated like a frame without a section.
        EXPECT_FALSE(ref.adaptToTemplateSection(nullptr));
    }
}

TEST(dtpTextRefTest, QueryWalkReadsTheOriginalObjectWithoutReferenceInASection) {
    dtpKARNPageItemDataHolder section;
    section.attribID.setSourceRef(L"Accessories", L"");
    section.object = dtpKARNObjectRef(L"P-1004", L"Product");
    section.parentObject = kBoot;

    Frame frame(L"");
    frame.story().section = section;
    // The planned page is set on the frame and not in the tag, and it must arrive in the request
    // as its plan.
    frame.item().place.plannedPageID = L"PG-1";
    dtpTextRef ref = tag({{L"A", L"A-Qty"}, {L"O", L"P-1004"}, {L"OT", L"Product"}, {L"C", L"EN"}});
    dtpQueryHolder holder;
    auto iterator = frame.createTextIterator();
    // The walk does two things at once: it re-addresses the tag to the parent's reference and adds
    // a request for the object the tag named before. The checks below look at both, since a
    // request built from the changed keys would ask for P-1001 with a reference.
    ref.addDBQueryTo(holder, iterator, &frame, false);

    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].objectRef, dtpKARNObjectRef(L"P-1004", L"Product"));
    EXPECT_EQ(requests[0].planID, L"PG-1");
    const dtpObjectDetailSelector* root = requests[0].setGetObjectDetails();
    // The pointer and the size are asserted, because the next lines go through them.
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->attribSelectors.size(), 1u);
    EXPECT_EQ(root->attribSelectors.begin()->id, L"A-Qty");
    // The attribute is asked for without the section's reference, as a plain attribute of P-1004.
    EXPECT_FALSE(root->attribSelectors.begin()->hasAttributeRef());
    EXPECT_EQ(ref.getAttrValue(L"AR"), L"Accessories") << "the tag itself is re-addressed";
}

TEST(dtpTextRefTest, ComparisonEntryAddsTheValueRecordAndReportsASecondVersion) {
    Frame frame(L"");
    dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
    dtpQueryHolder holder;
    auto iterator = frame.createTextIterator();

    // The tag has no text content, so the value in the record has to come from the "PV" key.
    dtpTextRef first = tag({{L"A", L"A-Features"}, {L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"EN"},
                            {L"VO", L"V-BASE"}, {L"PV", L"a; b"}, {L"RS", L"; "}, {L"TF", L"none"}});
    const std::string firstLog =
        loggedWhile([&] { first.getUpdateData(manipulator, holder, iterator, &frame, 4, false); });
    EXPECT_EQ(firstLog.find("frame has > 1 version."), std::string::npos);
    // The first tag with a version sets the version of the frame; later tags are compared with it.
    EXPECT_EQ(manipulator.fData.fFrameVersion, L"V-BASE");

    ASSERT_EQ(manipulator.fData.fObjectMap.size(), 1u);
    const auto& added = manipulator.fData.fObjectMap.begin()->second;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].fType, dtpFrameUpdateData::AttributeValueUpdate);
    EXPECT_EQ(added[0].fDataValue, L"a; b");
    EXPECT_EQ(added[0].fTextSep, L"; ");
    EXPECT_EQ(added[0].fFailText, L"none");
    // The position passed to the call is stored in the record as the start of its range.
    EXPECT_EQ(added[0].fRangeStart, 4);
    // The same call also adds the query for the current value, so there is something to compare
    // the stored value with.
    EXPECT_EQ(holder.getQueryRequests().size(), 1u);

    // The same object with another version, V-UK against V-BASE. This is reported in the log but
    // doesn't stop the walk or replace the stored version.
    dtpTextRef second = tag({{L"A", L"A-Name"}, {L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"EN"},
                             {L"VO", L"V-UK"}, {L"RS", L"; "}});
    const std::string secondLog =
        loggedWhile([&] { second.getUpdateData(manipulator, holder, iterator, &frame, 9, false); });
    EXPECT_NE(secondLog.find("frame has > 1 version."), std::string::npos) << secondLog;
    EXPECT_EQ(manipulator.fData.fFrameVersion, L"V-BASE") << "the first version stays";
    std::size_t records = 0;
    // Records are summed over the map's lists, so the count holds whether both attributes fall
    // under one key or under two.
    for (const auto& [key, list] : manipulator.fData.fObjectMap) records += list.size();
    EXPECT_EQ(records, 2u) << "the walk goes on";
}

TEST(dtpTextRefTest, WriteBackComparisonTakesOnlyWritableElementsAndReadsTheirStoryText) {
    // The element starts after two characters of plain text and has no "PV" key, so the text
    // "Boot" can be found in the story alone.
    const std::wstring story = L"ab<KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\" C=\"EN\" W=\"Main\" RS=\";\">Boot</KARNREF>";
    dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
    dtpQueryHolder holder;
    {
        SCOPED_TRACE("tag text is not written back");
        Frame frame(story);
        auto iterator = frame.onFirstTag();
        dtpTextRef ref(*iterator);
        // The last argument selects the write-back comparison. The iterator stands on tag text
        // here, and such a tag adds no record.
        ref.getUpdateData(manipulator, holder, iterator, &frame, static_cast<long>(iterator->getLocation()), true);
        EXPECT_TRUE(manipulator.fData.fObjectMap.empty());
    }
    {
        SCOPED_TRACE("an element");
        Frame frame(story);
        // The same story, but the iterator is placed as on a real element, which makes the tag
        // eligible for write-back.
        std::unique_ptr<dtpKARNTextIterator> iterator = frame.onFirstTagAs(dtpKARNTextIterator::MarkerFound);
        dtpTextRef ref(*iterator);
        // Makes sure the iterator really reports an element; otherwise the checks below would test
        // the wrong branch.
        ASSERT_EQ(iterator->getState(), 1);
        ref.getUpdateData(manipulator, holder, iterator, &frame, static_cast<long>(iterator->getLocation()), true);
        ASSERT_EQ(manipulator.fData.fObjectMap.size(), 1u);
        const auto& records = manipulator.fData.fObjectMap.begin()->second;
        ASSERT_EQ(records.size(), 1u);
        // The value is the text between the start and end of the element as it stands in the
        // story, which includes what a user typed there.
        EXPECT_EQ(records[0].fDataValue, L"Boot");
    }
}

TEST(dtpTextRefTest, RefHandlerMakesTheValueTagAndLeavesOutWhatAnUpdateExcludes) {
    const std::wstring story = L"x<KARNREF A=\"A-Name\" O=\"P-1001\" OT=\"Product\"/>y";
    {
        SCOPED_TRACE("no update: every value tag");
        Frame frame(story);
        auto iterator = frame.onFirstTag();
        bool leftOut = false;
        // Without update options no attribute or object is excluded, so the tag is made and the
        // flag stays false.
        std::unique_ptr<dtpRef> ref = frame.getRefHandler(iterator, leftOut, nullptr);
        ASSERT_NE(ref, nullptr);
        ASSERT_NE(dynamic_cast<dtpTextRef*>(ref.get()), nullptr);
        EXPECT_EQ(ref->getAttribID().id, L"A-Name");
        EXPECT_FALSE(leftOut);
        // An empty iterator is allowed and gives no tag.
        std::unique_ptr<dtpKARNTextIterator> none;
        EXPECT_EQ(frame.getRefHandler(none, leftOut, nullptr), nullptr);
    }

    const struct {
        const char* what;
        std::vector<std::wstring> attributes;
        dtpKARNObjectRef filter;
        dtpKARNObjectRef placed;  // the frame's last-place object
        int state;                // 1 element, 2 tag text
        bool made;
        // Tells the caller that a tag was recognised but excluded from the update. For an
        // attribute that isn't included it is set for an element and stays false for tag text, so
        // a null result alone doesn't say which of the two happened.
        bool leftOut;
    } cases[] = {
        {"attribute included, no object filter", {L"A-Name"}, {}, kShoe, 2, true, false},
        {"attribute included, filter on the placed object", {L"A-Name"}, kBoot, kBoot, 1, true, false},
        {"attribute included, filter on another object", {L"A-Name"}, kShoe, kBoot, 1, false, true},
        {"attribute not included, an element", {L"A-Price"}, {}, kBoot, 1, false, true},
        {"attribute not included, tag text", {L"A-Price"}, {}, kBoot, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame keeps a pointer to the options, so they are declared before it and live
        // longer.
        dtpUpdateOptions options;
        for (const std::wstring& attribute : c.attributes) options.fAttributes.insert(dtpAttribID(attribute));
        // An empty filter lets any object through: the first row makes the tag although the
        // frame's placed object is the shoe.
        options.fObjectFilter = c.filter;
        Frame frame(story, &options);
        frame.item().place.object = c.placed;
        std::unique_ptr<dtpKARNTextIterator> iterator = frame.onFirstTagAs(c.state);
        bool leftOut = false;
        std::unique_ptr<dtpRef> ref = frame.getRefHandler(iterator, leftOut, nullptr);
        EXPECT_EQ(ref != nullptr, c.made);
        EXPECT_EQ(leftOut, c.leftOut);
    }
}

TEST(dtpTextRefTest, UnknownElementNamesYieldNoTagAndLeaveTheFlagAlone) {
    Frame frame(L"<KARNOTHER A=\"x\"/>", nullptr);
    auto iterator = frame.onFirstTag();
    // Starts as true, because a flag that began as false couldn't show whether the call had reset
    // it.
    bool leftOut = true;
    EXPECT_EQ(frame.getRefHandler(iterator, leftOut, nullptr), nullptr);
    EXPECT_TRUE(leftOut);
}

TEST(dtpTextRefTest, PerformActionAppliesTheFramesSettingsAsItsFlagsSay) {
    // The tag starts with a context in "C" and a version but without "VC" and "W", so a key that
    // appears in the expected map was written by the action.
    const std::map<std::wstring, std::wstring> start{
        {L"A", L"A-Name"}, {L"O", L"P-1001"}, {L"OT", L"Product"}, {L"C", L"DE"}, {L"VO", L"V-BASE"}};
    const std::vector<std::wstring> keys{L"O", L"C", L"VC", L"W", L"VO"};
    const struct {
        const char* what;
        std::uint32_t flags;
        bool keepObject;
        bool changed;
        // An applied context goes to "VC", and "C" keeps "DE" beside it. Without the override flag
        // a tag that already has a context is left alone. With the clear flag "C" is removed
        // first, so the context counts as empty and "EN" is filled in without override; in the
        // reverse order the old context would block it.
        std::map<std::wstring, std::wstring> after;
    } cases[] = {
        {"nothing set", 0, false, false, {{L"O", L"P-1001"}, {L"C", L"DE"}, {L"VO", L"V-BASE"}}},
        {"context without override: the tag has one",
         dtpPageItemText::kApplyContext,
         false,
         false,
         {{L"O", L"P-1001"}, {L"C", L"DE"}, {L"VO", L"V-BASE"}}},
        {"context with override",
         dtpPageItemText::kApplyContext | dtpPageItemText::kOverride,
         false,
         true,
         {{L"O", L"P-1001"}, {L"C", L"DE"}, {L"VC", L"EN"}, {L"VO", L"V-BASE"}}},
        {"clear template context, then context fills the empty one",
         dtpPageItemText::kClearTemplateContext | dtpPageItemText::kApplyContext,
         false,
         true,
         {{L"O", L"P-1001"}, {L"VC", L"EN"}, {L"VO", L"V-BASE"}}},
        {"workspace and version",
         dtpPageItemText::kApplyWorkspace | dtpPageItemText::kApplyVersionObject | dtpPageItemText::kOverride,
         false,
         true,
         {{L"O", L"P-1001"}, {L"C", L"DE"}, {L"W", L"WS-2"}, {L"VO", L"V-UK"}}},
        {"object", dtpPageItemText::kApplyObject, false, true, {{L"O", L"P-1002"}, {L"C", L"DE"}, {L"VO", L"V-BASE"}}},
        {"object kept", dtpPageItemText::kApplyObject, true, false,
         {{L"O", L"P-1001"}, {L"C", L"DE"}, {L"VO", L"V-BASE"}}},
        {"clear version object", dtpPageItemText::kClearVersionObject, false, true,
         {{L"O", L"P-1001"}, {L"C", L"DE"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame frame(L"");
        frame.setActionFlags(c.flags);
        // Every row gets the same full set of values, so the flags alone decide which of them
        // reach the tag.
        frame.setActionValues(dtpContextID(L"EN"), dtpWorkspaceID(L"WS-2"), kShoe, L"V-UK");
        dtpTextRef ref = tag(start);
        // The keep-object argument takes precedence over the object flag. The return value must
        // agree with the keys: the rows that report no change also expect the starting keys.
        EXPECT_EQ(ref.performAction(&frame, &ref, c.keepObject), c.changed);
        EXPECT_EQ(keysOf(ref, keys), c.after);
    }
}

TEST(dtpTextRefTest, ClearingAMissingVersionObjectKeepsWhatChangedBeforeAndLogsNothing) {
    Frame frame(L"");
    frame.setActionValues(dtpContextID(L"EN"), dtpWorkspaceID(), kShoe, L"");
    for (const bool withContext : {true, false}) {
        SCOPED_TRACE(withContext ? "the context changed first" : "nothing else to do");
        // The clear flag is set in both rounds, and the context is added in the first alone. A
        // clear step that finds nothing must not reset the result to false after the context has
        // changed the tag.
        frame.setActionFlags(dtpPageItemText::kClearVersionObject |
                             (withContext ? dtpPageItemText::kApplyContext | dtpPageItemText::kOverride : 0u));
        // There is no "VO" key, so clearing the version has nothing to remove.
        dtpTextRef ref = tag({{L"A", L"A-Name"}, {L"O", L"P-1001"}, {L"OT", L"Product"}});
        bool changed = false;
        const std::string logged = loggedWhile([&] { changed = ref.performAction(&frame, &ref, false); });
        EXPECT_EQ(changed, withContext);
        // The log message belongs to a real removal, so it must be missing in both rounds.
        EXPECT_EQ(logged.find("Version cleared"), std::string::npos) << logged;
    }
}

TEST(dtpTextRefTest, ANestedTagTakesTheSettingsThroughItsTopTag) {
    Frame frame(L"");
    frame.setActionFlags(dtpPageItemText::kApplyObject | dtpPageItemText::kForced);
    frame.setActionValues(dtpContextID(), dtpWorkspaceID(), kShoe, L"");
    // Declared before the nested tag, which is given its address and so must not outlive it.
    dtpTextRef top = tag({{L"A", L"A-Name"}});
    dtpTextRef nested(element({{L"A", L"A-Colour"}, {L"O", L"P-1001"}, {L"OT", L"Product"}}), &top);
    EXPECT_TRUE(nested.performAction(&frame, &nested, false));
    // The object lands in the nested tag that was passed to the call. The top tag, which had no
    // object, still has none, so handling the action through it doesn't change its own keys.
    EXPECT_EQ(nested.getObjectRef(), kShoe);
    EXPECT_TRUE(top.getObjectRef().empty());
    // Without a frame there are no settings to apply, and the call reports no change.
    EXPECT_FALSE(nested.performAction(nullptr, &nested, false));
}

TEST(dtpTextRefTest, CopyActionSettingsTakesFlagsValuesAndOptions) {
    dtpUpdateOptions options;
    options.fForced = true;
    Frame from(L"", &options);
    // The forced flag is deliberately not among these flags, so a forced update on the target can
    // come from the copied options alone.
    from.setActionFlags(dtpPageItemText::kApplyObject | dtpPageItemText::kKeepMatchingValue);
    from.setActionValues(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBoot, L"V-UK");

    Frame to(L"");
    EXPECT_FALSE(to.isForcedUpdate());
    // A null source is accepted and leaves the flags as they were.
    to.copyActionSettings(nullptr);
    EXPECT_EQ(to.getActionFlags(), 0u);
    to.copyActionSettings(&from);
    EXPECT_EQ(to.getActionFlags(), from.getActionFlags());
    EXPECT_EQ(to.getActionContext().id, L"EN");
    EXPECT_EQ(to.getActionWorkspace().id, L"Main");
    EXPECT_EQ(to.getActionObject(), kBoot);
    EXPECT_EQ(to.getActionVersionObject(), L"V-UK");
    // The pointer is taken over, not a copy of the options, so both frames refer to the same
    // object and it has to outlive them.
    EXPECT_EQ(to.getUpdateOptions(), &options);
    EXPECT_TRUE(to.isKeepMatchingValue());
    EXPECT_TRUE(to.isForcedUpdate()) << "the options decide while they are active";
}

TEST(dtpTextRefTest, UpdateFlagsFollowTheOptionsWhileActiveElseTheFramesFlags) {
    Frame frame(L"");
    frame.setActionFlags(dtpPageItemText::kForced | dtpPageItemText::kRepeatAreaUpdate);
    EXPECT_TRUE(frame.isForcedUpdate());
    EXPECT_TRUE(frame.isRepeatAreaUpdate());
    // The attribute group flag was not set on the frame; without options the answer is derived
    // from the forced flag.
    EXPECT_TRUE(frame.isAttributeGroupUpdate()) << "without options it follows the forced flag";

    dtpUpdateOptions options;
    options.fAttributeGroup = true;
    // From here the options answer instead of the flags. The frame's forced and repeat area flags
    // are still set but no longer count, so both queries turn false, while the attribute group
    // query now follows its own option.
    frame.setUpdateOptions(&options);
    EXPECT_FALSE(frame.isForcedUpdate());
    EXPECT_FALSE(frame.isRepeatAreaUpdate());
    EXPECT_TRUE(frame.isAttributeGroupUpdate());
}

TEST(dtpTextRefTest, FrameIdentityChangesReachBothAdapters) {
    Frame frame(L"");
    frame.setPageItemIDData(dtpPageItemIDData());
    // The counter adds up over the test: the first call makes it 1 and the reset below makes it 2,
    // so the reset informs the page item as well as the story.
    EXPECT_EQ(frame.item().identityChanges, 1);
    frame.resetPageItemTableModelIDData(dtpPageItemIDData());
    EXPECT_EQ(frame.item().identityChanges, 2);
    EXPECT_EQ(frame.story().tableModelResets, 1);

    // A text without adapters must accept the same calls. The identity is then passed to no one,
    // the list is empty, and the text counts as the last frame with no linked one after it.
    dtpPageItemText bare;
    bare.setPageItemIDData(dtpPageItemIDData());
    EXPECT_TRUE(bare.getPageItemDataList().empty());
    EXPECT_TRUE(bare.isLastFrame());
    EXPECT_TRUE(bare.getNextLinkedFrame().isEmpty());
}

TEST(dtpTextRefTest, PageItemDataAndLocationGoThroughTheAdapter) {
    Frame frame(L"");
    // The coordinates are output arguments and start at zero, so the right edge of 110 must have
    // been filled in by the call.
    double left = 0, top = 0, right = 0, bottom = 0;
    EXPECT_TRUE(frame.getLocation(left, top, right, bottom, false, true));
    EXPECT_EQ(right, 110);
    frame.item().exists = false;
    // This call and the next differ in the last argument alone: with true a page item that no
    // longer exists gives no location, with false its existence isn't considered.
    EXPECT_FALSE(frame.getLocation(left, top, right, bottom, false, true));
    EXPECT_TRUE(frame.getLocation(left, top, right, bottom, false, false));

    dtpKARNPageItemDataHolder data;
    data.object = kBoot;
    frame.setKARNPageItemData(data);
    EXPECT_EQ(frame.getKARNPageItemData().object, kBoot);
    // The data carries an object but no version, so there is nothing to update and the stored data
    // comes back as it is. The one write counted below is the explicit set above.
    const dtpKARNPageItemDataHolder same = frame.getKARNPageItemDataWithVersionUpdates();
    EXPECT_EQ(same.object, kBoot);
    EXPECT_EQ(frame.item().dataWrites, 1) << "without a version nothing is asked or written";

    // Without an adapter the location fails and the place data is an empty holder, so callers
    // don't need to check for an adapter first.
    dtpPageItemText bare;
    EXPECT_FALSE(bare.getLocation(left, top, right, bottom, false, false));
    EXPECT_TRUE(bare.getPlaceDataHolder().plannedPageID.empty());
}

}  // namespace dtptextreftest
