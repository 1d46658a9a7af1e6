// The attribute-value cache keeps each value's attribute id as an interned number: every value
// must read back whole, with its own id even where it differs from its key's in one part only,
// and stay so when a value in the middle is replaced.

#include "generic/dbInterface/dtpAttributeValueCache.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpattributevaluecachetest {

namespace {

using Key = dtpObjectRetrievalInterface::AttrAssetKey;
using Cache = dtpAttributeValueCache<Key>;

const dtpContextID kValueCacheContext(L"EN");
const dtpWorkspaceID kValueCacheWorkspace(L"Main");

// Context, workspace and the last two parts are fixed, so two keys of these tests can differ only
// in object or attribute id.
Key valueKey(const std::wstring& object, const dtpAttribID& attrib) {
    return Key(kValueCacheContext, kValueCacheWorkspace, dtpKARNObjectRef(object, L"Product"), attrib, L"V1", L"");
}

// Calls with the same id and another targetType give ids that differ in the target object's type
// alone.
dtpAttribID withTarget(const std::wstring& id, const std::wstring& targetType) {
    dtpAttribID attrib(id);
    attrib.setAttributeRef(L"Accessory");
    attrib.attributeRef.targetObject = dtpKARNObjectRef(L"P-9", targetType);
    return attrib;
}

dtpAttribID withTerm(const std::wstring& id, int termProperty) {
    dtpAttribID attrib(id);
    attrib.termProperty = termProperty;
    return attrib;
}

// Pairs a key with the value expected back from it; the tests compare the cache against this list.
struct FiledValue {
    Key key;
    dtpAttributeValue value;
};

// Values whose ids differ from each other (and some from their key's) in one part only.
std::vector<FiledValue> filedValues() {
    std::vector<FiledValue> filed;
    // Takes the key's id and the value's id separately, so that a value can be filed under an id
    // other than its own.
    auto add = [&filed](const std::wstring& object, const dtpAttribID& keyID, const dtpAttribID& valueID,
                        std::vector<std::wstring> texts, const std::wstring& style) {
        dtpAttributeValue value(valueID);
        value.values = std::move(texts);
        value.paraStyleName = style;
        filed.push_back({valueKey(object, keyID), value});
    };
    add(L"P-1", dtpAttribID(L"A-Name"), dtpAttribID(L"A-Name"), {L"Boot"}, L"");
    add(L"P-1", withTarget(L"A-Name", L"Product"), withTarget(L"A-Name", L"Product"), {L"Gaiter"}, L"Body");
    add(L"P-1", withTarget(L"A-Name", L"Asset"), withTarget(L"A-Name", L"Asset"), {L"Photo"}, L"");
    add(L"P-1", withTerm(L"A-Price", 1), withTerm(L"A-Price", 1), {L"12.50", L"13.00"}, L"");
    add(L"P-2", withTerm(L"A-Price", 2), withTerm(L"A-Price", 2), {L"10"}, L"");
    // A value filed under a key with a source reference keeps the id it came with.
    dtpAttribID sourced(L"A-Colour");
    sourced.setSourceRef(L"Accessory", L"");
    // The key's id has the source reference and the value's has none, so a cache that handed back
    // the key's id would fail here.
    add(L"P-2", sourced, dtpAttribID(L"A-Colour"), {L"Red"}, L"Head");
    add(L"P-2", dtpAttribID(L"A-Empty"), dtpAttribID(L"A-Empty"), {}, L"");
    // One empty text is not the same as no texts, as in the entry before; the two must read back
    // differently.
    add(L"P-2", dtpAttribID(L"A-Blank"), dtpAttribID(L"A-Blank"), {L""}, L"Body");
    add(L"P-3", dtpAttribID(L"A-Image"), dtpAttribID(L"A-Image"), {}, L"");
    dtpAssetDetail asset;
    asset.object = dtpKARNObjectRef(L"IMG-1", L"Asset");
    asset.referenceType = dtpAttribID(L"A-Image");
    // Relies on the A-Image entry being the last one added. It is the one value with an asset and
    // has no texts.
    filed.back().value.assetReferences = {asset};
    return filed;
}

class dtpAttributeValueCacheTest : public ::testing::Test {
protected:
    dtpAttributeValueCacheTest() {
        // Both members are already built when the constructor body runs. The cache is filled from
        // const references, so filed keeps its values as the expectation.
        for (const FiledValue& value : filed) cache.try_emplace(value.key, value.value);
    }

