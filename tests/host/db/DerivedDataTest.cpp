// What a database keeps of values computed from its objects, and the change counts that
// tell when such a value no longer holds.

#include "host/core/HostObject.h"
#include "host/core/InterfacePtr.h"
#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "tests/host/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace deriveddatatest {

using namespace hosttest;

namespace {
constexpr char kSum = 0;
constexpr char kItemsOnly = 0;

class HostDerivedData : public ::testing::Test {
protected:
    HostDerivedData() {
        RegisterTestObjects(model);
        db = std::make_unique<Database>(model, "doc");
        item = db->NewUID(kItemClass);
        other = db->NewUID(kOtherItemClass);
        Set(item, 1);
        Set(other, 10);
    }

    void Set(UID uid, int32_t value) { InterfacePtr<ITestValue>(UIDRef(db.get(), uid), IID_ITESTVALUE)->Set(value); }
    int32_t ValueOf(UID uid) {
        InterfacePtr<ITestValue> value(UIDRef(db.get(), uid), IID_ITESTVALUE);
        return value ? value->Get() : 0;
    }
    // The sum of both values, kept until anything changes; how many times it was made.
    int32_t Sum() {
        return *db->Derive<int32_t>(&kSum, 0, [this] {
            ++made;
            return ValueOf(item) + ValueOf(other);
        });
    }
    // The item's value, kept while objects of its class stay as they are.
    int32_t ItemValue() {
        return *db->Derive<int32_t>(
            &kItemsOnly, item.Get(), [this] { return db->GetChangeCount(kItemClass); },
            [this] {
                ++made;
                return ValueOf(item);
            });
    }

    ObjectModel model;
    std::unique_ptr<Database> db;
    UID item;
    UID other;
    int made = 0;
};

TEST_F(HostDerivedData, AValueIsMadeOnceAndMadeAgainAfterAnyChange) {
    EXPECT_EQ(Sum(), 11);
    EXPECT_EQ(Sum(), 11);
    EXPECT_EQ(made, 1);
    Set(other, 20);
    EXPECT_EQ(Sum(), 21);
    EXPECT_EQ(made, 2);
    db->NewUID(kPlainClass);
    EXPECT_EQ(Sum(), 21);
    EXPECT_EQ(made, 3);
}

TEST_F(HostDerivedData, AValueOfOneClassStaysThroughChangesOfOthers) {
    EXPECT_EQ(ItemValue(), 1);
    Set(other, 20);
    db->NewUID(kPlainClass);
    EXPECT_EQ(ItemValue(), 1);
    EXPECT_EQ(made, 1);
    Set(item, 2);
    EXPECT_EQ(ItemValue(), 2);
    EXPECT_EQ(made, 2);
}

TEST_F(HostDerivedData, EveryKindOfChangeMovesTheCountsOfItsClass) {
    struct Step {
        const char* name;
        std::function<void()> change;
        bool itemClassMoves;
    };
    const DatabaseSnapshot start = db->TakeSnapshot();
    const Step steps[] = {
        {"a change of the item", [&] { Set(item, 5); }, true},
        {"a change of another class", [&] { Set(other, 5); }, false},
        {"a new item", [&] { db->NewUID(kItemClass); }, true},
        {"an item deleted", [&] { db->DeleteUID(item); }, true},
        {"a return to an earlier state", [&] { db->Restore(start); }, true},
        {"an interface of an item hidden", [&] { db->GetObject(item)->HideInterface(IID_ITESTVALUE); }, true},
        {"and shown again", [&] { db->GetObject(item)->RevealInterface(IID_ITESTVALUE); }, true},
        {"a new root", [&] { db->SetRootUID(other); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t all = db->GetChangeCount();
        const uint64_t items = db->GetChangeCount(kItemClass);
        step.change();
        EXPECT_GT(db->GetChangeCount(), all);
        EXPECT_EQ(db->GetChangeCount(kItemClass) > items, step.itemClassMoves);
    }
}

TEST_F(HostDerivedData, AValueWhoseMakingChangedTheDatabaseIsNotKept) {
    auto changing = [this] {
        return *db->Derive<int32_t>(&kSum, 1, [this] {
            ++made;
            Set(other, ValueOf(other) + 1);
            return ValueOf(other);
        });
    };
    EXPECT_EQ(changing(), 11);
    EXPECT_EQ(changing(), 12);
    EXPECT_EQ(made, 2);
}
}  // namespace

// The journal tells which implementation of an object changed, so that a value computed from
// one interface of a busy object stays through changes of its others; an object made or read
// back as a whole names none.
TEST_F(HostDerivedData, TheJournalNamesTheImplementationThatChanged) {
    const uint64_t before = db->GetChangeCount();
    InterfacePtr<ITestName>(UIDRef(db.get(), item), IID_ITESTNAME)->Set(u"renamed");
    Set(other, 11);
    const UID made = db->NewUID(kItemClass);
    std::vector<ChangeJournal::Change> changed;
    ASSERT_TRUE(ChangeJournal::ChangedSince(*db, before, changed));
    const auto has = [&changed](UID uid, ImplementationID impl) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](const ChangeJournal::Change& c) { return c.uid == uid && c.impl == impl; });
    };
    EXPECT_TRUE(has(item, kPersistNameImpl));
    EXPECT_FALSE(has(item, kPersistValueImpl));
    EXPECT_TRUE(has(other, kPersistValueImpl));
    EXPECT_TRUE(has(made, kInvalidImpl));

    // Each object and implementation once, however often it changed.
    Set(other, 12);
    Set(other, 13);
    changed.clear();
    ASSERT_TRUE(ChangeJournal::ChangedSince(*db, before, changed));
    EXPECT_EQ(std::count_if(changed.begin(), changed.end(), [&](const ChangeJournal::Change& c) { return c.uid == other; }),
              1);
}

}  // namespace deriveddatatest
