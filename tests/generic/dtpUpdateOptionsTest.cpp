/*
 * Tests how update options are read from an XML element and how they decide which attributes,
 * assets, tables and objects an update covers. The element's keys become flags, a version number
 * and an object filter, while its attribUpdate children are sorted by type into three sets of
 * identifiers. The inclusion tests then look an identifier up in the matching set, unless the
 * corresponding "all" flag settles the matter. Most checks are tables of cases, and log output is
 * captured where errors or the search trace matter.
 */
#include "generic/dtpUpdateOptions.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpXMLElement.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpupdateoptionstest {

namespace {

dtpXMLElement parsed(const std::wstring& text) {
    dtpXMLElement element;
    element.parseHierarchy(text);
    return element;
}

// Reduces a set to its plain identifiers in the set's own order, so expected lists must be written
// in that order. The other parts of an identifier are dropped and need checks of their own.
std::vector<std::wstring> ids(const std::set<dtpAttribID>& set) {
    std::vector<std::wstring> out;
    for (const dtpAttribID& a : set) out.push_back(a.id);
    return out;
}

// Options that list one attribute, one asset and one table by their view keys.
dtpUpdateOptions listing() {
    // A child without a type counts as an attribute, type 1 as an asset and type 2 as a table. The
    // attribute carries term property 2 and the asset the reference "ref"; the inclusion tests
    // depend on both.
    return dtpUpdateOptions(parsed(
        L"<updateOptions><attribUpdate A=\"Name\" TP=\"2\"/><attribUpdate A=\"Img\" AR=\"ref\" type=\"1\"/>"
        L"<attribUpdate A=\"Tab\" type=\"2\"/></updateOptions>"));
}

}  // namespace

