// The variant dialogs over PG-1 (EUR, the default of English, with GBP below it; DE, the default
// of German) selected in the publication view, with both plug-ins, karn-sim serving the sample
// catalogue and the plan's variants mounted into a document built here: what each mode shows
// checked and lets the user change, OK following the checks, the checked variants read back
// from the model and Cancel leaving it empty; the source drop-down of dialog 4802; the drop
// onto a planned page choosing among its mounted variants; pictures of both dialogs.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "generic/ui/dtpVariantHierarchyModel.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/session/Application.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWindow.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuivariantdialogtest {
namespace {

using Model = dtpVariantHierarchyModel;
using Variants = std::vector<dtpPagePlan::Variant>;

std::vector<std::wstring> idsOf(const Variants& variants) {
    std::vector<std::wstring> ids;
    for (const dtpPagePlan::Variant& variant : variants) ids.push_back(variant.versionObjectID);
    return ids;
}

// One shown row: its label, whether its box is checked and whether it may be changed.
struct Row {
    std::string label;
    bool checked = false;
    bool enabled = false;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.label << (row.checked ? " [x]" : " [ ]") << (row.enabled ? "" : " disabled");
}

std::string textOf(IControlView* view) {
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetPlatformString() : std::string("none");
}

// The rows the dialog's tree shows, top to bottom.
std::vector<Row> rowsOf(IDialog& dialog, WidgetID tree) {
    std::vector<Row> rows;
    InterfacePtr<IControlView> view(dialog.FindWidget(tree));
    InterfacePtr<ITreeViewMgr> mgr(view, IID_ITREEVIEWMGR);
    for (int32_t row = 0; mgr && row < mgr->GetRowCount(); ++row) {
        IControlView* widget = mgr->GetRowWidget(row);
        InterfacePtr<IControlView> label(widget->FindWidget(kinKARNUIVariantRowLabelWidgetID, 9));
        InterfacePtr<IControlView> box(widget->FindWidget(kinKARNUIVariantRowCheckWidgetID, 9));
        InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
        rows.push_back({textOf(label), state && state->IsSelected(), box && box->IsEnabled()});
    }
    return rows;
}

// The English text of a key.
std::string english(const char* key) {
    PMString text(key);
    text.Translate();
    return text.GetPlatformString();
}

bool okEnabled(IDialog& dialog) {
    InterfacePtr<IControlView> ok(dialog.FindWidget(kOKButtonWidgetID));
    return ok && ok->IsEnabled();
}

// Ticks or clears the box of the row, as a click on it does.
bool setRow(IDialog& dialog, WidgetID tree, int32_t row, bool checked) {
    InterfacePtr<IControlView> view(dialog.FindWidget(tree));
    InterfacePtr<ITreeViewMgr> mgr(view, IID_ITREEVIEWMGR);
    if (!mgr || row >= mgr->GetRowCount()) return false;
    return UserDriver::SetCheckBox(mgr->GetRowWidget(row), kinKARNUIVariantRowCheckWidgetID, checked);
}

const char* const kEUR = "EUR (default - English)";
const char* const kGBP = "GBP (English)";
const char* const kDE = "DE (default - German)";

// Logged in with PG-1 selected in the publication view and a document of one page in front.
class VariantDialogs : public ::testing::Test {
protected:
    VariantDialogs() {
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        dtpProcessReset::runAll();
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext.clear();
        preferences.showIdAfterName = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
        ui().ShowPanel(kinKARNPublicationViewResourceID);
    }
    ~VariantDialogs() override {
        panel.reset();
        dtpProcessReset::runAll();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // Builds the document (unless told not to), logs in and selects PG-1 in the publication view.
    void selectPlan(bool withDocument = true) {
        if (withDocument) {
            document = builder.PageSize(595.276, 841.89).Pages(1).Build();
            ASSERT_FALSE(document.IsNull()) << builder.GetLastError();
        }
        ASSERT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", uitest::SampleServer::password(), L"",
                                                      0, L"", ""));
        const auto paths = dtpUIDBInterface::getPathsToObject(
            dtpUIDBFacade::it()->createPublicationObjectDetailRequest(dtpKARNObjectRef(L"PG-1", L"Planned Page")));
        ASSERT_EQ(paths.size(), 1u);
        dtpKARNPublicationViewUtils::gotoObject(paths.front());
        ASSERT_EQ(dtpKARNPublicationViewUtils::getSelection().objectID, L"PG-1");
    }
    static dtpPagePlan::Variant variantOf(const dtpObjectDetail& plan, const std::wstring& versionObjectID) {
        for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants)
            if (variant.versionObjectID == versionObjectID) return variant;
        ADD_FAILURE() << "no variant " << dtpKARNStringUtils::toUTF8(versionObjectID);
        return dtpPagePlan::Variant();
    }
    // The variants mounted through the logic plug-in, as the publication view's action does.
    void mount(const std::vector<std::wstring>& versions) {
        InterfacePtr<IinKARNLogicDocCmd> doc(inKARNUIUtils::queryDocCommand());
        ASSERT_TRUE(doc);
        dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
        plan.workspace = dtpUIDBFacade::it()->getCurrentVersion().workspace;
        Variants chosen;
        for (const std::wstring& version : versions) chosen.push_back(variantOf(plan, version));
        // Some of PG-1's cells find no data in the sample catalogue, which the mount answers as
        // a failure; the variants are mounted all the same.
        loggedWhile([&] { doc->mountPlanVariants(plan, chosen); });
        const std::vector<std::wstring> shown = idsOf(doc->getMountedVariants(plan));
        for (const std::wstring& version : versions)
            EXPECT_NE(std::find(shown.begin(), shown.end(), version), shown.end()) << "not mounted";
    }
    // Opens the dialog as its opener does, the driver acting on it while it is open.
    void open(int32_t resource, bool filter, Model::Mode mode, const char* title,
              const std::function<void(IDialog&)>& driver) {
        Model::setOptions(filter, mode);
        ui().SetDialogDriver(resource, driver);
        inKARNUIUtils::showDialog(static_cast<uint32_t>(resource), true, PMString(title));
    }
    static void keepPicture(IDialog& dialog, const std::string& folder, const std::string& name) {
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), folder + "/" + name));
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/" + name);
    }

    docfixture::TextSession env;
    uitest::SampleServer sample;
    docfixture::DocumentBuilder builder;
    UIDRef document;
    InterfacePtr<IControlView> panel;
};

}  // namespace

