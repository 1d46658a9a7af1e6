// The plug-in's selection suites over a real document: what the layout, text and table suites
// answer for their kind of selection, and how the abstract suite combines them when two kinds
// are active (a text range inside a table cell).

#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/cmd/ErrorUtils.h"
#include "host/doc/IGraphicStyle.h"
#include "host/text/ITableTextContainer.h"
#include "host/ui/ISelectionTargets.h"
#include "tests/generic/LoggedOutput.h"
#include "indesign/uiCode/inKARNUISuiteCSB.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

namespace inkarnuisuitetest {
namespace {

using uitest::SelectionFixture;

// Puts real items on a page, selects them through UserDriver and asks the suites about that
// selection, so items have to exist and be selected before a question makes sense. suite() gives
// the combined suite, while concrete() gives the one for a single kind of selection; asking both
// shows which of them decided an answer. Effects are read back from the frames with dataOf and
// tint, not just from return values, where 0 means success. Several tests select again halfway,
// and the answers after that belong to the new selection.
class Suites : public SelectionFixture {
protected:
    // Where a table cell's text starts in the story.
    static int32_t cellText(const UIDRef& table) {
        // The text starts one position after the table's own index, so a table at index 7 gives 8.
        // Without a text container the result is -1, which the caller rejects by asking for a
        // value above 0.
        InterfacePtr<ITableTextContainer> container(table, IID_ITABLETEXTCONTAINER);
        return container ? container->GetTextIndex() + 1 : -1;
    }
    // An item without a graphic style gives -1, which matches none of the tints expected here.
    PMReal tint(const UIDRef& item) {
        InterfacePtr<IGraphicStyle> style(item, IID_IGRAPHICSTYLE);
        return style ? style->GetFillTint() : PMReal(-1);
    }
};

TEST_F(Suites, ATextFrameStandsForEveryFrameOfItsStoryAndAMixedSelectionTakesNoTemplateData) {
    const UIDRef first = text.TextFrame(0, PMRect(20, 20, 180, 100), "A story running through two frames");
    const UIDRef second = builder.TextFrame(0, PMRect(200, 20, 380, 100));
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
    const UIDRef box = builder.Rectangle(0, PMRect(20, 200, 100, 280));

    // Only the second frame is selected, so data found on the first must have got there through
    // the story.
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(second)));
    InterfacePtr<IinKARNUISuite> layout = concrete(kLayoutSelectionBoss);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(suite()->canApplyinKARNTemplateTextFrameData());
    EXPECT_FALSE(suite()->canApplyinKARNTemplateAssetFrameData());
    EXPECT_FALSE(suite()->isGotoSelectionPossible());
    EXPECT_TRUE(suite()->canEdit());
    EXPECT_FALSE(suite()->canGetTextSelection());
    // Data applied to one frame of the story lands on both, each once.
    dtpKARNPageItemDataHolder holder;
    holder.object = product(L"P-1001");
    EXPECT_EQ(suite()->applyinKARNPageItemData(holder), 0);
    EXPECT_EQ(dataOf(first).object, product(L"P-1001"));
    EXPECT_EQ(dataOf(second).object, product(L"P-1001"));
    UIDRef ref;
    // A frame selection has no text range, so start and end must keep the 7 and 9 they came in
    // with.
    int64_t start = 7;
    int64_t end = 9;
    suite()->getSelectionProperties(false, ref, start, end);
    EXPECT_EQ(ref, first) << "the story's first frame comes first";
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 9);

    // One box and one text frame: neither kind makes up the whole selection, so both template
    // questions get a no. The box alone, selected next, gets a yes for the asset data.
    UIDList mixed(box);
    mixed.Append(first.GetUID());
    ASSERT_TRUE(UserDriver::SelectPageItems(mixed));
    EXPECT_FALSE(suite()->canApplyinKARNTemplateTextFrameData());
    EXPECT_FALSE(suite()->canApplyinKARNTemplateAssetFrameData());
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(box)));
    EXPECT_TRUE(suite()->canApplyinKARNTemplateAssetFrameData());
    EXPECT_TRUE(suite()->isGotoSelectionPossible());
}

