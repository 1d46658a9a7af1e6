// The place elements found by object and by placement while the structure changes between
// look-ups: the connector's own placing and unplacing in the middle of the placements, their
// undo, and elements made or deleted by other commands, each found as a walk over the root's
// children in order finds them.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommandSequence.h"
#include "host/doc/IDocumentLog.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNPlaceElementIndex.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkarnplaceelementindextest {

namespace {

constexpr int kPlacements = 5;

class inKARNPlaceElementIndexTest : public logictest::PlaceTagsFixture {
protected:
    inKARNPlaceElementIndexTest() {
        for (int i = 0; i < kPlacements; ++i) {
            frames.push_back(rectangle("r" + std::to_string(i), 0, 20 + 60 * i));
            mark(placement(i), {frames.back()});
        }
    }

    static dtpPlaceData placement(int i) {
        return request(product(L"P" + std::to_wstring(i)), L"PLAN", dtpCell(0, 10 * i, 50, 10 * i + 5, L"c"));
    }
    UID placeTag() const { return acquireTag(db(), dtpKARNPlaceDataHolder::getTagName()); }

    static UID uidOf(IIDXMLElement* element) {
        InterfacePtr<IIDXMLElement> held(element);
        return held ? held->GetXMLReference().GetUID() : kInvalidUID;
    }
    UID byObject(int i) const { return uidOf(helper->queryPlaceElement(product(L"P" + std::to_wstring(i)), kInvalidUID)); }
    // By placement, through the plan cell's mount.
    UID byMount(int i) const {
        dtpPlanMountRef mount = dtpKARNPlaceDataHolder(placement(i), 0, 0).toPlanMountRef();
        return uidOf(helper->queryPlaceElement(mount, placeTag(), 0));
    }
    // Each placement's element by object, and the same by placement (invalid when they differ).
    std::vector<UID> found() const {
        std::vector<UID> out;
        for (int i = 0; i < kPlacements; ++i) out.push_back(byObject(i) == byMount(i) ? byObject(i) : UID(0xFFFFFF));
        return out;
    }

    XMLReference makeElementAt(int32_t index, const dtpKARNPlaceDataHolder& record) {
        InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
        InterfacePtr<IIDXMLElement> root(QueryUtils<IXMLUtils>()->QueryRootElement(db()));
        XMLReference created;
        EXPECT_EQ(commands->CreateElement(inKARNStringUtils::toWideString(dtpKARNPlaceDataHolder::getTagName()),
                                          root->GetXMLReference(), index, &created),
                  kSuccess);
        InterfacePtr<IIDXMLElement> made(created, IID_IIDXMLELEMENT);
        inKARNLogicUtils::setElementAttributes(made, record.toXMLElement());
        return created;
    }

    // The mounts of the plan, each as its objects' IDs joined by "+", in the mounts' order.
    std::string mounts(const std::wstring& plan = L"") const {
        std::string out;
        for (const dtpPlanMountRef& mount : helper->getItemsMountedFromPlan(plan)) {
            std::string objects;
            for (const dtpKARNObjectRef& object : mount.objects)
                objects += (objects.empty() ? "" : "+") + std::string(object.objectID.begin(), object.objectID.end());
            out += (out.empty() ? "" : " ") + objects;
        }
        return out;
    }

    std::vector<UIDRef> frames;
};

}  // namespace

TEST_F(inKARNPlaceElementIndexTest, APlacementTakenOutInTheMiddleIsGoneUntilItsSequenceIsUndone) {
    const std::vector<UID> before = found();
    ASSERT_EQ(before.size(), static_cast<size_t>(kPlacements));
    for (const UID uid : before) ASSERT_TRUE(uid.IsValid() && uid != UID(0xFFFFFF));

    // Made first, so that between the look-ups below only the adapter's own writes happen.
    const UIDRef again = rectangle("again", 1, 20);
    const UIDRef added = rectangle("added", 1, 80);
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    dtpPlaceData middle = placement(2);
    ASSERT_TRUE(helper->unplaceItem(middle));
    std::vector<UID> expected = before;
    expected[2] = kInvalidUID;
    EXPECT_EQ(found(), expected);

    // Placed again: a new element, last under the root, found both ways.
    mark(placement(2), {again});
    const std::vector<UID> replaced = found();
    ASSERT_EQ(replaced.size(), static_cast<size_t>(kPlacements));
    EXPECT_TRUE(replaced[2].IsValid());
    EXPECT_NE(replaced[2], before[2]);
    expected[2] = replaced[2];
    EXPECT_EQ(replaced, expected);

    // A placement of an object placed nowhere before is found at once.
    EXPECT_FALSE(byObject(7).IsValid());
    mark(placement(7), {added});
    EXPECT_TRUE(byObject(7).IsValid());
    EXPECT_EQ(byObject(7), byMount(7));

    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(found(), before);
}

