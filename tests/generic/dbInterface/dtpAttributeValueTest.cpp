/*
 * Checks how an attribute value turns into text, how values are ordered by length and what makes
 * two of them equal. The text form prefers assets to texts, and the ordering is used as a
 * std::sort predicate. Equality looks at the id, texts, assets and style, but at an asset's
 * identity rather than its loaded data.
 */
#include "generic/dbInterface/dtpAttributeValue.h"

#include "tests/generic/dbInterface/DumpedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace dtpattributevaluetest {

namespace {

dtpAssetDetail asset(const std::wstring& name) {
    dtpAssetDetail detail;
    detail.name = name;
    detail.object = dtpKARNObjectRef(L"a-" + name, L"Asset");
    return detail;
}

}  // namespace

TEST(dtpAttributeValue, ValueString) {
    dtpAttributeValue none(dtpAttribID(L"colour"));
    dtpAttributeValue one(dtpAttribID(L"colour"), L"red", L"Body");
    dtpAttributeValue two = one;
    two.values.push_back(L"blue");
    dtpAttributeValue withAsset = two;
    withAsset.assetReferences = {asset(L"x.jpg")};
    dtpAttributeValue withAssets = withAsset;
    withAssets.assetReferences.push_back(asset(L"y.jpg"));

    // Each case refers to a value declared above instead of copying it. Once a value has an asset
    // its texts drop out: withAsset still holds "red" and "blue" but gives only the text of x.jpg.
    // The separator stands between entries, never at the ends.
    const struct {
        const char* name;
        const dtpAttributeValue& value;
        std::wstring separator;
        std::wstring expected;
    } cases[] = {
        {"no texts", none, L", ", L""},
        {"one text", one, L", ", L"red"},
        {"two texts", two, L", ", L"red, blue"},
        {"other separator", two, L"|", L"red|blue"},
        {"texts and one asset: the asset alone", withAsset, L", ", asset(L"x.jpg").toString()},
        {"two assets", withAssets, L" / ", asset(L"x.jpg").toString() + L" / " + asset(L"y.jpg").toString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.getValueString(c.separator), c.expected) << c.name;
    }
    EXPECT_EQ(one.paraStyleName, L"Body");
    // The dump puts the id straight before the joined texts, with nothing between "colour" and
    // "red".
    EXPECT_EQ(dumpedText(two), "dtpAttributeValue(colourred, blue)");
}

TEST(dtpAttributeValue, ValueLengthCompareSortsLongestFirst) {
    std::vector<dtpAttributeValue> values{
        dtpAttributeValue(dtpAttribID(L"a"), L"ab", L""),
        dtpAttributeValue(dtpAttribID(L"b"), L"abcd", L""),
        dtpAttributeValue(dtpAttribID(L"c"), L"abc", L""),
    };
    std::sort(values.begin(), values.end(), dtpAttributeValue::ValueLengthCompare());
    EXPECT_EQ(values[0].values[0], L"abcd");
    EXPECT_EQ(values[1].values[0], L"abc");
    EXPECT_EQ(values[2].values[0], L"ab");

    // std::sort needs a strict weak ordering. With two texts of length 2 the predicate must be
    // false both ways, even though the texts differ; a "not shorter" test would break this.
    const dtpAttributeValue::ValueLengthCompare longer;
    const dtpAttributeValue x(dtpAttribID(L"x"), L"xy", L"");
    const dtpAttributeValue y(dtpAttribID(L"y"), L"zz", L"");
    EXPECT_FALSE(longer(x, y));
    EXPECT_FALSE(longer(y, x)) << "equal lengths are equivalent";
    EXPECT_FALSE(longer(x, x)) << "irreflexive";
}

TEST(dtpAttributeValue, EqualityComparesAttributeTextsAssetsAndStyle) {
    dtpAttributeValue base(dtpAttribID(L"img", 1), L"red", L"Body");
    base.assetReferences = {asset(L"x.jpg")};
    using Change = std::function<void(dtpAttributeValue&)>;
    // Each change touches one part only. Letter case counts, and so does an added empty text,
    // which makes two texts of one.
    const Change changes[] = {
        [](dtpAttributeValue& v) { v.attribID.priceNumber = 2; },
        [](dtpAttributeValue& v) { v.values[0] = L"Red"; },
        [](dtpAttributeValue& v) { v.values.push_back(L""); },
        [](dtpAttributeValue& v) { v.assetReferences[0].relativePath = L"p"; },
        [](dtpAttributeValue& v) { v.assetReferences.clear(); },
        [](dtpAttributeValue& v) { v.paraStyleName = L"Head"; },
    };
    for (const Change& change : changes) {
        // A fresh copy for each change keeps an earlier difference from hiding one that equality
        // overlooks.
        dtpAttributeValue other = base;
        change(other);
        EXPECT_TRUE(other != base);
        EXPECT_FALSE(other == base);
    }
    dtpAttributeValue sameAsset = base;
    // Content and width are left out of the comparison, whereas relativePath, changed in the list
    // above, takes part in it.
    sameAsset.assetReferences[0].content = {1, 2};
    sameAsset.assetReferences[0].width = 5;
    EXPECT_TRUE(sameAsset == base) << "assets compare by their identity only";
}

}  // namespace dtpattributevaluetest
