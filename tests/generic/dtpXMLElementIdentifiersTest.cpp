/*
 * Checks how identifier objects are spread over attributes and rebuilt from them. Each part is
 * stored as plain text under a key the caller names, and an empty part removes its key, so an
 * absent attribute and an empty part are the same state. Reading therefore needs the same keys as
 * writing: one for a context or workspace, two for an object reference, up to five for a page
 * item.
 */
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <string>

namespace dtpxmlelementidentifierstest {

TEST(dtpXMLElementIdentifiers, IdentifierTextsAndEmptyOnesRemoveTheirKeys) {
    dtpXMLElement e;
    e.setAttrValue(L"C", dtpContextID(L"Context1"));
    e.setAttrValue(L"W", dtpWorkspaceID(L"Main"));
    e.setAttrValue(L"A", dtpAttribID(L"attr", 3));  // the identifier text only
    EXPECT_EQ(e.getAttrValue(L"C"), L"Context1");
    EXPECT_EQ(e.getAttrValue(L"W"), L"Main");
    EXPECT_EQ(e.getAttrValue(L"A"), L"attr");

    e.setAttrValue(L"C", dtpContextID());
    EXPECT_FALSE(e.hasAttrKey(L"C"));

    EXPECT_EQ(e.getContextID(L"missing").id, L"");
    EXPECT_EQ(e.getWorkspaceID(L"W").id, L"Main");

    // The out-parameter getters must clear an old identifier when the key is missing, hence the
    // stale starting texts here and below.
    dtpContextID context(L"stale");
    e.getContextID(L"missing", context);
    EXPECT_TRUE(context.empty());
    dtpWorkspaceID workspace;
    e.getWorkspaceID(L"W", workspace);
    EXPECT_EQ(workspace.id, L"Main");
    dtpWorkspaceID overrideWorkspace(L"stale");
    e.getOverrideWorkspaceID(L"OW", overrideWorkspace);
    EXPECT_TRUE(overrideWorkspace.empty());
    // The key alone selects the text: W was written as an ordinary workspace and is read here
    // through the override getter.
    e.getOverrideWorkspaceID(L"W", overrideWorkspace);
    EXPECT_EQ(overrideWorkspace.id, L"Main");
}

TEST(dtpXMLElementIdentifiers, ObjectReferencesUnderTwoKeys) {
    dtpXMLElement e;
    e.setAttrValue(L"O", L"OT", dtpKARNObjectRef(L"4711", L"Product"));
    EXPECT_EQ(e.toString(dtpXMLElement::EmptyElement), L"< O=\"4711\" OT=\"Product\" />");
    EXPECT_EQ(e.getKARNObjectRef(L"O", L"OT"), dtpKARNObjectRef(L"4711", L"Product"));

    // An empty part removes its key; reading back gives the same, unset reference.
    e.setAttrValue(L"O", L"OT", dtpKARNObjectRef(L"4711", L""));
    EXPECT_TRUE(e.hasAttrKey(L"O"));
    EXPECT_FALSE(e.hasAttrKey(L"OT"));
    dtpKARNObjectRef read(L"stale", L"stale");
    e.getKARNObjectRef(L"O", L"OT", read);
    EXPECT_EQ(read, dtpKARNObjectRef(L"4711", L""));
    // The reference counts as empty although its first part still holds 4711, so empty() does not
    // mean that both parts are blank.
    EXPECT_TRUE(read.empty());

    EXPECT_EQ(e.getKARNObjectRef(L"PO", L"POT"), dtpKARNObjectRef());
}

TEST(dtpXMLElementIdentifiers, AttributeIdentifierOfOneKey) {
    dtpXMLElement e;
    e.setString(L"<t A1=\"A1\" PN=\"4\" SR=\"s\" />");
    // PN and SR in the same tag do not disturb the result, which compares equal to an identifier
    // built from the text alone.
    EXPECT_EQ(e.getAttribID(L"A1").attribIDCompare(dtpAttribID(L"A1")), 0);
    EXPECT_TRUE(e.getAttribID(L"missing").empty());
}

TEST(dtpXMLElementIdentifiers, PageItemAttributeIdentifier) {
    // Each part is read on its own: a missing PN gives price number 0, and a node filter is kept
    // even when there is no source. The filter also passes through the renaming of the
    // sections-only text, as the second case shows. An empty nodeFilterKey means that no filter is
    // read, although the tag has an NF attribute.
    const struct {
        const char* what;
        const wchar_t* tag;
        const wchar_t* nodeFilterKey;
        const wchar_t* id;
        int priceNumber;
        const wchar_t* transformation;
        const wchar_t* source;
        const wchar_t* nodeFilter;
    } cases[] = {
        {"every key", L"<t A=\"a\" PN=\"2\" TN=\"t\" DS=\"s\" NF=\"f\" />", L"NF", L"a", 2, L"t", L"s", L"f"},
        {"legacy filter", L"<t A=\"a\" DS=\"s\" NF=\"Limit to Section Object Types\" />", L"NF", L"a", 0, L"", L"s",
         L"Sections Only - Sort by Section Name"},
        {"filter without source", L"<t A=\"a\" NF=\"f\" />", L"NF", L"a", 0, L"", L"", L"f"},
        {"unnamed filter key", L"<t A=\"a\" DS=\"s\" NF=\"f\" />", L"", L"a", 0, L"", L"s", L""},
        {"nothing", L"<t />", L"NF", L"", 0, L"", L"", L""},
    };
    for (const auto& c : cases) {
        dtpXMLElement e;
        e.setString(c.tag);
        const dtpAttribID read = e.getPageItemDataHolderAttribID(L"A", L"PN", L"TN", L"DS", c.nodeFilterKey);
        EXPECT_EQ(read.id, c.id) << c.what;
        EXPECT_EQ(read.priceNumber, c.priceNumber) << c.what;
        EXPECT_EQ(read.transformation.id, c.transformation) << c.what;
        EXPECT_EQ(read.sourceRef.id, c.source) << c.what;
        EXPECT_EQ(read.sourceRef.nodeFilter, c.nodeFilter) << c.what;
        EXPECT_TRUE(read.attributeRef.empty()) << c.what;
        EXPECT_EQ(read.termProperty, 0) << c.what;
        EXPECT_EQ(read.valueMode, 0) << c.what;
    }

    // An attribute stored under an empty key is no node filter.
    dtpXMLElement e;
    e.attributes[L""] = L"f";
    e.attributes[L"A"] = L"a";
    // A plain lookup of the empty key would find f here, so the empty key name has to be
    // recognized before the map is asked.
    EXPECT_TRUE(e.getPageItemDataHolderAttribID(L"A", L"PN", L"TN", L"DS", L"").sourceRef.nodeFilter.empty());
}

}  // namespace dtpxmlelementidentifierstest
