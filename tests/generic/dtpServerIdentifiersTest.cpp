/*
 * Checks the text order and the identifier classes compared by it. The order goes by code point
 * and then by length, with no folding of case and no reading of digits as numbers. Identifiers of
 * different classes share the base dtpDB_ID, so they are compared, cleared and tested for
 * emptiness through it, and the same order makes them keys of maps and sets.
 */
#include "generic/dtpContextID.h"
#include "generic/dtpDB_ID.h"
#include "generic/dtpTextOrder.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/dtpWorkspaceID.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace dtpserveridentifierstest {

namespace {

// Reduces a comparison to -1, 0 or 1, so the identifier tests rely on the sign of compare and not
// on its size.
int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

TEST(dtpTextOrder, OrdersByCodePointsThenLength) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    } cases[] = {
        {L"A", L"AB", -1},          // a prefix comes first
        {L"AB", L"A", 1},
        {L"10", L"9", -1},          // no numeric order
        {L"B", L"a", -1},           // no case folding
        {L"a", L"B", 1},
        {L"", L"", 0},
        {L"", L"x", -1},
        {L"abc", L"abc", 0},
        {L"abX", L"abY", -1},       // the third character decides
        {L"z", L"\u00E9", -1},      // é after every ASCII letter
        {L"\uFFFF", L"\U0001F600", -1},  // beyond 16 bits: a whole code point, not a surrogate
        {L"\u00E9t\u00E9", L"\u00E9t\u00E9s", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dtpTextOrder::compare(c.a, c.b), c.expected) << '"' << testing::PrintToString(std::wstring(c.a))
                                                               << "\" vs " << testing::PrintToString(std::wstring(c.b));
    }
}

TEST(dtpTextOrder, AValueOutsideUnicodeOrdersAfterEveryCodePoint) {
    // Where wchar_t is a signed 32-bit type this value is -1, and a plain signed comparison would
    // put it before every character instead of after U+10FFFF.
    const std::wstring stray(1, static_cast<wchar_t>(-1));
    EXPECT_LT(dtpTextOrder::compare(L"\U0010FFFF", stray), 0);
}

TEST(dtpDB_ID, ComparesTextsOnlyWhateverTheClass) {
    EXPECT_EQ(sign(dtpDB_ID().compare(dtpDB_ID(L"a"))), -1);
    EXPECT_EQ(sign(dtpDB_ID(L"a").compare(dtpDB_ID())), 1);
    EXPECT_EQ(dtpDB_ID().compare(dtpDB_ID()), 0);
    EXPECT_EQ(sign(dtpDB_ID(L"abc").compare(dtpDB_ID(L"abd"))), -1);
    EXPECT_EQ(sign(dtpDB_ID(L"abd").compare(dtpDB_ID(L"abc"))), 1);

    // A context and a workspace of the same text are the same identifier text.
    const dtpContextID context(L"Main");
    const dtpWorkspaceID workspace(L"Main");
    EXPECT_EQ(context.compare(workspace), 0);
    EXPECT_EQ(workspace.compare(context), 0);
}

TEST(dtpDB_ID, EmptyAndClearThroughTheBase) {
    dtpContextID context(L"C1");
    dtpWorkspaceID workspace(L"W1");
    dtpTransformation::ID transformation(L"T1");
    dtpUserTypeDetail::ID userType(L"U1");
    dtpDB_ID* all[] = {&context, &workspace, &transformation, &userType};
    // Both calls go through base pointers, and the text member is read as well, so empty and the
    // text cannot disagree after clear.
    for (dtpDB_ID* id : all) {
        EXPECT_FALSE(id->empty());
        id->clear();
        EXPECT_TRUE(id->empty());
        EXPECT_TRUE(id->id.empty());
    }
    EXPECT_TRUE(dtpTransformation::ID().empty());
}

TEST(dtpDB_ID, CopiesAndAssignmentsKeepTheText) {
    dtpContextID a(L"first");
    dtpContextID b = a;
    EXPECT_EQ(b.id, L"first");
    b.id = L"second";
    EXPECT_EQ(a.id, L"first");
    a = b;
    EXPECT_EQ(a.id, L"second");
    // Assigning an identifier to itself must leave the text whole.
    a = *&a;
    EXPECT_EQ(a.id, L"second");
}

TEST(dtpDB_ID, KeysOrderedMaps) {
    std::map<dtpUserTypeDetail::ID, int> byType;
    byType[dtpUserTypeDetail::ID(L"b")] = 2;
    byType[dtpUserTypeDetail::ID(L"B")] = 1;
    // Meets the key b again and replaces 2 by 3, so four assignments leave three entries.
    byType[dtpUserTypeDetail::ID(L"b")] = 3;
    byType[dtpUserTypeDetail::ID(L"")] = 0;
    ASSERT_EQ(byType.size(), 3u);
    auto it = byType.begin();
    EXPECT_EQ(it->first.id, L"");
    EXPECT_EQ((++it)->first.id, L"B");
    EXPECT_EQ((++it)->second, 3);

    const std::set<dtpContextID> contexts = {dtpContextID(L"9"), dtpContextID(L"10"), dtpContextID(L"10")};
    ASSERT_EQ(contexts.size(), 2u);
    // Text order puts 10 before 9, because the character 1 sorts before 9.
    EXPECT_EQ(contexts.begin()->id, L"10");
}

}  // namespace dtpserveridentifierstest
