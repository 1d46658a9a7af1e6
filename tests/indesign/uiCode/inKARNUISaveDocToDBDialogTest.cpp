// The save-to-server dialog with both plug-ins and karn-sim: the size range it checks, the
// groups each kind of save shows, and the save after it, which a cancelled dialog and a save
// without a confirmed dialog of its own never run.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/session/Application.h"
#include "host/cmd/CmdUtils.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/ServerState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnuisavedoctodbdialogtest {
namespace {

using uitest::SampleServer;
using Support = dtpSaveDocToDBWidgetSupport;

class SaveDialog : public ::testing::Test {
protected:
    SaveDialog() : text(builder) {
        dtpLog::resetInstance();
        Support::resetSaveData();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        document = builder.PageSize(400, 600).Pages(1).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    }
    ~SaveDialog() override {
        Support::resetSaveData();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    void play(const std::function<void(IDialog&)>& driver) {
        ui().SetDialogDriver(kinKARNUISaveDocToDBDialogResourceID, driver);
        inKARNUIUtils::showDialog(kinKARNUISaveDocToDBDialogResourceID, true);
    }
    IDocument* hostDocument() {
        InterfacePtr<IDocument> found(document, IID_IDOCUMENT);
        return found.get();
    }
    // Runs the save after the dialog; true when it went to the server or told the user why not.
    bool saveAttempted(bool* result = nullptr) {
        const std::size_t requests = sample.server->requests().size();
        const std::size_t alerts = session().GetUserInteraction().GetAlerts().size();
        const bool saved = inKARNSaveDocToDBWidgetSupport::performDTPSave(hostDocument());
        if (result) *result = saved;
        return sample.server->requests().size() != requests || session().GetUserInteraction().GetAlerts().size() != alerts;
    }
    // The document's data name English, the main workspace and the footwear as the parent.
    void parentIsTheFootwear() {
        InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
        ASSERT_TRUE(facade);
        dtpKARNDocDataHolder data = facade->getDocData();
        data.context = dtpContextID(L"EN");
        data.workspace = dtpWorkspaceID(L"Main");
        data.parentObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
        facade->setDocData(data, false);
    }
    // The same, and the document is saved to its file.
    void belowTheFootwear() {
        ASSERT_NO_FATAL_FAILURE(parentIsTheFootwear());
        ASSERT_TRUE(inKARNUIUtils::saveDocument(document));
    }
    static bool shown(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> view(dialog.FindWidget(id));
        return view && view->IsVisible();
    }
    static std::string treeBottom(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUISaveTreeWidgetID));
        std::ostringstream out;
        out << static_cast<double>(view->GetFrame().Bottom());
        return out.str();
    }
    static std::string closeAndDelete(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUISaveCloseAndDeleteWidgetID));
        InterfacePtr<ITriStateControlData> box(view, IID_ITRISTATECONTROLDATA);
        return std::string(view->IsEnabled() ? "enabled" : "disabled") + (box->IsSelected() ? " ticked" : " clear");
    }

    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    SampleServer sample;
    UIDRef document;
};

// A size range typed in and what OK makes of it.
struct Range {
    const char* name;
    const char* minWidth;
    const char* maxWidth;
    const char* minHeight;
    const char* maxHeight;
    uint32_t focused;  // 0: valid, the dialog closes
};

void PrintTo(const Range& range, std::ostream* out) { *out << range.name; }

class SaveDialogRanges : public SaveDialog, public ::testing::WithParamInterface<Range> {};

