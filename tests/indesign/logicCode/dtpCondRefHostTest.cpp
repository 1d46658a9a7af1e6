// Conditional text on a host story: with "RA" a nested value that is empty takes the
// condition's text (and the surroundings "DB" names) out of the story into "DELT", and the
// text comes back exactly when the value does. P-1011 has no colour, P-1001 is brown.

#include "generic/dtpCondRef.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpQueryHolder.h"
#include "tests/indesign/logicCode/RepeatTagFixture.h"

#include <algorithm>

namespace dtpcondrefhosttest {

using repeattest::HostFrame;

namespace {

std::string utf8(const std::wstring& text) {
    return dtpKARNStringUtils::toUTF8(text);
}

std::string colourTag(const std::string& object) {
    return "<KARNREF A=\"A-Colour\" O=\"" + object + "\" OT=\"Product\" C=\"EN\" W=\"Main\"/>";
}

class dtpCondRefHostTest : public repeattest::RepeatTagFixture {
protected:
    UIDRef placeCondition(const std::string& keys, const std::string& object) {
        return frameWith("Pre <KARNCOND" + keys + ">Size: " + colourTag(object) + "</KARNCOND> post");
    }
    void setColour(const std::string& object, const std::string& colour) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            karnsim::CatalogueObject* product = c.findObject(object);
            std::erase_if(product->values, [](const karnsim::AttributeValue& v) { return v.attribute == "A-Colour"; });
            if (colour.empty()) return;
            karnsim::AttributeValue value;
            value.attribute = "A-Colour";
            value.texts.push_back(colour);
            product->values.push_back(value);
        }));
    }
    std::unique_ptr<dtpRef> tagOn(HostFrame& item, std::unique_ptr<dtpKARNTextIterator>& iterator) {
        iterator = item.onFirstTag();
        bool leftOut = false;
        return iterator ? item.getRefHandler(iterator, leftOut, nullptr) : nullptr;
    }
};

struct CondCase {
    const char* name;
    std::string keys;
    bool hasValue;
    std::string shown;   // the readable story after the first processing
    std::string hidden;  // "DELT", empty when the text stays
};

void PrintTo(const CondCase& c, std::ostream* os) {
    *os << c.name;
}

class dtpCondRefTableTest : public dtpCondRefHostTest, public ::testing::WithParamInterface<CondCase> {};

const std::string kLiteralEmpty = "<KARNREF A=\"A-Colour\" O=\"P-1011\" OT=\"Product\" C=\"EN\" W=\"Main\"/>";

}  // namespace

TEST_P(dtpCondRefTableTest, FailingConditionsHideTheirTextAndGetItBackWithTheValue) {
    const CondCase& c = GetParam();
    const UIDRef frame = placeCondition(c.keys, c.hasValue ? "P-1001" : "P-1011");
    HostFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_EQ(storyOf(frame), c.shown);
    EXPECT_EQ(utf8(tag->getTextDeleted()), c.hidden);
    EXPECT_EQ(tag->isResolved(), c.hidden.empty());
    EXPECT_EQ(count(dtpUpdateCounts::RepeatAreas) + count(dtpUpdateCounts::AttributeGroups), 0);
    if (c.hidden.empty()) return;

    // Hidden, with the values still empty the condition compares as unchanged.
    std::unique_ptr<dtpKARNTextIterator> iterator;
    std::unique_ptr<dtpRef> hidden = tagOn(item, iterator);
    ASSERT_TRUE(hidden);
    dtpFrameUpdateData::UpdateData data(0, 0);
    EXPECT_TRUE(hidden->compareUpdateDataWithDB(iterator, &item, data));
    ASSERT_EQ(data.fAttribChanges.size(), 1u);
    EXPECT_EQ(data.fAttribChanges.begin()->id, L"A-Colour");

    // Still empty: the next update hides the same text again.
    item.processFirstTag();
    EXPECT_EQ(storyOf(frame), c.shown);

    setColour("P-1011", "Red");
    data = dtpFrameUpdateData::UpdateData(0, 0);
    EXPECT_FALSE(hidden->compareUpdateDataWithDB(iterator, &item, data));

    item.processFirstTag();
    EXPECT_EQ(storyOf(frame), "Pre {Size: {Red}} post\\r");
    EXPECT_EQ(elementsOf(frame).find("DELT"), std::string::npos) << elementsOf(frame);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, dtpCondRefTableTest,
    ::testing::Values(
        CondCase{"AllRequiredWithValue", " RA=\"1\"", true, "Pre {Size: {Brown}} post\\r", ""},
        CondCase{"AllRequiredWithout", " RA=\"1\"", false, "Pre {} post\\r",
                 "<KARNCOND RA=\"1\" >Size: " + kLiteralEmpty + "</KARNCOND>"},
        CondCase{"AllRequiredWithoutDeletesBefore", " RA=\"1\" DB=\"2\"", false, "Pr{} post\\r",
                 "e <KARNCOND DB=\"2\" RA=\"1\" >Size: " + kLiteralEmpty + "</KARNCOND>"},
        CondCase{"AllRequiredWithValueDeletesBefore", " RA=\"1\" DB=\"2\"", true, "Pre {Size: {Brown}} post\\r", ""},
        CondCase{"AllRequiredWithoutShowsFailText", " RA=\"1\" TF=\"none\"", false, "Pre {none} post\\r",
                 "<KARNCOND RA=\"1\" TF=\"none\" >Size: " + kLiteralEmpty + "</KARNCOND>"},
        CondCase{"NotRequiredWithValue", "", true, "Pre {Size: {Brown}} post\\r", ""},
        CondCase{"NotRequiredWithout", "", false, "Pre {Size: " + kLiteralEmpty + "} post\\r", ""},
        CondCase{"NotRequiredWithoutDeletesBefore", " DB=\"2\"", false, "Pre {Size: " + kLiteralEmpty + "} post\\r",
                 ""}),
    [](const ::testing::TestParamInfo<CondCase>& info) { return std::string(info.param.name); });