TEST(dtpUpdateOptions, ReadsTheUpdateOptionsElement) {
    // Each row pairs an element with every value expected from it. An element of another name is
    // not read at all: its allAttr="1" and displayUpdateCount="0" both leave the defaults in
    // place.
    const struct {
        const char* name;
        const wchar_t* xml;
        // These flags are set by the value 1 alone: "true" and "2" both leave them false.
        bool allAttr, allAsset, allTable, forced, dontUpdateValue, templateSection, repeatArea, tryTableContent;
        // Text that is not a number gives 0, the same as a missing key.
        int versionChange;
        // Unlike the other flags this one defaults to true. Once the key is present, "0" and even
        // "yes" turn it off, while "1" keeps it on.
        bool displayUpdateCount;
        dtpKARNObjectRef filter;
        // A repeated child collapses into one entry and a child with another element name is
        // skipped, so the row with a, b, c, d and a second a yields a and b as attributes.
        std::vector<std::wstring> attributes, assets, tables;
        // Types 3 and -1 are logged and dropped. The child with type 9 has no identifier and
        // leaves no message, so an empty identifier is passed over before its type is judged.
        const char* logged;
    } cases[] = {
        {"no keys, no children", L"<updateOptions/>", false, false, false, false, false, false, false, false, 0,
         true, {}, {}, {}, {}, ""},
        {"another element name", L"<options allAttr=\"1\" displayUpdateCount=\"0\"/>", false, false, false, false,
         false, false, false, false, 0, true, {}, {}, {}, {}, ""},
        {"every flag", L"<updateOptions allAttr=\"1\" allAsset=\"1\" allTable=\"1\" forced=\"1\" "
                       L"dontUpdateValue=\"1\" templateSection=\"1\" repeatArea=\"1\" tryTableContent=\"1\" "
                       L"versionChange=\"7\" O=\"P-1\" OT=\"Product\"/>",
         true, true, true, true, true, true, true, true, 7, true, dtpKARNObjectRef(L"P-1", L"Product"), {}, {},
         {}, ""},
        {"flags as words or other numbers", L"<updateOptions allAttr=\"true\" forced=\"2\" versionChange=\"x\"/>",
         false, false, false, false, false, false, false, false, 0, true, {}, {}, {}, {}, ""},
        {"displayUpdateCount 0", L"<updateOptions displayUpdateCount=\"0\"/>", false, false, false, false, false,
         false, false, false, 0, false, {}, {}, {}, {}, ""},
        {"displayUpdateCount not a number", L"<updateOptions displayUpdateCount=\"yes\"/>", false, false, false,
         false, false, false, false, false, 0, false, {}, {}, {}, {}, ""},
        {"displayUpdateCount 1", L"<updateOptions displayUpdateCount=\"1\"/>", false, false, false, false, false,
         false, false, false, 0, true, {}, {}, {}, {}, ""},
        {"object type alone", L"<updateOptions OT=\"Product\"/>", false, false, false, false, false, false, false,
         false, 0, true, dtpKARNObjectRef(L"", L"Product"), {}, {}, {}, ""},
        {"children by type",
         L"<updateOptions><attribUpdate A=\"a\"/><attribUpdate A=\"b\" type=\"0\"/><attribUpdate A=\"c\" "
         L"type=\"1\"/><attribUpdate A=\"d\" type=\"2\"/><attribUpdate A=\"a\"/><other A=\"e\"/></updateOptions>",
         false, false, false, false, false, false, false, false, 0, true, {}, {L"a", L"b"}, {L"c"}, {L"d"}, ""},
        {"bad type and empty identifier",
         L"<updateOptions><attribUpdate A=\"x\" type=\"3\"/><attribUpdate type=\"1\"/><attribUpdate "
         L"type=\"9\"/><attribUpdate A=\"y\" type=\"-1\"/></updateOptions>",
         false, false, false, false, false, false, false, false, 0, true, {}, {}, {}, {},
         "ERR generic/dtpUpdateOptions.cpp bad type passed 3 - ignored\n"
         "ERR generic/dtpUpdateOptions.cpp bad type passed -1 - ignored\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the lambda because the parsing has to run while the log is captured,
        // but the result is checked afterwards.
        dtpUpdateOptions options;
        std::string logged = loggedWhile([&] { options = dtpUpdateOptions(parsed(c.xml)); });
        // The location of each line is the source line; only category and text matter here.
        std::string withoutLocations;
        // Goes through the log line by line and cuts out the bracketed location, so "ERR
        // file.cpp(12) bad type" becomes "ERR file.cpp bad type". Each line has to end in a
        // newline, as the next start is taken from its position.
        for (std::size_t p = 0; p < logged.size();) {
            const std::size_t open = logged.find('(', p);
            const std::size_t close = logged.find(") ", p);
            const std::size_t end = logged.find('\n', p);
            // A search that finds nothing returns npos, the largest value, and a bracket of a
            // later line lies beyond end. Either way the test fails and the line is copied
            // unchanged.
            if (open < end && close < end) {
                withoutLocations += logged.substr(p, open - p) + logged.substr(close + 1, end + 1 - close - 1);
            } else {
                withoutLocations += logged.substr(p, end + 1 - p);
            }
            p = end + 1;
        }
        EXPECT_EQ(withoutLocations, c.logged);
        EXPECT_EQ(options.fAllAttr, c.allAttr);
        EXPECT_EQ(options.fAllAsset, c.allAsset);
        EXPECT_EQ(options.fAllTable, c.allTable);
        EXPECT_EQ(options.fForced, c.forced);
        EXPECT_EQ(options.fDontUpdateValue, c.dontUpdateValue);
        EXPECT_EQ(options.fTemplateSection, c.templateSection);
        EXPECT_EQ(options.fRepeatArea, c.repeatArea);
        EXPECT_EQ(options.fTryTableContent, c.tryTableContent);
        EXPECT_EQ(options.fVersionChange, c.versionChange);
        EXPECT_EQ(options.fDisplayUpdateCount, c.displayUpdateCount);
        EXPECT_EQ(options.fObjectFilter, c.filter);
        EXPECT_EQ(ids(options.fAttributes), c.attributes);
        EXPECT_EQ(ids(options.fAssets), c.assets);
        EXPECT_EQ(ids(options.fTables), c.tables);
        // No row changes these three: they keep false and -1 even where all the table's flags are
        // given.
        EXPECT_FALSE(options.fAttributeGroup);
        EXPECT_EQ(options.fRangeStart, -1);
        EXPECT_EQ(options.fRangeEnd, -1);
    }
}

// The set's entries hold more than the identifier: PN ends up in the price number, TP in the term
// property and AR in the attribute reference.
TEST(dtpUpdateOptions, ChildIdentifiersKeepEveryPart) {
    const dtpUpdateOptions options(
        parsed(L"<updateOptions><attribUpdate A=\"Price\" PN=\"2\" TP=\"1\" AR=\"r\"/></updateOptions>"));
    ASSERT_EQ(options.fAttributes.size(), 1u);
    const dtpAttribID& read = *options.fAttributes.begin();
    EXPECT_EQ(read.priceNumber, 2);
    EXPECT_EQ(read.termProperty, 1);
    EXPECT_EQ(read.attributeRef.id, L"r");
}

TEST(dtpUpdateOptions, InclusionTests) {
    // Agrees with the listed attribute in identifier and term property 2, but adds a price number,
    // a transformation, a source and a reference. It is still found, so the attribute search
    // leaves those parts out.
    dtpAttribID withExtras(L"Name", 3, dtpTransformation::ID(L"upper"));
    withExtras.termProperty = 2;
    withExtras.setSourceRef(L"src", L"filter");
    withExtras.setAttributeRef(L"ref");
    // The same identifier with term property 1 instead of 2 is not found: the term property
    // belongs to the search key.
    dtpAttribID otherTerm(L"Name");
    otherTerm.termProperty = 1;
    dtpAttribID imgWithRef(L"Img");
    imgWithRef.setAttributeRef(L"ref");
    dtpAttribID imgOtherRef(L"Img");
    imgOtherRef.setAttributeRef(L"other");
    // The pseudo reference makes the search use the asset's key without a reference. The listed
    // asset has the reference "ref", so it does not match.
    dtpAttribID imgWithSectionRef(L"Img");
    imgWithSectionRef.setAttributeRef(dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF);
    // An identifier without text is refused before the "all" flags count, which is why its row
    // expects false three times although all three are set.
    dtpAttribID emptyText;
    emptyText.termProperty = 2;

    dtpUpdateOptions all = listing();
    all.fAllAttr = all.fAllAsset = all.fAllTable = true;
    // An entry that carries a reference itself is never found by the attribute test.
    const dtpUpdateOptions listedWithReference(
        parsed(L"<updateOptions><attribUpdate A=\"Ref\" AR=\"r\"/><attribUpdate A=\"Nth\" PN=\"1\"/>"
               L"</updateOptions>"));
    // Equal to the listed entry, reference included, and still not found: the search drops the
    // reference from what is asked but not from what is listed.
    dtpAttribID refAsked(L"Ref");
    refAsked.setAttributeRef(L"r");

    const struct {
        const char* name;
        // A reference member, yet the options made by listing() in the rows stay alive: a
        // temporary bound in a braced aggregate lasts as long as the aggregate, here cases.
        const dtpUpdateOptions& options;
        dtpAttribID asked;
        bool attr, asset, table;
    } cases[] = {
        {"listed attribute with every extra part", listing(), withExtras, true, false, false},
        {"another term property", listing(), otherTerm, false, false, false},
        {"asset with its reference", listing(), imgWithRef, false, true, false},
        {"asset with another reference", listing(), imgOtherRef, false, false, false},
        {"asset without reference", listing(), dtpAttribID(L"Img"), false, false, false},
        {"asset through the template section", listing(), imgWithSectionRef, false, false, false},
        {"table", listing(), dtpAttribID(L"Tab"), false, false, true},
        {"empty text, all set", all, emptyText, false, false, false},
        {"anything, all set", all, dtpAttribID(L"zzz"), true, true, true},
        {"entry with reference", listedWithReference, refAsked, false, false, false},
        {"entry with price number", listedWithReference, dtpAttribID(L"Nth", 1), false, false, false},
    };
    // Each identifier is put to all three tests, so a row also shows that an entry of one kind is
    // not found as another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.options.isAttrIncluded(c.asked), c.attr);
        EXPECT_EQ(c.options.isAssetIncluded(c.asked), c.asset);
        EXPECT_EQ(c.options.isTableIncluded(c.asked), c.table);
    }
}

