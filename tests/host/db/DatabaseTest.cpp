/*
 * Exercises the object database end to end: objects are created and deleted under UIDs, edited
 * through interfaces, captured in snapshots, restored and compared. The tests using the fixture
 * start from a database made from a model that already has the test classes registered. Values are
 * written through an interface fetched by UIDRef, then checked either by a new lookup or through
 * an interface held since before the change. A recorder attached to the database counts what is
 * announced, so when it is attached decides which changes a test sees.
 */
#include "host/core/HostObject.h"
#include "host/core/InterfacePtr.h"
#include "host/db/ChangeRecorder.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "tests/host/TestObjects.h"

#include <gtest/gtest.h>

namespace databasetest {

using namespace hosttest;

namespace {
// A root change raises only the counter, so changes can exceed the length of existed. The database
// is queried inside the callback, which makes each entry show the state at the moment of the
// announcement.
class CountingRecorder : public ChangeRecorder {
public:
    void WillChangeObject(Database& db, UID uid) override {
        ++changes;
        existed.push_back(db.GetClass(uid).IsValid());
    }
    void WillChangeRoot(Database&) override { ++changes; }
    void DatabaseGone(Database&) override { ++gone; }
    int changes = 0;
    int gone = 0;
    std::vector<bool> existed;  // whether each announced object existed when announced
};

class HostDatabase : public ::testing::Test {
protected:
    HostDatabase() {
        RegisterTestObjects(model);
        db = std::make_unique<Database>(model, "doc");
    }

    // The interface is used unchecked, which relies on kItemClass providing ITestValue.
    UID NewItem(int32_t value) {
        const UID uid = db->NewUID(kItemClass);
        InterfacePtr<ITestValue>(UIDRef(db.get(), uid), IID_ITESTVALUE)->Set(value);
        return uid;
    }
    // Returns -1 when the object or its interface can't be found, so test values should stay clear
    // of -1.
    int32_t ValueOf(UID uid) {
        InterfacePtr<ITestValue> value(UIDRef(db.get(), uid), IID_ITESTVALUE);
        return value ? value->Get() : -1;
    }