// Mounting: the mounted EUR shows checked and cannot be changed; OK waits for one more.
TEST_F(VariantDialogs, MountedVariantsShowCheckedAndDisabledAndOKWaitsForOneMore) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    ASSERT_NO_FATAL_FAILURE(mount({L"V-EUR"}));
    std::vector<Row> before;
    std::vector<Row> after;
    std::vector<bool> ok;
    std::string title;
    open(kinKARNUIVariantDialogResourceID, true, Model::kMountVariants, "0xa7b00kinKARNUICreateDocFromPlanTitleKey",
         [&](IDialog& dialog) {
             before = rowsOf(dialog, kinKARNUIVariantTreeWidgetID);
             title = textOf(InterfacePtr<IControlView>(dialog.FindWidget(kinKARNUIVariantTitleWidgetID)));
             ok.push_back(okEnabled(dialog));
             ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, true));
             ok.push_back(okEnabled(dialog));
             ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, false));
             ok.push_back(okEnabled(dialog));
             ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 2, true));
             ok.push_back(okEnabled(dialog));
             after = rowsOf(dialog, kinKARNUIVariantTreeWidgetID);
             UserDriver::Click(dialog, kOKButtonWidgetID);
         });
    EXPECT_EQ(title, english("0xa7b00kinKARNUIVariantTitleKey"));
    EXPECT_EQ(before, (std::vector<Row>{{kEUR, true, false}, {kGBP, false, true}, {kDE, false, true}}));
    EXPECT_EQ(ok, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(after, (std::vector<Row>{{kEUR, true, false}, {kGBP, false, true}, {kDE, true, true}}));
    EXPECT_EQ(idsOf(Model::getSelectedVariants()), (std::vector<std::wstring>{L"V-DE"}))
        << "the mounted EUR is shown checked but not returned";
}

