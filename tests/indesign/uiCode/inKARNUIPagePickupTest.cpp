// Page pickup from the publication view, with both plug-ins loaded and karn-sim serving the
// sample catalogue: last year's documents are built here, saved and chosen in the open-file
// chooser. A document whose layers use two versions, picked onto the market plan PG-1, needs
// the version mapping dialog, which refuses an unmapped row and a plan version chosen twice;
// its three pages pair with the section's two plans; a document of one version picked onto
// PG-2 maps at once. The picked document is closed again however the pickup ends. A picture
// of the dialog stays in the build tree.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpVersionMappingModel.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/session/Application.h"
#include "host/text/TextClasses.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNUIPagePickup.h"
#include "indesign/uiCode/inKARNUIVersionMappingDialogController.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inkarnuipagepickuptest {
namespace {

using uitest::SampleServer;

constexpr WidgetID kTree = kinKARNPublicationTreeWidgetID;
constexpr WidgetID kOK{0x602};
constexpr WidgetID kCancel{0x603};
const std::string kMappingError =
    "Choose a version of the plan for every version of the picked document, each plan version only once.";

// The plan a page is marked with; empty when none.
std::wstring pageMark(const docfixture::DocumentBuilder& builder, int32_t page) {
    InterfacePtr<IinKARNLogicPlaceDataHolder> mark(UIDRef(builder.GetDataBase(), builder.GetPage(page)),
                                                   IID_IINKARNLOGICPLACEDATAHOLDER);
    return mark ? mark->getData().plannedPageID : std::wstring();
}

// Through the logic plug-in's own set-data command, as mounting marks a page.
void markPage(const docfixture::DocumentBuilder& builder, int32_t page, const std::wstring& plan) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNLogicSetPlaceDataHolderCmdBoss));
    ASSERT_TRUE(cmd);
    InterfacePtr<IinKARNLogicPlaceDataHolder> data(cmd, IID_IINKARNLOGICPLACEDATAHOLDER);
    ASSERT_TRUE(data);
    dtpKARNPlaceDataHolder record;
    record.plannedPageID = plan;
    data->setData(record);
    cmd->SetItemList(UIDList(UIDRef(builder.GetDataBase(), builder.GetPage(page))));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
}