TEST_P(SaveDialogRanges, ARefusedSizeKeepsTheDialogOpenAtItsField) {
    const Range& range = GetParam();
    const std::size_t alerts = session().GetUserInteraction().GetAlerts().size();
    play([&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Product template")));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMinWidthWidgetID, PMString(range.minWidth)));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMaxWidthWidgetID, PMString(range.maxWidth)));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMinHeightWidgetID, PMString(range.minHeight)));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMaxHeightWidgetID, PMString(range.maxHeight)));
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    const DialogRecord& record = ui().GetDialogRecords()[0];
    EXPECT_EQ(record.failedValidations, range.focused ? 1 : 0);
    if (range.focused) EXPECT_EQ(record.lastFocus, WidgetID(range.focused));
    EXPECT_EQ(session().GetUserInteraction().GetAlerts().size(), alerts + (range.focused ? 1 : 0));
    EXPECT_EQ(Support::sDoSave, range.focused == 0);
    if (range.focused == 0) {
        EXPECT_EQ(Support::sDataChoice, dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
        EXPECT_TRUE(Support::sDocDataHolder.templateSizeSet);
        EXPECT_EQ(Support::sDocDataHolder.templateMaxWidth, 200.0);
        // The save writes the range into the document first, whatever the server answers.
        saveAttempted();
        InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
        ASSERT_TRUE(facade);
        const dtpKARNDocDataHolder written = facade->getDocData();
        EXPECT_TRUE(written.templateSizeSet);
        EXPECT_EQ(written.templateMinWidth, 200.0);
        EXPECT_EQ(written.templateMaxWidth, 200.0);
        EXPECT_EQ(written.templateMinHeight, 100.0);
        EXPECT_EQ(written.templateMaxHeight, 100.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaveDialogRanges,
                         ::testing::Values(Range{"Equal", "200", "200", "100", "100", 0},
                                           Range{"WidthInverted", "250", "200", "100", "120", 0xa7b2d},
                                           Range{"HeightInverted", "100", "200", "130", "120", 0xa7b2f},
                                           Range{"BothInvertedWidthFirst", "250", "200", "130", "120", 0xa7b2d},
                                           // What is no size of a template never reaches the server.
                                           Range{"ClearedMinWidth", "", "200", "100", "100", 0xa7b2c},
                                           Range{"TextMinWidth", "abc", "200", "100", "100", 0xa7b2c},
                                           Range{"NegativeMaxWidth", "200", "-20", "100", "100", 0xa7b2d},
                                           Range{"NotANumberMinHeight", "200", "200", "nan", "100", 0xa7b2e},
                                           Range{"InfiniteMaxHeight", "200", "200", "100", "1e999", 0xa7b2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDialog, EachKindShowsItsGroupAndAPriceTemplateNeitherNorCloseAndDelete) {
    std::vector<std::string> seen;
    play([&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Product template")));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUISaveCloseAndDeleteWidgetID, true));
        seen.push_back(std::string(shown(dialog, kinKARNUISaveMaxHeightWidgetID) ? "sizes" : "-") + " " +
                       (shown(dialog, kinKARNUISavePlanStatesWidgetID) ? "plans" : "-") + " " + treeBottom(dialog) +
                       " " + closeAndDelete(dialog));
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Price template")));
        seen.push_back(std::string(shown(dialog, kinKARNUISaveMaxHeightWidgetID) ? "sizes" : "-") + " " +
                       (shown(dialog, kinKARNUISavePlanStatesWidgetID) ? "plans" : "-") + " " + treeBottom(dialog) +
                       " " + closeAndDelete(dialog));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"sizes - 284 enabled ticked", "- - 370 disabled clear"}));
}

TEST_F(SaveDialog, ACancelledDialogSavesNothingAndAConfirmationSavesOnce) {
    play([](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    bool result = false;
    EXPECT_FALSE(saveAttempted(&result));
    EXPECT_TRUE(result) << "nothing to save is no failure";

    play([](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Page template")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(Support::sDoSave);
    EXPECT_EQ(Support::sDataChoice, dtpKARNDocDataHolder::PAGE_TEMPLATE);
    EXPECT_TRUE(saveAttempted());
    // A later save whose dialog never got as far as its own data saves nothing again.
    EXPECT_FALSE(saveAttempted(&result));
    EXPECT_TRUE(result);
    EXPECT_FALSE(inKARNSaveDocToDBWidgetSupport::performDTPSave(nullptr)) << "no document";
}

TEST_F(SaveDialog, TheDocumentsDataChooseTheKindAndTheParentThatOkSavesBelow) {
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(facade);
    dtpKARNDocDataHolder data = facade->getDocData();
    data.context = dtpContextID(L"EN");
    data.workspace = dtpWorkspaceID(L"Main");
    data.parentObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    data.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    facade->setDocData(data, false);
    std::string kind;
    play([&](IDialog& dialog) {
        InterfacePtr<IControlView> choices(dialog.FindWidget(kinKARNUISaveChoiceWidgetID));
        InterfacePtr<IStringListControlData> entries(choices, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> chosen(choices, IID_IDROPDOWNLISTCONTROLLER);
        ASSERT_TRUE(entries && chosen);
        const int32_t index = chosen->GetSelected();
        ASSERT_GE(index, 0);
        kind = entries->GetString(index).GetUTF8String();
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(kind, "Document and page data");
    ASSERT_TRUE(Support::sDoSave);
    EXPECT_EQ(Support::sDataChoice, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(Support::sParentRef, dtpKARNObjectRef(L"CL-FOOT", L"Classification"))
        << "the parent named in the document, shown and selected in the tree";
}

// Page data below a classification, which no publication lies above, ask nothing, whatever
// versions the layers use: there is no publication that could differ from theirs. (Which
// publications do differ is the save support's own table.)
TEST_F(SaveDialog, PageDataBelowAClassificationAskNoQuestion) {
    {
        dtpDocument front(new inKARNDocumentHelper(document));
        const std::unique_ptr<dtpPageItem> frame =
            inKARNLogicUtils::createPageItem(text.TextFrame(0, PMRect(20, 20, 200, 60), "Euro"));
        ASSERT_TRUE(frame);
        dtpPlaceData placed;
        placed.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"));
        dtpDocumentNS::LayerData layer(L"V-EUR", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
        layer.versionObjectIDs = {L"V-EUR"};
        front.getDocumentHelper()->markPlacedItems(placed, {frame.get()}, {{frame->getLayerName(), layer}});
    }
    ASSERT_NO_FATAL_FAILURE(parentIsTheFootwear());
    const auto confirmAs = [&](const char* kind) {
        play([kind](IDialog& dialog) {
            ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString(kind)));
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
    };
    const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
    const std::size_t before = alerts.size();
    for (const char* kind : {"Page data", "Document and page data", "Product template"}) {
        confirmAs(kind);
        EXPECT_EQ(alerts.size(), before) << kind << ": " << (alerts.empty() ? "" : alerts.back().message);
        ASSERT_TRUE(Support::sDoSave) << kind;
        EXPECT_EQ(Support::sParentRef, dtpKARNObjectRef(L"CL-FOOT", L"Classification")) << kind;
    }
}

// From the menu: a document kept in a file, saved as the dialog chose with close-and-delete.
TEST_F(SaveDialog, CloseAndDeleteFollowsOnlyASuccessfulSave) {
    const std::string file = env.GetFolder() + "/catalogue.indd";
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file)), kSuccess);
    Database* database = document.GetDataBase();
    const auto isOpen = [&] {
        for (Database* open : session().GetApplication().GetDocuments())
            if (open == database) return true;
        return false;
    };
    // Nothing selected in the tree: no parent to save below, so the server refuses.
    ui().SetDialogDriver(kinKARNUISaveDocToDBDialogResourceID, [](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Page template")));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUISaveCloseAndDeleteWidgetID, true));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kSaveToServer));
    CmdUtils::ProcessScheduledCmds();
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_TRUE(Support::sCloseAndDelete);
    EXPECT_TRUE(isOpen()) << "a failed save keeps the document";
    EXPECT_TRUE(std::filesystem::exists(file));

    // Below the footwear the document and its pages are saved; then it closes and its file goes.
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(facade);
    dtpKARNDocDataHolder data = facade->getDocData();
    data.context = dtpContextID(L"EN");
    data.workspace = dtpWorkspaceID(L"Main");
    data.parentObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    facade->setDocData(data, false);
    facade.reset();
    ASSERT_TRUE(inKARNUIUtils::saveDocument(document));
    const std::size_t written = sample.server->requests().forOperation("documentWrite").size();
    ui().SetDialogDriver(kinKARNUISaveDocToDBDialogResourceID, [](IDialog& dialog) {
        ASSERT_TRUE(
            UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Document and page data")));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUISaveCloseAndDeleteWidgetID, true));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kSaveToServer));
    // The file goes in a command scheduled for after the close, as the host's idle time runs it.
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(sample.server->requests().forOperation("documentWrite").size(), written + 1);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A product template saved below the footwear with the range typed in: the server stores the
// document file and the range in millimetres on a new template object, and the document names it.
TEST_F(SaveDialog, AProductTemplateGoesToTheServerWithItsSizeRange) {
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/boot-module.indd")), kSuccess);
    belowTheFootwear();
    if (HasFatalFailure()) return;
    play([](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Product template")));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMinWidthWidgetID, PMString("72")));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMaxWidthWidgetID, PMString("144")));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMinHeightWidgetID, PMString("36")));
        ASSERT_TRUE(UserDriver::SetText(dialog, kinKARNUISaveMaxHeightWidgetID, PMString("108")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const std::size_t uploads = sample.server->requests().forPath("/IntegrationAPI/documentupload").size();
    bool saved = false;
    ASSERT_TRUE(saveAttempted(&saved));
    const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
    ASSERT_TRUE(saved) << (alerts.empty() ? std::string("no alert") : alerts.back().message);
    ASSERT_EQ(sample.server->requests().forOperation("documentWrite").size(), 1u);
    EXPECT_EQ(sample.server->requests().forPath("/IntegrationAPI/documentupload").size(), uploads + 1);

    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(facade);
    const dtpKARNDocDataHolder written = facade->getDocData();
    EXPECT_EQ(written.dataLevel, dtpKARNDocDataHolder::PRODUCT_TEMPLATE);
    ASSERT_FALSE(written.object.objectID.empty()) << "the document names the object the server made";
    EXPECT_TRUE(written.templateSizeSet);
    EXPECT_EQ(written.templateMaxHeight, 108.0);
    const std::string id = dtpKARNStringUtils::toUTF8(written.object.objectID);
    struct Stored {
        bool found = false;
        std::string userType;
        std::vector<std::string> values;
        std::size_t bytes = 0;
        bool belowFootwear = false;
    };
    const Stored stored = sample.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
        Stored out;
        const karnsim::CatalogueObject* object = catalogue.findObject(id);
        if (!object) return out;
        out.found = true;
        out.userType = object->userType.value_or("");
        for (const karnsim::AttributeValue& value : object->values)
            out.values.push_back(value.attribute + "=" + (value.texts.empty() ? "" : value.texts.front()));
        out.bytes = object->content.size();
        if (const karnsim::CatalogueObject* parent = catalogue.findObject("CL-FOOT"))
            for (const karnsim::ChildLink& child : parent->children)
                out.belowFootwear = out.belowFootwear || child.id == id;
        return out;
    });
    ASSERT_TRUE(stored.found) << id;
    EXPECT_EQ(stored.userType, "varel.ProductTemplate.InDesign");
    EXPECT_EQ(stored.values, (std::vector<std::string>{
                                 "varel.publication.prodTemplate.minWidth=25.4",
                                 "varel.publication.prodTemplate.maxWidth=50.8",
                                 "varel.publication.prodTemplate.minHeight=12.7",
                                 "varel.publication.prodTemplate.maxHeight=38.1",
                             }));
    EXPECT_EQ(stored.bytes, std::filesystem::file_size(env.GetFolder() + "/boot-module.indd"))
        << "the document file as saved";
    EXPECT_TRUE(stored.belowFootwear);
}

// Rows of the plan-state list, and the plan chosen again from a row through the choose-plan
// dialog: from the row's own plan when it is in order, from the structure's selection (none
// here) when it is bad for the parent.
TEST_F(SaveDialog, APlanChosenAgainFromARowShowsAsChosen) {
    dtpPagePlanState inOrder;
    inOrder.pageNumber = 1;
    inOrder.planID = L"PG-1";
    inOrder.planPath = L"/PUB-2024/SEC-FOOT/PG-1";
    inOrder.state = dtpPagePlanState::PlanOK;
    dtpPagePlanState bad = inOrder;
    bad.pageNumber = 2;
    bad.planID = L"PG-9";
    bad.planPath = L"/PUB-2023/PG-9";
    bad.state = dtpPagePlanState::PlanBad;
    std::vector<std::string> rows;
    std::vector<std::string> startedAt;
    ui().SetDialogDriver(kinKARNCVDialogResourceID, [&](IDialog& dialog) {
        IControlView* view = dialog.GetDialogView();
        InterfacePtr<IControlView> tree(view->FindWidget(kinKARNCVTreeWidgetID, 9999));
        const std::string rows = ViewPicture::TreeSnapshot(tree);
        // The selected row, marked "*", where the choice starts.
        std::istringstream lines(rows);
        std::string line;
        std::string selected = "none";
        while (std::getline(lines, line))
            if (line.find('*') != std::string::npos) selected = line.substr(line.find('*') + 2);
        startedAt.push_back(selected);
        InterfacePtr<ITreeViewMgr> mgr(tree, IID_ITREEVIEWMGR);
        const auto rowOf = [&](const std::string& words) {
            std::istringstream lines(ViewPicture::TreeSnapshot(tree));
            std::string line;
            for (int32_t row = 0; std::getline(lines, line); ++row)
                if (line.find(words) != std::string::npos) return row;
            return -1;
        };
        for (const char* level : {"Trailhead Outdoor 2024", "Footwear and clothing"})
            if (rowOf("1 Footwear") < 0) ASSERT_TRUE(UserDriver::ExpandTreeRow(view, kinKARNCVTreeWidgetID, rowOf(level)));
        ASSERT_TRUE(UserDriver::SelectTreeRow(view, kinKARNCVTreeWidgetID, rowOf("1 Footwear")));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    play([&](IDialog& dialog) {
        Support::sPagePlanStates = {inOrder, bad};
        // Page data with a plan not in order shows the list.
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Page data")));
        ASSERT_TRUE(shown(dialog, kinKARNUISavePlanStatesWidgetID));
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNUISavePlanStatesWidgetID));
        InterfacePtr<ITreeViewMgr>(list, IID_ITREEVIEWMGR)->ChangeRoot(true);
        rows.push_back(ViewPicture::TreeSnapshot(list));
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUISavePlanStatesWidgetID, 1,
                                               kinKARNUIPlanRowButtonWidgetID));
        rows.push_back(ViewPicture::TreeSnapshot(list));
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUISavePlanStatesWidgetID, 0,
                                               kinKARNUIPlanRowButtonWidgetID));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "   1 | /PUB-2024/SEC-FOOT/PG-1 | In order | Choose\n   2 | /PUB-2023/PG-9 | Not of this parent | Choose\n");
    EXPECT_EQ(rows[1], "   1 | /PUB-2024/SEC-FOOT/PG-1 | In order | Choose\n"
                        "   2 | Trailhead Outdoor 2024/Footwear and clothing/1 Footwear | Chosen | Choose\n");
    EXPECT_EQ(startedAt, (std::vector<std::string>{"none", "1 Footwear"}));
}

// A document write whose answer never reaches the client: the save looks on the server for the
// object it asked to write. Stored all the same, the save counts as done and the document names
// the object; not seen stored, the user reads in words that it may be; a retry never makes a
// second object.
class SaveWithLostAnswer : public SaveDialog {
protected:
    // The client's SOAP time-out for the one save that meets a held answer, which ends only
    // there. The preferences hold one SOAP time-out for every call, so the write's check before
    // it and the look-up after it have it too; the server answers both at once. The file goes
    // up over HTTP, whose time-out stays long, and so does everything before and after that
    // save (the dialog, the preparation, the retry).
    static constexpr int kHeldAnswerTimeOut = 2;

    SaveWithLostAnswer() {
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/boot-module.indd")), kSuccess);
        InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
        dtpKARNDocDataHolder docData = facade->getDocData();
        docData.context = dtpContextID(L"EN");
        docData.workspace = dtpWorkspaceID(L"Main");
        docData.parentObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
        facade->setDocData(docData, false);
        EXPECT_TRUE(inKARNUIUtils::saveDocument(document));
    }
    ~SaveWithLostAnswer() override {
        sample.server->faults().clear();
        sample.server->faults().releaseHeld();
    }
    static void setSoapTimeOut(int seconds) {
        dtpKARNAppDataHolder data = dtpKARNUtils::getKARNAppDataHolder(false);
        data.soapTimeout = seconds;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    // The save as the user asks for it; with a time-out given, the save itself (after the
    // dialog) runs with it.
    bool save(int soapTimeOut = 0) {
        play([](IDialog& dialog) {
            ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Page template")));
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
        const int usual = dtpKARNUtils::getKARNAppDataHolder(false).soapTimeout;
        if (soapTimeOut > 0) setSoapTimeOut(soapTimeOut);
        const bool saved = inKARNSaveDocToDBWidgetSupport::performDTPSave(hostDocument());
        setSoapTimeOut(usual);
        return saved;
    }
    // The server's page templates below the footwear.
    std::vector<std::string> templatesBelowFootwear() {
        return sample.server->state().catalogue.read([](const karnsim::Catalogue& catalogue) {
            std::vector<std::string> ids;
            if (const karnsim::CatalogueObject* parent = catalogue.findObject("CL-FOOT"))
                for (const karnsim::ChildLink& child : parent->children)
                    if (const karnsim::CatalogueObject* object = catalogue.findObject(child.id);
                        object && object->userType.value_or("").find("PageTemplate") != std::string::npos)
                        ids.push_back(child.id);
            return ids;
        });
    }
    std::wstring namedObject() {
        InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
        return facade->getDocData().object.objectID;
    }
    std::size_t alertCount() { return session().GetUserInteraction().GetAlerts().size(); }
};

TEST_F(SaveWithLostAnswer, AWriteStoredWhoseAnswerNeverCameCountsAsDoneAndTheDocumentNamesIt) {
    const std::vector<std::string> before = templatesBelowFootwear();
    // The server stores the write and holds its answer back until the client has given up.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("documentWrite"), karnsim::Fault::holdAnswer(), 1);
    const std::size_t alerts = alertCount();
    EXPECT_TRUE(save(kHeldAnswerTimeOut));
    sample.server->faults().releaseHeld();
    const std::vector<karnsim::CapturedRequest> writes = sample.server->requests().forOperation("documentWrite");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].fault, "hold answer");
    const std::vector<std::string> after = templatesBelowFootwear();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(after.back()), namedObject()) << "the document names the stored object";
    EXPECT_EQ(uitest::alertFaults(session().GetUserInteraction().GetAlerts(), alerts, /*completedInFull=*/true), "")
        << "saved in full: the lost answer is the log's";

    // Saved again: the same object is written, no second one is made.
    EXPECT_TRUE(save());
    EXPECT_EQ(templatesBelowFootwear(), after);
}

TEST_F(SaveWithLostAnswer, AWriteNeverStoredIsToldInWordsAndARetryMakesOneObject) {
    const std::vector<std::string> before = templatesBelowFootwear();
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("documentWrite"), karnsim::Fault::dropConnection(),
                                1);
    const std::size_t alerts = alertCount();
    EXPECT_FALSE(save());
    EXPECT_EQ(templatesBelowFootwear(), before);
    const std::vector<AlertRecord>& shown = session().GetUserInteraction().GetAlerts();
    ASSERT_EQ(shown.size(), alerts + 1) << "the save, told once, with the dropped connection as its reason";
    EXPECT_EQ(shown.back().message.find("0x"), std::string::npos) << shown.back().message;
    // Dropped after it was sent: the server may have stored it, which the user is told to check.
    EXPECT_NE(shown.back().message.find("may have stored it"), std::string::npos) << shown.back().message;
    EXPECT_EQ(shown.back().message.find("not on the server"), std::string::npos) << shown.back().message;

    EXPECT_TRUE(save());
    const std::vector<std::string> after = templatesBelowFootwear();
    ASSERT_EQ(after.size(), before.size() + 1) << "one object";
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(after.back()), namedObject());
    EXPECT_TRUE(save());
    EXPECT_EQ(templatesBelowFootwear(), after);
}

// The server stores the write only after the client gave up: the user reads that it may be
// stored; saved again unchanged, nothing is written a second time; changed before the next save,
// it is written again, to the same object.
TEST_F(SaveWithLostAnswer, AWriteStoredLateIsNotWrittenAgainUnlessTheDocumentChanged) {
    const std::vector<std::string> before = templatesBelowFootwear();
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("documentWrite"), karnsim::Fault::hold(), 1);
    EXPECT_FALSE(save(kHeldAnswerTimeOut));
    EXPECT_EQ(templatesBelowFootwear(), before);
    ASSERT_FALSE(session().GetUserInteraction().GetAlerts().empty());
    EXPECT_NE(session().GetUserInteraction().GetAlerts().back().message.find("may have stored it"), std::string::npos);
    std::vector<karnsim::CapturedRequest> writes = sample.server->requests().forOperation("documentWrite");
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_TRUE(uitest::finishLate(*sample.server, writes[0].sequence));
    const std::vector<std::string> after = templatesBelowFootwear();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(dtpKARNStringUtils::fromUTF8(after.back()), namedObject());
    const auto revision = [&] {
        return sample.server->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            return catalogue.findObject(after.back())->currentRevision.value_or("");
        });
    };
    const std::string stored = revision();

    EXPECT_TRUE(save());
    EXPECT_EQ(sample.server->requests().forOperation("documentWrite").size(), 1u) << "no second write";
    EXPECT_EQ(revision(), stored);

    // Lost and stored late once more, then changed before it is saved again: the changed
    // document is written, to the same object.
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("documentWrite"), karnsim::Fault::hold(), 1);
    EXPECT_FALSE(save(kHeldAnswerTimeOut));
    writes = sample.server->requests().forOperation("documentWrite");
    ASSERT_EQ(writes.size(), 2u);
    ASSERT_TRUE(uitest::finishLate(*sample.server, writes[1].sequence));
    const std::string storedLate = revision();
    EXPECT_NE(storedLate, stored);
    text.TextFrame(0, PMRect(20, 20, 200, 60), "Changed after the save");
    EXPECT_TRUE(save());
    EXPECT_EQ(sample.server->requests().forOperation("documentWrite").size(), 3u) << "the changed document is written";
    EXPECT_NE(revision(), storedLate);
    EXPECT_EQ(templatesBelowFootwear(), after) << "to the same object";
}

// The save of page data links each page to its plan as the plan states the dialog read say: a
// plan the server calls bad for the section is left out. The dialog's read of the states is the
// save's own: refused once, the save asks it again and links as without the fault; refused every
// time, nothing is saved and the user is told once, in words naming the call and the server,
// never in the transport's text. Page 1 holds PG-2, which the sample section SEC-FOOT calls bad.
struct PlanStateRefusal {
    const char* name;
    const uitest::ServerFaultKind* kind;
    int times;  // 0: answered, 1: refused once, -1: every time
};

void PrintTo(const PlanStateRefusal& row, std::ostream* out) { *out << row.name; }

class SavePlanStates : public SaveDialog, public ::testing::WithParamInterface<PlanStateRefusal> {
protected:
    SavePlanStates() {
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/planned.indd")), kSuccess);
        dtpDocument front(new inKARNDocumentHelper(document));
        const std::unique_ptr<dtpPageItem> frame =
            inKARNLogicUtils::createPageItem(text.TextFrame(0, PMRect(20, 20, 200, 60), "Boot"));
        EXPECT_TRUE(frame);
        if (!frame) return;
        dtpPlaceData placed;
        placed.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"));
        placed.plannedPage = dtpKARNObjectRef(L"PG-2", L"Planned Page");
        front.getDocumentHelper()->markPlacedItems(placed, {frame.get()}, {});
        belowTheFootwear();
    }
    // The error alerts from the one numbered `from` on; the save's question whether to save a
    // document whose variants are not all mounted is none.
    std::size_t errorsSince(std::size_t from) {
        const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
        std::size_t errors = 0;
        for (std::size_t a = from; a < alerts.size(); ++a) errors += alerts[a].kind == AlertKind::Error ? 1 : 0;
        return errors;
    }
};

TEST_P(SavePlanStates, APageIsLinkedOnlyToAPlanTheServerCallsGoodOrNothingIsSavedAndToldOnce) {
    const PlanStateRefusal& row = GetParam();
    const std::vector<AlertRecord>& alerts = session().GetUserInteraction().GetAlerts();
    const std::size_t alertsBefore = alerts.size();
    // The section's read is the second: the first is of the classification the tree preselects.
    karnsim::FaultTarget sectionRead = karnsim::FaultTarget::operationNamed("getPlanState");
    sectionRead.skip = 1;
    if (row.times != 0) sample.server->faults().add(sectionRead, row.kind->fault, row.times);
    ui().SetDialogDriver(kinKARNUISaveDocToDBDialogResourceID, [this](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Page data")));
        // The states of the section the pages belong to, read as the dialog reads them for a
        // section chosen in its tree (the sample's tree shows classifications only).
        InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
        ASSERT_TRUE(facade);
        inKARNSaveDocToDBWidgetSupport::readPagePlanState(
            *facade, dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kSaveToServer));
    CmdUtils::ProcessScheduledCmds();
    sample.server->faults().clear();
    EXPECT_EQ(sample.server->requests().forOperation("getPlanState").size(), row.times == 0 ? 2u : 3u)
        << "the dialog read the states of its tree's choice and of the section, and the save asked again";
    const std::vector<karnsim::CapturedRequest> written = sample.server->requests().forOperation("documentWrite");
    std::string told;
    for (std::size_t a = alertsBefore; a < alerts.size(); ++a) told += alerts[a].message + "\n";
    if (row.times >= 0) {
        ASSERT_EQ(written.size(), 1u) << told;
        EXPECT_EQ(written.front().body.find("<plannedPageObjectID>PG-2<"), std::string::npos) << "linked to a bad plan";
        EXPECT_EQ(errorsSince(alertsBefore), 0u) << told;
        return;
    }
    EXPECT_TRUE(written.empty()) << "nothing saved";
    EXPECT_TRUE(sample.server->requests().forOperation("preDocumentWrite").empty());
    ASSERT_EQ(errorsSince(alertsBefore), 1u) << told;
    const std::string& message = alerts.back().message;
    EXPECT_EQ(alerts.back().kind, AlertKind::Error);
    EXPECT_NE(message.find("plan states of the pages could not be read"), std::string::npos) << message;
    EXPECT_NE(message.find("getPlanState at " + sample.server->url()), std::string::npos) << message;
    EXPECT_EQ(message.find("SOAP FAULT"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SavePlanStates,
    ::testing::Values(PlanStateRefusal{"Answered", &uitest::refusalKinds()[0], 0},
                      PlanStateRefusal{"Status500Once", &uitest::refusalKinds()[0], 1},
                      PlanStateRefusal{"DroppedConnectionOnce", &uitest::refusalKinds()[1], 1},
                      PlanStateRefusal{"Status500EveryTime", &uitest::refusalKinds()[0], -1},
                      PlanStateRefusal{"DroppedConnectionEveryTime", &uitest::refusalKinds()[1], -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDialog, Picture) {
    play([&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Product template")));
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), env.GetFolder() + "/savetoserver.png"));
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/savetoserver.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace
}  // namespace inkarnuisavedoctodbdialogtest
