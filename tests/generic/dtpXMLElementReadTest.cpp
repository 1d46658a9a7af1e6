/*
 * Pins down what the lenient XML reader makes of regular and irregular text. setString reads a
 * single start tag and leaves the children alone, while parseHierarchy replaces the whole element
 * with a tree and parseHierarchyContent adds children to what is there. getChildElement cuts out
 * the next complete element as text, and fromEntity decodes entities. Trees are compared in their
 * written form, so those tests depend on toString as well.
 */
#include "generic/dtpXMLElement.h"

#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace dtpxmlelementreadtest {

namespace {

using Attributes = std::map<std::wstring, std::wstring>;

// Serves only the failure messages, where a question mark for a non-ASCII character does no harm;
// comparisons use the wide text.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

TEST(dtpXMLElementSetString, ReadsOneStartTag) {
    // The text must start with < and end with >, but the tag itself ends at the first >, even
    // inside quotes. In the case with x>y, k is thus left without a closing quote and dropped, and
    // m is never reached. A key takes the next quoted value, so flag receives the 1 that follows
    // other. Entities are decoded once: &amp;lt; becomes &lt; and stays so.
    const struct {
        const char* what;
        std::wstring text;
        std::wstring name;
        Attributes attributes;
    } cases[] = {
        {"lone tag", L"<a>", L"a", {}},
        {"attributes and content", L"<KARNREF id=\"12\" type=\"x &amp; y\">text</KARNREF>", L"KARNREF",
         {{L"id", L"12"}, {L"type", L"x & y"}}},
        {"too short", L"<>", L"", {}},
        {"not starting with <", L" <a>", L"", {}},
        {"not ending with >", L"<a k=\"1\"> ", L"", {}},
        {"\">\" inside a value ends the tag", L"<a k=\"x>y\" m=\"2\">", L"a", {}},
        {"mixed and typographic quotes", L"<a k=\u201Cv\" m=\u00ABw\u00BB n=\u201Dz\u201C>", L"a",
         {{L"k", L"v"}, {L"m", L"w"}, {L"n", L"z"}}},
        {"single quotes are no value quotes", L"<a k='v'>", L"a", {}},
        {"key without value takes the next value", L"<a flag other=\"1\">", L"a", {{L"flag", L"1"}}},
        {"nameless tag", L"< k=\"v\">", L"", {{L"k", L"v"}}},
        {"repeated key keeps the last value", L"<a k=\"1\" k=\"2\">", L"a", {{L"k", L"2"}}},
        {"unclosed value is dropped", L"<a j=\"0\" k=\"v>", L"a", {{L"j", L"0"}}},
        {"key cut at a hyphen", L"<a my-key=\"v\">", L"a", {{L"my", L"v"}}},
        {"name cut at a hyphen", L"<my-tag k=\"v\">", L"my", {{L"tag", L"v"}}},
        {"entities decoded one level", L"<a k=\"&lt;&gt;&quot;&apos;&amp;lt;&x\">", L"a",
         {{L"k", L"<>\"'&lt;&x"}}},
        {"empty value", L"<a k=\"\">", L"a", {{L"k", L""}}},
    };
    for (const auto& c : cases) {
        dtpXMLElement element;
        element.setString(c.text);
        EXPECT_EQ(element.name, c.name) << c.what;
        EXPECT_EQ(element.attributes, c.attributes) << c.what;
    }
}

TEST(dtpXMLElementSetString, ContentPositions) {
    // contentStart is the index just behind the start tag. In the accepted cases contentEnd is the
    // last position of the name minus two, for the characters </ before it. In <a>xy</a> the last
    // name is at 7, which gives 5, so the content is the range from 3 up to but not including 5.
    // With no close tag the name is at 1, which gives -1.
    const struct {
        std::wstring text;
        std::int64_t contentStart;
        std::int64_t contentEnd;
    } cases[] = {
        {L"<a>", 3, -1},
        {L"<a>xy</a>", 3, 5},
        {L"<KARNREF id=\"1\">some text</KARNREF>", 16, 25},
        {L"<a k=\"x>y\" m=\"2\">", 8, -1},
        // The end is found from the last occurrence of the name anywhere in the text.
        {L"<b k=\"b\">", 9, 4},
        {L"<a", 0, 0},
    };
    for (const auto& c : cases) {
        dtpXMLElement element;
        // Rejected text has to reset both positions to 0, which the 99 makes visible.
        element.contentStart = 99;
        element.contentEnd = 99;
        element.setString(c.text);
        EXPECT_EQ(element.contentStart, c.contentStart) << narrow(c.text);
        EXPECT_EQ(element.contentEnd, c.contentEnd) << narrow(c.text);
    }
}

TEST(dtpXMLElementSetString, ReplacesNameAndAttributesButKeepsChildren) {
    dtpXMLElement element;
    element.parseHierarchy(L"<old keep=\"1\"><child/></old>");
    element.setString(L"<new k=\"v\">");
    EXPECT_EQ(element.name, L"new");
    EXPECT_EQ(element.attributes, (Attributes{{L"k", L"v"}}));
    ASSERT_EQ(element.children.size(), 1u);
    EXPECT_EQ(element.children[0].name, L"child");

    // Rejected text still clears the name and the attributes; only the children survive.
    element.setString(L"rejected");
    EXPECT_EQ(element.name, L"");
    EXPECT_TRUE(element.attributes.empty());
    EXPECT_EQ(element.children.size(), 1u);
}

TEST(dtpXMLElementParseHierarchy, ReadsTrees) {
    // The rules differ from those of setString: keys parted only by white space join into one, and
    // guillemets do not quote. An element ends at the first close tag of its name, without
    // counting nested ones. In <a><a><b/></a></a> the first </a> ends the outer element, whose
    // content is then <a><b/>; the inner a has no close tag left and becomes a leaf, with b as its
    // sibling.
    const struct {
        const char* what;
        std::wstring text;
        std::wstring tree;  // the result written in form Hierarchy
    } cases[] = {
        {"nesting", L"<a><b k=\"1\"/><c><d/></c></a>", L"<a ><b k=\"1\" /><c ><d /></c></a>"},
        {"indented text", L"<a>\n  <b x=\"1\">\n  </b>\n\t<c/>\n</a>\n", L"<a ><b x=\"1\" /><c /></a>"},
        {"character data is skipped", L"<a>hello<b/>world</a>", L"<a ><b /></a>"},
        {"element with empty content", L"<a></a>", L"<a />"},
        {"unclosed element followed by a child", L"<a><b/>", L"<ab />"},
        {"unclosed child is a leaf", L"<a><b><c/></a>", L"<a ><b /><c /></a>"},
        {"same-name descendant ends its ancestor", L"<a><a><b/></a></a>", L"<a ><a /><b /></a>"},
        {"leading white space", L" <a/>", L"< />"},
        {"trailing white space", L"<a/> \r\n\t", L"<a />"},
        {"text after the last tag", L"<a/>x", L"< />"},
        {"too short", L"<>", L"< />"},
        {"XML declaration",
         L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root k=\"v\"><x/></root>",
         L"<root =\"1.0\" encoding=\"UTF-8\" k=\"v\" ><x /></root>"},
        {"content that is only a comment", L"<a><!-- note --></a>", L"<a />"},
        {"comment among children", L"<a><!-- note --><b/></a>", L"<a ><b /></a>"},
        {"self-closing element keeps its siblings", L"<r><a/><b/><a><c/></a></r>", L"<r ><a /><b /><a ><c /></a></r>"},
        {"self-closing root", L"<a k=\"1\"/></a>", L"<a k=\"1\" />"},
        {"stray close tag", L"<a><b/></c><d/></a>", L"<a ><b /><d /></a>"},
        {"keys separated only by white space join", L"<a k m=\"1\"/>", L"<a km=\"1\" />"},
        {"guillemets are ordinary characters", L"<a k=\"\u00ABv\u00BB\"/>", L"<a k=\"\u00ABv\u00BB\" />"},
        {"typographic quotes", L"<a k=\u201Cv\u201D/>", L"<a k=\"v\" />"},
        {"single quotes are no value quotes", L"<a k='v'/>", L"<a />"},
        {"entities", L"<a k=\"&lt;&amp;&quot;\"/>", L"<a k=\"&lt;&amp;&quot;\" />"},
        {"\">\" in a value ends the tag", L"<a k=\"1>2\"/>", L"<a />"},
    };
    for (const auto& c : cases) {
        dtpXMLElement element;
        element.parseHierarchy(c.text);
        EXPECT_EQ(element.toString(dtpXMLElement::Hierarchy), c.tree) << c.what;
    }
}

TEST(dtpXMLElementParseHierarchy, ReplacesEverythingAndRecordsContentPositions) {
    dtpXMLElement element;
    element.setElement(L"old", false);
    element.setAttrValue(L"old", 1);
    dtpXMLElement child;
    child.setElement(L"c", false);
    element.addChild(child);
    element.parseHierarchy(L"<a k=\"1\"><b/></a>");
    EXPECT_EQ(element.toString(dtpXMLElement::Hierarchy), L"<a k=\"1\" ><b /></a>");
    EXPECT_EQ(element.contentStart, 9);
    EXPECT_EQ(element.contentEnd, 13);

    // Unlike setString, a failed parseHierarchy removes the children too.
    element.parseHierarchy(L"no tree");
    EXPECT_EQ(element.name, L"");
    EXPECT_TRUE(element.attributes.empty());
    EXPECT_TRUE(element.children.empty());
}

TEST(dtpXMLElementParseHierarchy, ContentScansAppendToExistingChildren) {
    dtpXMLElement element;
    element.parseHierarchyContent(std::wstring(L"text <a/><b><c/></b></x>"));
    element.parseHierarchyContent(std::wstring(L"<d/>"));
    element.parseHierarchyContent(std::wstring(L"> no element <"));
    element.setElement(L"p", true);
    EXPECT_EQ(element.toString(dtpXMLElement::Hierarchy), L"<p ><a /><b ><c /></b><d /></p>");

    std::size_t p = 2;
    dtpXMLElement scanned;
    // This overload reads one element and moves p behind it: </e> ends at index 15, so p becomes
    // 16. The next call finds no element and moves p to 18, the length of the text, which tells a
    // caller to stop.
    scanned.parseHierarchyContent(p, L"x <e k=\"1\">y</e> z");
    EXPECT_EQ(scanned.toString(dtpXMLElement::Hierarchy), L"<e k=\"1\" />");
    EXPECT_EQ(p, 16u);
    p = 16;
    scanned.parseHierarchyContent(p, L"x <e k=\"1\">y</e> z");
    EXPECT_EQ(p, 18u);
}

TEST(dtpXMLElementParseHierarchy, DeepTreesAreReadToABoundedDepth) {
    std::wstring text;
    const int depth = 5000;
    // Every level needs a name of its own, because the first close tag of a repeated name would
    // end the outermost element with that name.
    for (int i = 0; i < depth; ++i) text += L"<e" + std::to_wstring(i) + L">";
    text += L"<leaf/>";
    for (int i = depth - 1; i >= 0; --i) text += L"</e" + std::to_wstring(i) + L">";
    dtpXMLElement element;
    const std::string logged = loggedWhile([&] { element.parseHierarchy(text); });
    EXPECT_NE(logged.find("nested deeper"), std::string::npos);
    int levels = 1;
    // Follows the first child down from the root, which counts as level 1. The complete tree would
    // have 5001 levels including the leaf; the loose bounds leave the exact limit open.
    for (const dtpXMLElement* e = &element; !e->children.empty(); e = &e->children[0]) ++levels;
    EXPECT_GT(levels, 100);
    EXPECT_LT(levels, depth);
}

TEST(dtpXMLElementGetChildElement, FindsTheNextCompleteElement) {
    // On success the position moves to the start of the element found, not behind it: skipping xx
    // gives 2. On failure the result is empty and the position stays as it was, even past the end
    // of the text.
    const struct {
        const char* what;
        std::wstring text;
        std::size_t position;
        std::wstring element;
        std::size_t newPosition;
    } cases[] = {
        {"self-closing", L"xx<a k=\"1\"/><b/>", 0, L"<a k=\"1\"/>", 2},
        {"with close tag", L"<a><b/></a><c/>", 0, L"<a><b/></a>", 0},
        {"from a position", L"<a/><b></b>", 4, L"<b></b>", 4},
        {"no close tag", L"<a><b/>", 0, L"", 0},
        {"no tag", L"plain text", 3, L"", 3},
        {"no >", L"<a", 0, L"", 0},
        {"\"/>\" after another <", L"<a <b/>", 0, L"", 0},
        {"position past the end", L"<a/>", 10, L"", 10},
    };
    for (const auto& c : cases) {
        std::size_t position = c.position;
        EXPECT_EQ(dtpXMLElement::getChildElement(c.text, position), c.element) << c.what;
        EXPECT_EQ(position, c.newPosition) << c.what;
    }

    const std::wstring text = L"<a/> <b></b>\n<c x=\"1\"/>";
    std::vector<std::wstring> found;
    std::size_t position = 0;
    // The caller adds the length itself, or the same element would be found forever. The position
    // goes from 0 to 4, then b is found at 5 and the search continues at 12.
    for (std::wstring next; !(next = dtpXMLElement::getChildElement(text, position)).empty(); position += next.size())
        found.push_back(next);
    EXPECT_EQ(found, (std::vector<std::wstring>{L"<a/>", L"<b></b>", L"<c x=\"1\"/>"}));
}

TEST(dtpXMLElementFromEntity, DecodesTheFiveEntitiesWithinARange) {
    const dtpXMLElement element;
    // The range includes first and excludes last: 1 to 5 in x&lt;y covers just the entity. A last
    // beyond the text is cut to its length, and a reversed or outlying range gives an empty text.
    // Unknown or incomplete entities are copied unchanged.
    const struct {
        std::wstring text;
        std::size_t first;
        std::size_t last;
        std::wstring decoded;
    } cases[] = {
        {L"&amp;lt;", 0, 8, L"&lt;"},
        {L"&foo; & &am", 0, 11, L"&foo; & &am"},
        {L"x&lt;y", 1, 5, L"<"},
        {L"x&quot;&apos;&gt;", 0, 100, L"x\"'>"},
        {L"abc", 2, 1, L""},
        {L"abc", 5, 9, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(element.fromEntity(c.text, c.first, c.last), c.decoded) << narrow(c.text);
}

}  // namespace dtpxmlelementreadtest
