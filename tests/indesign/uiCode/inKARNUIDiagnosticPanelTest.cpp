// The diagnostics panel from its resources with both plug-ins loaded: an operation that
// reports nested blocks through the user-interface services fills the call tree in order, a
// break holds it in the host's event passes until Continue is pressed in the panel, and the
// column titles switch one kind of break for every block.

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpDiagnosticDisplay.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"


namespace inkarnuidiagnosticpaneltest {
namespace {

using namespace dtpDiagnosticDisplay;

class DiagnosticPanel : public uitest::UIPlugInFixture {
protected:
    DiagnosticPanel() {
        dtpProcessReset::runAll();
        panel.reset(ui().QueryPanel(kinKARNDiagnosticPanelResourceID));
        ui().ShowPanel(kinKARNDiagnosticPanelResourceID);
        services.reset(static_cast<IinKARNUIServices*>(session().QueryUtils(IID_IINKARNUISERVICES)));
    }
    ~DiagnosticPanel() override {
        ui().SetEventPassDriver(nullptr);
        services.reset();
        panel.reset();
        dtpProcessReset::runAll();
    }

    // Places two products: each a block inside the placing block, with a message; the
    // progress tells how far it got, the result is the number placed.
    int placeProducts() {
        progress.clear();
        const dtpDiagnosticInfo place(L"placeProducts");
        services->diagnosticInfo(place, dtpDiagnosticInfo::Enter);
        progress += "P";
        int placed = 0;
        for (const wchar_t* product : {L"P-1001", L"P-1002"}) {
            const dtpDiagnosticInfo one(L"placeOne");
            services->diagnosticInfo(one, dtpDiagnosticInfo::Enter);
            progress += "o";
            services->diagnosticMessage(std::wstring(L"placing ") + product);
            progress += "m";
            ++placed;
            services->diagnosticInfo(one, dtpDiagnosticInfo::Exit);
            progress += "x";
        }
        services->diagnosticInfo(place, dtpDiagnosticInfo::Exit);
        progress += "X";
        return placed;
    }
    std::string tree(WidgetID id) {
        const InterfacePtr<IControlView> view(panel->FindWidget(id, 9999));
        InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
        for (int32_t row = 0; row < rows->GetRowCount(); ++row)
            if (!rows->IsNodeExpanded(rows->GetRowNode(row))) UserDriver::ExpandTreeRow(panel, id, row);
        return ViewPicture::TreeSnapshot(view);
    }
    bool continueEnabled() {
        const InterfacePtr<IControlView> button(panel->FindWidget(kinKARNDiagnosticContinueWidgetID, 9999));
        return button->IsEnabled();
    }
    // Each event pass: where the operation is held, then Continue.
    void pressContinueAtEachBreak() {
        ui().SetEventPassDriver([this] {
            const Model& model = Model::it();
            held.push_back(progress + " " + std::to_string(model.getCurrentPath().size()) + " " +
                           std::string(model.getNode(model.getCurrentPath()).name.begin(),
                                       model.getNode(model.getCurrentPath()).name.end()));
            if (!continueEnabled()) return false;
            return UserDriver::Click(panel, kinKARNDiagnosticContinueWidgetID);
        });
    }

    InterfacePtr<IControlView> panel;
    InterfacePtr<IinKARNUIServices> services;
    std::string progress;
    std::vector<std::string> held;
};

TEST_F(DiagnosticPanel, NestedBlocksFillTheCallTreeInOrder) {
    EXPECT_EQ(placeProducts(), 2) << "without a host to wait in, nothing holds the operation";
    // The break of the first entry was never continued: its block stays shown as where the
    // operation stopped last.
    EXPECT_EQ(tree(kinKARNDiagnosticTreeWidgetID),
              "+* placeProducts | [x] | [x] | [ ]\n"
              "     placeOne | [x] | [x] | [ ]\n");
    const std::string log = tree(kinKARNDiagnosticLogWidgetID);
    EXPECT_EQ(log.substr(0, log.find('\n')), "   (1) placeProducts enter");
    EXPECT_NE(log.find("(2) placing P-1002\n"), std::string::npos) << log;
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1), "   (1) placeProducts exit\n");
}

TEST_F(DiagnosticPanel, ABreakHoldsTheOperationUntilContinueIsPressed) {
    pressContinueAtEachBreak();
    EXPECT_EQ(placeProducts(), 2);
    // New blocks break on entry and on each message.
    EXPECT_EQ(held, (std::vector<std::string>{" 1 placeProducts", "P 2 placeOne", "Po 2 placeOne", "Pomx 2 placeOne",
                                              "Pomxo 2 placeOne"}));
    EXPECT_FALSE(continueEnabled()) << "nothing held any more";

    // Only a break on leaving the inner block, chosen in its row.
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNDiagnosticEnterTitleWidgetID));
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNDiagnosticMessageTitleWidgetID));
    tree(kinKARNDiagnosticTreeWidgetID);
    ASSERT_TRUE(UserDriver::ClickInTreeRow(panel, kinKARNDiagnosticTreeWidgetID, 1, kinKARNDiagnosticBreakOnExitWidgetID));
    held.clear();
    ui().SetEventPassDriver([this] {
        held.push_back(progress);
        if (held.size() == 1) {
            // The panel shows where the operation is held.
            EXPECT_TRUE(ViewPicture::WritePNG(panel, std::string(KARN_TEST_OUTPUT_DIR) + "/diagnosticspanel.png"));
            EXPECT_TRUE(continueEnabled());
            return true;  // a pass without Continue: still held
        }
        return UserDriver::Click(panel, kinKARNDiagnosticContinueWidgetID);
    });
    EXPECT_EQ(placeProducts(), 2);
    EXPECT_EQ(held, (std::vector<std::string>{"Pom", "Pom", "Pomxom"})) << "held at each leaving of placeOne";
}

TEST_F(DiagnosticPanel, TheColumnTitlesSwitchOneKindOfBreakForEveryBlock) {
    placeProducts();
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNDiagnosticEnterTitleWidgetID));
    EXPECT_EQ(tree(kinKARNDiagnosticTreeWidgetID),
              "+* placeProducts | [ ] | [x] | [ ]\n"
              "     placeOne | [ ] | [x] | [ ]\n");
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNDiagnosticExitTitleWidgetID));
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNDiagnosticEnterTitleWidgetID));
    EXPECT_EQ(tree(kinKARNDiagnosticTreeWidgetID),
              "+* placeProducts | [x] | [x] | [x]\n"
              "     placeOne | [x] | [x] | [x]\n");
}

TEST_F(DiagnosticPanel, ResizedThePanelKeepsItsLeastSizeAndItsTreesFollowAboveContinue) {
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(100, 20)));
    EXPECT_EQ(panel->GetFrame().Width(), 207);
    EXPECT_EQ(panel->GetFrame().Height(), 50);
    ASSERT_TRUE(UserDriver::ResizePanel(panel, PMPoint(500, 400)));
    const InterfacePtr<IControlView> area(panel->FindWidget(kinKARNDiagnosticSizedAreaWidgetID, 9999));
    EXPECT_EQ(area->GetFrame().Width(), 500);
    EXPECT_EQ(area->GetFrame().Height(), 400 - 26) << "above the Continue button's height";
}

TEST_F(DiagnosticPanel, AHiddenPanelHoldsNothing) {
    ui().ShowPanel(kinKARNDiagnosticPanelResourceID, false);
    pressContinueAtEachBreak();
    EXPECT_EQ(placeProducts(), 2);
    EXPECT_TRUE(held.empty());
}

}  // namespace
}  // namespace inkarnuidiagnosticpaneltest