TEST_F(Suites, AStatusRecordTintsTheFramesItIsAppliedTo) {
    const std::vector<UIDRef> boxes = {builder.Rectangle(0, PMRect(20, 20, 60, 60)),
                                       builder.Rectangle(0, PMRect(80, 20, 120, 60)),
                                       builder.Rectangle(0, PMRect(140, 20, 180, 60))};
    UIDList all(boxes[0]);
    all.Append(boxes[1].GetUID());
    all.Append(boxes[2].GetUID());
    ASSERT_TRUE(UserDriver::SelectPageItems(all));
    // Neighbouring rows alternate between 50 and 100, so from the second row on a status that
    // changed nothing would leave the wrong tint and fail.
    const struct {
        int32_t status;
        double tint;
    } cases[] = {{2, 50.0}, {3, 100.0}, {4, 50.0}, {1, 100.0}};
    for (const auto& c : cases) {
        dtpKARNPageItemDataHolder holder;
        holder.statusRecord = c.status;
        EXPECT_EQ(suite()->applyinKARNPageItemData(holder), 0);
        // Checks each of the three boxes, since the data must reach the whole selection and not
        // just its first item.
        for (const UIDRef& box : boxes) EXPECT_DOUBLE_EQ(tint(box), c.tint) << c.status;
    }
    // None of the statuses above gives 30, so finding 30 afterwards shows that the tint was left
    // alone.
    ASSERT_TRUE(builder.Fill(boxes[0], "Black", 30));
    dtpKARNPageItemDataHolder none;
    EXPECT_EQ(suite()->applyinKARNPageItemData(none), 0);
    EXPECT_DOUBLE_EQ(tint(boxes[0]), 30.0) << "status 0 applies no tint";
    dtpKARNPageItemDataHolder read;
    suite()->getinKARNPageItemData(read);
    EXPECT_EQ(read.statusRecord, 0);
}

TEST_F(Suites, GroupsLockedMembersAndDataSourcesDecideEditingAndDeletion) {
    const UIDRef a = builder.Rectangle(0, PMRect(20, 20, 60, 60));
    const UIDRef b = builder.Rectangle(0, PMRect(80, 20, 120, 60));
    const UIDRef group = builder.Group({a, b});
    ASSERT_FALSE(group.IsNull()) << builder.GetLastError();
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(group)));
    EXPECT_TRUE(suite()->canApplyinKARNTemplateGroupFrameData());
    EXPECT_FALSE(suite()->canApplyinKARNTemplateActiveItemData());
    EXPECT_FALSE(suite()->isInsideGroup());

    // Selects the member itself instead of its group, which turns the answer of isInsideGroup from
    // no to yes.
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(a)));
    EXPECT_TRUE(suite()->isInsideGroup());
    EXPECT_TRUE(suite()->isDeleteNoContentEnabled()) << "a group without a data source";
    dtpKARNPageItemDataHolder source;
    // The source is bound to the group and not to its member, so deletion is decided by the data
    // of the group around the item.
    source.attribID.sourceRef = dtpAttribID::SourceRefID(L"Accessory", L"");
    ASSERT_TRUE(bind(group, source));
    EXPECT_FALSE(suite()->isDeleteNoContentEnabled()) << "the group takes its content from a data source";
}

TEST_F(Suites, ATextRangeReportsItsFrameAndRangeOrTheWholeServerTable) {
    UIDRef frame;
    const UIDRef table = tableFrame(true, &frame);
    const UIDRef story = text.Story(frame);
    const int32_t cell = cellText(table);
    ASSERT_GT(cell, 0);
    // Selects two characters inside the cell: with the table at index 7 the range would be 8 to
    // 10.
    ASSERT_TRUE(UserDriver::SelectText(story, cell, cell + 2));

    InterfacePtr<IinKARNUISuite> textSuite = concrete(kTextSelectionBoss);
    InterfacePtr<IinKARNUISuite> tableSuite = concrete(kTableSelectionBoss);
    ASSERT_TRUE(textSuite && tableSuite) << "a range inside a cell makes both kinds active";
    EXPECT_TRUE(textSuite->isVarelTable());
    EXPECT_TRUE(tableSuite->isVarelTable());

    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    // The first argument picks what is reported. With true a server table is given as a whole,
    // with -1 for both ends; with false the same selection gives the frame and the exact range.
    textSuite->getTextSelection(true, ref, start, end);
    EXPECT_EQ(ref, table);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    ref = UIDRef();
    textSuite->getTextSelection(false, ref, start, end);
    EXPECT_EQ(ref, frame);
    EXPECT_EQ(start, cell);
    EXPECT_EQ(end, cell + 2);

    // The abstract suite: "can" holds when one suite says so, "may" when both do.
    EXPECT_TRUE(suite()->canGetTextSelection()) << "the text suite can";
    EXPECT_FALSE(tableSuite->canGetTextSelection());
    EXPECT_TRUE(suite()->isVarelTable());
    EXPECT_TRUE(suite()->canEdit());
    EXPECT_FALSE(suite()->canApplyinKARNTemplateAssetFrameData());
    // Each suite is asked, the table suite first: the text suite's answer is left.
    ref = UIDRef();
    // The calls above left the very values expected below, so everything is cleared first;
    // otherwise a call that wrote nothing would pass.
    start = end = 0;
    suite()->getSelectionProperties(false, ref, start, end);
    EXPECT_EQ(ref, frame);
    EXPECT_EQ(start, cell);
    // The table suite binds the table itself, and this host's tables carry no page-item data:
    // the first failure ends the applying; the user is told and the host's error is cleared,
    // so that the next edit is not rolled back.
    dtpKARNPageItemDataHolder holder;
    holder.frameID = L"both";
    // Counted before the call, so that alerts raised earlier in the test do not matter and exactly
    // one new one is required.
    const std::size_t alertsBefore = session().GetUserInteraction().GetAlerts().size();
    const int32_t result = suite()->applyinKARNPageItemData(holder);
    EXPECT_NE(result, 0);
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(session().GetUserInteraction().GetAlerts().size(), alertsBefore + 1);
    EXPECT_EQ(dataOf(frame).frameID, L"") << "the text suite is not asked after the table suite failed";
    // Asked directly, the text suite succeeds and writes the frame. The empty value just before
    // therefore comes from the stop after the first failure, not from a text suite that could not
    // apply the data.
    EXPECT_EQ(textSuite->applyinKARNPageItemData(holder), 0);
    EXPECT_EQ(dataOf(frame).frameID, L"both");

    // A plain table is no server table; an insertion point carries no new tag.
    const UIDRef plain = tableFrame(false);
    ASSERT_FALSE(plain.IsNull()) << text.GetLastError();
    // Start and end are equal, which makes this an insertion point instead of a range.
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), cell, cell));
    EXPECT_FALSE(suite()->canCreateTextTag());
    ASSERT_TRUE(UserDriver::SelectTableCells(plain, 0, 0, 1, 2));
    EXPECT_FALSE(suite()->isVarelTable());
    EXPECT_FALSE(suite()->canGetTextSelection()) << "cells alone are no text selection";
}

