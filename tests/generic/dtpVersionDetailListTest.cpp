/*
 * Tests which version of a document owns which layer. Each version maps template layers to
 * document layers, and each mapping names its owner, which may be a version other than the one
 * holding it. The tests add mappings to a single version, then ask lists of versions for a layer's
 * owner, for the document layers behind template layers, and for the first layer each version
 * owns. Versions without mappings get special attention, because a single one is treated
 * differently from several.
 */
#include "generic/dtpVersionDetailList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace dtpversiondetaillisttest {

namespace {

using Mapping = dtpVersionDetail::Mapping;

// Context and workspace are derived from the identifier, so "en" gets "c-en" and "w-en". ownedBy
// uses the same scheme, which lets a test tell from the context alone which version an answer came
// from.
dtpVersionDetail version(const std::wstring& id, const std::map<std::wstring, Mapping>& mappings = {}) {
    dtpVersionDetail detail;
    detail.versionID = id;
    detail.context = dtpContextID(L"c-" + id);
    detail.workspace = dtpWorkspaceID(L"w-" + id);
    detail.layerMappings = mappings;
    return detail;
}

Mapping ownedBy(const std::wstring& layer, const std::wstring& owner) {
    return Mapping(layer, owner, dtpContextID(L"c-" + owner), dtpWorkspaceID(L"w-" + owner));
}

}  // namespace

TEST(dtpVersionDetail, AddMappingsMakesLayersOwnedByTheVersionAndReplacesOldOnes) {
    // Text is mapped beforehand and will be asked for again, while Notes will not; this shows
    // replacing and leaving alone side by side.
    dtpVersionDetail english = version(L"en", {{L"Text", ownedBy(L"Old", L"de")}, {L"Notes", ownedBy(L"N", L"de")}});

    // The document layer is the prefix followed by the template layer, so "Eng" and "Text" give
    // "EngText". The result holds the mappings made by this call, not all that the version has.
    const auto added = english.addMappings({L"Text", L"Images"}, L"Eng", false);
    ASSERT_EQ(added.size(), 2u) << "only the layers of this call";
    EXPECT_EQ(added.at(L"Text").documentLayer, L"EngText");
    EXPECT_EQ(added.at(L"Images").documentLayer, L"EngImages");
    for (const auto& [layer, mapping] : added) {
        EXPECT_EQ(mapping.ownerVersionID, L"en");
        EXPECT_EQ(mapping.ownerContextID.id, L"c-en");
        EXPECT_EQ(mapping.ownerWorkspaceID.id, L"w-en");
    }
    // Text is replaced, Images is new and Notes stays, which makes three.
    ASSERT_EQ(english.layerMappings.size(), 3u);
    EXPECT_EQ(english.layerMappings.at(L"Text").documentLayer, L"EngText") << "replaced";
    EXPECT_EQ(english.layerMappings.at(L"Notes").ownerVersionID, L"de") << "untouched";

    // With the last argument true the prefix is the whole name, so both template layers end up on
    // the one document layer "Eng".
    const auto prefixOnly = english.addMappings({L"Text", L"Images"}, L"Eng", true);
    EXPECT_EQ(prefixOnly.at(L"Text").documentLayer, L"Eng");
    EXPECT_EQ(prefixOnly.at(L"Images").documentLayer, L"Eng");
    EXPECT_EQ(english.layerMappings.at(L"Images").documentLayer, L"Eng");
}

