// "karn://" links: every item kind reads as its object and writes back to the same text, the
// pairs' grammar (blanks as "+", the first "=" splits, later keys replace earlier ones, keys
// without a value, unknown keys kept), percent escapes decoded once, malformed texts read as
// empty links, and the desktop client's form with its own order of pairs.

#include "generic/dtpKARNURL.h"

#include "generic/dtpKARNStringSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpkarnurltest {

namespace {

// Cuts each wide character down to one char, which keeps ASCII as it is and makes failures
// readable. Other characters do not become UTF-8 and different ones may end up equal, so checks
// that depend on such characters compare the wide strings.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

}  // namespace

TEST(dtpKARNURLTest, EveryItemKindReadsAsItsObjectAndWritesBackTheSameText) {
    struct Case {
        const wchar_t* link;
        dtpKARNObjectRef object;
    };
    // The pairs of each link stand in key order, because toString without an argument writes them
    // sorted. A new case with its keys in another order would fail the comparison with its own
    // text even if it were read correctly.
    const Case cases[] = {
        {L"karn://PlannedPage?contextid=EN&editor=DTPStructureView&id=PG-1&versionid=V1&workspaceid=Main",
         {L"PG-1", L"Planned Page"}},
        {L"karn://publicationdocument?id=D-1", {L"D-1", L"DTPDocument"}},
        {L"karn://ActualPage?id=AP-1", {L"AP-1", L"Actual Page"}},
        {L"karn://InDesignPublicationTemplate?id=T-1", {L"T-1", L"DTPDocument"}},
        {L"karn://InDesignPageTemplateDocument?id=T-2", {L"T-2", L"DTPDocument"}},
        {L"karn://InDesignProductTemplate?id=T-3", {L"T-3", L"DTPDocument"}},
        {L"karn://InDesignPriceTemplate?id=T-4", {L"T-4", L"DTPDocument"}},
        {L"karn://myPriceTemplates?id=T-5", {L"T-5", L"DTPDocument"}},  // an ending anywhere in the item
        {L"karn://product?contextid=EN&editor=Product&id=P-1001&workspaceid=Main", {L"P-1001", L"Product"}},
        {L"karn://classification?id=CL-FOOT", {L"CL-FOOT", L"Classification"}},
        {L"karn://publicationSection?editor=DTPPublicationView&id=SEC-1", {L"SEC-1", L"PublicationSection"}},
        {L"karn://Version?id=V-1&versionid=V-1", {L"V-1", L"Version"}},
        {L"karn://\u00e9t\u00e9?id=X", {L"X", L"\u00e9t\u00e9"}},  // only ASCII letters change case
        // Unknown keys stay, a key without a value is written without "=", an empty pair is the empty key.
        {L"karn://product?flag&id=P-1&zz=%41", {L"P-1", L"Product"}},
        {L"karn://product?&id=P-1", {L"P-1", L"Product"}},
        {L"karn://", {L"", L""}},
    };
    for (const Case& c : cases) {
        const dtpKARNURL link(c.link);
        EXPECT_EQ(narrow(link.toString()), narrow(c.link));
        // The type comes from the item and the id from the pair "id"; other pairs, such as
        // versionid in the first link, have no part in it.
        EXPECT_EQ(link.getObjectRef(), c.object) << narrow(c.link);
        // A second reading of the written text must change nothing more, so links can be stored
        // and read repeatedly.
        EXPECT_EQ(dtpKARNURL(link.toString()).toString(), link.toString()) << narrow(c.link);
    }
}

