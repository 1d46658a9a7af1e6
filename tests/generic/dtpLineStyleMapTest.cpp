#include "generic/dtpLineStyleMap.h"
#include "generic/dtpKARNStringUtils.h"

#include "LoggedOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace dtplinestylemaptest {

namespace {

using Map = dtpLineStyleMap;
using Style = dtpLineStyleMap::LineStyle;

Style named(const std::wstring& name) {
    Style s;
    s.setAttrValue(L"NA", name);
    return s;
}

std::vector<std::wstring> names(const Map& map) {
    std::vector<std::wstring> result;
    for (const Style& s : map.styles) result.push_back(s.get(Map::StyleName));
    return result;
}

// A map with a left inset of 1.5 and one thin black style.
Map thinMap() {
    Map map;
    map.leftInset = 1.5;
    map.insert(L"Thin");
    map.set(L"Thin", Map::StyleColour, L"Black");
    map.set(L"Thin", Map::StyleTint, 100);
    map.set(L"Thin", Map::StyleLineType, 23081);
    map.set(L"Thin", Map::StyleWeight, 0.5);
    return map;
}

}  // namespace

TEST(dtpLineStyleMap, CurrentAndLegacyTextForms) {
    Map map = thinMap();
    EXPECT_EQ(map.toString(),
              L"<IN LI=\"1.5\" VER=\"1\" ><ST COL=\"Black\" Ct=\"100\" LT=\"23081\" NA=\"Thin\" WT=\"0.5\" /></IN>");
    map.formatVersion = 0;
    EXPECT_EQ(map.toString(), L"<IN LI=\"1.5\" /><ST COL=\"Black\" NA=\"Thin\" WT=\"0.5\" />");
    map.formatVersion = -3;
    EXPECT_EQ(map.toString(), L"<IN LI=\"1.5\" VER=\"-3\" /><ST COL=\"Black\" NA=\"Thin\" WT=\"0.5\" />");

    EXPECT_EQ(Map().toString(), L"<IN VER=\"1\" />");
}

TEST(dtpLineStyleMap, WritingIsTraced) {
    const std::string logged = loggedWhile([] { (void)Map().toString(); });
    EXPECT_NE(logged.find("LineStyles(" ), std::string::npos) << logged;
    EXPECT_NE(logged.find("toString) to [<IN VER=\"1\" />]"), std::string::npos) << logged;
}

TEST(dtpLineStyleMap, ReadsTheCurrentForm) {
    const Map original = thinMap();
    Map read;
    read.fromString(original.toString());
    EXPECT_EQ(read, original);
    EXPECT_EQ(read.formatVersion, 1);
    EXPECT_EQ(read.leftInset, 1.5);
    EXPECT_EQ(read.styles.at(0).get(Map::StyleLineType), 23081u);

    Map empty;
    empty.fromString(L"<IN VER=\"1\" />");
    EXPECT_TRUE(empty.styles.empty());
    EXPECT_EQ(empty.formatVersion, 1);
}

TEST(dtpLineStyleMap, ReadsTheLegacyFormWithImpliedTintAndLineType) {
    Map map;
    map.fromString(L"<IN AI=\"2\" /><ST NA=\"a\" Ct=\"40\" Gt=\"30\" Gc=\"Red\" LT=\"7\" WT=\"1\" /><ST NA=\"b\" />");
    EXPECT_EQ(map.formatVersion, 0);
    EXPECT_EQ(map.aboveInset, 2);
    ASSERT_EQ(names(map), (std::vector<std::wstring>{L"a", L"b"}));
    for (const Style& s : map.styles) {
        EXPECT_EQ(s.get(Map::StyleTint), 100);
        EXPECT_EQ(s.get(Map::StyleLineType), 23081u);
    }
    EXPECT_EQ(map.styles[0].get(Map::StyleGapTint), 30);
    EXPECT_EQ(map.styles[0].get(Map::StyleGapColour), L"Red");

    // Written back, the legacy form loses all four.
    EXPECT_EQ(map.toString(), L"<IN AI=\"2\" /><ST NA=\"a\" WT=\"1\" /><ST NA=\"b\" />");
}

