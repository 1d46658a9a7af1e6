// The page-item adapter's data, copies, deletion and fill over stand-in documents: copies
// that lie over their source, fills by swatch name and tint, deletion with its companion
// notice, the adjust notice, place records on the place element, the versioned reference of
// a frame's data; the group adapter that groups, buttons and multi-state objects own; and
// the page factory's search for the item at a location.

#include "generic/dtpDocument.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemButton.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemMultiState.h"
#include "generic/dtpVersionedRef.h"
#include "host/cmd/ICommandInterceptor.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/QueryUtils.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemButtonHelper.h"
#include "indesign/logicCode/inKARNPageItemGroupHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemMultiStateHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/CommandHook.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace inkarnpageitemhelperdatatest {

using ::testing::HasSubstr;

namespace {

// What the copy commands the adapter processes meet: an offset moving where the copy lands,
// or a list of items answered in the host's place.
struct CopyAnswer {
    // Written over the offset in the copy command's data, after which the host makes the copy
    // itself. It has no effect while an answer is set.
    PMPoint offset;
    // Null lets the host copy. When set, the list is reported as the command's result and nothing
    // is copied.
    std::unique_ptr<UIDList> answer;
};

class inKARNPageItemHelperDataTest : public logictest::PlaceTagsFixture {
protected:
    // Measures through the adapter's own getLocation, so source and copy are compared in the same
    // coordinates.
    static PMRect bounds(const UIDRef& item) { return inKARNPageItemHelper::getLocation(item); }
    static UID parentOf(const UIDRef& item) { return Query<IHierarchy>(item)->GetParentUID(); }
    static UID fillSwatch(const UIDRef& item) { return Query<IGraphicStyle>(item)->GetFillSwatchUID(); }
    static PMReal fillTint(const UIDRef& item) { return Query<IGraphicStyle>(item)->GetFillTint(); }
    // Turns a name into the UID that an item's style holds, so that tests can state the expected
    // fill by name.
    UID swatch(const std::string& name) const {
        return QueryUtils<ISwatchUtils>()->FindSwatch(db(), PMString(name, false));
    }
    size_t processed(ClassID cls) {
        size_t count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands()) count += record.cls == cls ? 1 : 0;
        return count;
    }
    static ErrorCode lockPosition(const UIDRef& item) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
        if (!cmd) return kFailure;
        QueryOn<IBoolData>(cmd.get())->Set(true);
        cmd->SetItemList(UIDList(item));
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        // The code is kept first and the global one cleared afterwards, so that an error from this
        // command doesn't linger for the commands that follow.
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }
    static UIDRef frameOf(const dtpPageItem& item) { return item.getPageItemHelper()->getFrameUIDRef(); }

    // Returns the member that the hook reads at each copy, so a test can change the answer between
    // two copies without installing the hook again.
    CopyAnswer& installCopyInterceptor() {
        copyHook = std::make_unique<logictest::CommandHook>(session->GetObjectModel(), processor(), [this](ICommand* cmd) {
            // Other commands pass through untouched; the move that may follow a copy is one of
            // them.
            if (cmd->GetHostObject()->GetClass() != kCopyCmdBoss) return ICommandInterceptor::kCmdNotHandled;
            if (copies.answer) {
                cmd->SetItemList(*copies.answer);
                return ICommandInterceptor::kCmdHandled;
            }
            InterfacePtr<ICopyCmdData> data = QueryOn<ICopyCmdData>(cmd);
            CopyCmdData changed = data->Get();
            changed.offset = copies.offset;
            // The data has to be set back, since Get() result was changed in a local copy.
            // Returning not handled then lets the host run the command with the new offset.
            data->Set(changed);
            return ICommandInterceptor::kCmdNotHandled;
        });
        return copies;
    }
    // The hook was built over the session's object model and the processor and its lambda reads
    // this fixture, so it is dropped while these still exist.
    void TearDown() override { copyHook.reset(); }

    std::vector<NoticeRecord> noticesWhile(const std::function<void()>& act) {
        // Clearing first leaves the notices of act alone; those of the setup, or of an earlier
        // call in the same test, don't count.
        session->ClearRecords();
        act();
        return session->GetNotices();
    }
    // Tests that expect notices call this first. Without the plug-in, adjust() sends none.
    void loadCompanion() { ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn)); }

    CopyAnswer copies;
    std::unique_ptr<logictest::CommandHook> copyHook;
};

}  // namespace

