// The mounted items dialog with both plug-ins over a document whose frames were mounted into
// two plan cells, one of them locked: the list, OK enabled by the selection, one selected
// row selecting its frames in the layout, OK unlocking only the chosen cells' frames, an
// empty document, and its picture.

#include "generic/dtpCell.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpMountedItemsModel.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/ui/UIClasses.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ISelection.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUILVUIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace inkarnuimidialogtest {
namespace {

const dtpCell kHero(10, 20, 110, 60, L"C1");
const dtpCell kSide(200, 20, 300, 60, L"C2");

class MountedItemsDialog : public ::testing::Test {
protected:
    // Both plug-ins are loaded before the document is built, so the document comes into being with
    // them present. A failed build is reported here with the builder's own error text.
    MountedItemsDialog() {
        dtpLog::resetInstance();
        RegisterUIClasses(session().GetObjectModel());
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        document = builder.PageSize(400, 600).Pages(1).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
    }
    ~MountedItemsDialog() override {
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // Two frames of the boot in the hero cell, from a template and the first locked; one frame
    // of the shoe in the side cell, from a page pickup.
    void mountTwoCells() {
        boot1 = builder.Rectangle(0, PMRect(20, 20, 100, 60));
        boot2 = builder.Rectangle(0, PMRect(20, 70, 100, 110));
        shoe = builder.Rectangle(0, PMRect(200, 20, 300, 60));
        // Both boot frames go into one call and so form one mounted cell. The three frames
        // therefore give two rows: row 0 with two page items, row 1 with one.
        mark(request(L"P-1001", kHero, dtpPlaceData::NO_TEMPLATE), {boot1, boot2});
        mark(request(L"P-1002", kSide, dtpPlaceData::SERVER_LAYOUT), {shoe});
        // boot2 stays unlocked on purpose of the setup: the model still reports row 0 as locked,
        // so one locked frame is enough for its cell.
        lock(boot1, true);
        lock(shoe, true);
    }
    // Builds the data of one mount with a single product. The type also picks the source:
    // SERVER_LAYOUT gets a document and is listed as "Page pickup", while NO_TEMPLATE gets a
    // template name and is listed as "Template", despite what the constant is called.
    static dtpPlaceData request(const std::wstring& product, const dtpCell& cell, dtpPlaceData::MountType type) {
        dtpPlaceData data;
        data.appendItem(dtpKARNObjectRef(product, L"Product"));
        data.plannedPage = dtpKARNObjectRef(L"PG-1", L"Planned Page");
        data.cellLeft = cell.left;
        data.cellTop = cell.top;
        data.cellRight = cell.right;
        data.cellBottom = cell.bottom;
        data.cellID = cell.cellID;
        data.mountType = type;
        // The mount type counts only with a source to mount from.
        data.mountSource = type == dtpPlaceData::SERVER_LAYOUT ? L"DOC-FOOT-2023" : L"TPL-MODULES";
        return data;
    }
    // Marks the frames as placed by one request. `owned` keeps the page items alive while `items`
    // hands out their raw pointers, so it has to last until markPlacedItems has returned.
    void mark(const dtpPlaceData& data, const std::vector<UIDRef>& frames,
              const std::map<std::wstring, dtpDocumentNS::LayerData>& layers = {}) {
        inKARNDocumentHelper helper(document);
        std::vector<std::unique_ptr<dtpPageItem>> owned;
        std::vector<dtpPageItem*> items;
        for (const UIDRef& frame : frames) {
            owned.push_back(inKARNLogicUtils::createPageItem(frame));
            items.push_back(owned.back().get());
        }
        helper.markPlacedItems(data, items, layers);
    }
    // Reads the frame's whole data, changes the lock state and writes everything back, so what
    // mark stored before is kept. Without the write back the change would stay in the local
    // holder.
    static void lock(const UIDRef& frame, bool locked) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        data.setLockState(locked);
        item->setKARNPageItemData(data);
    }
    // Creates a new page item for each question, so the answer comes from the document and not
    // from an object made before the dialog ran. The frame has to exist still, since the result is
    // used without a null check.
    static bool locked(const UIDRef& frame) { return inKARNLogicUtils::createPageItem(frame)->isLocked(); }

