/*
 * Builds small element trees in code and compares their written text with literal strings: single
 * tags, whole trees, the indented form and escaping. The trees come from one helper, so the nested
 * braces in a test mirror the nesting in its expected string. The round trip test feeds written
 * text back through the two readers and compares what they hold with the source. The last tests
 * change copies, names and keys and look at what stayed behind. No test shares state with another,
 * so they can run in any order.
 */
#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpxmlelementwritetest {

namespace {

// The name is set first because setElement with true drops the attributes the element already has.
// Keys may be given in any order, since the writer sorts them; children keep the order given.
dtpXMLElement element(const std::wstring& name, std::initializer_list<std::pair<std::wstring, std::wstring>> attributes = {},
                      std::initializer_list<dtpXMLElement> children = {}) {
    dtpXMLElement e;
    e.setElement(name, true);
    for (const auto& [key, value] : attributes) e.setAttrValue(key, value);
    for (const auto& child : children) e.addChild(child);
    return e;
}

}  // namespace

TEST(dtpXMLElementToString, WritesTheFiveForms) {
    // The keys go in as b, a and come out as a, b. The quote inside x"y must be written as an
    // entity, or it would end the value early.
    const dtpXMLElement withAttributes = element(L"e", {{L"b", L"2"}, {L"a", L"x\"y"}});
    const dtpXMLElement bare = element(L"e");
    const dtpXMLElement tree = element(L"r", {{L"k", L"v"}}, {element(L"c"), element(L"d", {}, {element(L"e")})});
    const struct {
        const dtpXMLElement& element;
        dtpXMLElement::StringForm form;
        std::wstring text;
    } cases[] = {
        {withAttributes, dtpXMLElement::EmptyElement, L"<e a=\"x&quot;y\" b=\"2\" />"},
        {withAttributes, dtpXMLElement::OpenTag, L"<e a=\"x&quot;y\" b=\"2\" >"},
        {withAttributes, dtpXMLElement::CloseTag, L"</e>"},
        {withAttributes, dtpXMLElement::OpenCloseTag, L"<e a=\"x&quot;y\" b=\"2\" ></e>"},
        {withAttributes, dtpXMLElement::Hierarchy, L"<e a=\"x&quot;y\" b=\"2\" />"},
        {bare, dtpXMLElement::EmptyElement, L"<e />"},
        {bare, dtpXMLElement::OpenTag, L"<e >"},
        {bare, dtpXMLElement::Hierarchy, L"<e />"},
        {tree, dtpXMLElement::Hierarchy, L"<r k=\"v\" ><c /><d ><e /></d></r>"},
        {tree, dtpXMLElement::OpenTag, L"<r k=\"v\" >"},
        {tree, dtpXMLElement::EmptyElement, L"<r k=\"v\" />"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.element.toString(c.form), c.text) << c.form;
}

TEST(dtpXMLElementToString, OrdersAttributesByCodePoint) {
    // Capitals come before small letters: A and B are 65 and 66, a is 97 and é is 233. A key that
    // begins another one goes first, so A precedes AB, which precedes B.
    const dtpXMLElement e = element(L"e", {{L"a", L"1"}, {L"B", L"2"}, {L"A", L"3"}, {L"\u00E9", L"4"}, {L"AB", L"5"}});
    EXPECT_EQ(e.toString(dtpXMLElement::EmptyElement), L"<e A=\"3\" AB=\"5\" B=\"2\" a=\"1\" \u00E9=\"4\" />");
}

TEST(dtpXMLElementToString, EscapesValuesButNotNamesOrKeys) {
    const struct {
        std::wstring value;
        std::wstring escaped;
    } cases[] = {
        {L"\"\u201C\u201D", L"&quot;&quot;&quot;"},
        {L"'<>&", L"&apos;&lt;&gt;&amp;"},
        {L"\u00ABx\u00BB\t\u20AC", L"\u00ABx\u00BB\t\u20AC"},
        {L"&amp;", L"&amp;amp;"},
    };
    // Curly quotes become the same entity as the straight quote, so the difference is lost in
    // writing. An ampersand is escaped even where it already starts an entity, which lets the
    // literal text &amp; survive a round trip.
    for (const auto& c : cases) EXPECT_EQ(dtpXMLElement::toEntity(c.value), c.escaped);
    EXPECT_EQ(element(L"a-b", {{L"k&", L"v"}}).toString(dtpXMLElement::EmptyElement), L"<a-b k&=\"v\" />");
}

TEST(dtpXMLElementToString, PrettyFormIndentsOneTagPerLine) {
    const dtpXMLElement tree = element(L"a", {{L"k", L"1"}}, {element(L"b"), element(L"c", {}, {element(L"d")})});
    // The argument is the depth of the root in tabs: with 1 the root has one tab, its children two
    // and the grandchild three. The last line also ends with a line feed.
    EXPECT_EQ(tree.toPrettyString(1), L"\t<a k=\"1\" >\n\t\t<b />\n\t\t<c >\n\t\t\t<d />\n\t\t</c>\n\t</a>\n");
    EXPECT_EQ(element(L"x").toPrettyString(0), L"<x />\n");
}

TEST(dtpXMLElementRoundTrip, AWrittenTreeReadsBackUnchanged) {
    // Holds no curly quotes, because those would read back as straight ones and the comparison
    // would fail.
    const std::wstring awkward = L"a&b <c> \"d\" 'e' \u00ABf\u00BB \u20AC\U0001F600 &amp; tab\there";
    const dtpXMLElement tree = element(
        L"KARNAPPDATA", {{L"text", awkward}, {L"n", L"12"}, {L"season", L"summer"}},
        {element(L"first", {{L"k", L"v"}}),
         element(L"second", {}, {element(L"deep", {{L"x", L"1"}}, {element(L"deeper")})}),
         element(L"third", {{L"empty", L""}})});
    // The indented form puts line feeds and tabs between the tags; reading must not turn them into
    // content.
    for (const std::wstring& text : {tree.toString(dtpXMLElement::Hierarchy), tree.toPrettyString(0)}) {
        dtpXMLElement read;
        read.parseHierarchy(text);
        EXPECT_EQ(read.toString(dtpXMLElement::Hierarchy), tree.toString(dtpXMLElement::Hierarchy));
        // A second writing equal to the first would not reveal a value altered alike in both, so
        // the decoded value is compared with the source text too.
        EXPECT_EQ(read.getAttrValue(L"text"), awkward);
        ASSERT_EQ(read.children.size(), 3u);
        EXPECT_EQ(read.children[1].children[0].children[0].name, L"deeper");
    }

    // Leaves and elements with children of the same name side by side.
    const dtpXMLElement list = element(
        L"list", {}, {element(L"item", {{L"n", L"1"}}), element(L"item", {}, {element(L"sub")}), element(L"item")});
    dtpXMLElement readList;
    // A reader that looked for the next closing tag of the same name would let the first item,
    // which has none, swallow the second one.
    readList.parseHierarchy(list.toString(dtpXMLElement::Hierarchy));
    EXPECT_EQ(readList.toString(dtpXMLElement::Hierarchy), list.toString(dtpXMLElement::Hierarchy));

    // A single start tag reads back with setString, except for values holding guillemets,
    // which end a value there.
    dtpXMLElement tag;
    tag.setString(element(L"t", {{L"a", L"<&>\"'"}, {L"z", L"x\u00ABy"}}).toString(dtpXMLElement::OpenTag));
    EXPECT_EQ(tag.getAttrValue(L"a"), L"<&>\"'");
    EXPECT_EQ(tag.getAttrValue(L"z"), L"x");
}

TEST(dtpXMLElement, CopiesAreDeepAndIndependent) {
    dtpXMLElement original = element(L"a", {{L"k", L"1"}}, {element(L"b", {}, {element(L"c")})});
    dtpXMLElement copy(original);
    // The change is made two levels down, where a copy that shared its children would also alter
    // the original.
    copy.children[0].children[0].setAttrValue(L"changed", 1);
    copy.setAttrValue(L"k", 2);
    EXPECT_EQ(original.toString(dtpXMLElement::Hierarchy), L"<a k=\"1\" ><b ><c /></b></a>");

    dtpXMLElement assigned;
    assigned = original;
    const dtpXMLElement& self = assigned;
    // Assigning an element to itself must not clear the tree before it is copied.
    assigned = self;
    EXPECT_EQ(assigned.toString(dtpXMLElement::Hierarchy), original.toString(dtpXMLElement::Hierarchy));
}

TEST(dtpXMLElement, StructureOperations) {
    dtpXMLElement e = element(L"a", {{L"k", L"1"}}, {element(L"b")});
    // With false the attributes survive the renaming, with true they go; the children stay in both
    // cases.
    e.setElement(L"renamed", false);
    EXPECT_EQ(e.toString(dtpXMLElement::Hierarchy), L"<renamed k=\"1\" ><b /></renamed>");
    e.setElement(L"cleared", true);
    EXPECT_EQ(e.toString(dtpXMLElement::Hierarchy), L"<cleared ><b /></cleared>");

    e.setAttrValue(L"k", std::wstring(L"v"));
    EXPECT_TRUE(e.hasAttrKey(L"k"));
    EXPECT_FALSE(e.hasAttrKey(L"K"));
    // Erasing a key that is absent does nothing.
    e.eraseKey(L"missing");
    e.eraseKey(L"k");
    EXPECT_FALSE(e.hasAttrKey(L"k"));
}

}  // namespace dtpxmlelementwritetest