// ---- Copies

TEST_F(inKARNPageItemHelperDataTest, ADuplicateLiesOverItsSourceAsANewItemOfTheSameKind) {
    // Made before the group and then put into it, so the last case copies an item whose parent is
    // a group and not the page's own level.
    const UIDRef member = rectangle("member", 1, 300);
    const UIDRef group = builder.Group({member, rectangle("other", 1, 400)});
    const struct {
        const char* what;
        UIDRef source;
    } cases[] = {
        {"rectangle", rectangle("rectangle", 0, 20)},
        {"on another layer", rectangle("notes", 0, 120, "Notes")},
        {"text frame", builder.TextFrame(0, PMRect(300, 50, 500, 150))},
        {"group", group},
        {"group member", member},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The builder reports trouble through a reference that names no object, so its last error
        // is printed here and not at the place of the call.
        ASSERT_TRUE(c.source.ExistsInDB()) << builder.GetLastError();
        const std::unique_ptr<dtpPageItem> source = inKARNLogicUtils::createPageItem(c.source);
        ASSERT_TRUE(source);
        // The new item comes back in a unique_ptr of the general type, so the caller owns it and
        // has to ask for its kind.
        const std::unique_ptr<dtpPageItem> copy = inKARNPageItemHelper(c.source).duplicate();
        ASSERT_TRUE(copy);
        const UIDRef made = frameOf(*copy);
        EXPECT_NE(made, c.source);
        EXPECT_TRUE(made.ExistsInDB());
        // On a reference to a polymorphic object, typeid gives the type it was made as, not
        // dtpPageItem. The comparison below therefore tells a copied group from a copied frame.
        const dtpPageItem& copied = *copy;
        const dtpPageItem& original = *source;
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_EQ(bounds(made), bounds(c.source));
        // For the group member this means that the copy lies in the same group; for the frame on
        // "Notes" the next line adds that the layer is kept as well.
        EXPECT_EQ(parentOf(made), parentOf(c.source));
        EXPECT_EQ(copy->getLayerName(), source->getLayerName());
    }
}

TEST_F(inKARNPageItemHelperDataTest, ACopyThatLandsElsewhereIsMovedOntoItsSource) {
    const UIDRef frame = rectangle("frame", 0, 20);
    CopyAnswer& copies = installCopyInterceptor();

    std::unique_ptr<dtpPageItem> copy;
    // The first offset shifts both axes; the second is a hundredth along one axis, small but above
    // the tolerance. Either way one transform has to bring the copy back.
    for (const PMPoint offset : {PMPoint(30, -12), PMPoint(0, 0.01)}) {
        SCOPED_TRACE(offset.y);
        copies.offset = offset;
        // Cleared in each round, or the second would count the transform of the first as well.
        processor().ClearRecords();
        copy = inKARNPageItemHelper(frame).duplicate();
        ASSERT_TRUE(copy);
        EXPECT_EQ(bounds(frameOf(*copy)), bounds(frame));
        EXPECT_EQ(processed(kTransformCmdBoss), 1u);
    }

    // Closer than the tolerance counts as in place: no move.
    copies.offset = PMPoint(5e-5, 0);
    processor().ClearRecords();
    copy = inKARNPageItemHelper(frame).duplicate();
    ASSERT_TRUE(copy);
    // The copy stays where it landed, 0.00005 off its source. The bounds are thus compared with a
    // margin of 0.0001, where the moved copies above matched exactly.
    EXPECT_EQ(processed(kTransformCmdBoss), 0u);
    EXPECT_NEAR(inKARNPageItemHelper::getLocation(frameOf(*copy)).Left(), bounds(frame).Left(), 1e-4);
}