// A frame on the page and layer, placed for the versions (through the logic plug-in's own
// set-data command, as placing does).
void versionedFrame(docfixture::DocumentBuilder& builder, int32_t page, const std::string& layer,
                    std::set<std::wstring> versions, UIDRef* made = nullptr) {
    const UIDRef frame = builder.Rectangle(page, PMRect(20, 20, 120, 80), layer);
    ASSERT_FALSE(frame.GetDataBase() == nullptr);
    if (made != nullptr) *made = frame;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    ASSERT_TRUE(cmd);
    InterfacePtr<IinKARNPageItemData> data(cmd, IID_IINKARNPAGEITEMDATA);
    ASSERT_TRUE(data);
    dtpKARNPageItemDataHolder holder;
    holder.object = dtpKARNObjectRef(L"P-1002", L"Product");
    holder.versionSet = std::move(versions);
    data->setData(holder);
    cmd->SetItemList(UIDList(frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
}

class PagePickup : public uitest::UIPlugInFixture {
protected:
    PagePickup() {
        // Relinking rewrites the documents' XML placements.
        RegisterTextClasses(session().GetObjectModel());
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
    }
    ~PagePickup() override {
        panel.reset();
        dtpProcessReset::runAll();
    }
    void SetUp() override {
        ASSERT_TRUE(panel);
        ASSERT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        // The receiving document: its first three pages marked as holding last year's plans,
        // which the pickup relinks to the plans they were paired with.
        receiving = receivingBuilder.Pages(4).Build();
        ASSERT_FALSE(receiving.GetDataBase() == nullptr) << receivingBuilder.GetLastError();
        markPage(receivingBuilder, 0, L"PG23-A");
        markPage(receivingBuilder, 1, L"PG23-B");
        markPage(receivingBuilder, 2, L"PG23-C");
    }

    // Saves last year's document (closing it again) and queues it as the user's choice.
    void chooseSaved(docfixture::DocumentBuilder& builder, const std::string& name) {
        picked = IDFile(env.GetFolder() + "/" + name);
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), picked), kSuccess);
        ASSERT_EQ(LayoutHelper::CloseDocument(builder.GetDocument()), kSuccess);
        ASSERT_TRUE(session().GetApplication().SetFrontDocument(receiving.GetDataBase()));
        session().GetUserInteraction().QueueFileChoice(picked);
    }
    // Three pages of three plans; the text on "Text" for the base edition, the prices on
    // "Prices" for the UK edition.
    void chooseTwoVersionDocument() {
        docfixture::DocumentBuilder builder;
        ASSERT_FALSE(builder.Pages(3).Layer("Text").Layer("Prices").Build().GetDataBase() == nullptr);
        markPage(builder, 0, L"PG23-A");
        markPage(builder, 1, L"PG23-B");
        markPage(builder, 2, L"PG23-C");
        versionedFrame(builder, 0, "Text", {L"V-BASE"});
        versionedFrame(builder, 1, "Prices", {L"V-UK"});
        chooseSaved(builder, "footwear-2023.indd");
    }
    // Two pages of two plans, each with a product mounted into a cell of its plan, all of it
    // for the base edition.
    void chooseMountedDocument() {
        docfixture::DocumentBuilder builder;
        ASSERT_FALSE(builder.Pages(2).Layer("Text").Build().GetDataBase() == nullptr);
        const std::wstring plans[] = {L"PG23-A", L"PG23-B"};
        const std::wstring products[] = {L"P-1001", L"P-1003"};
        auto helper = std::make_unique<inKARNDocumentHelper>(builder.GetDocument());
        for (int32_t page = 0; page < 2; ++page) {
            markPage(builder, page, plans[page]);
            UIDRef frame;
            versionedFrame(builder, page, "Text", {L"V-BASE"}, &frame);
            dtpPlaceData mount;
            mount.appendItem(dtpKARNObjectRef(products[page], L"Product"));
            mount.plannedPage = dtpKARNObjectRef(plans[page], L"Planned Page");
            mount.cellLeft = 10;
            mount.cellTop = 10;
            mount.cellRight = 60;
            mount.cellBottom = 40;
            mount.cellID = L"C1";
            const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
            helper->markPlacedItems(mount, {item.get()}, {});
        }
        // The adapter goes before the document it reads is closed.
        helper.reset();
        chooseSaved(builder, "mounted-2023.indd");
    }
    // The page index of each frame of the receiving document mounted for the product.
    std::vector<int> receivingPagesOf(const std::wstring& product) {
        const inKARNDocumentHelper helper(receiving);
        std::set<dtpPageItem*> items;
        helper.getMountedItems(items, dtpKARNObjectRef(product, L"Product"));
        std::vector<int> pages;
        for (dtpPageItem* item : items) {
            pages.push_back(item->getPageItemHelper()->getPageIndex());
            delete item;
        }
        return pages;
    }
    // One page of one plan, all of it for the base edition.
    void chooseOneVersionDocument() {
        docfixture::DocumentBuilder builder;
        ASSERT_FALSE(builder.Pages(1).Layer("Text").Build().GetDataBase() == nullptr);
        markPage(builder, 0, L"PG23-A");
        versionedFrame(builder, 0, "Text", {L"V-BASE"});
        chooseSaved(builder, "camping-2023.indd");
    }

    // The place among the tree's shown rows of the first row whose text holds the words; -1.
    int32_t row(const std::string& words) {
        InterfacePtr<ITreeViewMgr> mgr(InterfacePtr<IControlView>(panel->FindWidget(kTree, 9999)), IID_ITREEVIEWMGR);
        for (int32_t at = 0; mgr && at < mgr->GetRowCount(); ++at) {
            InterfacePtr<IControlView> text(mgr->GetRowWidget(at)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            InterfacePtr<ITextControlData> data(text, IID_ITEXTCONTROLDATA);
            if (data && data->GetString().GetPlatformString().find(words) != std::string::npos) return at;
        }
        return -1;
    }
    bool selectPlannedPage(const std::string& name) {
        return UserDriver::ExpandTreeRow(panel, kTree, row("Trailhead Outdoor 2024")) &&
               UserDriver::ExpandTreeRow(panel, kTree, row("Footwear and clothing")) &&
               UserDriver::SelectTreeRow(panel, kTree, row(name));
    }

    void pickup(int32_t startPage = 0) { inKARNUIPagePickup::pickup(GetActiveContext(), startPage); }
    bool pickedIsOpen() { return session().GetApplication().FindDocument(picked) != nullptr; }
    std::vector<std::wstring> receivingMarks() {
        return {pageMark(receivingBuilder, 0), pageMark(receivingBuilder, 1), pageMark(receivingBuilder, 2),
                pageMark(receivingBuilder, 3)};
    }
    std::vector<std::string> alertTexts() {
        std::vector<std::string> texts;
        for (const AlertRecord& alert : alerts()) texts.push_back(alert.message);
        return texts;
    }
    size_t dialogsOpened(int32_t resource) {
        size_t count = 0;
        for (const auto& record : ui().GetDialogRecords())
            if (record.resourceID == resource) ++count;
        return count;
    }
    // "source>target" per row of the version mapping.
    static std::vector<std::wstring> mappingRows() {
        std::vector<std::wstring> rows;
        for (auto mapping = dtpVersionMappingModel::begin(); mapping != dtpVersionMappingModel::end(); ++mapping)
            rows.push_back(mapping->first + L">" + mapping->second);
        return rows;
    }
    // The row widget of source row n of the open dialog's list.
    static IControlView* mappingRow(IDialog& dialog, int32_t n) {
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNUIVersionMappingTreeWidgetID));
        InterfacePtr<ITreeViewMgr> mgr(list, IID_ITREEVIEWMGR);
        return mgr && n < mgr->GetRowCount() ? mgr->GetRowWidget(n) : nullptr;
    }
    static std::string listShown(IDialog& dialog) {
        return ViewPicture::TreeSnapshot(
            InterfacePtr<IControlView>(dialog.FindWidget(kinKARNUIVersionMappingTreeWidgetID)));
    }

    SampleServer sample;
    InterfacePtr<IControlView> panel;
    docfixture::DocumentBuilder receivingBuilder;
    UIDRef receiving;
    IDFile picked;
};

}  // namespace