TEST(dtpLineStyleMap, LegacyTagsNeedASpaceAndAClosingSlash) {
    const struct {
        const char* what;
        const wchar_t* text;
        std::vector<std::wstring> names;
    } cases[] = {
        {"no space after the name", L"<IN /><ST/><ST NA=\"x\" />", {L"x"}},
        {"no closing slash anywhere", L"<IN /><ST NA=\"x\" >", {}},
        {"a later closing slash serves an earlier tag", L"<IN /><ST NA=\"x\" ><ST NA=\"y\" />", {L"x", L"y"}},
        {"not an element", L"garbage <ST NA=\"z\" /> more", {L"z"}},
        {"empty text", L"", {}},
    };
    for (const auto& c : cases) {
        Map map;
        map.fromString(c.text);
        EXPECT_EQ(names(map), c.names) << c.what;
        EXPECT_EQ(map.formatVersion, 0) << c.what;
    }

    Map empty;
    empty.fromString(L"");
    EXPECT_EQ(empty.leftInset, 0);
    EXPECT_EQ(empty.toString(), L"<IN />");
}

// Texts found by fuzzing: whatever a text reads as, the text written from it reads back as the
// same map and is written again unchanged.
TEST(dtpLineStyleMap, WhatIsWrittenReadsBackEqual) {
    const wchar_t* texts[] = {
        L"<ST VER=\"0\"/>x",
        L"<IN /><ST VER=\"0\" />",
        L"<IN BI=\"2\" /><ST NA=\"a\" VER=\"3\" WT=\"1\" /><ST NA=\"b\" />",
        L"x<ST NA=\"VER=&quot;\" />",
        L"<IN VER=\"1\" ><ST NA=\"a\" VER=\"0\" /></IN>",
    };
    for (const wchar_t* text : texts) {
        Map first;
        first.fromString(text);
        const std::wstring written = first.toString();
        Map second;
        second.fromString(written);
        EXPECT_EQ(second, first) << dtpKARNStringUtils::toUTF8(text) << " -> " << dtpKARNStringUtils::toUTF8(written);
        EXPECT_EQ(second.toString(), written) << dtpKARNStringUtils::toUTF8(text);
    }

    // The legacy text of a style that carries "VER" keeps its style.
    Map legacy;
    legacy.fromString(L"<IN /><ST NA=\"a\" VER=\"0\" />");
    EXPECT_EQ(legacy.formatVersion, 0);
    EXPECT_EQ(names(legacy), (std::vector<std::wstring>{L"a"}));
}

TEST(dtpLineStyleMap, CurrentFormAfterLegacyForm) {
    Map map;
    map.fromString(L"<IN /><ST NA=\"a\" />");
    ASSERT_EQ(map.formatVersion, 0);
    map.fromString(L"<IN VER=\"1\" ><ST NA=\"b\" /><XY NA=\"c\" /></IN>");
    EXPECT_EQ(map.formatVersion, 1);
    ASSERT_EQ(map.styles.size(), 2u);
    EXPECT_EQ(map.styles[0].get(Map::StyleName), L"b");
    // A child that is not a style gives a style without attributes.
    EXPECT_TRUE(map.styles[1].attributes.empty());
    EXPECT_EQ(map.styles[1].name, L"ST");
    EXPECT_EQ(map.toString(), L"<IN VER=\"1\" ><ST NA=\"b\" /><ST /></IN>");
}

TEST(dtpLineStyleMap, StylesDropEmptyValuesAndNeverCopyChildren) {
    dtpXMLElement element;
    element.parseHierarchy(L"<ST NA=\"n\" COL=\"\" X=\"kept\" ><child /></ST>");
    const Style style(element);
    EXPECT_EQ(style.attributes.size(), 2u);
    EXPECT_EQ(style.getAttrValue(L"X"), L"kept");
    EXPECT_TRUE(style.children.empty());

    dtpXMLElement other;
    other.setString(L"<st NA=\"n\" />");
    EXPECT_TRUE(Style(other).attributes.empty());
}