    // The driver has to be registered before the dialog is shown, and it has to close the dialog
    // itself with OK or Cancel. `remount` chooses between the unlocking and the remounting mode.
    void play(bool remount, const std::function<void(IDialog&)>& driver) {
        ui().SetDialogDriver(kinKARNUIMountedItemsDialogResourceID, driver);
        inKARNUIUtils::showMountedItemsDialog(remount);
    }
    static std::string rows(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUIMIListWidgetID));
        return ViewPicture::TreeSnapshot(view);
    }
    // A missing button counts as disabled, so a test expecting true also proves that the button is
    // there.
    static bool okEnabled(IDialog& dialog) {
        InterfacePtr<IControlView> ok(dialog.FindWidget(kOKButtonWidgetID));
        return ok && ok->IsEnabled();
    }
    // The UIDs of the items the host has selected.
    std::vector<UID> selected() {
        InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
        InterfacePtr<ISelectionManager> manager(utils ? utils->QueryActiveSelection() : nullptr);
        std::vector<UID> uids;
        // No selection manager gives the same empty list as an empty selection.
        if (!manager) return uids;
        const UIDList items = manager->GetSelectedItems();
        for (int32_t i = 0; i < items.Length(); ++i) uids.push_back(items.At(i));
        return uids;
    }

    // Place elements are XML elements: the text session brings them.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    UIDRef document;
    UIDRef boot1;
    UIDRef boot2;
    UIDRef shoe;
};

}  // namespace

TEST_F(MountedItemsDialog, TheListShowsEachCellWithItsProductSourceAndLock) {
    mountTwoCells();
    std::string shown;
    play(false, [&](IDialog& dialog) {
        shown = rows(dialog);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The model is shared and still holds the dialog's rows after it has closed, which is why it
    // can be checked here. The ASSERT protects the indexed reads that follow.
    ASSERT_EQ(dtpMountedItemsModel::it().size(), 2u);
    EXPECT_EQ(dtpMountedItemsModel::it().getProduceName(0), L"P-1001");
    EXPECT_EQ(dtpMountedItemsModel::it().getMountSource(0), L"Template");
    EXPECT_TRUE(dtpMountedItemsModel::it().isLocked(0));
    EXPECT_EQ(dtpMountedItemsModel::it().getPageItems(0).size(), 2u);
    EXPECT_EQ(dtpMountedItemsModel::it().getMountSource(1), L"Page pickup");
    EXPECT_NE(shown.find("P-1001"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Page pickup"), std::string::npos) << shown;
    EXPECT_TRUE(locked(boot1)) << "Cancel changes nothing";
}

// OK follows the selection; one row selects its frames in the layout, two select nothing
// more; the lock box is only shown.
TEST_F(MountedItemsDialog, TheSelectionEnablesOKAndOneRowSelectsItsFrames) {
    mountTwoCells();
    // Collects the state of OK before and after the first row is selected, which gives {false,
    // true}.
    std::vector<bool> ok;
    std::vector<UID> oneRow;
    std::vector<UID> twoRows;
    bool lockEnabled = true;
    play(false, [&](IDialog& dialog) {
        ok.push_back(okEnabled(dialog));
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUIMIListWidgetID, 0));
        ok.push_back(okEnabled(dialog));
        oneRow = selected();
        // Clears the layout selection that row 0 made. Otherwise the boots would still be selected
        // and twoRows could not show that choosing a second row selects nothing.
        UserDriver::DeselectAll();
        // The last argument adds row 1 to the selection instead of replacing row 0, so two rows
        // are selected from here on.
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUIMIListWidgetID, 1, true));
        twoRows = selected();
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNUIMIListWidgetID));
        InterfacePtr<ITreeViewMgr> shown(list, IID_ITREEVIEWMGR);
        InterfacePtr<IControlView> box(shown->GetRowWidget(0)->FindWidget(kinKARNUIMIRowLockedWidgetID, 1));
        // Starts as true and becomes false for a disabled box, but also for a box that was not
        // found.
        lockEnabled = box && box->IsEnabled();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(ok, (std::vector<bool>{false, true}));
    // The order in which the host lists its selection does not matter here. The expected list is
    // not sorted, so it relies on boot1 having the smaller UID, being created first.
    std::sort(oneRow.begin(), oneRow.end());
    EXPECT_EQ(oneRow, (std::vector<UID>{boot1.GetUID(), boot2.GetUID()}));
    EXPECT_TRUE(twoRows.empty()) << "two rows leave the layout as it was";
    EXPECT_FALSE(lockEnabled);
}

TEST_F(MountedItemsDialog, UnlockingUnlocksOnlyTheChosenCellsFrames) {
    mountTwoCells();
    play(false, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUIMIListWidgetID, 0));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_FALSE(locked(boot1));
    // boot2 was never locked; the line checks that unlocking a cell with mixed frames does not
    // turn its free frame into a locked one.
    EXPECT_FALSE(locked(boot2));
    EXPECT_TRUE(locked(shoe));
    // The choice made in the dialog stays readable in the model after OK.
    EXPECT_TRUE(dtpMountedItemsModel::it().getItemSelected(0));
}