TEST_F(Suites, SettingTheSelectedTextKeepsTheRangeInsideTheStory) {
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 300, 100), "Some text");
    const UIDRef story = text.Story(frame);
    // The range 2 to 4 differs from both results expected below, so each call has to move the
    // selection to pass.
    ASSERT_TRUE(UserDriver::SelectText(story, 2, 4));
    EXPECT_TRUE(suite()->canSetSelectedText());
    // Negative positions are raised to 0, so -5 and -7 give 0 to 0.
    suite()->setSelectedText(-5, -7);
    UIDRef ref;
    int64_t start = 9;
    int64_t end = 9;
    suite()->getTextSelection(false, ref, start, end);
    EXPECT_EQ(ref, frame);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    // An end before the start is raised to the start: 3 and 1 become 3 to 3. The two are not
    // swapped into 1 to 3.
    suite()->setSelectedText(3, 1);
    suite()->getTextSelection(false, ref, start, end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
}

TEST_F(Suites, WithNothingSelectedTheAnyRulesSayNoAndTheAllRulesYes) {
    // With no concrete suite to ask, a rule that needs one yes stays at no, and a rule that needs
    // every suite to agree has nobody to object.
    ASSERT_TRUE(UserDriver::DeselectAll());
    InterfacePtr<IinKARNUISuite> abstract = suite();
    ASSERT_TRUE(abstract);
    EXPECT_FALSE(abstract->canApplyinKARNTemplateTextFrameData());
    EXPECT_FALSE(abstract->canGetTextSelection());
    EXPECT_FALSE(abstract->isGotoSelectionPossible());
    EXPECT_FALSE(abstract->isVarelTable());
    // A yes from these three does not prove that something is selected; a caller that needs an
    // item has to check for one separately.
    EXPECT_TRUE(abstract->canEdit());
    EXPECT_TRUE(abstract->isRectangularBox());
    EXPECT_TRUE(abstract->canMarkAsPlaceOf());
    // Applying to nothing counts as success, because no suite was there to fail.
    EXPECT_EQ(abstract->applyinKARNPageItemData(dtpKARNPageItemDataHolder()), 0);
}

TEST_F(Suites, AConcreteSuiteNeverTakesTheIntegratorsMessages) {
    const UIDRef box = builder.Rectangle(0, PMRect(20, 20, 60, 60));
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(box)));
    InterfacePtr<IinKARNUISuite> layout = concrete(kLayoutSelectionBoss);
    ASSERT_TRUE(layout);
    // The methods tried below are called on the base class, so the interface pointer is cast to it
    // first; the cast gives null if the suite does not derive from that class.
    auto* base = dynamic_cast<inKARNUISuiteCSB*>(layout.get());
    ASSERT_NE(base, nullptr);
    // Clears earlier records, so that the single alert counted below can only come from the next
    // call.
    session().GetUserInteraction().ClearRecords();
    base->HandleIntegratorSuiteMessage(ClassID(1), ClassID(2), nullptr, PMIID(3), nullptr);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "inKARNUISuiteCSB::HandleIntegratorSuiteMessage should never be called\n");
    // The suite recognises its own target but not a separately made list, even though that list
    // holds the very box that is selected.
    EXPECT_TRUE(base->IntersectsTarget(base->GetTarget()));
    EXPECT_FALSE(base->IntersectsTarget(UIDList(box)));
}

}  // namespace
}  // namespace inkarnuisuitetest