TEST(dtpLineStyleMap, InsetsWithSixSignificantDigits) {
    Map map;
    map.rightInset = 1234567.89;
    const std::wstring text = map.toString();
    EXPECT_NE(text.find(L"RI=\"1.23457e+06\""), std::wstring::npos) << testing::PrintToString(text);
    Map read;
    read.fromString(text);
    EXPECT_EQ(read.rightInset, 1234570);
}

TEST(dtpLineStyleMap, Equality) {
    Map a = thinMap();
    Map b = thinMap();
    b.formatVersion = 0;
    EXPECT_EQ(a, b);  // the format version is not compared

    b = a;
    b.belowInset = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.set(L"Thin", Map::StyleWeight, 0.75);
    EXPECT_FALSE(a == b);
    b = a;
    b.insert(L"More");
    EXPECT_FALSE(a == b);

    a.leftInset = std::numeric_limits<double>::quiet_NaN();
    b = a;
    EXPECT_FALSE(a == b);

    // A key with an empty value counts as missing, but the counts must match.
    Style x = named(L"s");
    Style y = named(L"s");
    y.attributes[L"COL"] = L"";
    EXPECT_FALSE(x == y);
    EXPECT_FALSE(y == x);
}

TEST(dtpLineStyleMap, FindAndAssign) {
    Map map;
    map.styles = {named(L"dup"), named(L"dup"), Style()};
    map.styles[0].setAttrValue(L"WT", 2.0);
    map.styles[1].setAttrValue(L"WT", 3.0);
    map.styles[2].setAttrValue(L"WT", 4.0);

    EXPECT_EQ(map.find(L"dup"), map.styles.begin());
    EXPECT_EQ(map.find(L"none"), map.styles.end());

    double value = 9;
    map.assign(L"dup", Map::StyleWeight, value);
    EXPECT_EQ(value, 2);
    value = 9;
    map.assign(L"", Map::StyleWeight, value);  // the unnamed style is never found this way
    EXPECT_EQ(value, 9);
    map.assign(L"dup", Map::StyleLeftInset, value);  // missing: 0 means not set
    EXPECT_EQ(value, 9);
    map.assign(L"none", Map::StyleWeight, value);
    EXPECT_EQ(value, 9);
    map.assign(L"dup", static_cast<Map::StyleDouble>(42), value);
    EXPECT_EQ(value, 9);
}

TEST(dtpLineStyleMap, InsertSortsByName) {
    Map map;
    map.formatVersion = 0;
    map.insert(L"c");
    map.insert(L"a");
    map.insert(L"b");
    EXPECT_EQ(map.formatVersion, 1);
    EXPECT_EQ(names(map), (std::vector<std::wstring>{L"a", L"b", L"c"}));

    map.insert(L"B");
    map.insert(L"b");
    EXPECT_EQ(names(map), (std::vector<std::wstring>{L"B", L"a", L"b", L"b", L"c"}));

    map.insert(L"");
    EXPECT_FALSE(map.styles.front().hasAttrKey(L"NA"));
}

TEST(dtpLineStyleMap, ImportReplacesInPlaceAndSortsOnlyWhenAppending) {
    Map map;
    map.formatVersion = 0;
    map.styles = {named(L"z"), named(L"a")};  // deliberately unsorted

    Map other;
    other.styles = {named(L"z")};
    other.styles[0].setAttrValue(L"COL", std::wstring(L"Red"));
    map.importLineStyles(other);
    EXPECT_EQ(map.formatVersion, 1);
    EXPECT_EQ(names(map), (std::vector<std::wstring>{L"z", L"a"}));
    EXPECT_EQ(map.styles[0].get(Map::StyleColour), L"Red");

    other.styles = {named(L"m")};
    map.importLineStyles(other);
    EXPECT_EQ(names(map), (std::vector<std::wstring>{L"a", L"m", L"z"}));

    // An empty map changes nothing, not even the format version.
    map.formatVersion = 0;
    map.importLineStyles(Map());
    EXPECT_EQ(map.formatVersion, 0);

    // Importing a map into itself is harmless.
    const Map before = map;
    map.importLineStyles(map);
    EXPECT_EQ(map, before);
}