TEST_F(inKARNPlaceElementIndexTest, ElementsMadeOrDeletedByOtherCommandsAreFoundAsTheRootOrdersThem) {
    const std::vector<UID> before = found();
    ASSERT_EQ(before.size(), static_cast<size_t>(kPlacements));

    // A second element of the third placement before all others is the first one now; one
    // after all others changes nothing.
    const XMLReference first = makeElementAt(0, dtpKARNPlaceDataHolder(placement(3), 0, 0));
    makeElementAt(-1, dtpKARNPlaceDataHolder(placement(1), 0, 0));
    std::vector<UID> expected = before;
    expected[3] = first.GetUID();
    EXPECT_EQ(found(), expected);

    // Deleting it by a command of its own, and undoing that.
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    ASSERT_EQ(commands->DeleteElement(first), kSuccess);
    EXPECT_EQ(found(), before);
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_EQ(found(), expected);

    // The placement written through the adapter keeps the first element, with its record.
    dtpKARNPlaceDataHolder record(placement(3), 7, 9);
    EXPECT_EQ(uidOf(helper->queryPlaceElement(placeTag(), record, true)), first.GetUID());
    EXPECT_EQ(found(), expected);
    dtpKARNPlaceDataHolder rewritten(placement(3), 0, 0);
    EXPECT_EQ(uidOf(helper->queryPlaceElement(placeTag(), rewritten, false)), first.GetUID());
    EXPECT_EQ(rewritten.deltaX, 7);
    EXPECT_EQ(rewritten.deltaY, 9);
}

TEST_F(inKARNPlaceElementIndexTest, TaggingItemsAndMakingFramesLeaveTheIndexInStep) {
    const std::vector<UID> before = found();
    ASSERT_EQ(before.size(), static_cast<size_t>(kPlacements));
    ASSERT_NE(inKARNPlaceElementIndex::ifInStep(db(), placeTag()), nullptr);

    // What every placement does beside its record: a new frame, and an element tagging it
    // under a place element in the middle; the document, which is the structure's root, notes
    // it in its log.
    const UIDRef frame = rectangle("more", 2, 300);
    InterfacePtr<IDocumentLog> log = Query<IDocumentLog>(document);
    ASSERT_TRUE(log);
    log->AppendEntry(DocumentLogEntry{IDocumentLog::kThisPlatform, PMString("placed", false)});
    const UIDRef text = builder.TextFrame(1, PMRect(300, 20, 400, 80));
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    XMLReference child;
    ASSERT_EQ(commands->CreateElement(WideString(u"Item"), XMLReference(db(), before[2]), -1, &child, frame), kSuccess);
    ASSERT_EQ(commands->CreateElement(WideString(u"Story"), XMLReference(db(), before[3]), 0, &child, text), kSuccess);

    EXPECT_NE(inKARNPlaceElementIndex::ifInStep(db(), placeTag()), nullptr);
    EXPECT_EQ(found(), before);
}

// The first tag in a story's text gives the structure's root the story's element, at its end:
// every placement of a product with text does it, and the next look-up must not read every
// place record again. A place element made under the root by another command still is seen.
TEST_F(inKARNPlaceElementIndexTest, TaggingTheTextOfANewStoryLeavesTheIndexInStep) {
    const std::vector<UID> before = found();
    ASSERT_EQ(before.size(), static_cast<size_t>(kPlacements));
    const UIDRef frame = text.TextFrame(1, PMRect(300, 20, 500, 80), "Price: 12 EUR");
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_NE(inKARNPlaceElementIndex::ifInStep(db(), placeTag()), nullptr);
    inKARNPageItemTextHelper textHelper(frame);
    dtpXMLElement tag;
    tag.name = L"KARNREF";
    ASSERT_TRUE(textHelper.markRange(tag, 7, 9));
    EXPECT_NE(inKARNPlaceElementIndex::ifInStep(db(), placeTag()), nullptr);
    EXPECT_EQ(found(), before);

    const UIDRef other = text.TextFrame(1, PMRect(300, 100, 500, 160), "Weight: 3 kg");
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_NE(inKARNPlaceElementIndex::ifInStep(db(), placeTag()), nullptr);
    const XMLReference made = makeElementAt(-1, dtpKARNPlaceDataHolder(placement(1), 0, 0));
    inKARNPageItemTextHelper otherHelper(other);
    ASSERT_TRUE(otherHelper.markRange(tag, 8, 9));
    EXPECT_EQ(inKARNPlaceElementIndex::ifInStep(db(), placeTag()), nullptr);
    ASSERT_NE(made.GetUID(), kInvalidUID);
    // The new element comes after the first of its placement in the root's order.
    EXPECT_EQ(found(), before);
}