TEST(dtpKARNURLTest, TheItemOfEachObjectTypeReadsBackAsThatType) {
    using Factory = dtpKARNObjectRef::Factory;
    struct Case {
        dtpKARNObjectRef type;
        const wchar_t* item;
        // The type need not be the one that was written: the four template kinds have items of
        // their own, but all read back as DTPDocument, so which template it was is lost in the
        // object reference.
        const wchar_t* readAs;
    };
    const Case cases[] = {
        {Factory::createPlannedPageObjectRef(L""), L"PlannedPage", L"Planned Page"},
        {Factory::createPublicationTemplateType(), L"InDesignPublicationTemplate", L"DTPDocument"},
        {Factory::createPageTemplateDocType(), L"InDesignPageTemplateDocument", L"DTPDocument"},
        {Factory::createTemplateType(), L"InDesignProductTemplate", L"DTPDocument"},
        {Factory::createPriceTemplateType(), L"InDesignPriceTemplate", L"DTPDocument"},
        {{L"", L"DTPDocument"}, L"publicationdocument", L"DTPDocument"},
        {{L"", L"Actual Page"}, L"ActualPage", L"Actual Page"},
        {{L"", L"Product"}, L"product", L"Product"},
        {{L"", L"PublicationSection"}, L"publicationSection", L"PublicationSection"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(narrow(dtpKARNURL::itemForObjectType(c.type)), narrow(c.item));
        dtpKARNURL link;
        link.setItem(dtpKARNURL::itemForObjectType(c.type));
        // The id is added here because the types in the table carry none; what is read back must
        // join this O-1 with the type taken from the item.
        link.addData(dtpKARNURL::OBJECTID_MARKER, L"O-1");
        EXPECT_EQ(dtpKARNURL(link.toString()).getObjectRef(), dtpKARNObjectRef(L"O-1", c.readAs)) << narrow(c.item);
    }
}

TEST(dtpKARNURLTest, PairsSplitAtTheFirstEqualsAndTheLastOfAKeyWins) {
    // Covers several rules in one link: "id=a=b" splits into id and "a=b", the second contextid
    // replaces EN with DE, "flag" has no value and the "+" in the workspace stands for a blank.
    const dtpKARNURL link(L"karn://product?id=a=b&contextid=EN&contextid=DE&flag&workspaceid=Main+Work");
    EXPECT_EQ(narrow(link.getValue(L"id")), "a=b");
    EXPECT_EQ(narrow(link.getContextID().id), "DE");
    EXPECT_EQ(narrow(link.getWorkspaceID().id), "Main Work");
    EXPECT_EQ(narrow(link.getValue(L"flag")), "");
    // A missing key and a key without a value both give an empty string, so getValue cannot tell
    // them apart. The difference shows in the written link, which keeps "flag".
    EXPECT_EQ(narrow(link.getValue(L"absent")), "");
    // Parsed blanks are written as blanks.
    EXPECT_EQ(narrow(link.toString()), "karn://product?contextid=DE&flag&id=a=b&workspaceid=Main Work");
    // A "+" in a key is a blank too.
    EXPECT_EQ(narrow(dtpKARNURL(L"karn://x?a+b=1").getValue(L"a b")), "1");
}

TEST(dtpKARNURLTest, TheQuestionMarkStartsThePairsEvenWithoutAnItem) {
    // The "?" directly after the two slashes leaves the item empty, but the pairs behind it are
    // still read.
    const dtpKARNURL link(L"karn://?id=P-1&contextid=EN");
    EXPECT_EQ(narrow(link.getItem()), "");
    EXPECT_EQ(narrow(link.getValue(L"id")), "P-1");
    EXPECT_EQ(narrow(link.getContextID().id), "EN");
}

TEST(dtpKARNURLTest, MalformedLinksReadAsEmptyLinksThatNameNothing) {
    for (const wchar_t* text : {L"", L"karn:/", L"karn://product", L"KARN://product?id=P-1", L"http://product?id=P-1",
                                L" karn://product?id=P-1", L"karn:/product?id=P-1"}) {
        const dtpKARNURL link(text);
        EXPECT_EQ(narrow(link.getItem()), "") << narrow(text);
        EXPECT_TRUE(link.getObjectRef().empty()) << narrow(text);
        EXPECT_TRUE(link.getContextID().empty()) << narrow(text);
        EXPECT_TRUE(link.getWorkspaceID().empty()) << narrow(text);
        EXPECT_EQ(narrow(link.getValue(dtpKARNURL::VERSION_MARKER)), "") << narrow(text);
        // Nothing of the malformed text is kept: writing such a link gives the bare start, the
        // same as for a link without item and pairs.
        EXPECT_EQ(narrow(link.toString()), "karn://") << narrow(text);
    }
}

TEST(dtpKARNURLTest, PercentEscapesDecodeOnceWhenAValueIsRead) {
    struct Case {
        const wchar_t* value;
        std::wstring decoded;
    };
    // "%2541" gives "%41" and not "A", because the "%" that comes from "%25" is not decoded again.
    // "%c3%A9" gives two characters, one for each escape, and is not joined as UTF-8. A "%"
    // without two hex digits behind it stays, so in "%%41" the first remains and the second starts
    // the escape for "A".
    const Case cases[] = {
        {L"%41%42", L"AB"},       {L"%2541", L"%41"},      {L"%c3%A9", L"\u00c3\u00a9"},
        {L"100%", L"100%"},       {L"%4", L"%4"},          {L"%zz%", L"%zz%"},
        {L"a%20b", L"a b"},       {L"%%41", L"%A"},        {L"", L""},
    };
    for (const Case& c : cases) {
        const dtpKARNURL link(std::wstring(L"karn://x?v=") + c.value);
        EXPECT_EQ(link.getValue(L"v"), c.decoded) << narrow(c.value);
        // Decoding happens on reading a value, so the written link keeps the escapes as they came.
        // For the empty value the "=" disappears, since a key without a value is written bare.
        EXPECT_EQ(link.toString(), std::wstring(L"karn://x?v") + (*c.value ? L"=" : L"") + c.value)
            << "stored undecoded";
    }
}

TEST(dtpKARNURLTest, AddDataWritesBlanksAsPlusAndIgnoresEmptyValues) {
    dtpKARNURL link;
    link.setItem(L"product");
    link.addData(dtpKARNURL::OBJECTID_MARKER, L"P 1");
    link.addData(dtpKARNURL::CONTEXT_MARKER, L"EN");
    // An empty value does not clear an earlier one: contextid stays EN. For versionid, which had
    // no value yet, no pair is made at all.
    link.addData(dtpKARNURL::CONTEXT_MARKER, L"");
    link.addData(dtpKARNURL::VERSION_MARKER, L"");
    link.addData(dtpKARNURL::WORKSPACE_MARKER, L"Main");
    // A second value that is not empty replaces the first, so Main is gone from the written link.
    link.addData(dtpKARNURL::WORKSPACE_MARKER, L"Work Space");
    EXPECT_EQ(narrow(link.toString()), "karn://product?contextid=EN&id=P+1&workspaceid=Work+Space");
    const dtpKARNURL read(link.toString());
    // The "+" written for the blank turns back into a blank on reading, so the id is "P 1" again.
    EXPECT_EQ(read.getObjectRef(), dtpKARNObjectRef(L"P 1", L"Product"));
    EXPECT_EQ(narrow(read.getWorkspaceID().id), "Work Space");
}

TEST(dtpKARNURLTest, TheDesktopClientFormKeepsItsOrderAndLeavesOutEmptyPairs) {
    dtpKARNURL link;
    link.setItem(L"asset");
    link.addData(dtpKARNURL::OBJECTID_MARKER, L"A 1");
    link.addData(dtpKARNURL::EDITOR_MARKER, L"Asset");
    link.addData(dtpKARNURL::CONTEXT_MARKER, L"EN");
    // Here the caller's list sets the order, not the sorting of the keys: editor comes before id
    // because it is listed first.
    const std::vector<std::wstring> order = {dtpKARNURL::CONTEXT_MARKER, dtpKARNURL::WORKSPACE_MARKER,
                                             dtpKARNURL::EDITOR_MARKER, dtpKARNURL::OBJECTID_MARKER};
    // The workspace is in the list but has no value yet, so it is left out completely, without a
    // bare key or a doubled "&".
    EXPECT_EQ(narrow(link.toString(order)), "karn://asset?contextid=EN&editor=Asset&id=A+1");
    link.addData(dtpKARNURL::WORKSPACE_MARKER, L"Main");
    EXPECT_EQ(narrow(link.toString(order)), "karn://asset?contextid=EN&workspaceid=Main&editor=Asset&id=A+1");
    // Reading accepts the pairs in any order, but the plain form sorts them again and writes the
    // parsed blank as a blank: "A+1" comes back as "A 1" and workspaceid moves to the end.
    EXPECT_EQ(narrow(dtpKARNURL(link.toString(order)).toString()),
              "karn://asset?contextid=EN&editor=Asset&id=A 1&workspaceid=Main");
}

}  // namespace dtpkarnurltest