TEST_F(VariantDialogs, CancelLeavesTheModelWithoutSelection) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    open(kinKARNUIVariantDialogResourceID, true, Model::kMountVariants, "", [&](IDialog& dialog) {
        ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 0, true));
        ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, true));
        EXPECT_EQ(Model::getSelectedVariants().size(), 2u);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_TRUE(Model::getSelectedVariants().empty());
}

// Remove copied content (1) and copy content (3), as the model's tables say: only a mounted
// second-level variant may be changed in the first, any second-level variant in the second;
// the mounted default parent is left as it is. GBP is mounted between the cases.
TEST_F(VariantDialogs, TheContentModesShowWhatTheModelsTablesSay) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    const struct {
        const char* name;
        std::vector<std::wstring> mountFirst;
        Model::Mode mode;
        const char* title;
        std::vector<Row> shown;
        bool gbpChecked;  // whether a click on GBP's box checks it
        std::vector<std::wstring> selected;
    } cases[] = {
        {"remove, GBP not mounted",
         {L"V-EUR"},
         Model::kRemoveCopiedVariantContent,
         "0xa7b00kinKARNRemoveCopiedVariantContentTitleKey",
         {{kEUR, false, false}, {kGBP, false, false}, {kDE, false, false}},
         false,
         {}},
        {"copy, GBP not mounted",
         {},
         Model::kCopyVariantContent,
         "0xa7b00kinKARNCopyVariantContentTitleKey",
         {{kEUR, false, false}, {kGBP, false, true}, {kDE, false, false}},
         true,
         {L"V-GBP"}},
        {"remove, GBP mounted",
         {L"V-GBP"},
         Model::kRemoveCopiedVariantContent,
         "0xa7b00kinKARNRemoveCopiedVariantContentTitleKey",
         {{kEUR, false, false}, {kGBP, false, true}, {kDE, false, false}},
         true,
         {L"V-GBP"}},
    };
    for (const auto& c : cases) {
        if (!c.mountFirst.empty()) ASSERT_NO_FATAL_FAILURE(mount(c.mountFirst)) << c.name;
        std::vector<Row> shown;
        std::vector<Row> after;
        bool clicked = false;
        bool ok = true;
        open(kinKARNUIVariantDialogResourceID, true, c.mode, c.title, [&](IDialog& dialog) {
            shown = rowsOf(dialog, kinKARNUIVariantTreeWidgetID);
            ok = okEnabled(dialog);
            clicked = setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, true);
            after = rowsOf(dialog, kinKARNUIVariantTreeWidgetID);
            if (!clicked) ok = okEnabled(dialog);
            UserDriver::Click(dialog, clicked ? kOKButtonWidgetID : kCancelButtonWidgetID);
        });
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(clicked, c.gbpChecked) << c.name;
        ASSERT_EQ(after.size(), 3u) << c.name;
        EXPECT_EQ(after[1].checked, c.gbpChecked) << c.name;
        EXPECT_FALSE(after[0].checked) << "the mounted parent is left as it is; " << c.name;
        EXPECT_FALSE(ok) << "OK waits for a check; " << c.name;
        EXPECT_EQ(idsOf(Model::getSelectedVariants()), c.selected) << c.name;
    }
}

// Copy content with nothing mounted: checking GBP checks its default parent at once.
TEST_F(VariantDialogs, CheckingAVariantChecksItsUnmountedParentAtOnce) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    std::vector<Row> after;
    open(kinKARNUIVariantDialogResourceID, true, Model::kCopyVariantContent, "0xa7b00kinKARNCopyVariantContentTitleKey",
         [&](IDialog& dialog) {
             ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, true));
             after = rowsOf(dialog, kinKARNUIVariantTreeWidgetID);
             UserDriver::Click(dialog, kOKButtonWidgetID);
         });
    EXPECT_EQ(after, (std::vector<Row>{{kEUR, true, false}, {kGBP, true, true}, {kDE, false, false}}));
    EXPECT_EQ(idsOf(Model::getSelectedVariants()), (std::vector<std::wstring>{L"V-EUR", L"V-GBP"}));
}

