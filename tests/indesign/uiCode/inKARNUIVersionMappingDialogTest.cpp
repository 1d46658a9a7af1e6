// The version mapping dialog over a loaded model, with both plug-ins and karn-sim serving the
// sample catalogue for the versions' names: every row offers all plan versions whatever the
// others chose, a row shows its current target selected, a choice is written into the model at
// once and stays there after Cancel (which leaves the apply flag off), and a model without
// sources leaves the list empty.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpVersionMappingModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVersionMappingDialogController.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkarnuiversionmappingdialogtest {
namespace {

using uitest::SampleServer;
using Model = dtpVersionMappingModel;

// Runs the mapping dialog modally against the model's static state and compares what the rows show
// with what the model holds. Each test loads source and target versions into the model, registers
// a driver lambda, then calls showDialog, which runs the driver while the dialog is open. The
// driver copies the rows out as strings and clicks a button, and the checks follow once the dialog
// has closed. The login in SetUp has to succeed first, since the rows show catalogue names rather
// than identifiers.
class VersionMappingDialog : public uitest::UIPlugInFixture {
protected:
    VersionMappingDialog() {
        dtpProcessReset::runAll();
        // The current preferences are copied, only the version is changed and the whole holder is
        // written back, so the other fields keep their values. This comes after the reset, so the
        // version is set on the state the reset leaves.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    // The body runs before sample and the base fixture are destroyed, so the reset happens while
    // the server and the plug-ins' session still exist.
    ~VersionMappingDialog() override { dtpProcessReset::runAll(); }
    // The login sits here and not in the constructor because ASSERT_TRUE needs a void function to
    // return from; when it fails, googletest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    }

    // Each row as "source: entry;[chosen entry];...".
    static std::vector<std::string> rows(IDialog& dialog) {
        // An empty result means no rows or no tree manager. A row lacking one of its controls
        // replaces the whole result with a single "row n incomplete" entry, so a comparison fails
        // with the row's number instead of dereferencing null.
        std::vector<std::string> shown;
        InterfacePtr<ITreeViewMgr> mgr(
            InterfacePtr<IControlView>(dialog.FindWidget(kinKARNUIVersionMappingTreeWidgetID)), IID_ITREEVIEWMGR);
        for (int32_t n = 0; mgr && n < mgr->GetRowCount(); ++n) {
            IControlView* row = mgr->GetRowWidget(n);
            InterfacePtr<ITextControlData> source(
                InterfacePtr<IControlView>(row->FindWidget(kinKARNUIVersionMappingSourceWidgetID, 9)),
                IID_ITEXTCONTROLDATA);
            InterfacePtr<IControlView> target(row->FindWidget(kinKARNUIVersionMappingTargetWidgetID, 9));
            InterfacePtr<IStringListControlData> list(target, IID_ISTRINGLISTCONTROLDATA);
            InterfacePtr<IDropDownListController> chosen(target, IID_IDROPDOWNLISTCONTROLLER);
            if (!source || !list || !chosen) return {"row " + std::to_string(n) + " incomplete"};
            std::string text = source->GetString().GetPlatformString() + ":";
            for (int32_t i = 0; i < list->Length(); ++i) {
                const std::string entry = list->GetString(i).GetPlatformString();
                // Brackets mark the entry whose index equals the drop-down's selection; a row with
                // no target matches no index and shows none, as in "Base edition (EUR): Euro
                // market; UK market;".
                text += " " + (i == chosen->GetSelected() ? "[" + entry + "]" : entry) + ";";
            }
            shown.push_back(text);
        }
        return shown;
    }
    // Gives null when the tree manager is missing or n is past the last row.
    static IControlView* row(IDialog& dialog, int32_t n) {
        InterfacePtr<ITreeViewMgr> mgr(
            InterfacePtr<IControlView>(dialog.FindWidget(kinKARNUIVersionMappingTreeWidgetID)), IID_ITREEVIEWMGR);
        return mgr && n < mgr->GetRowCount() ? mgr->GetRowWidget(n) : nullptr;
    }

    SampleServer sample;
};

}  // namespace

TEST_F(VersionMappingDialog, EveryRowOffersAllPlanVersionsAndAChoiceGoesIntoTheModelButCancelAppliesNothing) {
    Model::setVersions({L"V-BASE", L"V-UK"}, {L"V-GBP", L"V-EUR"});
    // Targets are mapped by shown name, not identifier. Only row 1 gets one, so the opening state
    // covers both a row without a selection and a row with one.
    Model::mapVersion(1, L"UK market");
    std::vector<std::string> atOpen, afterChoice;
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID, [&](IDialog& dialog) {
        atOpen = rows(dialog);
        // Row 0 takes the target row 1 already holds, which shows that two sources may share a
        // target and that row 1 keeps its own.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(row(dialog, 0), kinKARNUIVersionMappingTargetWidgetID,
                                                    PMString("UK market")));
        afterChoice = rows(dialog);
        UserDriver::Click(dialog, WidgetID(0x603));
    });
    ASSERT_TRUE(inKARNUIUtils::showDialog(kinKARNUIVersionMappingDialogResourceID, true));

    // The plan versions in identifier order: V-EUR before V-GBP.
    EXPECT_EQ(atOpen, (std::vector<std::string>{"Base edition (EUR): Euro market; UK market;",
                                                "UK edition (GBP): Euro market; [UK market];"}));
    EXPECT_EQ(afterChoice, (std::vector<std::string>{"Base edition (EUR): Euro market; [UK market];",
                                                     "UK edition (GBP): Euro market; [UK market];"}));
    // The entry was chosen as "UK market", yet the mapping stores the identifier V-GBP.
    EXPECT_EQ(Model::getNthMapping(0)->second, L"V-GBP") << "the choice is made in the model at once";
    EXPECT_FALSE(Model::applyMappings());
}

TEST_F(VersionMappingDialog, ACompleteMappingIsAppliedOnOKAndNoSourcesLeaveTheListEmpty) {
    Model::setVersions({L"V-BASE", L"V-UK"}, {L"V-GBP", L"V-EUR"});
    // Both sources have a target before the dialog opens, so the driver can press OK without
    // choosing anything.
    Model::mapVersion(0, L"Euro market");
    Model::mapVersion(1, L"UK market");
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID,
                         [&](IDialog& dialog) { UserDriver::Click(dialog, WidgetID(0x602)); });
    ASSERT_TRUE(inKARNUIUtils::showDialog(kinKARNUIVersionMappingDialogResourceID, true));
    EXPECT_TRUE(Model::applyMappings());
    EXPECT_TRUE(alerts().empty());

    Model::setVersions({}, {L"V-EUR"});
    // The placeholder tells a driver that never ran from a list that was really empty.
    std::vector<std::string> shown{"not opened"};
    ui().SetDialogDriver(kinKARNUIVersionMappingDialogResourceID, [&](IDialog& dialog) {
        shown = rows(dialog);
        UserDriver::Click(dialog, WidgetID(0x602));
    });
    ASSERT_TRUE(inKARNUIUtils::showDialog(kinKARNUIVersionMappingDialogResourceID, true));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(Model::applyMappings()) << "nothing to map is a complete mapping";
}

}  // namespace inkarnuiversionmappingdialogtest
