// Page-item identities over real stand-in documents: order, equality, text form, and whether
// they still name an item after a deletion and its undo.

#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "host/doc/DocumentIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace dtppageitemiddatatest {

using logictest::LogicDocumentFixture;

namespace {

// Adds nothing to its base fixture. Each test calls builder.Build() before it takes db() or places
// a rectangle.
class dtpPageItemIDDataTest : public LogicDocumentFixture {};

}  // namespace

TEST_F(dtpPageItemIDDataTest, IdentitiesOrderStrictlyWithTheEmptyOneFirst) {
    builder.Build();
    Database* first = db();
    docfixture::DocumentBuilder other;
    other.Build();
    Database* second = other.GetDataBase();
    ASSERT_NE(first, second);
    // Which document gets the lower address varies from run to run, so the expected order is
    // worked out here. std::less gives a total order even for pointers to unrelated objects, which
    // the built-in < does not promise.
    Database* lower = std::less<Database*>()(first, second) ? first : second;
    Database* higher = lower == first ? second : first;

    const dtpPageItemIDData empty;
    const dtpPageItemIDData alsoEmpty(UIDRef::gNull);
    const dtpPageItemIDData low(UIDRef(lower, UID(253)));
    // Has the same UID as low, so only the database can tell the two apart.
    const dtpPageItemIDData high(UIDRef(higher, UID(253)));
    const dtpPageItemIDData lowNext(UIDRef(lower, UID(254)));
    const struct {
        const char* what;
        // The rows hold references to the identities above. The temporary in the last row stays
        // alive as long as the array, because brace initialisation of an aggregate extends its
        // lifetime.
        const dtpPageItemIDData& a;
        const dtpPageItemIDData& b;
        bool less;
        bool greater;
        bool equal;
    } cases[] = {
        {"empty, empty", empty, alsoEmpty, false, false, true},
        {"empty, item", empty, low, true, false, false},
        {"one UID in two databases", low, high, true, false, false},
        {"two UIDs in one database", low, lowNext, true, false, false},
        {"the same item", low, dtpPageItemIDData(UIDRef(lower, UID(253))), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a < c.b, c.less);
        // The swapped comparison catches an order that holds both ways; for equal identities both
        // directions must be false.
        EXPECT_EQ(c.b < c.a, c.greater);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }

    // Every identity can key an ordered container: the empty one is one key of its own.
    std::map<dtpPageItemIDData, int> counts;
    // Five insertions make four keys: empty and alsoEmpty fall together and count 2, the other
    // three count 1 each.
    for (const dtpPageItemIDData* key : {&low, &empty, &high, &alsoEmpty, &lowNext}) ++counts[*key];
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.begin()->first, empty);
    EXPECT_EQ(counts.begin()->second, 2);
    EXPECT_EQ(counts[low], 1);
}

TEST_F(dtpPageItemIDDataTest, CopiesAreDeepAndTheTextIsTheSignedUID) {
    builder.Build();
    dtpPageItemIDData copy;
    {
        // The original ends with this block, so the checks after it show that the copy does not
        // depend on it.
        const dtpPageItemIDData original(UIDRef(db(), UID(253)));
        copy = original;
        // Self-assignment must leave the identity intact; the text 253 is checked again below.
        copy = copy;
        EXPECT_EQ(original.toString(), L"253");
    }
    EXPECT_EQ(copy.toString(), L"253");
    EXPECT_EQ(inKARNLogicUtils::getUIDRef(copy), UIDRef(db(), UID(253)));
    EXPECT_EQ(dtpPageItemIDData().toString(), L"");
    EXPECT_EQ(inKARNLogicUtils::getUIDRef(dtpPageItemIDData()), UIDRef::gNull);
    // 0x80000000 is 2147483648 unsigned; read as a signed 32-bit number it becomes -2147483648.
    EXPECT_EQ(dtpPageItemIDData(UIDRef(db(), UID(0x80000000u))).toString(), L"-2147483648");
}

TEST_F(dtpPageItemIDDataTest, AnIdentityExistsUntilItsItemIsDeletedAndAgainAfterUndo) {
    builder.Build();
    const UIDRef frame = builder.Rectangle(0, PMRect(10, 10, 60, 60));
    const dtpPageItemIDData identity(frame);
    EXPECT_TRUE(dtpPageFactory::exists(identity));
    EXPECT_FALSE(dtpPageFactory::exists(dtpPageItemIDData()));
    // A real database is not enough: with the invalid UID the identity still names no item.
    EXPECT_FALSE(dtpPageFactory::exists(dtpPageItemIDData(UIDRef(db(), kInvalidUID))));

    ASSERT_EQ(run(kDeleteCmdBoss, UIDList(frame)), kSuccess);
    EXPECT_FALSE(dtpPageFactory::exists(identity));
    EXPECT_FALSE(dtpPageFactory::getPageItem(identity, 0));

    // The identity made before the deletion is used again unchanged, so undo has to bring the item
    // back under the same UID.
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_TRUE(dtpPageFactory::exists(identity));
    const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(dtpPageFactory::getPageItemIDData(item), identity);
    EXPECT_EQ(dtpPageFactory::getPageItemIDData(std::unique_ptr<dtpPageItem>()), dtpPageItemIDData());
    EXPECT_FALSE(dtpPageFactory::getPageItem(dtpPageItemIDData(), 0));
}

TEST_F(dtpPageItemIDDataTest, TheAdapterFollowsTheIdentityItIsGiven) {
    builder.Build();
    const UIDRef first = builder.Rectangle(0, PMRect(10, 10, 60, 60));
    const UIDRef second = builder.Rectangle(0, PMRect(70, 10, 120, 60));
    inKARNPageItemHelper helper(first);
    // The clone is held by the unique_ptr, which frees it at the end of the test.
    const std::unique_ptr<dtpPageItemHelper> copy(helper.clone());
    EXPECT_TRUE(helper.equals(copy.get()));
    EXPECT_FALSE(helper.equals(nullptr));

    // Only the helper moves to the second frame; the clone keeps the first, so the two stop being
    // equal.
    helper.setPageItemIDData(dtpPageItemIDData(second));
    EXPECT_EQ(helper.getFrameUIDRef(), second);
    EXPECT_FALSE(helper.equals(copy.get()));
    helper.setPageItemIDData(dtpPageItemIDData());
    EXPECT_EQ(helper.getFrameUIDRef(), UIDRef::gNull);
    // The temporary helper lives until the end of the full expression, so the raw pointer is valid
    // during the comparison.
    EXPECT_TRUE(helper.equals(std::make_unique<inKARNPageItemHelper>(UIDRef::gNull).get()));
    EXPECT_FALSE(helper.isAssetItem());
    EXPECT_FALSE(helper.isGroupItem(0));
}

}  // namespace dtppageitemiddatatest