// Dialog 4802 in both of its modes, EUR and GBP mounted: the drop-down lists them, EUR the
// source at first. Choosing GBP, a non-default source, shows the whole tree, where no other
// non-default variant is left to check; choosing EUR again collapses it to the default
// variants, of which DE is the one to check.
TEST_F(VariantDialogs, TheSourceDropDownListsTheMountedVariantsAndSetsTheSource) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    ASSERT_NO_FATAL_FAILURE(mount({L"V-EUR", L"V-GBP"}));
    for (const auto& [mode, title] :
         {std::pair{Model::kCopySiblingVariantContent, "0xa7b00kinKARNUISiblingVariantDialogTitleKey"},
          std::pair{Model::kRemoveCommonSiblingVariantContent,
                    "0xa7b00kinKARNRemoveCommonSiblingVariantContentTitleKey"}}) {
        std::vector<std::string> entries;
        std::vector<std::wstring> sources;
        std::vector<Row> first;
        std::vector<Row> underGBP;
        std::vector<Row> underEUR;
        std::vector<bool> ok;
        open(kinKARNUIVariantSourceTargetDialogResourceID, true, mode, title, [&](IDialog& dialog) {
            InterfacePtr<IControlView> dropDown(dialog.FindWidget(kinKARNUIVariantSourceWidgetID));
            InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
            ASSERT_TRUE(list);
            for (int32_t i = 0; i < list->Length(); ++i) entries.push_back(list->GetString(i).GetPlatformString());
            sources.push_back(Model::getSelectedSourceVariant().versionObjectID);
            first = rowsOf(dialog, kinKARNUIVariantSourceTargetTreeWidgetID);
            ok.push_back(okEnabled(dialog));
            ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIVariantSourceWidgetID, PMString(kGBP)));
            sources.push_back(Model::getSelectedSourceVariant().versionObjectID);
            underGBP = rowsOf(dialog, kinKARNUIVariantSourceTargetTreeWidgetID);
            ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIVariantSourceWidgetID, PMString(kEUR)));
            sources.push_back(Model::getSelectedSourceVariant().versionObjectID);
            underEUR = rowsOf(dialog, kinKARNUIVariantSourceTargetTreeWidgetID);
            ASSERT_TRUE(setRow(dialog, kinKARNUIVariantSourceTargetTreeWidgetID, 1, true));
            ok.push_back(okEnabled(dialog));
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
        EXPECT_EQ(entries, (std::vector<std::string>{kEUR, kGBP})) << title;
        EXPECT_EQ(sources, (std::vector<std::wstring>{L"V-EUR", L"V-GBP", L"V-EUR"})) << title;
        // Mode 2 shows a mounted variant checked only once the user checks it.
        EXPECT_EQ(first, (std::vector<Row>{{kEUR, false, false}, {kDE, false, true}})) << title;
        EXPECT_EQ(underGBP, (std::vector<Row>{{kEUR, false, false}, {kGBP, false, false}, {kDE, false, false}}))
            << title;
        EXPECT_EQ(underEUR, first) << title;
        EXPECT_EQ(ok, (std::vector<bool>{false, true})) << title;
        EXPECT_EQ(idsOf(Model::getSelectedVariants()), (std::vector<std::wstring>{L"V-DE"})) << title;
    }
}

// Nothing mounted: the drop-down stays empty and the source is the one the model had.
TEST_F(VariantDialogs, WithoutMountedVariantsTheDropDownIsEmptyAndTheSourceStays) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    dtpPagePlan::Variant earlier;
    earlier.versionObjectID = L"V-EARLIER";
    Model::setSelectedSourceVariant(earlier);
    int32_t entries = -1;
    open(kinKARNUIVariantSourceTargetDialogResourceID, true, Model::kCopySiblingVariantContent,
         "0xa7b00kinKARNUISiblingVariantDialogTitleKey", [&](IDialog& dialog) {
             InterfacePtr<IControlView> dropDown(dialog.FindWidget(kinKARNUIVariantSourceWidgetID));
             InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
             entries = list ? list->Length() : -1;
             UserDriver::Click(dialog, kCancelButtonWidgetID);
         });
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(Model::getSelectedSourceVariant().versionObjectID, L"V-EARLIER");
}