TEST(dtpLineStyleMap, SetSelectors) {
    Map map;
    map.styles = {named(L"s")};
    map.formatVersion = 0;

    map.set(L"none", Map::StyleColour, L"Red");
    EXPECT_EQ(map.formatVersion, 0);  // no such style: nothing changes

    map.set(L"s", Map::StyleColour, L"Red");
    map.set(L"s", Map::StyleGapColour, L"Blue");
    EXPECT_EQ(map.formatVersion, 1);
    EXPECT_EQ(map.styles[0].get(Map::StyleColour), L"Red");
    EXPECT_EQ(map.styles[0].get(Map::StyleGapColour), L"Blue");
    map.set(L"s", Map::StyleGapColour, L"");
    EXPECT_FALSE(map.styles[0].hasAttrKey(L"Gc"));

    const struct {
        Map::StyleDouble selector;
        const wchar_t* key;
    } doubles[] = {
        {Map::StyleWeight, L"WT"},     {Map::StyleLeftInset, L"LI"}, {Map::StyleRightInset, L"RI"},
        {Map::StyleAboveInset, L"AI"}, {Map::StyleBelowInset, L"BI"}, {Map::StyleTint, L"Ct"},
        {Map::StyleGapTint, L"Gt"},
    };
    for (const auto& d : doubles) {
        map.set(L"s", d.selector, 2.5);
        EXPECT_EQ(map.styles[0].getAttrValue(d.key), L"2.5") << d.key;
        EXPECT_EQ(map.styles[0].get(d.selector), 2.5) << d.key;
        map.set(L"s", d.selector, 0.0);
        EXPECT_FALSE(map.styles[0].hasAttrKey(d.key)) << d.key;
    }

    map.set(L"s", Map::StyleLineType, 23081);
    EXPECT_EQ(map.styles[0].getAttrValue(L"LT"), L"23081");
    map.set(L"s", Map::StyleLineType, 0);
    EXPECT_FALSE(map.styles[0].hasAttrKey(L"LT"));

    // Unknown selectors change only the format version.
    const Style before = map.styles[0];
    map.formatVersion = 0;
    map.set(L"s", static_cast<Map::StyleDouble>(9), 1.0);
    map.set(L"s", static_cast<Map::StyleUnsignedLong>(1), 1);
    EXPECT_EQ(map.formatVersion, 1);
    EXPECT_EQ(map.styles[0], before);
    EXPECT_EQ(map.styles[0].get(static_cast<Map::StyleDouble>(9)), 0);
    EXPECT_EQ(map.styles[0].get(static_cast<Map::StyleUnsignedLong>(1)), 0u);
    EXPECT_EQ(map.styles[0].get(static_cast<Map::StyleString>(7)), L"");
}

TEST(dtpLineStyleMap, SetNeverRenamesAndLogsUnhandledStringProperties) {
    Map map;
    map.styles = {named(L"s")};
    const struct {
        Map::StyleString selector;
        const char* logged;
    } cases[] = {
        {Map::StyleName, "unhandled string property 0, renamed"},
        {static_cast<Map::StyleString>(5), "unhandled string property 5, renamed"},
    };
    for (const auto& c : cases) {
        map.formatVersion = 0;
        const std::string logged = loggedWhile([&] { map.set(L"s", c.selector, L"renamed"); });
        EXPECT_NE(logged.find("ERR "), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        EXPECT_NE(logged.find(":set)"), std::string::npos) << logged;
        EXPECT_EQ(map.formatVersion, 1);
        EXPECT_EQ(names(map), std::vector<std::wstring>{L"s"});
    }
}

}  // namespace dtplinestylemaptest
