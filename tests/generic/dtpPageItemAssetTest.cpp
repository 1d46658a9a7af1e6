/*
 * Checks how a list of asset details is narrowed to those a mount asks for. A request carries a
 * reference type and, optionally, a position, and a flag can switch the filter off. The helpers
 * build small details and join the names of the result into one string, so a single comparison
 * covers both which assets were picked and in what order.
 */
#include "generic/dtpPageItemAsset.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtppageitemassettest {

namespace {

dtpAssetDetail detail(const std::wstring& referenceType, const std::wstring& name) {
    dtpAssetDetail asset;
    // The 2 here belongs to the asset's own reference type and does not hinder a match: a request
    // for Main with no number, or with 3, still finds these entries.
    asset.referenceType = dtpAttribID(referenceType, 2);
    asset.name = name;
    return asset;
}

std::wstring names(const std::vector<dtpAssetDetail>& assets) {
    std::wstring out;
    for (const dtpAssetDetail& asset : assets) out += asset.name;
    return out;
}

}  // namespace

TEST(dtpPageItemAsset, BuildMountAssetListPicksByReferenceTypeAndPosition) {
    // Positions count from one over the whole list, not within a type. Main at 3 is c, while Main
    // at 2 meets b, which is of type Other, and so yields nothing instead of the second Main
    // entry.
    const std::vector<dtpAssetDetail> details{detail(L"Main", L"a"), detail(L"Other", L"b"), detail(L"Main", L"c"),
                                              detail(L"MainX", L"d"), detail(L"Mai", L"e")};
    const struct {
        const char* name;
        dtpAttribID attribute;
        bool all;
        const wchar_t* expected;
    } cases[] = {
        {"all of them", dtpAttribID(L"Nothing"), true, L"abcde"},
        {"every entry of the type", dtpAttribID(L"Main"), false, L"ac"},
        {"the n-th entry when of the type", dtpAttribID(L"Main", 3), false, L"c"},
        {"the n-th entry of another type", dtpAttribID(L"Main", 2), false, L""},
        {"beyond the list", dtpAttribID(L"Main", 9), false, L""},
        {"exact text only", dtpAttribID(L"MainX"), false, L"d"},
        {"no match", dtpAttribID(L"Ma"), false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(dtpPageItemAsset::buildMountAssetList(details, c.attribute, c.all)), c.expected);
    }
    EXPECT_TRUE(dtpPageItemAsset::buildMountAssetList({}, dtpAttribID(L"Main"), true).empty());
}

}  // namespace dtppageitemassettest