// Dialog 4802 opened under a title that is not one of its own: a check finds no source/target
// controller behind the title, says so, and OK stays as it was.
TEST_F(VariantDialogs, ASourceTargetDialogUnderAnotherTitleGetsNoOKUpdate) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    ASSERT_NO_FATAL_FAILURE(mount({L"V-EUR"}));
    bool ok = true;
    const std::string logged = loggedWhile([&] {
        open(kinKARNUIVariantSourceTargetDialogResourceID, true, Model::kCopySiblingVariantContent,
             "0xa7b00kinKARNCopyVariantContentTitleKey", [&](IDialog& dialog) {
                 ASSERT_TRUE(setRow(dialog, kinKARNUIVariantSourceTargetTreeWidgetID, 1, true));
                 ok = okEnabled(dialog);
                 UserDriver::Click(dialog, kCancelButtonWidgetID);
             });
    });
    EXPECT_FALSE(ok);
    EXPECT_NE(logged.find(", dialogController"), std::string::npos) << logged;
}

// Without a document the plan variant dialog cannot tell mounted variants: it says so and
// leaves the model as the opener had it.
TEST_F(VariantDialogs, WithoutADocumentTheFilteredDialogLeavesTheModelAsItWas) {
    ASSERT_NO_FATAL_FAILURE(selectPlan(false));
    Model::setVariantData({}, nullptr);
    std::size_t rows = 99;
    const std::string logged = loggedWhile([&] {
        open(kinKARNUIVariantDialogResourceID, true, Model::kMountVariants, "", [&](IDialog& dialog) {
            rows = rowsOf(dialog, kinKARNUIVariantTreeWidgetID).size();
            UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
    });
    EXPECT_EQ(rows, 0u);
    EXPECT_NE(logged.find(", logicDocCmd"), std::string::npos) << logged;
    EXPECT_EQ(Model::getNumChildren(dtpIntPath()), 0);
}

// A drop onto the page PG-1 is mounted on, with EUR and GBP mounted: dialog 4800 in the drop's
// mode lists the mounted variants, each one to check, and hands back the checked one.
TEST_F(VariantDialogs, ADropOntoThePlannedPageChoosesAmongItsMountedVariants) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    ASSERT_NO_FATAL_FAILURE(mount({L"V-EUR", L"V-GBP"}));
    const dtpLocation onPage{300, 400};
    for (const bool confirm : {false, true}) {
        std::vector<Row> rows;
        std::string title;
        std::string windowTitle;
        Model::Mode mode = Model::kMountVariants;
        ui().SetDialogDriver(kinKARNUIVariantDialogResourceID, [&](IDialog& dialog) {
            rows = rowsOf(dialog, kinKARNUIVariantTreeWidgetID);
            title = textOf(InterfacePtr<IControlView>(dialog.FindWidget(kinKARNUIVariantTitleWidgetID)));
            InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
            windowTitle = window ? window->GetTitle().GetPlatformString() : "none";
            mode = Model::getMode();
            ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, true));
            UserDriver::Click(dialog, confirm ? kOKButtonWidgetID : kCancelButtonWidgetID);
        });
        dtpUIDTPAdaptor::Variants chosen;
        const bool answered = dtpUIDTPAdaptor::openChooseMountVariantDialog(onPage, chosen);
        EXPECT_EQ(rows, (std::vector<Row>{{kEUR, false, true}, {kGBP, false, true}})) << confirm;
        EXPECT_EQ(title, english("0xa7b00kinKARNUIVariantDDTitleKey"));
        EXPECT_EQ(windowTitle, "0xa7b00kinKARNUIVariantDDDialogTitleKey");
        EXPECT_EQ(mode, Model::kChooseDropVariant);
        EXPECT_FALSE(Model::getFilterMountedVariants());
        EXPECT_EQ(answered, confirm);
        EXPECT_EQ(idsOf(chosen), confirm ? std::vector<std::wstring>{L"V-GBP"} : std::vector<std::wstring>{});
    }
}