// The counterpart to the asset refused in the table above: here the listed entry has no reference,
// so the plain key matches.
TEST(dtpUpdateOptions, TemplateSectionAssetIsFoundUnderItsPlainKey) {
    dtpUpdateOptions options;
    options.fAssets.insert(dtpAttribID(L"Img"));
    dtpAttribID asked(L"Img");
    asked.setAttributeRef(dtpKARNStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF);
    EXPECT_TRUE(options.isAssetIncluded(asked));
}

TEST(dtpUpdateOptions, AttributeSearchIsTraced) {
    const dtpUpdateOptions options = listing();
    // The price number 4 is there to be dropped: the trace must show the reduced key with 0 in the
    // second place, while the term property 2 stays in the sixth.
    dtpAttribID asked(L"Name", 4);
    asked.termProperty = 2;
    bool found = false;
    const std::string logged = loggedWhile([&] { found = options.isAttrIncluded(asked); });
    EXPECT_TRUE(found);
    EXPECT_NE(logged.find("DBG dtpUpdateOptions(") , std::string::npos) << logged;
    const std::size_t searching = logged.find("searching for (1)Name, (2)0, (3), (4), (5), (6)2, (7)0");
    const std::size_t listed = logged.find("Attribute is (1)Name, (2)0, (3), (4), (5), (6)2, (7)0");
    EXPECT_NE(searching, std::string::npos) << logged;
    EXPECT_NE(listed, std::string::npos) << logged;
    // The key being sought is logged before the entries it is compared with.
    EXPECT_LT(searching, listed);
}

