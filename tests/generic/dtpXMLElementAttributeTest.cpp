/*
 * Checks how typed values become attribute text and are read back. setAttrValue stores plain text
 * in the attributes map, and the getAttrValue overloads parse that text for the type of their
 * output argument, whatever type wrote it. Writing zero or an empty text removes the key, which
 * fits the getters, since a missing key reads as zero, false or empty text.
 */
#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace dtpxmlelementattributetest {

namespace {

// An element holding one value under "k".
dtpXMLElement holding(const std::wstring& value) {
    // The value goes straight into the map because setAttrValue removes the key for an empty text,
    // and the getter tests need an empty value that is really stored.
    dtpXMLElement e;
    e.setElement(L"e", true);
    e.attributes[L"k"] = value;
    return e;
}

}  // namespace

TEST(dtpXMLElementAttributes, DoublesAreWrittenWithSixSignificantDigits) {
    const struct {
        double value;
        const wchar_t* text;  // null: the key is erased
    } cases[] = {
        {0.1, L"0.1"},
        {100000, L"100000"},
        {123456, L"123456"},
        {1234567, L"1.23457e+06"},
        {1e6, L"1e+06"},
        {0.0001, L"0.0001"},
        {0.00001, L"1e-05"},
        {-2.5, L"-2.5"},
        {1e100, L"1e+100"},
        {1234567.89, L"1.23457e+06"},
        {0.0, nullptr},
        {-0.0, nullptr},
    };
    for (const auto& c : cases) {
        // The key starts with a text, so the null cases prove that 0.0 and -0.0 remove an existing
        // entry and do not merely skip adding one.
        dtpXMLElement e = holding(L"previous");
        e.setAttrValue(L"k", c.value);
        if (c.text == nullptr) {
            EXPECT_FALSE(e.hasAttrKey(L"k")) << c.value;
        } else {
            EXPECT_EQ(e.getAttrValue(L"k"), c.text) << c.value;
        }
    }

    dtpXMLElement e;
    e.setAttrValue(L"k", 1234567.89);
    double read = 0;
    e.getAttrValue(L"k", read);
    EXPECT_EQ(read, 1234570.0);

    // NaN does not equal zero, so its key stays, yet the stored text reads back as 0.0.
    e.setAttrValue(L"k", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(e.hasAttrKey(L"k"));
    e.getAttrValue(L"k", read);
    EXPECT_EQ(read, 0.0);
}

TEST(dtpXMLElementAttributes, IntegersAndBooleansAreErasedWhenZero) {
    dtpXMLElement e;
    e.setAttrValue(L"int", -12);
    e.setAttrValue(L"min", INT_MIN);
    e.setAttrValue(L"long", LONG_MIN);
    e.setAttrValue(L"unsigned", ULONG_MAX);
    // The last argument decides what false does: with true the key is kept as 0, with false it is
    // removed.
    e.setAttrValue(L"true", true, false);
    e.setAttrValue(L"kept", false, true);
    e.setAttrValue(L"text", std::wstring(L"v"));
    // Keys are written in sorted order, not in the order they were set. The expected limits need a
    // 64-bit long.
    EXPECT_EQ(e.toString(dtpXMLElement::EmptyElement),
              L"< int=\"-12\" kept=\"0\" long=\"-9223372036854775808\" min=\"-2147483648\" text=\"v\" true=\"1\" "
              L"unsigned=\"18446744073709551615\" />");

    e.setAttrValue(L"int", 0);
    e.setAttrValue(L"min", 0L);
    e.setAttrValue(L"long", 0L);
    e.setAttrValue(L"unsigned", 0UL);
    e.setAttrValue(L"true", false, false);
    e.setAttrValue(L"text", std::wstring());
    e.setAttrValue(L"absent", 0);
    EXPECT_EQ(e.toString(dtpXMLElement::EmptyElement), L"< kept=\"0\" />");
}

TEST(dtpXMLElementAttributes, GettersReadTheLeadingNumberOrZero) {
    // Parsing skips leading white space and stops at the first character that does not fit, so
    // 3.5e2xyz gives 3 as an integer and 350 as a double. A number out of range gives 0, not the
    // nearest limit: 2147483648 is 0 as int but intact as long. A boolean is true when the integer
    // is exactly 1, as for 01.
    const struct {
        std::wstring text;
        int asInt;
        long asLong;
        unsigned long asUnsigned;
        double asDouble;
        bool asBool;
    } cases[] = {
        {L"  42abc", 42, 42, 42, 42, false},
        {L"1", 1, 1, 1, 1, true},
        {L"01", 1, 1, 1, 1, true},
        {L"true", 0, 0, 0, 0, false},
        {L"2", 2, 2, 2, 2, false},
        {L"", 0, 0, 0, 0, false},
        {L"abc", 0, 0, 0, 0, false},
        {L"-1", -1, -1, 0, -1, false},
        {L"+5", 5, 5, 5, 5, false},
        {L"\t\n 7", 7, 7, 7, 7, false},
        {L"0x1A", 0, 0, 0, 0, false},
        {L"3.5e2xyz", 3, 3, 3, 350, false},
        {L".5", 0, 0, 0, 0.5, false},
        {L"1e999", 1, 1, 1, 0, true},
        {L"2147483647", INT_MAX, 2147483647L, 2147483647UL, 2147483647.0, false},
        {L"2147483648", 0, 2147483648L, 2147483648UL, 2147483648.0, false},
        {L"-2147483648", INT_MIN, -2147483648L, 0, -2147483648.0, false},
        {L"-2147483649", 0, -2147483649L, 0, -2147483649.0, false},
        {L"18446744073709551615", 0, 0, ULONG_MAX, 18446744073709551615.0, false},
        {L"18446744073709551616", 0, 0, 0, 18446744073709551616.0, false},
        {L"- 5", 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const dtpXMLElement e = holding(c.text);
        // No case expects these starting values, so a getter that left its output untouched would
        // fail.
        int i = -99;
        long l = -99;
        unsigned long u = 99;
        double d = -99;
        bool b = !c.asBool;
        e.getAttrValue(L"k", i);
        e.getAttrValue(L"k", l);
        e.getAttrValue(L"k", u);
        e.getAttrValue(L"k", d);
        e.getAttrValue(L"k", b);
        const std::string label(c.text.begin(), c.text.end());
        EXPECT_EQ(i, c.asInt) << label;
        EXPECT_EQ(l, c.asLong) << label;
        EXPECT_EQ(u, c.asUnsigned) << label;
        EXPECT_EQ(d, c.asDouble) << label;
        EXPECT_EQ(b, c.asBool) << label;
    }
}

TEST(dtpXMLElementAttributes, MissingKeysReadAsZeroFalseAndEmpty) {
    const dtpXMLElement e = holding(L"1");
    int i = 5;
    long l = 5;
    unsigned long u = 5;
    double d = 5;
    bool b = true;
    std::wstring s = L"stale";
    e.getAttrValue(L"missing", i);
    e.getAttrValue(L"missing", l);
    e.getAttrValue(L"missing", u);
    e.getAttrValue(L"missing", d);
    e.getAttrValue(L"missing", b);
    e.getAttrValue(L"missing", s);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(b);
    EXPECT_EQ(s, L"");

    e.getAttrValue(L"k", s);
    EXPECT_EQ(s, L"1");
    // One shared empty text for every missing key of every element.
    EXPECT_EQ(&e.getAttrValue(L"missing"), &dtpXMLElement().getAttrValue(L"other"));
    // The reference points at the string inside the map, so it must not be used once that entry is
    // erased.
    EXPECT_EQ(&e.getAttrValue(L"k"), &e.attributes.at(L"k"));
}

TEST(dtpXMLElementAttributes, NodeFilterRenamesTheSectionsOnlyFilter) {
    const struct {
        std::wstring stored;
        std::wstring read;
    } cases[] = {
        {L"Limit to Section Object Types", L"Sections Only - Sort by Section Name"},
        {L"Limit to Section Object Types ", L"Limit to Section Object Types "},
        {L"Products", L"Products"},
        {L"", L""},
    };
    // Only the exact text is replaced: the second case ends in a blank and comes back unchanged.
    for (const auto& c : cases) {
        std::wstring read = L"stale";
        holding(c.stored).getNodeFilterAttrValue(L"k", read);
        EXPECT_EQ(read, c.read);
    }
}

}  // namespace dtpxmlelementattributetest
