// The plug-in's dialogs opened through the utilities, waiting and not, with a title and with a
// value for the controller; the front document's facade and data.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/doc/DocumentFiles.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/ui/CDialogController.h"
#include "host/ui/IControlView.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserDriver.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <optional>

namespace inkarnuiutilstest {
namespace {

using uitest::UIPlugInFixture;

constexpr ImplementationID kValueControllerImpl{0x7E70};
constexpr int32_t kTestDialog = 4800;

// What the dialog's controller found when it initialised: the value its opener handed over.
std::optional<bool> gValueSeen;

class ValueController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields(IActiveContext*) override {
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        InterfacePtr<IBoolData> value(dialog ? dialog->GetDialogView() : nullptr, IID_IBOOLDATA);
        gValueSeen = value ? std::optional<bool>(value->Get()) : std::nullopt;
    }
};

// Dialogs that later parts of the plug-in bring, stood in here by plain ones.
constexpr std::string_view kTestView =
    "view 4800\n"
    "dialog 0 frame 0 0 300 100 controller 0x7E70\n"
    "  button 0x602 frame 200 60 80 26\n";
constexpr std::string_view kUpdateView =
    "view 3200\n"
    "dialog 0 frame 0 0 300 100 controller 0x7E70\n";
constexpr std::string_view kMountedItemsView =
    "view 4725\n"
    "dialog 0 frame 0 0 300 100 controller 0x7E70\n";

class Dialogs : public UIPlugInFixture {
protected:
    Dialogs() {
        gValueSeen.reset();
        session().GetObjectModel().RegisterImplementation(kValueControllerImpl, "value controller",
                                                          &MakeImplementation<ValueController>);
        std::string fault;
        EXPECT_TRUE(ui().LoadPlugInResources(
            {{"test.view", kTestView}, {"update.view", kUpdateView}, {"mounted.view", kMountedItemsView}}, fault)) << fault;
    }
    ~Dialogs() override { gValueSeen.reset(); }

    // The title of each dialog as its driver saw it.
    void recordTitles(int32_t resource) {
        ui().SetDialogDriver(resource, [this](IDialog& dialog) {
            InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
            titles.push_back(window ? window->GetTitle().GetUTF8String() : "no window");
        });
    }
    std::vector<std::string> titles;
};

}  // namespace

TEST_F(Dialogs, WaitingRunsTheModalLoopAndWithoutItTheDialogStaysOpen) {
    ui().SetDialogDriver(kTestDialog, [](IDialog&) {});
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, true));
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, false));
    ASSERT_EQ(ui().GetDialogRecords().size(), 2u);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(ui().GetDialogRecords()[0].outcome, DialogRecord::Outcome::kCancelledLeftOpen);
    EXPECT_FALSE(ui().GetDialogRecords()[1].modal);
    EXPECT_EQ(ui().GetDialogRecords()[1].outcome, DialogRecord::Outcome::kOpen);
    ASSERT_EQ(ui().GetOpenDialogs().size(), 1u);
    EXPECT_EQ(ui().GetOpenDialogs()[0]->GetResourceID(), kTestDialog);
}

TEST_F(Dialogs, TheTitleKeyAndTheValueReachTheDialogBeforeItOpens) {
    recordTitles(kTestDialog);
    EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, true, PMString("0xa7b00kinKARNUIPlaceKey")));
    EXPECT_FALSE(gValueSeen.value_or(true)) << "no value given: the panel's own";
    for (const bool value : {true, false}) {
        EXPECT_TRUE(inKARNUIUtils::showDialog(kTestDialog, false, PMString("0xa7b00kinKARNUIStartupKey"), value));
        ASSERT_TRUE(gValueSeen.has_value());
        EXPECT_EQ(*gValueSeen, value);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"0xa7b00kinKARNUIPlaceKey", "0xa7b00kinKARNUIStartupKey",
                                                "0xa7b00kinKARNUIStartupKey"}));
}

TEST_F(Dialogs, AnUnknownResourceLogsTheAssertionAndOpensNothing) {
    bool opened = true;
    const std::string logged = loggedWhile([&] { opened = inKARNUIUtils::showDialog(4999, true, PMString("K"), true); });
    EXPECT_FALSE(opened);
    EXPECT_NE(logged.find("software assert"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", dialog"), std::string::npos) << logged;
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_TRUE(ui().GetOpenDialogs().empty());
}

struct Opener {
    const char* name;
    std::function<void()> open;
    int32_t resource;
    const char* title;
    bool value;
};

class Openers : public Dialogs, public ::testing::WithParamInterface<Opener> {};