TEST(dtpUpdateOptions, ObjectFilter) {
    dtpUpdateOptions options;
    // An empty filter lets every object through, even an empty reference.
    EXPECT_TRUE(options.isObjectIncluded(dtpKARNObjectRef()));
    EXPECT_TRUE(options.isObjectIncluded(dtpKARNObjectRef(L"P-1", L"Product")));
    // A filter that has an identifier but no type does not restrict anything, so P-2 passes
    // although the filter names P-1.
    options.fObjectFilter = dtpKARNObjectRef(L"P-1", L"");
    EXPECT_TRUE(options.isObjectIncluded(dtpKARNObjectRef(L"P-2", L"Product")));
    // With both parts set, both must match: a different type or a different identifier is enough
    // to exclude the object.
    options.fObjectFilter = dtpKARNObjectRef(L"P-1", L"Product");
    EXPECT_TRUE(options.isObjectIncluded(dtpKARNObjectRef(L"P-1", L"Product")));
    EXPECT_FALSE(options.isObjectIncluded(dtpKARNObjectRef(L"P-1", L"Asset")));
    EXPECT_FALSE(options.isObjectIncluded(dtpKARNObjectRef(L"P-2", L"Product")));
}

TEST(dtpUpdateOptions, EverythingAndTheFlagConstructor) {
    // The argument reaches fForced alone; everything else checked here is the same for both
    // values.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        const dtpUpdateOptions options = dtpUpdateOptions::everything(forced);
        EXPECT_TRUE(options.fAllAttr && options.fAllAsset && options.fAllTable);
        EXPECT_TRUE(options.fTemplateSection && options.fRepeatArea && options.fAttributeGroup);
        EXPECT_EQ(options.fForced, forced);
        EXPECT_FALSE(options.fDontUpdateValue || options.fTryTableContent);
        EXPECT_EQ(options.fVersionChange, 0);
        EXPECT_TRUE(options.fDisplayUpdateCount);
        EXPECT_TRUE(options.fObjectFilter.empty());
        EXPECT_EQ(options.fRangeStart, -1);
        EXPECT_EQ(options.fRangeEnd, -1);
    }
    // The three flags stand for attributes, assets and tables in that order, followed by the start
    // and end of the range. Setting just the middle one shows that it lands in fAllAsset.
    const dtpUpdateOptions flags(false, true, false, 10, 20);
    EXPECT_FALSE(flags.fAllAttr);
    EXPECT_TRUE(flags.fAllAsset);
    EXPECT_FALSE(flags.fAllTable);
    EXPECT_EQ(flags.fRangeStart, 10);
    EXPECT_EQ(flags.fRangeEnd, 20);
    EXPECT_FALSE(flags.fAttributeGroup || flags.fRepeatArea || flags.fForced);
    EXPECT_TRUE(flags.fDisplayUpdateCount);
}

}  // namespace dtpupdateoptionstest