TEST(dtpVersionDetailList, DocumentLayerOwner) {
    // Both versions map A to "Shared" but name different owners. The answer comes from the first
    // mapping's owner fields, so it is "base" with context "c-base", although no version in the
    // list is called that.
    const dtpVersionDetailList mapped{
        version(L"en", {{L"A", ownedBy(L"Shared", L"base")}, {L"B", ownedBy(L"EnB", L"en")}}),
        version(L"de", {{L"A", ownedBy(L"Shared", L"de")}}),
    };
    EXPECT_EQ(mapped.getDocumentLayerOwner(L"Shared").versionID, L"base") << "the first match wins";
    EXPECT_EQ(mapped.getDocumentLayerOwner(L"Shared").context.id, L"c-base");
    EXPECT_EQ(mapped.getDocumentLayerOwner(L"EnB").versionID, L"en");
    EXPECT_TRUE(mapped.getDocumentLayerOwner(L"enb").versionID.empty()) << "names match exactly";

    // One version without mappings owns every layer; two do not.
    const dtpVersionDetailList single{version(L"only")};
    const dtpVersionDetail owner = single.getDocumentLayerOwner(L"anything");
    EXPECT_EQ(owner.versionID, L"only");
    EXPECT_EQ(owner.workspace.id, L"w-only");
    const dtpVersionDetailList two{version(L"a"), version(L"b")};
    EXPECT_TRUE(two.getDocumentLayerOwner(L"anything").versionID.empty());
    // Where no owner is found, the result is a version with an empty identifier, which callers can
    // test for.
    EXPECT_TRUE(dtpVersionDetailList().getDocumentLayerOwner(L"x").versionID.empty());
}

TEST(dtpVersionDetailList, TemplateToDocumentLayers) {
    const std::set<std::wstring> asked{L"Text", L"Images"};
    const dtpVersionDetailList single{version(L"only")};
    // A single version without mappings uses template layers directly, so each layer asked for
    // maps to itself.
    const std::map<std::wstring, std::set<std::wstring>> identity{{L"Text", {L"Text"}}, {L"Images", {L"Images"}}};
    EXPECT_EQ(single.getTemplateToDocLayerMapping(asked), identity);

    const dtpVersionDetailList two{
        version(L"en", {{L"Text", ownedBy(L"EnText", L"en")}, {L"Other", ownedBy(L"EnOther", L"en")}}),
        version(L"de", {{L"Text", ownedBy(L"DeText", L"de")}}),
    };
    // With mappings present, the result gathers the document layers of all versions under each
    // template layer. Images was asked for but is mapped nowhere and is missing; Other was not
    // asked for and is included.
    const std::map<std::wstring, std::set<std::wstring>> collected{{L"Text", {L"DeText", L"EnText"}},
                                                                   {L"Other", {L"EnOther"}}};
    EXPECT_EQ(two.getTemplateToDocLayerMapping(asked), collected) << "the asked layers play no part";
    EXPECT_TRUE(dtpVersionDetailList().getTemplateToDocLayerMapping(asked).empty());
}

TEST(dtpVersionDetailList, FirstOwnedLayers) {
    // Mappings are visited in key order. The first version's A belongs to "de" and is skipped, B
    // is its own and is taken, and C comes too late. The result has one layer per version, in list
    // order.
    const dtpVersionDetailList owned{
        version(L"en", {{L"A", ownedBy(L"Foreign", L"de")}, {L"B", ownedBy(L"EnB", L"en")}, {L"C", ownedBy(L"EnC", L"en")}}),
        version(L"de", {{L"A", ownedBy(L"DeA", L"de")}}),
    };
    EXPECT_EQ(owned.getFirstOwnedLayers(), (std::vector<std::wstring>{L"EnB", L"DeA"}));

    dtpVersionDetailList oneOwnsNothing = owned;
    // "fr" has a mapping, but its owner is "de". One version that owns no layer empties the whole
    // result instead of being left out of it.
    oneOwnsNothing.push_back(version(L"fr", {{L"A", ownedBy(L"DeA", L"de")}}));
    EXPECT_TRUE(oneOwnsNothing.getFirstOwnedLayers().empty());

    dtpVersionDetailList oneWithoutMappings = owned;
    oneWithoutMappings.push_back(version(L"it"));
    EXPECT_TRUE(oneWithoutMappings.getFirstOwnedLayers().empty());
}

}  // namespace dtpversiondetaillisttest
