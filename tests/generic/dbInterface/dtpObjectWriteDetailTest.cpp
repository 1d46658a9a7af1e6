/*
 * Checks the write record as a plain value, in memory and without a server. The tests cover what a
 * new record holds, how assignment treats nested lists, the order of the note coordinates and when
 * two placed objects count as equal. They share no state and can run in any order.
 */
#include "generic/dbInterface/dtpObjectWriteDetail.h"

#include <gtest/gtest.h>

namespace dtpobjectwritedetailtest {

TEST(dtpObjectWriteDetail, EmptyStatusIsNoSuccess) {
    const dtpObjectWriteDetail record(L"");
    EXPECT_FALSE(record.isOK());
    EXPECT_TRUE(record.object.empty());
    EXPECT_FALSE(record.renameExisting);
    EXPECT_FALSE(record.canWriteInheritedAttribute);
    EXPECT_TRUE(dtpObjectWriteDetail(L"OK").isOK());
    // A null status text must be accepted by the constructor and counts as not OK, like the empty
    // one.
    EXPECT_FALSE(dtpObjectWriteDetail(nullptr).isOK());
}

TEST(dtpObjectWriteDetail, AssignmentReplacesEveryList) {
    dtpObjectWriteDetail source(L"");
    source.pages.resize(2);
    source.pages[1].content = {1, 2, 3};
    source.pages[1].placedItems.resize(1);
    source.pages[1].placedItems[0].autopageSections.push_back({L"s", 2});
    source.additionalWrites.resize(1);
    source.additionalWrites[0].attributes.push_back({dtpAttribID(L"a"), {L"x", L"y"}, 0});

    dtpObjectWriteDetail target(L"OK");
    target.pages.resize(1);
    // Three attributes here against none in the source: the list must end up empty, so an
    // assignment that merged or appended would fail.
    target.attributes.resize(3);
    target = source;
    EXPECT_EQ(target.pages.size(), 2u);
    EXPECT_EQ(target.additionalWrites.size(), 1u);
    EXPECT_TRUE(target.attributes.empty());
    EXPECT_FALSE(target.isOK());

    // Changing the source afterwards proves that the target owns its innermost lists; shared data
    // would now read "changed".
    source.pages[1].placedItems[0].autopageSections[0].sectionID = L"changed";
    EXPECT_EQ(target.pages[1].placedItems[0].autopageSections[0].sectionID, L"s");
    EXPECT_EQ(target.additionalWrites[0].attributes[0].values[1], L"y");
}

TEST(dtpObjectWriteDetail, NoteSettingHoldsBottomBeforeRight) {
    // Positional values follow the declaration order, so the third number, 220, is bottom and the
    // fourth, 110, is right. Reordering these members would still compile and silently swap the
    // two.
    const dtpObjectWriteDetail::NoteSetting note{10, 20, 220, 110, L"n1", true, L""};
    EXPECT_EQ(note.left, 10);
    EXPECT_EQ(note.top, 20);
    EXPECT_EQ(note.bottom, 220);
    EXPECT_EQ(note.right, 110);
}

TEST(dtpObjectWriteDetail, PlacedObjectsAreEqualByObjectAndSections) {
    using Placed = dtpObjectWriteDetail::PlacedObjectDetail;
    using Section = dtpObjectWriteDetail::AutopageSection;
    const Placed base{dtpKARNObjectRef(L"P-1", L"Product"), {{L"S1", 2}, {L"S2", 0}}};
    EXPECT_TRUE(base == Placed(base));
    EXPECT_TRUE((Section{L"S1", 2} == Section{L"S1", 2}));
    struct Case {
        const char* name;
        Placed other;
    };
    // The cases differ from base in one respect. The last holds the same two sections swapped, so
    // order is part of equality.
    const Case differing[] = {
        {"other object", {dtpKARNObjectRef(L"P-2", L"Product"), base.autopageSections}},
        {"other object type", {dtpKARNObjectRef(L"P-1", L"Classification"), base.autopageSections}},
        {"other section", {base.item, {{L"S3", 2}, {L"S2", 0}}}},
        {"other index in section", {base.item, {{L"S1", 3}, {L"S2", 0}}}},
        {"a section fewer", {base.item, {{L"S1", 2}}}},
        {"sections in another order", {base.item, {{L"S2", 0}, {L"S1", 2}}}},
    };
    for (const Case& c : differing) {
        EXPECT_FALSE(base == c.other) << c.name;
        EXPECT_TRUE(base != c.other) << c.name;
    }
}

}  // namespace dtpobjectwritedetailtest