TEST_F(inKARNPageItemHelperDataTest, ACopyCommandThatReportsAnotherCountGivesNoItem) {
    const UIDRef frame = rectangle("frame", 0, 20);
    const UIDRef other = rectangle("other", 0, 120);
    CopyAnswer& copies = installCopyInterceptor();
    const struct {
        // One list is empty and one holds two items, the nearest counts on both sides of the
        // single item that a duplicate must give.
        UIDList reported;
        const char* logged;
    } cases[] = {
        {UIDList(db()), "Wrong number of items created for a duplicate 0"},
        {[&] {
             UIDList two(db());
             // Both UIDs name existing frames, so it is the count that makes duplicate() give up
             // and not an item that can't be found.
             two.Append(frame.GetUID());
             two.Append(other.GetUID());
             return two;
         }(),
         "Wrong number of items created for a duplicate 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // The table is const and the hook wants a list of its own, so the reported one is copied.
        copies.answer = std::make_unique<UIDList>(c.reported);
        std::unique_ptr<dtpPageItem> copy;
        EXPECT_THAT(loggedWhile([&] { copy = inKARNPageItemHelper(frame).duplicate(); }), HasSubstr(c.logged));
        EXPECT_FALSE(copy);
    }
}

// ---- Fill

TEST_F(inKARNPageItemHelperDataTest, AFillTakesTheNamedSwatchAndATintOtherThanAHundred) {
    const UIDRef frame = rectangle("frame", 0, 20);
    // Starts from a swatch and a tint that differ from the first expectations, so that a call
    // without effect shows.
    ASSERT_TRUE(builder.Fill(frame, "Paper", 80)) << builder.GetLastError();
    inKARNPageItemHelper item(frame);
    // The rows build on each other. From Paper at 80, a missing swatch with 50 gives Paper at 50.
    // The same with 100 changes nothing. Black with 100 changes the swatch and keeps the tint of
    // 50, and Paper with 30 sets both. A row moved or removed changes what the later ones should
    // expect.
    const struct {
        const char* what;
        std::wstring swatch;
        double tint;
        std::string expectedSwatch;
        PMReal expectedTint;
        size_t swatchCommands;
        size_t tintCommands;
    } cases[] = {
        {"a missing swatch still takes the tint", L"Missing", 50, "Paper", 50, 0, 1},
        {"a tint of a hundred runs no tint command", L"Missing", 100, "Paper", 50, 0, 0},
        {"a swatch of the document", L"Black", 100, "Black", 50, 1, 0},
        {"a swatch with its tint", L"Paper", 30, "Paper", 30, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        processor().ClearRecords();
        item.setFillColour(c.swatch, c.tint);
        EXPECT_EQ(fillSwatch(frame), swatch(c.expectedSwatch));
        EXPECT_EQ(fillTint(frame), c.expectedTint);
        // The commands are counted beside the result because a command that sets the value already
        // there wouldn't show in the fill.
        EXPECT_EQ(processed(kSetFillSwatchCmdBoss), c.swatchCommands);
        // A tint of 100 is taken as no tint given: it doesn't reset an earlier tint, which is why
        // Black still stands at 50.
        EXPECT_EQ(processed(kSetFillTintCmdBoss), c.tintCommands);
    }
}

// ---- Deletion

TEST_F(inKARNPageItemHelperDataTest, ADestroyedItemNoLongerExistsAndItsAdapterNamesNothing) {
    loadCompanion();
    const UIDRef frame = rectangle("frame", 0, 20);
    inKARNPageItemHelper item(frame);
    EXPECT_TRUE(item.existsInDatabase());
    // The companion is told of the frame by its reference, which the adapter gives up once the
    // deletion has gone through.
    const std::vector<NoticeRecord> notices = noticesWhile([&] { item.destroy(); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].notice, "destroying");
    EXPECT_EQ(notices[0].target, frame);
    EXPECT_FALSE(frame.ExistsInDB());
    EXPECT_FALSE(item.existsInDatabase());
    const inKARNPageItemHelper nothing{UIDRef()};
    // After the deletion the adapter holds the null reference and so equals one made over nothing.
    // A caller that needs the UID later has to keep it before calling destroy().
    EXPECT_TRUE(item.equals(&nothing));
    EXPECT_EQ(item.getFrameUIDRef(), UIDRef());

    // Undoing the deletion brings the UID back, and an adapter over it sees it again.
    ASSERT_TRUE(processor().Undo(db()));
    // A new adapter is needed, since destroy() took the reference from the old one.
    EXPECT_TRUE(inKARNPageItemHelper(frame).existsInDatabase());
}

TEST_F(inKARNPageItemHelperDataTest, AnItemIsInTheDatabaseOnlyWhileItsUIDNamesAnObject) {
    const UIDRef frame = rectangle("frame", 0, 20);
    // Each row after the first lacks one thing: both parts, the database, a valid UID, or an
    // object under the UID. The last looks complete and can be told only by asking the database.
    const struct {
        const char* what;
        UIDRef reference;
        bool exists;
    } cases[] = {
        {"a frame", frame, true},
        {"the null reference", UIDRef(), false},
        {"no database", UIDRef(nullptr, frame.GetUID()), false},
        {"the invalid UID", UIDRef(db(), kInvalidUID), false},
        {"a UID never given out", UIDRef(db(), UID(999999)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inKARNPageItemHelper(c.reference).existsInDatabase(), c.exists);
    }
}

TEST_F(inKARNPageItemHelperDataTest, ARefusedDeletionLeavesTheAdapterOnItsItem) {
    const UIDRef frame = rectangle("frame", 0, 20);
    inKARNPageItemHelper item(frame);

    // Two ways to fail are tried in turn: here the command can't be created, below it is created
    // and fails in processing. In both the adapter must keep its reference, or the caller would
    // lose an item that still exists.
    processor().RefuseNextCreation(kDeleteCmdBoss);
    EXPECT_THAT(loggedWhile([&] { item.destroy(); }), HasSubstr("deleteCmd"));
    EXPECT_EQ(item.getFrameUIDRef(), frame);

    processor().FailNextCommand(kDeleteCmdBoss, kFailure, PMString("refused"));
    EXPECT_THAT(loggedWhile([&] { item.destroy(); }), HasSubstr("Process Command failed"));
    EXPECT_TRUE(frame.ExistsInDB());
    EXPECT_EQ(item.getFrameUIDRef(), frame);
    EXPECT_TRUE(item.existsInDatabase());

    // No refusal is left by now, so the same adapter deletes the frame. This shows that the
    // failures left it usable.
    item.destroy();
    EXPECT_FALSE(frame.ExistsInDB());
}

// ---- Adjust

TEST_F(inKARNPageItemHelperDataTest, TheCompanionHearsTheSplitAndFitSettingsOfAnItemThatCanMove) {
    loadCompanion();
    const UIDRef frame = rectangle("frame", 0, 20);
    inKARNPageItemHelper item(frame);
    // The split setting is a number but reaches the companion as text: 0 gives "false", 1 and 2
    // give "true". The last row, split without fit, fixes the order of the two arguments, split
    // first.
    const struct {
        int canSplit;
        bool fit;
        std::vector<std::string> arguments;
    } cases[] = {
        {0, false, {"false", "false"}},
        {1, true, {"true", "true"}},
        {2, false, {"true", "false"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canSplit);
        dtpKARNPageItemDataHolder data;
        data.setCanSplit(c.canSplit);
        data.fitHeightToContent = c.fit;
        // adjust() takes no settings; it reads them from the data stored on the frame, so they are
        // written first.
        item.setKARNPageItemData(data);
        const std::vector<NoticeRecord> notices = noticesWhile([&] { item.adjust(); });
        // Exactly one notice per call, and the ASSERT also guards the index below against an empty
        // list.
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].notice, "adjusting");
        EXPECT_EQ(notices[0].target, frame);
        EXPECT_EQ(notices[0].arguments, c.arguments);
    }

    // A locked position, its own or a group's, keeps the companion uninformed.
    ASSERT_EQ(lockPosition(frame), kSuccess);
    // The settings of the last case are still stored, so the lock is what makes the difference.
    EXPECT_TRUE(noticesWhile([&] { item.adjust(); }).empty());
    const UIDRef member = rectangle("member", 1, 20);
    const UIDRef group = builder.Group({member});
    // The lock is set on the group alone; the member has none of its own, so adjust() has to look
    // beyond the item it stands over.
    ASSERT_EQ(lockPosition(group), kSuccess);
    EXPECT_TRUE(noticesWhile([&] { inKARNPageItemHelper(member).adjust(); }).empty());
}

TEST_F(inKARNPageItemHelperDataTest, WithoutTheCompanionAdjustingChangesNothing) {
    const UIDRef frame = rectangle("frame", 0, 20);
    processor().ClearRecords();
    // The plug-in isn't loaded in this test. That no command runs shows that adjust() does no
    // fitting of its own and leaves the work to the companion.
    inKARNPageItemHelper(frame).adjust();
    EXPECT_TRUE(session->GetNotices().empty());
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
}

// ---- Place records

TEST_F(inKARNPageItemHelperDataTest, APlaceRecordIsWrittenOntoThePlaceElementAndReadBack) {
    const UIDRef frame = rectangle("frame", 0, 20);
    // setPlaceDataHolder writes to an element that is already there, so the frame has to be marked
    // first.
    mark(request(product(L"P1"), L"PLAN-A", dtpCell(), L"S1"), {frame});
    inKARNPageItemHelper item(frame);
    // Starting from the record that was read keeps the fields set by the request, so the
    // comparison below covers them together with the changed ones.
    dtpKARNPlaceDataHolder record = item.getPlaceDataHolder();
    ASSERT_EQ(record.object, product(L"P1"));

    record.object = product(L"P2");
    record.templateName = L"Two columns";
    record.mountType = dtpPlaceData::TEMPLATE_FILE;
    record.x = 12.5;
    record.deltaY = -3;
    EXPECT_TRUE(item.setPlaceDataHolder(record));
    // On failure the two records are printed as text, since the comparison alone doesn't tell
    // which field differs.
    EXPECT_TRUE(item.getPlaceDataHolder() == record)
        << dtpKARNStringUtils::toUTF8(item.getPlaceDataHolder().toString()) << "\n"
        << dtpKARNStringUtils::toUTF8(record.toString());
    EXPECT_EQ(structure(), "KARNPLACE<P2>(KARNPLACE{frame})");

    // What the new record leaves out goes from the element.
    dtpKARNPlaceDataHolder shorter;
    shorter.object = product(L"P3");
    EXPECT_TRUE(item.setPlaceDataHolder(shorter));
    EXPECT_TRUE(item.getPlaceDataHolder() == shorter);
    // Checked on its own beside the comparison: a value left over from the longer record would
    // belong to the old placement.
    EXPECT_TRUE(item.getPlaceDataHolder().plannedPageID.empty());
}

TEST_F(inKARNPageItemHelperDataTest, AnItemWithoutPlaceElementTakesNoPlaceRecord) {
    const UIDRef untagged = rectangle("untagged", 0, 20);
    dtpKARNPlaceDataHolder record;
    record.object = product(L"P1");
    processor().ClearRecords();
    // Writing the record doesn't make an element, neither for an untagged frame nor for the null
    // reference. The button adapter's setKARNPlaceData differs here: it marks a button that had
    // none.
    EXPECT_FALSE(inKARNPageItemHelper(untagged).setPlaceDataHolder(record));
    EXPECT_FALSE(inKARNPageItemHelper(UIDRef()).setPlaceDataHolder(record));
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
    EXPECT_EQ(structure(), "");
}

// ---- Versioned reference

TEST_F(inKARNPageItemHelperDataTest, TheVersionedReferenceCarriesTheFramesVersionDimension) {
    const UIDRef frame = rectangle("frame", 0, 20);
    inKARNPageItemHelper item(frame);

    dtpKARNPageItemDataHolder plain;
    plain.templateContext = dtpContextID(L"EN");
    item.setKARNPageItemData(plain);
    const dtpVersionedRef outsideVersions = item.getVersionedRef();
    // Outside versions the key is missing from the element altogether, and the getter answers with
    // an empty text. Code that tests for the key can rely on that difference.
    EXPECT_FALSE(outsideVersions.getElement().hasAttrKey(dtpVersionedRef::VERSIONOBJ_KEY));
    EXPECT_EQ(outsideVersions.getVersionObjectID(), L"");
    EXPECT_EQ(outsideVersions.getContextID().id, L"EN");

    dtpKARNPageItemDataHolder versioned;
    versioned.masterVersionObjectID = L"V1";
    versioned.masterVersionContext = dtpContextID(L"DE");
    item.setKARNPageItemData(versioned);
    const dtpVersionedRef inVersion = item.getVersionedRef();
    EXPECT_EQ(inVersion.getVersionObjectID(), L"V1");
    // The data names no workspace, so the getter answers "Main". The next line checks that this
    // default isn't written into the element.
    EXPECT_EQ(inVersion.getWorkspaceID().id, L"Main");
    EXPECT_FALSE(inVersion.getElement().hasAttrKey(L"W"));
    // No template context is set here, so the version's context serves as the context of the
    // reference too.
    EXPECT_EQ(inVersion.getContextID().id, L"DE");
    EXPECT_EQ(inVersion.getVersionContextID().id, L"DE");

    // The only version of the frame stands for its master version; a workspace of its own is
    // kept.
    dtpKARNPageItemDataHolder oneVersion;
    oneVersion.versionSet = {L"V7"};
    oneVersion.workspace = dtpWorkspaceID(L"Draft");
    oneVersion.templateContext = dtpContextID(L"FR");
    oneVersion.masterVersionContext = dtpContextID(L"DE");
    // Built straight from the data without a frame. The set with the single version V7 stands in
    // for the empty master version ID. With both contexts given they stay apart: FR from the
    // template is the context, DE from the master version the version context.
    const dtpVersionedRef fromData(oneVersion);
    EXPECT_EQ(fromData.getVersionObjectID(), L"V7");
    EXPECT_EQ(fromData.getWorkspaceID().id, L"Draft");
    EXPECT_EQ(fromData.getContextID().id, L"FR");
    EXPECT_EQ(fromData.getVersionContextID().id, L"DE");
}

// ---- Group adapter

TEST_F(inKARNPageItemHelperDataTest, GroupsButtonsAndMultiStateObjectsOwnAGroupAdapterOverThemselves) {
    const UIDRef group = builder.Group({rectangle("g1", 0, 20), rectangle("g2", 0, 80)});
    const UIDRef button = builder.Button({rectangle("b1", 1, 20)});
    const UIDRef states = builder.MultiState({rectangle("s1", 2, 20), rectangle("s2", 2, 80)});
    const struct {
        const char* what;
        UIDRef item;
        // A reference, because type_info can't be copied; the objects behind typeid last for the
        // whole program.
        const std::type_info& kind;
    } cases[] = {
        {"group", group, typeid(dtpPageItemGroup)},
        {"button", button, typeid(dtpPageItemButton)},
        {"multi-state object", states, typeid(dtpPageItemMultiState)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.item.ExistsInDB()) << builder.GetLastError();
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(c.item);
        ASSERT_TRUE(item);
        const dtpPageItem& made = *item;
        EXPECT_EQ(typeid(made), c.kind);
        // The cast succeeds for buttons and multi-state objects as well, since both derive from
        // the group class. Code that asks for a group this way gets all three kinds and has to
        // test the exact type to tell them apart.
        const auto* asGroup = dynamic_cast<const dtpPageItemGroup*>(item.get());
        ASSERT_NE(asGroup, nullptr);
        const auto* adapter = dynamic_cast<inKARNPageItemGroupHelper*>(asGroup->getPageItemGroupHelper());
        ASSERT_NE(adapter, nullptr);
        // The group adapter is bound to the item itself, so for a button it names the button and
        // not the frame inside.
        EXPECT_EQ(adapter->getGroupUIDRef(), c.item);
    }
    // Beside the group adapter, each owns its own over itself.
    const std::unique_ptr<dtpPageItem> buttonItem = inKARNLogicUtils::createPageItem(button);
    const auto* asButton = dynamic_cast<const dtpPageItemButton*>(buttonItem.get());
    ASSERT_NE(asButton, nullptr);
    const auto* buttonAdapter = dynamic_cast<inKARNPageItemButtonHelper*>(asButton->getPageItemButtonHelper());
    ASSERT_NE(buttonAdapter, nullptr);
    EXPECT_EQ(buttonAdapter->getButtonUIDRef(), button);
    const std::unique_ptr<dtpPageItem> statesItem = inKARNLogicUtils::createPageItem(states);
    const auto* asStates = dynamic_cast<const dtpPageItemMultiState*>(statesItem.get());
    ASSERT_NE(asStates, nullptr);
    const auto* statesAdapter = dynamic_cast<inKARNPageItemMultiStateHelper*>(asStates->getPageItemMultiStateHelper());
    ASSERT_NE(statesAdapter, nullptr);
    EXPECT_EQ(statesAdapter->getMultiStateUIDRef(), states);
    const std::unique_ptr<dtpPageItem> plain = inKARNLogicUtils::createPageItem(rectangle("r", 0, 400));
    // The counterpart: a plain rectangle must not pass as a group, or the casts above would prove
    // little.
    EXPECT_EQ(dynamic_cast<const dtpPageItemGroup*>(plain.get()), nullptr);
}

TEST_F(inKARNPageItemHelperDataTest, TheGroupAdapterRebindsAndKeepsNoLock) {
    const UIDRef first = builder.Group({rectangle("a", 0, 20)});
    const UIDRef second = builder.Group({rectangle("b", 0, 80)});
    inKARNPageItemGroupHelper adapter(first);
    adapter.setPageItemIDData(dtpPageItemIDData(second));
    EXPECT_EQ(adapter.getGroupUIDRef(), second);
    // An empty identity is accepted and unbinds the adapter; it doesn't keep the former group.
    adapter.setPageItemIDData(dtpPageItemIDData());
    EXPECT_EQ(adapter.getGroupUIDRef(), UIDRef());

    processor().ClearRecords();
    adapter.setPageItemIDData(dtpPageItemIDData(first));
    // The call is accepted without effect: the state isn't remembered and no command reaches the
    // document. A caller can't lock a group through this adapter.
    adapter.setLockState(true);
    EXPECT_FALSE(adapter.isLocked());
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
    const std::unique_ptr<dtpPageItem> group = inKARNLogicUtils::createPageItem(first);
    // Even with the group it stands over, the answer is false.
    EXPECT_FALSE(adapter.resyncPageItem(group.get()));
}

// ---- The item at a location

TEST_F(inKARNPageItemHelperDataTest, TheItemAtALocationIsTheFirstWhoseBoxHoldsItOnTheNamedLayer) {
    // Page 0 lies at the top of the first spread; the two frames overlap at (60, 40) of the
    // page, one on each layer.
    const UIDRef below = rectangle("below", 0, 20);
    const UIDRef onNotes = named("onNotes", builder.Rectangle(0, PMRect(40, 30, 200, 90), "Notes"));
    const PMRect belowBounds = bounds(below);
    // Taken from the measured bounds and not from page coordinates, because a location is given in
    // the coordinates that getLocation uses. The point is 40 across and 20 down from the corner of
    // "below".
    const dtpLocation both{belowBounds.Left() + 40, belowBounds.Top() + 20};
    // One unit inside the far corner of the upper frame, beyond the reach of the lower one.
    const dtpLocation notesOnly{bounds(onNotes).Right() - 1, bounds(onNotes).Bottom() - 1};
    // Ten units outside the corner of "below", which also lies before the start of the other
    // frame.
    const dtpLocation nowhere{belowBounds.Left() - 10, belowBounds.Top() - 10};
    dtpDocument doc(new inKARNDocumentHelper(document));
    const dtpPageItemFilter filter;
    const struct {
        const char* what;
        dtpLocation location;
        // Empty means that the layer doesn't matter. Of two items at the place the first, "below",
        // is then the answer, although "onNotes" holds the point too.
        std::wstring layer;
        // Empty where no item is expected; the check below turns a null result into the same empty
        // text.
        std::string found;
    } cases[] = {
        {"any layer", both, L"", "below"},
        {"the named layer", both, L"Notes", "onNotes"},
        {"a name compared exactly", both, L"notes", ""},
        {"only one item there", notesOnly, L"", "onNotes"},
        {"the item there is on another layer", notesOnly, L"Layer 1", ""},
        {"nothing there", nowhere, L"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::findPageItemAt(doc, c.location, filter, c.layer);
        EXPECT_EQ(item ? nameOf(frameOf(*item).GetUID()) : "", c.found);
    }
}

// ---- Missing host parts

TEST_F(inKARNPageItemHelperDataTest, MissingHostPartsGiveNeutralResults) {
    const UIDRef frame = rectangle("frame", 0, 20);
    inKARNPageItemHelper item(frame);
    const dtpKARNPageItemDataHolder stored = logictest::samplePageItemData(L"7");
    // The stored data is a filled sample, so that the empty holder expected from a failed read
    // can't be mistaken for what the frame really holds.
    item.setKARNPageItemData(stored);
    HostObject* object = db()->GetObject(frame.GetUID());
    ASSERT_NE(object, nullptr);
    // Held from before the cases on, because the host object behind it is needed to reveal the
    // interface again once a query can't find it.
    InterfacePtr<IPMUnknown> swatchUtils(session->QueryUtils(IID_ISWATCHUTILS));
    ASSERT_TRUE(swatchUtils);
    const struct {
        const char* family;
        std::function<void()> arrange;
        std::function<void()> undo;
        std::function<void()> act;
        const char* logged;
    } cases[] = {
        {"reading data",
         [&] { object->HideInterface(IID_IINKARNPAGEITEMDATA); }, [&] { object->RevealInterface(IID_IINKARNPAGEITEMDATA); },
         [&] { EXPECT_TRUE(item.getKARNPageItemData() == dtpKARNPageItemDataHolder()); },
         "itemData"},
        {"writing data",
         [&] { processor().RefuseNextCreation(kinKARNSetPageItemDataCmdBoss); }, [] {},
         [&] {
             item.setKARNPageItemData(logictest::samplePageItemData(L"8"));
             // Reading still works in this case, so it can show within act that the refused write
             // left the earlier sample in place.
             EXPECT_TRUE(item.getKARNPageItemData() == stored);
         },
         "setDataCmd"},
        {"copying",
         [&] { processor().RefuseNextCreation(kCopyCmdBoss); }, [] {},
         [&] { EXPECT_FALSE(item.duplicate()); },
         "copyCmd"},
        {"a failed copy",
         [&] { processor().FailNextCommand(kCopyCmdBoss, kFailure, PMString("refused")); }, [] {},
         [&] {
             // Counts the items beside the frame to show that a failed copy leaves nothing behind
             // under the same parent.
             const size_t before = Query<IHierarchy>(UIDRef(db(), parentOf(frame)))->GetChildCount();
             EXPECT_FALSE(item.duplicate());
             EXPECT_EQ(Query<IHierarchy>(UIDRef(db(), parentOf(frame)))->GetChildCount(), before);
         },
         "Process Command failed"},
        {"filling",
         [&] { swatchUtils->GetHostObject()->HideInterface(IID_ISWATCHUTILS); },
         [&] { swatchUtils->GetHostObject()->RevealInterface(IID_ISWATCHUTILS); },
         [&] {
             item.setFillColour(L"Black", 50);
             // Without the swatch utilities the fill stops before either command, so the tint
             // isn't set by itself, as it is when just the swatch is missing.
             EXPECT_EQ(processed(kSetFillSwatchCmdBoss) + processed(kSetFillTintCmdBoss), 0u);
         },
         "swatchUtils"},
        {"a failed tint",
         [&] { processor().FailNextCommand(kSetFillTintCmdBoss, kFailure, PMString("refused")); }, [] {},
         [&] {
             const PMReal before = fillTint(frame);
             // The missing swatch is deliberate: no swatch command runs, so the refused tint is
             // the single change tried and the old tint must remain.
             item.setFillColour(L"Missing", 40);
             EXPECT_EQ(fillTint(frame), before);
         },
         "ApplyFillTint"},
        {"deleting",
         [&] { processor().RefuseNextCreation(kDeleteCmdBoss); }, [] {},
         [&] {
             item.destroy();
             EXPECT_TRUE(frame.ExistsInDB());
         },
         "deleteCmd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        c.arrange();
        // Cleared after the arrangement and before act, since the filling case counts commands
        // inside act.
        processor().ClearRecords();
        const std::string logged = loggedWhile(c.act);
        // The fault is lifted before the next case, which uses the same frame and adapter.
        c.undo();
        EXPECT_THAT(logged, HasSubstr(c.logged));
        // Checked after each case because they share one adapter; had one lost its reference, the
        // following ones would fail for the wrong reason.
        EXPECT_EQ(item.getFrameUIDRef(), frame);
    }
}

}  // namespace inkarnpageitemhelperdatatest