TEST_F(PagePickup, TwoVersionsNeedTheDialogWhichRefusesGapsAndDoublesThenPairsPagesWhilePlansLast) {
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    chooseTwoVersionDocument();
    sample.server->requests().clear();

    std::string shownAtOpen;
    std::vector<std::string> steps;
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID, [&](IDialog& dialog) {
        shownAtOpen = listShown(dialog);
        // The base edition's row mapped, the UK edition's not.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(mappingRow(dialog, 0), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("Euro market")));
        UserDriver::Click(dialog, kOK);
        steps.push_back(dialog.IsOpen() ? "refused unmapped" : "closed unmapped");
        // Both onto the euro market.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(mappingRow(dialog, 1), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("Euro market")));
        UserDriver::Click(dialog, kOK);
        steps.push_back(dialog.IsOpen() ? "refused twice" : "closed twice");
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(mappingRow(dialog, 1), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("UK market")));
        EXPECT_TRUE(
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/versionmapping.png"));
        UserDriver::Click(dialog, kOK);
        steps.push_back(dialog.IsOpen() ? "refused complete" : "closed complete");
    });
    pickup();

    ASSERT_EQ(dialogsOpened(kinKARNUIVersionMappingDialogResourceID), 1u);
    const DialogRecord& record = ui().GetDialogRecords().back();
    EXPECT_EQ(record.failedValidations, 2);
    EXPECT_EQ(record.lastFocus, kinKARNUIVersionMappingTreeWidgetID) << "the list is the offending widget";
    EXPECT_EQ(record.outcome, DialogRecord::Outcome::kConfirmed);
    EXPECT_EQ(steps, (std::vector<std::string>{"refused unmapped", "refused twice", "closed complete"}));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{kMappingError, kMappingError}));
    EXPECT_NE(shownAtOpen.find("Base edition (EUR)"), std::string::npos) << shownAtOpen;
    EXPECT_NE(shownAtOpen.find("UK edition (GBP)"), std::string::npos) << shownAtOpen;
    EXPECT_TRUE(dtpVersionMappingModel::applyMappings());
    // Pages 1 and 2 of last year's document onto PG-1 and PG-2; its third page finds no plan
    // (the section's documents are no plans).
    EXPECT_EQ(receivingMarks(), (std::vector<std::wstring>{L"PG-1", L"PG-2", L"PG23-C", L""}));
    EXPECT_EQ(mappingRows(), (std::vector<std::wstring>{L"V-BASE>V-EUR", L"V-UK>V-GBP"}));
    EXPECT_FALSE(pickedIsOpen());
    EXPECT_EQ(session().GetApplication().GetFrontDocument(), receiving.GetDataBase());
}

// Picked from the receiving document's second page on: the first plan's items go onto that
// page, the second plan's onto the page after it.
TEST_F(PagePickup, EachPlansItemsGoOntoItsOwnPageCountingUpFromTheStartPage) {
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    chooseMountedDocument();
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(mappingRow(dialog, 0), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("Euro market")));
        UserDriver::Click(dialog, kOK);
    });
    pickup(1);

    ASSERT_EQ(dialogsOpened(kinKARNUIVersionMappingDialogResourceID), 1u);
    EXPECT_EQ(mappingRows(), std::vector<std::wstring>{L"V-BASE>V-EUR"});
    EXPECT_EQ(receivingPagesOf(L"P-1001"), std::vector<int>{1}) << "PG23-A onto PG-1";
    EXPECT_EQ(receivingPagesOf(L"P-1003"), std::vector<int>{2}) << "PG23-B onto PG-2";
    EXPECT_FALSE(pickedIsOpen());
}