// A condition that held fails when its value goes, and holds again when it returns. A nested
// tag that hid its own text with its surroundings ("DB") gives it back before the condition
// hides: the condition keeps the whole text and restores it.
TEST_F(dtpCondRefHostTest, HoldingConditionFailsAndHoldsAgainInElementForm) {
    for (const std::string& nestedKeys : {std::string(), std::string(" DB=\"6\"")}) {
        SCOPED_TRACE(nestedKeys);
        setColour("P-1001", "Brown");
        const UIDRef frame = frameWith("Pre <KARNCOND RA=\"1\">Size: <KARNREF A=\"A-Colour\" O=\"P-1001\" "
                                       "OT=\"Product\" C=\"EN\" W=\"Main\"" +
                                       nestedKeys + "/></KARNCOND> post");
        HostFrame item(frame);
        item.processFirstTag();
        ASSERT_EQ(storyOf(frame), "Pre {Size: {Brown}} post\\r");

        setColour("P-1001", "");
        const std::unique_ptr<dtpRef> failed = item.processFirstTag();
        ASSERT_TRUE(failed);
        EXPECT_EQ(storyOf(frame), "Pre {} post\\r");
        const std::string kept = utf8(failed->getTextDeleted());
        EXPECT_EQ(kept.rfind("<KARNCOND RA=\"1\" >Size: <KARNREF A=\"A-Colour\"", 0), 0u) << kept;
        EXPECT_NE(kept.find("O=\"P-1001\""), std::string::npos) << kept;
        EXPECT_EQ(kept.find("DELT"), std::string::npos) << kept;

        setColour("P-1001", "Black");
        item.processFirstTag();
        EXPECT_EQ(storyOf(frame), "Pre {Size: {Black}} post\\r");
    }
}

// A condition whose nested value is gone keeps the other nested tags, not only their values.
TEST_F(dtpCondRefHostTest, HiddenTextKeepsItsResolvedTags) {
    const UIDRef frame =
        frameWith("<KARNCOND RA=\"1\">" + colourTag("P-1001") + " and " + colourTag("P-1011") + "</KARNCOND>");
    HostFrame item(frame);
    const std::unique_ptr<dtpRef> tag = item.processFirstTag();
    ASSERT_TRUE(tag);
    const std::string kept = utf8(tag->getTextDeleted());
    EXPECT_NE(kept.find("O=\"P-1001\" OT=\"Product\" PV=\"Brown\" W=\"Main\" >Brown</KARNREF>"), std::string::npos)
        << kept;

    // Hidden tags of different objects report the condition without an object.
    dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
    dtpQueryHolder holder;
    std::unique_ptr<dtpKARNTextIterator> iterator;
    std::unique_ptr<dtpRef> hidden = tagOn(item, iterator);
    ASSERT_TRUE(hidden);
    hidden->getUpdateData(manipulator, holder, iterator, &item, static_cast<long>(iterator->getLocation()), false);
    ASSERT_EQ(manipulator.fData.fObjectMap.size(), 1u);
    const auto& [key, records] = *manipulator.fData.fObjectMap.begin();
    EXPECT_TRUE(key.fObjectRef.empty());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fType, dtpFrameUpdateData::ConditionUpdate);

    setColour("P-1011", "Red");
    item.processFirstTag();
    EXPECT_EQ(storyOf(frame), "{{Brown} and {Red}}\\r");
}

TEST_F(dtpCondRefHostTest, SuppressedResolutionLeavesConditionsUntouched) {
    const UIDRef frame = placeCondition(" RA=\"1\"", "P-1011");
    HostFrame item(frame);
    const std::string placed = storyOf(frame);
    item.setActionFlags(dtpPageItemText::kSuppressAttributeResolve);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_EQ(storyOf(frame), placed);
    EXPECT_EQ(tag->getTextDeleted(), L"");
}

// A condition typed without content holds: it becomes an empty element and keeps the text
// around it.
TEST_F(dtpCondRefHostTest, SelfClosingConditionBecomesAnEmptyElement) {
    const UIDRef frame = frameWith("A<KARNCOND RA=\"1\"/>B");
    HostFrame item(frame);

    const std::unique_ptr<dtpRef> tag = item.processFirstTag();

    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isResolved());
    EXPECT_EQ(storyOf(frame), "A{}B\\r");
}

}  // namespace dtpcondrefhosttest