TEST_F(VariantDialogs, Pictures) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    ASSERT_NO_FATAL_FAILURE(mount({L"V-EUR"}));
    const std::string folder = env.GetFolder();
    open(kinKARNUIVariantDialogResourceID, true, Model::kMountVariants, "", [&](IDialog& dialog) {
        ASSERT_TRUE(setRow(dialog, kinKARNUIVariantTreeWidgetID, 1, true));
        keepPicture(dialog, folder, "variants.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_NO_FATAL_FAILURE(mount({L"V-GBP"}));
    open(kinKARNUIVariantSourceTargetDialogResourceID, true, Model::kCopySiblingVariantContent,
         "0xa7b00kinKARNUISiblingVariantDialogTitleKey", [&](IDialog& dialog) {
             ASSERT_TRUE(setRow(dialog, kinKARNUIVariantSourceTargetTreeWidgetID, 1, true));
             keepPicture(dialog, folder, "variantsourcetarget.png");
             UserDriver::Click(dialog, kCancelButtonWidgetID);
         });
}

// The document facade listing its mounted variants in reverse plan order: the drop-down's
// entries still stand for their own variants.
constexpr ImplementationID kReversedMountsDocCmdImpl{0x7EC9};

class ReversedMountsDocCmd : public inKARNLogicDocCmd {
public:
    using inKARNLogicDocCmd::inKARNLogicDocCmd;
    Variants getMountedVariants(const dtpObjectDetail& plan) override {
        Variants mounted = inKARNLogicDocCmd::getMountedVariants(plan);
        std::reverse(mounted.begin(), mounted.end());
        return mounted;
    }
};

class VariantDialogsOverReversedMounts : public VariantDialogs {
protected:
    VariantDialogsOverReversedMounts() {
        ObjectModel& model = session().GetObjectModel();
        EXPECT_TRUE(model.RegisterImplementation(kReversedMountsDocCmdImpl, "ReversedMountsDocCmd",
                                                 &MakeImplementation<ReversedMountsDocCmd>));
        EXPECT_TRUE(model.AddInterfaces(kDocumentClass, {{IID_IINKARNLOGICDOCCMD, kReversedMountsDocCmdImpl}}));
    }
};

TEST_F(VariantDialogsOverReversedMounts, TheChosenEntryIsTheSourceWhateverOrderTheMountsAreListedIn) {
    ASSERT_NO_FATAL_FAILURE(selectPlan());
    ASSERT_NO_FATAL_FAILURE(mount({L"V-EUR", L"V-GBP"}));
    InterfacePtr<IinKARNLogicDocCmd> doc(inKARNUIUtils::queryDocCommand());
    ASSERT_TRUE(doc);
    ASSERT_EQ(idsOf(doc->getMountedVariants(dtpKARNPublicationViewUtils::getSelectionPlan())),
              (std::vector<std::wstring>{L"V-GBP", L"V-EUR"}));
    std::vector<std::wstring> chosen;
    open(kinKARNUIVariantSourceTargetDialogResourceID, true, Model::kCopySiblingVariantContent,
         "0xa7b00kinKARNUISiblingVariantDialogTitleKey", [&](IDialog& dialog) {
             ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIVariantSourceWidgetID, PMString(kGBP)));
             chosen.push_back(Model::getSelectedSourceVariant().versionObjectID);
             ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIVariantSourceWidgetID, PMString(kEUR)));
             chosen.push_back(Model::getSelectedSourceVariant().versionObjectID);
             UserDriver::Click(dialog, kCancelButtonWidgetID);
         });
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"V-GBP", L"V-EUR"}));
}

}  // namespace inkarnuivariantdialogtest