TEST_F(inKARNPlaceElementIndexTest, RecordsTagsAndPlacesChangedByOtherCommandsInTheMiddleAreFollowedAndUndone) {
    const std::vector<UID> before = found();
    ASSERT_EQ(before.size(), static_cast<size_t>(kPlacements));
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    InterfacePtr<IXMLAttributeCommands> attributes = QueryUtils<IXMLAttributeCommands>();
    InterfacePtr<IIDXMLElement> root(QueryUtils<IXMLUtils>()->QueryRootElement(db()));
    ASSERT_TRUE(commands && attributes && root);

    // The second placement's record names another object now.
    ASSERT_EQ(attributes->SetAttributeValue(XMLReference(db(), before[1]), WideString(u"O"), WideString(u"P9")),
              kSuccess);
    std::vector<UID> expected = before;
    expected[1] = kInvalidUID;
    EXPECT_EQ(found(), expected);
    EXPECT_EQ(byObject(9), before[1]);
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_EQ(found(), before);
    EXPECT_FALSE(byObject(9).IsValid());

    // An element first under the root with the fifth placement's record is none until it
    // takes the place tag; then it is the fifth placement's first.
    XMLReference other;
    ASSERT_EQ(commands->CreateElement(WideString(u"Other"), root->GetXMLReference(), 0, &other), kSuccess);
    InterfacePtr<IIDXMLElement> made(other, IID_IIDXMLELEMENT);
    inKARNLogicUtils::setElementAttributes(made, dtpKARNPlaceDataHolder(placement(4), 0, 0).toXMLElement());
    EXPECT_EQ(found(), before);
    ASSERT_EQ(commands->SetElementTag(other, inKARNStringUtils::toWideString(dtpKARNPlaceDataHolder::getTagName())),
              kSuccess);
    expected = before;
    expected[4] = other.GetUID();
    EXPECT_EQ(found(), expected);
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_EQ(found(), before);

    // The first placement's element moved under the fourth's is no placement any more.
    ASSERT_EQ(commands->MoveElement(XMLReference(db(), before[0]), XMLReference(db(), before[3]), -1), kSuccess);
    expected = before;
    expected[0] = kInvalidUID;
    EXPECT_EQ(found(), expected);
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_EQ(found(), before);
}

// The plan's mounts come in the root's order with placements of one cell merged, after
// placements taken out, placed again and added in the middle, an element made first by
// another command, and their undo.
TEST_F(inKARNPlaceElementIndexTest, MountsFromThePlanFollowPlacementsInTheMiddleAndTheirUndo) {
    ASSERT_EQ(mounts(), "P0 P1 P2 P3 P4");
    EXPECT_EQ(mounts(L"PLAN"), "P0 P1 P2 P3 P4");
    EXPECT_EQ(mounts(L"OTHER"), "");

    const UIDRef again = rectangle("again", 1, 20);
    const UIDRef added = rectangle("added", 1, 80);
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    dtpPlaceData middle = placement(2);
    ASSERT_TRUE(helper->unplaceItem(middle));
    EXPECT_EQ(mounts(), "P0 P1 P3 P4");
    mark(placement(2), {again});
    EXPECT_EQ(mounts(), "P0 P1 P3 P4 P2");
    // Another object in the second placement's cell joins its mount.
    mark(request(product(L"P7"), L"PLAN", dtpCell(0, 10, 50, 15, L"c")), {added});
    EXPECT_EQ(mounts(), "P0 P1+P7 P3 P4 P2");
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(mounts(), "P0 P1 P2 P3 P4");

    // An element of the fourth cell made first under the root by another command.
    dtpPlaceData first = request(product(L"P8"), L"PLAN", dtpCell(0, 30, 50, 35, L"c"));
    ICommandSequence* making = CmdUtils::BeginCommandSequence();
    makeElementAt(0, dtpKARNPlaceDataHolder(first, 0, 0));
    CmdUtils::EndCommandSequence(making);
    EXPECT_EQ(mounts(), "P8+P3 P0 P1 P2 P4");
    ASSERT_TRUE(processor().Undo(db()));
    EXPECT_EQ(mounts(), "P0 P1 P2 P3 P4");
}

}  // namespace inkarnplaceelementindextest