// Remounting unlocks first: the side cell's frame is unlocked whatever the server's plan
// brings again.
TEST_F(MountedItemsDialog, RemountingUnlocksTheChosenCellsFirst) {
    mountTwoCells();
    play(true, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUIMIListWidgetID, 1));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_TRUE(locked(boot1)) << "the hero cell was not chosen";
    const std::unique_ptr<dtpPageItem> side = inKARNLogicUtils::createPageItem(shoe);
    // Remounting may take the old frame out, and then there is no page item to ask. Both outcomes
    // pass; what must not remain is a locked frame.
    EXPECT_TRUE(!side || !side->isLocked());
}

// Logged in, the server's plan PG-1 is there to mount from.
class RemountingMountedItems : public MountedItemsDialog {
protected:
    // The base constructor has already set up session, plug-ins and document. The stored
    // application data is read, given a version and written back, so its other values are kept,
    // and this happens before the login.
    RemountingMountedItems() {
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", uitest::SampleServer::password(), L"",
                                                      0, L"", ""));
    }
    // Constructed before the constructor's body, which needs its address to log in, and destroyed
    // before the base destructor shuts the session down.
    uitest::SampleServer sample;
};

// PG-1's cell C5 holds a text marker now: remounting the chosen cell takes its old frame out
// for what the plan mounts there; the cell not chosen keeps its frame.
TEST_F(RemountingMountedItems, RemountingMountsTheChosenCellAgainFromThePlan) {
    mountTwoCells();
    const UIDRef marker = builder.Rectangle(0, PMRect(20, 300, 100, 340));
    dtpPlaceData data = request(L"P-C5", dtpCell(0, 0, 1, 1, L"C5"), dtpPlaceData::NO_TEMPLATE);
    // The only call that passes layer data: "Layer 1" with its version, context and workspace. The
    // other frames are marked with the default empty map.
    mark(data, {marker}, {{L"Layer 1", dtpDocumentNS::LayerData(L"V-EUR", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"))}});
    lock(marker, true);
    play(true, [&](IDialog& dialog) {
        ASSERT_EQ(dtpMountedItemsModel::it().size(), 3u);
        // C5 was marked last and is still row 0, so rows do not follow the order of marking.
        // Checking the cell first makes sure that the selection below hits the marker's cell.
        ASSERT_EQ(dtpMountedItemsModel::it().getCell(0).cellID, L"C5");
        ASSERT_TRUE(UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUIMIListWidgetID, 0));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // The old frame is looked up by its reference. It must be gone, not just unlocked, as
    // remounting replaces it; the shoe below must still exist before its lock can be asked for.
    EXPECT_FALSE(dtpPageItemIDData(marker).existsInDatabase()) << "mounted again from the plan";
    EXPECT_TRUE(dtpPageItemIDData(shoe).existsInDatabase());
    EXPECT_TRUE(locked(shoe));
}

TEST_F(MountedItemsDialog, AnEmptyDocumentShowsAnEmptyListAndOKStaysOff) {
    // Both starting values differ from the expected ones, so the test fails if the dialog never
    // opened.
    bool ok = true;
    std::size_t size = 99;
    play(false, [&](IDialog& dialog) {
        ok = okEnabled(dialog);
        size = dtpMountedItemsModel::it().size();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(size, 0u);
}

TEST_F(MountedItemsDialog, TheMenuActionsOpenItInTheirModes) {
    mountTwoCells();
    // One registered driver serves both openings, so the count of 2 shows that each menu action
    // brought up the dialog. Which mode it opened in is not examined.
    int opened = 0;
    ui().SetDialogDriver(kinKARNUIMountedItemsDialogResourceID, [&](IDialog& dialog) {
        ++opened;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kUnlockMountedItems));
    EXPECT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kRemountItems));
    EXPECT_EQ(opened, 2);
}

TEST_F(MountedItemsDialog, Picture) {
    mountTwoCells();
    const std::string folder = env.GetFolder();
    play(true, [&](IDialog& dialog) {
        // Selects a row first so that the picture shows the dialog with a selection.
        UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUIMIListWidgetID, 0);
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), folder + "/mounteditems.png"));
        // The picture in the session's folder is the one tested. A second copy is written only
        // when the variable names a folder to keep it in, and its result is not checked.
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/mounteditems.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace inkarnuimidialogtest