TEST_F(PagePickup, CancelledMappingChangesNothingAndStillClosesThePickedDocument) {
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    chooseTwoVersionDocument();
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(mappingRow(dialog, 0), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("Euro market")));
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(mappingRow(dialog, 1), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("UK market")));
        UserDriver::Click(dialog, kCancel);
    });
    pickup();

    EXPECT_EQ(dialogsOpened(kinKARNUIVersionMappingDialogResourceID), 1u);
    EXPECT_TRUE(dtpVersionMappingModel::allVersionsMapped()) << "the choices stay in the model";
    EXPECT_FALSE(dtpVersionMappingModel::applyMappings());
    EXPECT_EQ(receivingMarks(), (std::vector<std::wstring>{L"PG23-A", L"PG23-B", L"PG23-C", L""}));
    EXPECT_FALSE(pickedIsOpen());
    EXPECT_EQ(session().GetApplication().GetFrontDocument(), receiving.GetDataBase());
}

TEST_F(PagePickup, OneVersionOntoAOneVersionPlanIsMappedWithoutTheDialog) {
    ASSERT_TRUE(selectPlannedPage("2 Footwear"));
    chooseOneVersionDocument();
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID,
                         [&](IDialog& dialog) { UserDriver::Click(dialog, kCancel); });
    pickup();

    EXPECT_EQ(dialogsOpened(kinKARNUIVersionMappingDialogResourceID), 0u);
    EXPECT_EQ(mappingRows(), std::vector<std::wstring>{L"V-BASE>V-BASE"});
    EXPECT_EQ(receivingMarks(), (std::vector<std::wstring>{L"PG-2", L"PG23-B", L"PG23-C", L""}));
    EXPECT_FALSE(pickedIsOpen());
}

TEST_F(PagePickup, NoDocumentChosenOpensNothingAndAFileThatIsNoDocumentIsClosedAgain) {
    ASSERT_TRUE(selectPlannedPage("1 Footwear"));
    session().GetUserInteraction().QueueFileChoice(std::nullopt);
    pickup();
    EXPECT_EQ(dialogsOpened(kinKARNUIVersionMappingDialogResourceID), 0u);
    EXPECT_EQ(session().GetApplication().GetDocuments().size(), 1u);

    picked = IDFile(env.GetFolder() + "/notes.txt");
    {
        std::FILE* file = std::fopen(picked.GetPath().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("not a document", file);
        std::fclose(file);
    }
    session().GetUserInteraction().QueueFileChoice(picked);
    pickup();
    EXPECT_EQ(dialogsOpened(kinKARNUIVersionMappingDialogResourceID), 0u);
    EXPECT_EQ(session().GetApplication().GetDocuments().size(), 1u);
    EXPECT_EQ(receivingMarks(), (std::vector<std::wstring>{L"PG23-A", L"PG23-B", L"PG23-C", L""}));
}

TEST_F(PagePickup, ADocumentAlreadyOpenIsPickedAsItIsAndLeftOpenWithTheFrontDocumentBackInFront) {
    ASSERT_TRUE(selectPlannedPage("2 Footwear"));
    docfixture::DocumentBuilder builder;
    ASSERT_FALSE(builder.Pages(1).Layer("Text").Build().GetDataBase() == nullptr);
    markPage(builder, 0, L"PG23-A");
    versionedFrame(builder, 0, "Text", {L"V-BASE"});
    picked = IDFile(env.GetFolder() + "/open-2023.indd");
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(builder.GetDocument(), picked), kSuccess);
    // An edit not saved yet.
    builder.Rectangle(0, PMRect(200, 200, 260, 260), "Text");
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(receiving.GetDataBase()));
    session().GetUserInteraction().QueueFileChoice(picked);
    pickup();

    EXPECT_EQ(receivingMarks(), (std::vector<std::wstring>{L"PG-2", L"PG23-B", L"PG23-C", L""}));
    EXPECT_EQ(session().GetApplication().FindDocument(picked), builder.GetDataBase()) << "still open";
    EXPECT_EQ(session().GetApplication().GetFrontDocument(), receiving.GetDataBase());
}

}  // namespace inkarnuipagepickuptest
