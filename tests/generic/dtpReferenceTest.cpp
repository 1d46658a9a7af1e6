/*
 * Pins down how asset details, references, cells and version details compare and turn into text.
 * The comparison tests build one base value, copy it, change a single part and check whether
 * equality or order notices. Assets ignore several of their parts, and references compare their
 * assets by that same rule, so the first test underlies the second. The version detail test checks
 * the text form and the detail built from a layer mapping.
 */
#include "generic/dtpReference.h"

#include "generic/dtpCell.h"
#include "generic/dtpVersionDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace dtpreferencetest {

namespace {

// Type and object are the same for every asset made here, so two of them differ by name and path
// alone until a test changes more.
dtpAssetDetail asset(const std::wstring& name, const std::wstring& path) {
    dtpAssetDetail detail;
    detail.name = name;
    detail.relativePath = path;
    detail.referenceType = dtpAttribID(L"picture");
    detail.object = dtpKARNObjectRef(L"a1", L"Asset");
    return detail;
}

}  // namespace

TEST(dtpAssetDetail, AssetsCompareByTypeObjectNameAndPath) {
    const dtpAssetDetail base = asset(L"front.jpg", L"img/front.jpg");
    using Change = std::function<void(dtpAssetDetail&)>;
    // Parts that do not identify an asset: after each change it must still equal the base, with
    // operator== and compare agreeing.
    const Change same[] = {
        [](dtpAssetDetail& a) { a.content = {1, 2, 3}; },
        [](dtpAssetDetail& a) { a.objectVersion = L"2"; },
        [](dtpAssetDetail& a) { a.editDate.tm_year = 120; },
        [](dtpAssetDetail& a) { a.width = 10; },
        [](dtpAssetDetail& a) { a.transformation = L"karn://x?w=1"; },
        [](dtpAssetDetail& a) { a.flag = false; },
    };
    for (const Change& change : same) {
        dtpAssetDetail other = base;
        change(other);
        EXPECT_TRUE(other == base);
        EXPECT_EQ(other.compare(base), 0);
    }

    dtpAssetDetail longerPath = base;
    longerPath.relativePath += L"x";
    EXPECT_FALSE(longerPath == base);
    EXPECT_TRUE(base < longerPath) << "a prefix sorts first";

    // The reference type decides before the name.
    dtpAssetDetail earlierType = asset(L"z", L"");
    // By name alone z would sort after front.jpg, so the negative result can come only from the
    // type, where a is before picture.
    earlierType.referenceType = dtpAttribID(L"a");
    EXPECT_LT(earlierType.compare(base), 0);
    EXPECT_GT(base.compare(earlierType), 0);

    dtpAssetDetail otherObject = base;
    otherObject.object.objectTypeID = L"Product";
    EXPECT_NE(otherObject.compare(base), 0);
}

TEST(dtpReference, ReferencesCompareEveryPartAndTheirAssetsInOrder) {
    dtpReference base;
    base.refType = 2;
    base.startPos = 1;
    base.endPos = 4;
    base.attribID = dtpAttribID(L"img", 1);
    base.objectRef = dtpKARNObjectRef(L"p", L"Product");
    // Two different assets, so that both swapping them and dropping the last one give another
    // list.
    base.assetReferences = {asset(L"a", L"1"), asset(L"b", L"2")};

    using Change = std::function<void(dtpReference&)>;
    const Change changes[] = {
        [](dtpReference& r) { r.refType = 3; },
        [](dtpReference& r) { r.startPos = 0; },
        [](dtpReference& r) { r.endPos = 5; },
        [](dtpReference& r) { r.attribID.setSourceRef(L"s", L""); },
        [](dtpReference& r) { r.objectRef.objectID = L"q"; },
        [](dtpReference& r) { std::swap(r.assetReferences[0], r.assetReferences[1]); },
        [](dtpReference& r) { r.assetReferences.pop_back(); },
    };
    for (const Change& change : changes) {
        dtpReference other = base;
        change(other);
        EXPECT_FALSE(other == base);
    }

    dtpReference sameAssets = base;
    // Content is outside asset equality, so a reference must not see it either.
    sameAssets.assetReferences[0].content = {9};
    EXPECT_TRUE(sameAssets == base);
}

TEST(dtpCell, CellsOrderByPositionThenIdentifier) {
    EXPECT_TRUE(dtpCell(1, 9, 9, 9, L"z") < dtpCell(2, 0, 0, 0, L"a"));
    // The fourth number, 4 against 5, decides before the empty identifier could sort first.
    EXPECT_TRUE(dtpCell(1, 2, 3, 4, L"a") < dtpCell(1, 2, 3, 5, L""));
    EXPECT_TRUE(dtpCell(1, 2, 3, 4, L"a") < dtpCell(1, 2, 3, 4, L"b"));
    EXPECT_FALSE(dtpCell(1, 2, 3, 4, L"a") < dtpCell(1, 2, 3, 4, L"a"));
    EXPECT_TRUE(dtpCell(1, 2, 3, 4, L"a") == dtpCell(1, 2, 3, 4, L"a"));
    EXPECT_FALSE(dtpCell(1, 2, 3, 4, L"a") == dtpCell(1, 2, 3, 4, L"A"));

    // A NaN position decides, and it decides for neither.
    const dtpCell withNaN(std::nan(""), 0, 0, 0, L"a");
    const dtpCell plain(0, 0, 0, 0, L"b");
    // Falling through to the identifier would put a before b and make this comparison true; the
    // order has to stop at the first number instead.
    EXPECT_FALSE(withNaN < plain);
    EXPECT_FALSE(plain < withNaN);
    EXPECT_FALSE(withNaN == withNaN);
}

TEST(dtpVersionDetail, TextFormsAndTheOwnerOfAMapping) {
    EXPECT_EQ(dtpVersionDetail().toString(), L"dtpVersionDetail(, , );\n");

    dtpVersionDetail detail;
    detail.versionID = L"V1";
    detail.context = dtpContextID(L"c");
    detail.workspace = dtpWorkspaceID(L"w");
    detail.layerMappings[L"Text"] = dtpVersionDetail::Mapping(L"EngText", L"V0", dtpContextID(L"oc"), dtpWorkspaceID(L"ow"));
    EXPECT_EQ(detail.toString(),
              L"dtpVersionDetail(V1, c, w);\n  dtpVersionDetail::Mapping(Text, EngText, V0, oc, ow)\n");

    // The detail takes over the mapping's version, context and workspace; the layer name EngText
    // has no place in it, and its own mappings start empty.
    const dtpVersionDetail owner(detail.layerMappings[L"Text"]);
    EXPECT_EQ(owner.versionID, L"V0");
    EXPECT_EQ(owner.context.id, L"oc");
    EXPECT_EQ(owner.workspace.id, L"ow");
    EXPECT_TRUE(owner.layerMappings.empty());
}

}  // namespace dtpreferencetest