    dtpAttributeValue readBack(const Key& key) const {
        const auto found = cache.find(key);
        // A function that returns a value cannot use ASSERT_NE, so the check is repeated below to
        // keep the end iterator from being read.
        EXPECT_NE(found, cache.end());
        return found != cache.end() ? cache.value(found) : dtpAttributeValue();
    }
    void expectEveryValueAsFiled() const {
        for (std::size_t n = 0; n < filed.size(); ++n) {
            EXPECT_TRUE(readBack(filed[n].key) == filed[n].value) << "value " << n;
            EXPECT_EQ(readBack(filed[n].key).attribID.attribIDCompare(filed[n].value.attribID), 0) << "value " << n;
        }
    }

    std::vector<FiledValue> filed = filedValues();
    Cache cache;
};

}  // namespace

TEST_F(dtpAttributeValueCacheTest, EveryValueReadsBackWithItsOwnWholeID) {
    // A key already present adds no entry, so equal sizes show that all nine keys are distinct to
    // the cache.
    ASSERT_EQ(cache.size(), filed.size());
    expectEveryValueAsFiled();
    // The holder starts with another id and three texts, while the value read into it has one
    // text, "Gaiter". Leftover texts would break the equality.
    dtpAttributeValue holder(dtpAttribID(L"Stale"));
    holder.values = {L"a", L"b", L"c"};
    cache.read(cache.find(filed[1].key), holder);
    EXPECT_TRUE(holder == filed[1].value) << "a holder keeps nothing of its earlier value";
}

TEST_F(dtpAttributeValueCacheTest, AValueReplacedInTheMiddleLeavesTheOthersAsFiled) {
    // Nine values give index 4, the A-Price value with term 2, so there are neighbours on both
    // sides to disturb.
    const std::size_t middle = filed.size() / 2;
    // The address is kept across the assignment: the cache must replace the value in place,
    // without moving its entry.
    const dtpAttributeValue* shown = &cache.find(filed[middle].key)->second;
    // The new value's id differs from its key's in both name and term, so the entry's interned id
    // has to change with it.
    dtpAttributeValue replacement(withTerm(L"A-Other", 3));
    replacement.values = {L"new"};
    cache.assign(cache.find(filed[middle].key), replacement);
    // Keeps the expectation in step, so that the loop below checks the replaced value along with
    // the untouched ones.
    filed[middle].value = replacement;

    expectEveryValueAsFiled();
    EXPECT_TRUE(*shown == replacement) << "a value shown before shows the replacement";
    EXPECT_EQ(&cache.find(filed[middle].key)->second, shown);
}

TEST_F(dtpAttributeValueCacheTest, AFiledValueIsNotReplacedAndAMovedOneIsTakenWhole) {
    dtpAttributeValue second(dtpAttribID(L"A-Name"));
    second.values = {L"Shoe"};
    // The key is already filed, so the insertion reports false and "Boot" stays instead of "Shoe".
    EXPECT_FALSE(cache.try_emplace(filed[0].key, second).second);
    EXPECT_TRUE(readBack(filed[0].key) == filed[0].value);

    dtpAttributeValue moved(withTarget(L"A-Size", L"Product"));
    moved.values = {L"42", L"43"};
    // The copy and the key below must both be made before the move, after which the contents of
    // moved can no longer be relied on.
    const dtpAttributeValue expected = moved;
    const Key key = valueKey(L"P-3", moved.attribID);
    EXPECT_TRUE(cache.try_emplace(key, std::move(moved)).second);
    EXPECT_TRUE(readBack(key) == expected);
    expectEveryValueAsFiled();

    cache.clear();
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.find(filed[0].key), cache.end());
}

}  // namespace dtpattributevaluecachetest
