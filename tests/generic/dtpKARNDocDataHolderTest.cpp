/*
 * Checks how a record of document data is written as a KARNDOCDATA element and read back, with
 * identifiers and line styles as attributes and drop versions as VERS children. The tests either
 * fill a record, write it with toString() and read that text into a new one, or feed hand-written
 * text to the constructor or fromString(). Reading replaces what the record held, except that the
 * four template sizes can keep their numbers, depending on the data level and the keys present.
 * The round trips rest on operator==, which has a test of its own that changes one field at a
 * time.
 */
#include "generic/dtpKARNDocDataHolder.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace dtpkarndocdataholdertest {

namespace {

using Holder = dtpKARNDocDataHolder;

// The text of an empty line-style map, as the "LS" attribute carries it.
const std::wstring kEmptyLineStyles = L"LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" ";

// This level is written as DL="1", the one at which the tests below expect template sizes to be
// written and read.
Holder productTemplate() {
    Holder holder;
    holder.dataLevel = Holder::PRODUCT_TEMPLATE;
    return holder;
}

}  // namespace

TEST(dtpKARNDocDataHolder, DropVersionsAreTabbedLinesBetweenOpenAndCloseTag) {
    Holder holder;
    holder.dropVersions = {L"A", L"B"};
    // The line-style attribute is written even for an empty map. The line break after the last
    // version puts the close tag on a line of its own.
    EXPECT_EQ(holder.toString(), L"<KARNDOCDATA " + kEmptyLineStyles +
                                     L">\n\t<VERS DV=\"A\" />\n\t<VERS DV=\"B\" />\n</KARNDOCDATA>");

    const Holder read(holder.toString());
    EXPECT_EQ(read.dropVersions, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_TRUE(read == holder);
}

TEST(dtpKARNDocDataHolder, WithoutDropVersionsBothTagsAreStillWritten) {
    EXPECT_EQ(Holder().toString(), L"<KARNDOCDATA " + kEmptyLineStyles + L">\n</KARNDOCDATA>");
    EXPECT_TRUE(Holder(Holder().toString()) == Holder());
}

TEST(dtpKARNDocDataHolder, EveryFieldSurvivesItsText) {
    Holder holder = productTemplate();
    holder.context = dtpContextID(L"ctx");
    holder.workspace = dtpWorkspaceID(L"ws");
    holder.object = dtpKARNObjectRef(L"o1", L"Product");
    holder.parentObject = dtpKARNObjectRef(L"p1", L"PublicationSection");
    // Quotes, angle brackets and the ampersand have to be escaped in an attribute, or the text
    // could not be read back.
    holder.version = L"v \"3\" <&>";
    holder.sectionID = 7;
    holder.lineStyles.insert(L"thin");
    holder.lineStyles.set(L"thin", dtpLineStyleMap::StyleWeight, 0.5);
    holder.lineStyles.leftInset = 2;
    holder.setTemplateSize(100, 120.5, 50, 60);
    // A list, not a set: the order and the second "Z" have to come back as well.
    holder.dropVersions = {L"Z", L"A", L"Z"};

    const Holder read(holder.toString());
    EXPECT_TRUE(read == holder) << dtpKARNStringUtils::toUTF8(holder.toString());
    // Equal text also shows that nothing was changed on the way that operator== might not look at.
    EXPECT_EQ(read.toString(), holder.toString());
}

TEST(dtpKARNDocDataHolder, TemplateSizesAreWrittenOnlyForAProductTemplate) {
    Holder pageTemplate;
    pageTemplate.dataLevel = Holder::PAGE_TEMPLATE;
    pageTemplate.setTemplateSize(100, 120, 50, 60);
    // Setting a size is not enough: at another data level the record still says it has none, and
    // none of the four keys is written.
    EXPECT_FALSE(pageTemplate.hasTemplateSize());
    const dtpXMLElement notWritten = pageTemplate.getDocXMLElement();
    for (const wchar_t* key : {L"Tiw", L"Taw", L"Tih", L"Tah"}) EXPECT_FALSE(notWritten.hasAttrKey(key));

    Holder product = productTemplate();
    // The arguments are minimum width, maximum width, minimum height and maximum height, written
    // as Tiw, Taw, Tih and Tah. A 0 is left out, so 0, 120, 50, 0 gives just Taw="120" and
    // Tih="50", while the record as a whole still has a size.
    product.setTemplateSize(0, 120, 50, 0);
    EXPECT_TRUE(product.hasTemplateSize());
    const dtpXMLElement written = product.getDocXMLElement();
    EXPECT_FALSE(written.hasAttrKey(L"Tiw"));
    EXPECT_EQ(written.getAttrValue(L"Taw"), L"120");
    EXPECT_EQ(written.getAttrValue(L"Tih"), L"50");
    EXPECT_FALSE(written.hasAttrKey(L"Tah"));
    EXPECT_EQ(written.getAttrValue(L"DL"), L"1");

    // Setting a size leaves the data level alone.
    EXPECT_EQ(pageTemplate.dataLevel, Holder::PAGE_TEMPLATE);
}

TEST(dtpKARNDocDataHolder, OneTemplateSizeKeyReadsAllFour) {
    Holder holder;
    holder.setTemplateSize(1, 2, 3, 4);
    // One key is enough for all four sizes to be taken from the text. Those without a key become
    // 0, so the earlier 1, 3 and 4 are gone rather than mixed with the new 300.
    holder.fromString(L"<KARNDOCDATA DL=\"1\" Taw=\"300\" >\n</KARNDOCDATA>");
    EXPECT_TRUE(holder.hasTemplateSize());
    EXPECT_EQ(holder.templateMinWidth, 0);
    EXPECT_EQ(holder.templateMaxWidth, 300);
    EXPECT_EQ(holder.templateMinHeight, 0);
    EXPECT_EQ(holder.templateMaxHeight, 0);
}

TEST(dtpKARNDocDataHolder, WithoutTemplateSizeKeysTheSizesKeepTheirValues) {
    Holder holder = productTemplate();
    holder.setTemplateSize(1, 2, 3, 4);
    // Without a size key the flag is cleared but the numbers stay, so templateSizeSet, not a
    // number other than 0, tells whether the sizes count.
    holder.fromString(L"<KARNDOCDATA DL=\"1\" >\n</KARNDOCDATA>");
    EXPECT_FALSE(holder.templateSizeSet);
    EXPECT_FALSE(holder.hasTemplateSize());
    EXPECT_EQ(holder.templateMinWidth, 1);
    EXPECT_EQ(holder.templateMaxHeight, 4);

    // Sizes of another data level are not read either.
    holder.fromString(L"<KARNDOCDATA DL=\"4\" Tiw=\"9\" >\n</KARNDOCDATA>");
    EXPECT_FALSE(holder.templateSizeSet);
    EXPECT_EQ(holder.templateMinWidth, 1);

    // A record made from text therefore starts with all four at 0.
    const Holder fresh(L"<KARNDOCDATA DL=\"1\" >\n</KARNDOCDATA>");
    EXPECT_EQ(fresh.templateMinWidth + fresh.templateMaxWidth + fresh.templateMinHeight + fresh.templateMaxHeight, 0);
}

TEST(dtpKARNDocDataHolder, OnlyVersChildrenWithADropVersionAreRead) {
    // Just "B" is read: the first VERS has no DV, X is another element, the DV of the fourth child
    // is empty, and the last VERS is neither closed nor self-closed.
    const Holder holder(L"<KARNDOCDATA >\n\t<VERS />\n\t<X DV=\"A\" />\n\t<VERS DV=\"B\" />\n\t<VERS DV=\"\" />\n"
                        L"\t<VERS DV=\"C\" >\n</KARNDOCDATA>");
    EXPECT_EQ(holder.dropVersions, std::vector<std::wstring>{L"B"});
}

TEST(dtpKARNDocDataHolder, ReadingReplacesAndClearsTheFields) {
    Holder holder = productTemplate();
    holder.context = dtpContextID(L"c");
    holder.version = L"v";
    holder.sectionID = 3;
    holder.dropVersions = {L"A"};
    holder.lineStyles.insert(L"s");
    // The text carries the workspace alone. A missing key resets its field, so the context,
    // version and section set above do not shine through, and without DL the level is NO_DATA.
    holder.fromString(L"<KARNDOCDATA W=\"w\" >\n</KARNDOCDATA>");
    EXPECT_TRUE(holder.context.empty());
    EXPECT_EQ(holder.workspace.id, L"w");
    EXPECT_TRUE(holder.version.empty());
    EXPECT_EQ(holder.dataLevel, Holder::NO_DATA);
    EXPECT_EQ(holder.sectionID, 0);
    EXPECT_TRUE(holder.dropVersions.empty());
    EXPECT_TRUE(holder.lineStyles.styles.empty());
}

TEST(dtpKARNDocDataHolder, TextThatIsNoElementReadsEmptyButKeepsTheSizes) {
    // An empty text, a bare word, a tag without its end, a tag without a name and a lone close tag
    // with text after it. Reading any of them still resets the record instead of leaving the old
    // object in place.
    for (const wchar_t* text : {L"", L"KARNDOCDATA", L"<KARNDOCDATA", L"<>", L"</KARNDOCDATA>x"}) {
        Holder holder = productTemplate();
        holder.object = dtpKARNObjectRef(L"o", L"t");
        holder.dropVersions = {L"A"};
        holder.setTemplateSize(1, 2, 3, 4);
        holder.fromString(text);
        EXPECT_TRUE(holder.object.objectID.empty()) << dtpKARNStringUtils::toUTF8(text);
        EXPECT_EQ(holder.dataLevel, Holder::NO_DATA);
        EXPECT_TRUE(holder.dropVersions.empty());
        EXPECT_FALSE(holder.templateSizeSet);
        EXPECT_EQ(holder.templateMaxHeight, 4);
    }
}

TEST(dtpKARNDocDataHolder, EqualityTakesEveryField) {
    const Holder base;
    // Changes one field of a copy and compares in both directions, so an operator that looked at a
    // field from one side only would be noticed.
    const auto differs = [&](auto change) {
        Holder other = base;
        change(other);
        return !(other == base) && !(base == other);
    };
    EXPECT_TRUE(differs([](Holder& h) { h.templateMinWidth = 1; }));
    EXPECT_TRUE(differs([](Holder& h) { h.templateMaxHeight = 1; }));
    // The flag counts by itself, even when the four numbers are equal.
    EXPECT_TRUE(differs([](Holder& h) { h.templateSizeSet = true; }));
    EXPECT_TRUE(differs([](Holder& h) { h.dropVersions = {L"A"}; }));
    EXPECT_TRUE(differs([](Holder& h) { h.sectionID = 1; }));
    EXPECT_TRUE(differs([](Holder& h) { h.parentObject.objectTypeID = L"t"; }));
    EXPECT_TRUE(differs([](Holder& h) { h.lineStyles.insert(L"s"); }));
    EXPECT_TRUE(differs([](Holder& h) { h.dataLevel = Holder::PRICE_TEMPLATE; }));

    Holder withNaN;
    // NaN is not equal to itself, so a record that holds one differs even from itself.
    withNaN.templateMinWidth = std::nan("");
    EXPECT_FALSE(withNaN == withNaN);

    Holder reordered = base;
    reordered.dropVersions = {L"A", L"B"};
    Holder swapped = base;
    swapped.dropVersions = {L"B", L"A"};
    // The drop versions are compared as a sequence, so A, B is not B, A.
    EXPECT_FALSE(reordered == swapped);
}

TEST(dtpKARNDocDataHolder, DumpWritesOneUtf8Line) {
    Holder holder;
    holder.dropVersions = {L"A"};
    std::ostringstream out;
    holder.dump(out);
    // The same content as toString() gives, without the tabs and line breaks around the children.
    EXPECT_EQ(out.str(), "<KARNDOCDATA LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" ><VERS DV=\"A\" /></KARNDOCDATA>");

    holder.version = L"\u00fc\u20ac";
    std::ostringstream utf8;
    holder.dump(utf8);
    // U+00FC becomes the bytes C3 BC and U+20AC the bytes E2 82 AC, so the wide text is converted,
    // not cut down to one byte per character.
    EXPECT_NE(utf8.str().find("V=\"\xc3\xbc\xe2\x82\xac\""), std::string::npos) << utf8.str();
    EXPECT_EQ(utf8.str().find('\n'), std::string::npos);
}

}  // namespace dtpkarndocdataholdertest