TEST_P(Openers, OpenTheirDialogWaitingWithTheirTitleAndFlag) {
    recordTitles(GetParam().resource);
    GetParam().open();
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, GetParam().resource);
    EXPECT_TRUE(ui().GetDialogRecords()[0].modal);
    EXPECT_EQ(titles, std::vector<std::string>{GetParam().title});
    ASSERT_TRUE(gValueSeen.has_value());
    EXPECT_EQ(*gValueSeen, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, Openers,
    ::testing::Values(
        Opener{"WriteBack", [] { inKARNUIUtils::showDBUpdateDialog(true); }, 3200,
               "0xa7b00kinKARNUIDBUWritebackDialogTitleKey", true},
        Opener{"Update", [] { inKARNUIUtils::showDBUpdateDialog(false); }, 3200, "0xa7b00kinKARNUIDBUDialogTitleKey", false},
        Opener{"Remount", [] { inKARNUIUtils::showMountedItemsDialog(true); }, 4725,
               "0xa7b00kinKARNUIMIRemountItemsDlgTitleKey", true},
        Opener{"Unlock", [] { inKARNUIUtils::showMountedItemsDialog(false); }, 4725,
               "0xa7b00kinKARNUIMIUnlockItemsDlgTitleKey", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(inKARNUIUtils, TheLastCreationFlagIsSetForItsListOnly) {
    for (const uint32_t resource : {251u, 2140u, 2300u, 2400u, 3200u, 3240u, 4150u, 4310u, 4320u, 4321u, 4710u, 4724u,
                                    4725u, 4800u, 4802u})
        EXPECT_TRUE(inKARNUIUtils::lastCreationFlag(resource)) << resource;
    for (const uint32_t resource : {0u, 250u, 2100u, 2350u, 3201u, 4801u, 4803u, 0xFFFFFFFFu})
        EXPECT_FALSE(inKARNUIUtils::lastCreationFlag(resource)) << resource;
}

class FrontDocument : public UIPlugInFixture {};

TEST_F(FrontDocument, TheFacadeAndTheDataAreTheFrontDocumentsAndNeutralWithoutOne) {
    std::string logged = loggedWhile([] {
        EXPECT_EQ(inKARNUIUtils::queryDocCommand(), nullptr);
        EXPECT_TRUE(inKARNUIUtils::getKARNDocDataHolder().object.empty());
    });
    EXPECT_NE(logged.find(", doc\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", document\n"), std::string::npos) << logged;

    docfixture::DocumentBuilder builder;
    const UIDRef document = builder.Pages(1).Build();
    ASSERT_FALSE(document.IsNull());
    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand());
    ASSERT_TRUE(facade);
    EXPECT_EQ(facade.get(), InterfacePtr<IinKARNLogicDocCmd>(document, IID_IINKARNLOGICDOCCMD).get());

    dtpKARNDocDataHolder holder;
    holder.object = dtpKARNObjectRef(L"DOC-1", L"DTPDocument");
    holder.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    inKARNUIUtils::setKARNDocData(holder);
    EXPECT_EQ(inKARNUIUtils::getKARNDocDataHolder().object, holder.object);
    EXPECT_EQ(facade->getDocData().object, holder.object);
    // Stored by a command: undo takes it back.
    EXPECT_EQ(session().GetCommandProcessor().GetUndoDepth(document.GetDataBase()), 1u);
}

TEST_F(FrontDocument, TheCopyEditorIsRecognisedByTheLocalesFeatureSet) {
    const std::pair<int32_t, bool> cases[] = {{0, false},      {0x0100, false}, {0x0200, true},  {0x02FF, true},
                                              {0xFF00, true},  {0xFE00, false}, {0x1200, false}, {0x0300, false}};
    for (const auto& [featureSet, inCopy] : cases) {
        session().SetLocaleFeatureSet(featureSet);
        EXPECT_EQ(inKARNUIUtils::isUnderInCopy(), inCopy) << featureSet;
    }
}

}  // namespace inkarnuiutilstest

namespace inkarnuiutilstest {
namespace {

// A document in front, saved to a file or not, changed or not, and the preference to save
// before a server save.
class BeforeServerSave : public UIPlugInFixture {
protected:
    BeforeServerSave() { document = builder.Pages(1).Build(); }
    void saveBeforeServerSave(bool on) {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.autoSaveBeforeDB = on;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
    }
    void saveToDisk() {
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.Path("saved.indd"))), kSuccess);
        ASSERT_FALSE(document.GetDataBase()->IsModified());
    }
    void change() { document.GetDataBase()->SetModified(true); }
    bool askedToSaveFirst() {
        return alerts().size() == 1 && alerts()[0].kind == AlertKind::Error &&
               alerts()[0].message == "Save the document to disk before saving it to KARN.";
    }

    docfixture::DocumentBuilder builder;
    UIDRef document;
};

}  // namespace

TEST_F(BeforeServerSave, ANeverSavedDocumentIsRefusedEvenWithSavingOn) {
    saveBeforeServerSave(true);
    EXPECT_FALSE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(askedToSaveFirst()) << alerts().size();
}

TEST_F(BeforeServerSave, ASavedUnchangedDocumentMayGoAtOnce) {
    saveToDisk();
    saveBeforeServerSave(false);
    EXPECT_TRUE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BeforeServerSave, AChangedDocumentIsSavedFirstOnlyWhenThePreferenceSaysSo) {
    saveToDisk();
    change();
    saveBeforeServerSave(false);
    EXPECT_FALSE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(askedToSaveFirst());
    EXPECT_TRUE(document.GetDataBase()->IsModified());

    session().ClearRecords();
    saveBeforeServerSave(true);
    EXPECT_TRUE(inKARNUIUtils::checkForUnSavedDocument(document));
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(document.GetDataBase()->IsModified());
}

TEST_F(BeforeServerSave, AFailedSaveIsReportedAndRefusesTheServerSave) {
    saveToDisk();
    change();
    saveBeforeServerSave(true);
    ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(kFailure));
    EXPECT_FALSE(inKARNUIUtils::checkForUnSavedDocument(document));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message.rfind("Process Command failed (" + std::to_string(kFailure) + " : ", 0), 0u)
        << alerts()[0].message;
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess) << "cleared";
    EXPECT_TRUE(document.GetDataBase()->IsModified());
}

}  // namespace inkarnuiutilstest