    // Declared before db so that it is destroyed after it; the database is built from this model.
    ObjectModel model;
    std::unique_ptr<Database> db;
};

TEST_F(HostDatabase, ObjectsAreFoundByUIDAndTheirClassGoesWithThem) {
    const UID first = db->NewUID(kItemClass);
    const UID second = db->NewUID(kPlainClass);
    EXPECT_TRUE(first.IsValid());
    EXPECT_LT(first, second);
    EXPECT_EQ(db->GetClass(first), kItemClass);
    EXPECT_TRUE(UIDRef(db.get(), second).ExistsInDB());
    EXPECT_EQ(db->NewUID(ClassID(0x9999)), kInvalidUID);

    ASSERT_TRUE(db->DeleteUID(first));
    EXPECT_EQ(db->GetClass(first), kInvalidClass);
    EXPECT_FALSE(UIDRef(db.get(), first).ExistsInDB());
    EXPECT_FALSE(db->DeleteUID(first));
    EXPECT_FALSE(UIDRef::gNull.ExistsInDB());
}

TEST_F(HostDatabase, UIDsOfDeletedObjectsAreNotHandedOutAgain) {
    const UID first = db->NewUID(kItemClass);
    db->DeleteUID(first);
    EXPECT_NE(db->NewUID(kItemClass), first);
}

TEST_F(HostDatabase, EveryDatabaseHasASerialNumberOfItsOwn) {
    // Copied out before the reset, which leaves db null.
    const uint64_t first = db->GetSerial();
    db.reset();
    Database later(model, "later");
    Database beside(model, "beside");
    EXPECT_NE(later.GetSerial(), first);
    EXPECT_NE(beside.GetSerial(), later.GetSerial());
    EXPECT_NE(first, 0u);
}

TEST_F(HostDatabase, AnInterfaceKnowsWhereItsObjectIsKept) {
    const UID uid = db->NewUID(kItemClass);
    InterfacePtr<ITestValue> value(UIDRef(db.get(), uid), IID_ITESTVALUE);
    EXPECT_EQ(GetUIDRef(value), UIDRef(db.get(), uid));
    db->DeleteUID(uid);
    // The holder keeps a working, detached object.
    value->Set(5);
    EXPECT_EQ(value->Get(), 5);
    EXPECT_EQ(GetUIDRef(value), UIDRef::gNull);
}

TEST_F(HostDatabase, EveryKindOfChangeIsAnnouncedFirstAndMarksTheDatabase) {
    CountingRecorder recorder;
    db->SetChangeRecorder(&recorder);
    const UID uid = db->NewUID(kItemClass);
    // Creating the object counted as a change too; clearing the flag makes the check below depend
    // on Set alone.
    db->SetModified(false);
    InterfacePtr<ITestValue> value(UIDRef(db.get(), uid), IID_ITESTVALUE);
    value->Set(3);
    EXPECT_TRUE(db->IsModified());
    value->Set(3);  // unchanged: nothing announced
    db->SetRootUID(uid);
    db->DeleteUID(uid);
    // Creation, the first Set, the new root and the deletion make 4; the root change adds no entry
    // to existed, which therefore holds three.
    EXPECT_EQ(recorder.changes, 4);
    // Each object is announced before the change: a new one does not exist yet, a
    // deleted one still does.
    EXPECT_EQ(recorder.existed, (std::vector<bool>{false, true, true}));
    // The recorder is local to the test while db belongs to the fixture, so the database has to go
    // first for DatabaseGone to reach a live recorder.
    db.reset();
    EXPECT_EQ(recorder.gone, 1);
}

TEST_F(HostDatabase, RestoringKeepsTheObjectsThatExistOnBothSides) {
    const UID kept = NewItem(1);
    const UID deleted = NewItem(2);
    db->SetRootUID(kept);
    const DatabaseSnapshot before = db->TakeSnapshot();

    // Held across the restore to show that the existing object is reset in place, not replaced by
    // a new one.
    InterfacePtr<ITestValue> held(UIDRef(db.get(), kept), IID_ITESTVALUE);
    held->Set(10);
    db->DeleteUID(deleted);
    const UID added = NewItem(3);
    db->SetRootUID(added);

    // Has to undo four things at once: a changed value, a deletion, an addition and a new root.
    db->Restore(before);
    EXPECT_EQ(held->Get(), 1) << "the held interface sees the restored state";
    EXPECT_EQ(GetUIDRef(held), UIDRef(db.get(), kept));
    EXPECT_EQ(ValueOf(deleted), 2) << "the deleted object is back under its UID";
    EXPECT_EQ(db->GetClass(added), kInvalidClass);
    EXPECT_EQ(db->GetRootUID(), kept);
    EXPECT_EQ(db->TakeSnapshot(), before);
}

TEST_F(HostDatabase, RestoringAnnouncesOnlyTheObjectsItChanges) {
    CountingRecorder recorder;
    const UID changed = NewItem(1);
    // Stays untouched; announcing it as well would make the count 2.
    NewItem(2);
    const DatabaseSnapshot before = db->TakeSnapshot();
    InterfacePtr<ITestValue>(UIDRef(db.get(), changed), IID_ITESTVALUE)->Set(7);
    // Attached only after Set(7), so the count covers nothing but the restore.
    db->SetChangeRecorder(&recorder);
    db->Restore(before);
    EXPECT_EQ(recorder.changes, 1);
    // Detached because the recorder ends with this test body, before the fixture's database does.
    db->SetChangeRecorder(nullptr);
}

TEST_F(HostDatabase, AnObjectsImageIsItsClassAndPersistentSlots) {
    const UID uid = NewItem(258);
    const std::optional<ObjectImage> image = db->GetImage(uid);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->cls, kItemClass);
    ASSERT_EQ(image->slots.size(), 2u);
    EXPECT_EQ(image->slots[0].impl, kPersistValueImpl);
    // 258 is 0x0102, stored as four bytes with the highest first: 0, 0, 1, 2.
    EXPECT_EQ(image->slots[0].bytes, (std::vector<uint8_t>{0, 0, 1, 2}));
    EXPECT_FALSE(db->GetImage(UID(99)));
    // An object without persistent slots still has an image, only with an empty slot list.
    EXPECT_FALSE(db->GetImage(db->NewUID(kPlainClass))->slots.size());
}

TEST_F(HostDatabase, DiffsNameOnlyTheObjectsThatChanged) {
    const UID same = NewItem(1);
    const UID changed = NewItem(2);
    const DatabaseSnapshot before = db->TakeSnapshot();
    InterfacePtr<ITestValue>(UIDRef(db.get(), changed), IID_ITESTVALUE)->Set(20);
    const UID added = NewItem(3);
    const DatabaseChanges changes = DiffSnapshots(before, db->TakeSnapshot());
    EXPECT_FALSE(changes.before.contains(same));
    ASSERT_TRUE(changes.before.contains(changed));
    // An added object is a key on both sides, with an empty image before and a filled one after.
    EXPECT_FALSE(changes.before.at(added).has_value());
    EXPECT_TRUE(changes.after.at(added).has_value());
    EXPECT_FALSE(changes.IsEmpty());
}

TEST(HostUIDList, HoldsObjectsOfOneDatabase) {
    ObjectModel model;
    Database a(model), b(model);
    UIDList list;
    // The first reference ties the list to its database; the bare UID appended later joins that
    // one. No object was created for UID 3, so existence isn't required.
    EXPECT_TRUE(list.Append(UIDRef(&a, UID(3))));
    EXPECT_FALSE(list.Append(UIDRef(&b, UID(4))));
    list.Append(UID(5));
    EXPECT_EQ(list.GetDataBase(), &a);
    EXPECT_EQ(list.Length(), 2);
    EXPECT_EQ(list.Location(UID(5)), 1);
    EXPECT_EQ(list.At(7), kInvalidUID);
    EXPECT_EQ(list.GetRef(0), UIDRef(&a, UID(3)));
    // An index past the end removes nothing; removing index 0 then moves UID 5 to the front.
    list.Remove(9);
    list.Remove(0);
    EXPECT_EQ(list.At(0), UID(5));
    EXPECT_TRUE(UIDList(UIDRef::gNull).IsEmpty());
}
}  // namespace

}  // namespace databasetest
