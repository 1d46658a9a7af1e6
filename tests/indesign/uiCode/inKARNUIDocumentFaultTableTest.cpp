// The interface's roads over a mounted document under a failing server: the database update
// dialog (entries chosen, OK), the write-back through the same dialog and its results, and the
// save to the server through the save dialog. karn-sim fails one call of a road at a time, at
// each call the road makes, and the run either tells the user in words and leaves everything as
// it was (the document's items on every layer, their data and the document's, the undo history,
// the server's store, the dialogs' own state) or succeeds in full; no dialog waits for an answer
// that never comes. Each call is failed in one way here, the kinds taking turns along the calls;
// KARN_FAULT_TABLE=full fails every call in every way (the ctest entry labelled "faults").

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/text/IStoryList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"
#include "tests/indesign/uiCode/UndoHistory.h"
#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/ServerState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace inkarnuidocumentfaulttabletest {
namespace {

using uitest::SampleServer;
using uitest::ServerFaultKind;

constexpr WidgetID kMain = kinKARNUIDBUpdateTreeWidgetID;
constexpr WidgetID kRowBox = kinKARNUIDBUpdateRowCheckBoxWidgetID;

const dtpContextID kEnglish(L"EN");
const dtpWorkspaceID kMainWorkspace(L"Main");

// The first row of the tree whose line holds the words; -1 when none does.
int32_t rowWith(IControlView* tree, const std::string& words) {
    std::istringstream lines(ViewPicture::TreeSnapshot(tree));
    std::string line;
    for (int32_t row = 0; std::getline(lines, line); ++row)
        if (line.find(words) != std::string::npos) return row;
    return -1;
}

// A message a person reads: no localisation key and no name out of the code.
bool inWords(const std::string& message) {
    if (message.empty() || message.find("0x") != std::string::npos || message.find("::") != std::string::npos)
        return false;
    for (const char* code : {"dtp", "inKARN", "()"})
        if (message.find(code) != std::string::npos) return false;
    return true;
}

struct DocumentRoad;

class DocumentRoadsUnderFaults : public ::testing::TestWithParam<DocumentRoad> {
public:
    DocumentRoadsUnderFaults() {
        dtpLog::resetInstance();
        dtpDBUpdateModel::resetInstance();
        dtpSaveDocToDBWidgetSupport::resetSaveData();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        std::filesystem::create_directories(std::filesystem::path(env.GetFolder()) / "Documents");
        // The asset location holds the product images, so that mounting and updating show them.
        const std::filesystem::path share = std::filesystem::path(env.GetFolder()) / "assets";
        std::filesystem::create_directories(share / "products");
        for (const char* image : {"IMG-1001.png", "IMG-1002.png"})
            std::filesystem::copy_file(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "assets" / image,
                                       share / "products" / image);
        dtpKARNAppDataHolder preferences = preferencesBefore;
        preferences.assetLocation = dtpKARNStringUtils::fromUTF8(share.string());
        preferences.useDefaultAssetPath = false;
        preferences.autoSaveBeforeDB = false;
        preferences.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        uitest::useLongServerTimeOuts();
    }
    ~DocumentRoadsUnderFaults() override {
        if (sample.server) {
            sample.server->faults().clear();
            sample.server->faults().releaseHeld();
        }
        dtpDBUpdateModel::resetInstance();
        dtpSaveDocToDBWidgetSupport::resetSaveData();
        dtpCachedDoc::shutdownCache();
        dtpKARNUtils::setKARNAppDataHolder(preferencesBefore);
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }
    karnsim::Server& server() { return *sample.server; }
    std::size_t undoDepth() { return session().GetCommandProcessor().GetUndoDepth(document.GetDataBase()); }
    bool undo() { return session().GetCommandProcessor().Undo(document.GetDataBase()); }
    InterfacePtr<IinKARNLogicDocCmd> documentCommand() {
        return InterfacePtr<IinKARNLogicDocCmd>(document, IID_IINKARNLOGICDOCCMD);
    }

    // A server as the sample serves it, PG-1 in the two editions rather than in its markets so
    // that one document holds it, the user logged in on the base edition with nothing of an
    // earlier server kept.
    void serveAnew() {
        if (sample.server) {
            sample.server->faults().clear();
            sample.server->faults().releaseHeld();
        }
        dtpUIDBInterface::logout();
        sample.server.reset();
        std::string error;
        sample.server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        ASSERT_TRUE(sample.server) << error;
        if (beforeLogin) beforeLogin(*this);
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
        dtpAuthenticateInterface::it()->settingsFromLogin = false;
        dtpAuthenticateInterface::it()->configCache.clear();
        sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            karnsim::PagePlan& plan = *c.findObject("PG-1")->pagePlan;
            plan.useMarkets = false;
            plan.variants.clear();
            plan.versionObjectIDs = {"V-BASE", "V-UK"};
            for (karnsim::PageCell& cell : plan.cells) {
                for (karnsim::CellMount& mount : cell.mounts) {
                    std::vector<std::string> editions;
                    for (const std::string& market : mount.filterVersionObjectIDs) {
                        if (market == "V-EUR") editions.push_back("V-BASE");
                        if (market == "V-GBP") editions.push_back("V-UK");
                    }
                    mount.filterVersionObjectIDs = editions;
                }
            }
        });
        const bool loggedIn =
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", "");
        // A server that refuses the login's reads may have the login undone whole.
        loginUndone = !loggedIn && beforeLogin;
        if (loginUndone) return;
        ASSERT_TRUE(loggedIn);
        ASSERT_TRUE(dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true));
        if (changeServer) changeServer(*this);
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    // The server's value of the attribute from now on.
    void serve(const std::string& product, const std::string& attribute, const std::string& value) {
        server().state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& stored : catalogue.findObject(product)->values)
                if (stored.attribute == attribute && !stored.version) stored.texts = {value};
        });
    }
    void mainImage(const std::string& product, const std::string& asset) {
        server().state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AssetLink& link : catalogue.findObject(product)->assets)
                if (link.referenceType == "MainImage") link.asset = asset;
        });
    }

    static dtpObjectDetail plan(const wchar_t* id) {
        const dtpObjectDetailRequest read(kMainWorkspace, kEnglish, dtpKARNObjectRef(id, L"Planned Page"), kEnglish,
                                          L"", L"");
        return dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    }
    // A document made from PG-1, with PG-4 mounted onto it as well, kept in its file.
    // A fresh server, and the document mounted and made ready as the road wants it.
    void mountFor(const DocumentRoad& road);
    // Before every run: a fresh server, and the document as mounted and saved (its data set back
    // unless the road rewinds itself), the clients' caches emptied by hand when cold; the undo
    // depth the run starts at.
    void beginRun(const DocumentRoad& road, const dtpKARNDocDataHolder& dataBefore, bool coldCaches,
                  std::size_t& undoMark);

    void mount() {
        InterfacePtr<IinKARNLogicCmd> facade(static_cast<IinKARNLogicCmd*>(session().QueryUtils(IID_IINKARNLOGICCMD)));
        ASSERT_TRUE(facade);
        document = facade->createDocFromPlan(plan(L"PG-1"), kEnglish, kMainWorkspace);
        ASSERT_FALSE(document.IsNull());
        InterfacePtr<IinKARNLogicDocCmd> doc(inKARNUIUtils::queryDocCommand());
        ASSERT_TRUE(doc);
        doc->mountPlannedPage(plan(L"PG-4"));
        ASSERT_TRUE(inKARNUIUtils::saveDocument(document));
        // PG-4's mount reports that it could not mount all of the page; the roads start from
        // what it made.
        session().GetUserInteraction().ClearRecords();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }

    // The document's pages and items on every layer, with the data the plug-in keeps on each
    // item and on the document, and the undo steps since the mark with the step Redo offers.
    std::string documentState(std::size_t undoMark) {
        docfixture::DumpOptions options = docfixture::WithFrameText();
        options.boundData = [](const UIDRef& item) {
            InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
            return data ? dtpKARNStringUtils::toUTF8(data->getData().toString()) : std::string();
        };
        InterfacePtr<IinKARNLogicDocCmd> facade = documentCommand();
        const std::size_t depth = undoDepth();
        return docfixture::DumpDocument(document.GetDataBase(), options) + "document data: " +
               (facade ? dtpKARNStringUtils::toUTF8(facade->getDocData().toString()) : std::string("none")) +
               "\nundo steps: " + (depth >= undoMark ? std::to_string(depth - undoMark) : "-" + std::to_string(undoMark - depth)) +
               "\n" + uitest::redoOffered(document.GetDataBase());
    }
    // What the server holds: every object with what a road may change. (An upload whose
    // document write failed waits for the retry, which replaces it.)
    std::string serverState() {
        std::ostringstream out;
        server().state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            for (const karnsim::CatalogueObject& object : catalogue.objects()) {
                out << object.id << " " << object.type << " " << object.userType.value_or("") << " \"" << object.name
                    << "\" " << object.status << " children:";
                for (const karnsim::ChildLink& child : object.children) out << " " << child.id;
                out << " values:";
                for (const karnsim::AttributeValue& value : object.values) {
                    out << " " << value.attribute << (value.version ? "@" + *value.version : "") << "=";
                    for (const std::string& text : value.texts) out << "[" << text << "]";
                }
                out << " assets:";
                for (const karnsim::AssetLink& link : object.assets) out << " " << link.referenceType << "=" << link.asset;
                out << " tables:" << object.tables.size() << " content:" << object.content.size()
                    << " revision:" << object.currentRevision.value_or("") << " pages:" << object.pages.size() << "\n";
            }
            return 0;
        });
        return out.str();
    }
    std::string operations() {
        std::string list;
        for (const karnsim::CapturedRequest& request : server().requests().all())
            list += std::to_string(request.sequence) + " " + (request.operation.empty() ? request.path : request.operation) +
                    "\n";
        return list;
    }

    static void expandAll(IDialog& dialog, WidgetID tree) {
        InterfacePtr<IControlView> view(dialog.FindWidget(tree));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        if (!shown) return;
        for (int32_t row = 0; row < shown->GetRowCount(); ++row)
            UserDriver::ExpandTreeRow(dialog.GetDialogView(), tree, row);
    }
    // Ticks the entry below the first row of the main tree that holds the words, when there is
    // one: the entry as the user finds it, by the group it stands in, whatever name it shows.
    static void chooseBelow(IDialog& dialog, const std::string& words) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kMain));
        const int32_t row = rowWith(view, words);
        if (row >= 0) UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, row + 1, kRowBox);
    }

    // The road's own run and its own state beyond the document and the server.
    std::function<void(DocumentRoadsUnderFaults&)> changeServer;
    // What the fresh server does before the user logs in to it, and whether the login was then
    // undone.
    std::function<void(DocumentRoadsUnderFaults&)> beforeLogin;
    bool loginUndone = false;
    std::string shownResults;

    docfixture::TextSession env;
    const dtpKARNAppDataHolder preferencesBefore = dtpKARNUtils::getKARNAppDataHolder(false);
    SampleServer sample;
    UIDRef document;
};

struct DocumentRoad {
    const char* name;
    // What the server changes after the document was mounted.
    std::function<void(DocumentRoadsUnderFaults&)> changeServer;
    // What the user does.
    std::function<void(DocumentRoadsUnderFaults&)> run;
    // Back to the state before a run that succeeded; none: the document's data is set back and
    // the document saved before each run.
    std::function<void(DocumentRoadsUnderFaults&)> rewind;
    // What the user did to the mounted document before.
    std::function<void(DocumentRoadsUnderFaults&)> prepare = {};
    // Why the road does not yet hold each operation refused once or every time; empty: it does.
    const char* notYetEachOperation = "";
};

void PrintTo(const DocumentRoad& road, std::ostream* out) { *out << road.name; }

void DocumentRoadsUnderFaults::mountFor(const DocumentRoad& road) {
    ASSERT_TRUE(sample.server);
    changeServer = {};
    serveAnew();
    mount();
    if (HasFatalFailure()) return;
    if (road.prepare) road.prepare(*this);
}

void DocumentRoadsUnderFaults::beginRun(const DocumentRoad& road, const dtpKARNDocDataHolder& dataBefore,
                                        bool coldCaches, std::size_t& undoMark) {
    serveAnew();
    if (!road.rewind) documentCommand()->setDocData(dataBefore, false);
    // Each run starts with a step the user undid (before the document is saved): a failed run
    // leaves Redo offered.
    ASSERT_TRUE(uitest::leaveAStepToRedo(document.GetDataBase()));
    if (!road.rewind) inKARNUIUtils::saveDocument(document);
    undoMark = undoDepth();
    dtpDBUpdateModel::resetInstance();
    shownResults.clear();
    if (coldCaches) {
        dtpDBInterface::it()->notify();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    server().requests().clear();
}

// The hero boot's name, euro price and main image changed on the server after mounting.
void changeTheBoot(DocumentRoadsUnderFaults& table) {
    table.serve("P-1001", "A-Name", "Ridge GTX boot");
    table.serve("P-1001", "A-Price", "179.00");
    table.mainImage("P-1001", "IMG-1002");
}

// The boot's name edited on the page, in the first story that shows it: the page's edit to write
// back. The other frames still show what was placed, which is no edit.
void editTheBootsName(DocumentRoadsUnderFaults& table) {
    InterfacePtr<IStoryList> stories(DocAccess::GetDocument(table.document.GetDataBase()), IID_ISTORYLIST);
    ASSERT_TRUE(stories);
    for (UID uid : stories->GetStories()) {
        InterfacePtr<ITextModel> model(UIDRef(table.document.GetDataBase(), uid), IID_ITEXTMODEL);
        InterfacePtr<ITextModelCmds> commands(model, IID_ITEXTMODELCMDS);
        if (!model || !commands) continue;
        const std::size_t hiking = model->GetText(0, model->TotalLength()).find(U"hiking boot");
        if (hiking == std::u32string::npos) continue;
        InterfacePtr<ICommand> edit(commands->InsertCmd(static_cast<TextIndex>(hiking), u"trail "));
        ASSERT_EQ(CmdUtils::ProcessCommand(edit), kSuccess);
        ASSERT_TRUE(inKARNUIUtils::saveDocument(table.document));
        return;
    }
    FAIL() << "no story shows the boot's name";
}

// The whole of the first story that shows the boot's name, selected as a user drags over it.
void selectTheBootsStory(DocumentRoadsUnderFaults& table) {
    InterfacePtr<IStoryList> stories(DocAccess::GetDocument(table.document.GetDataBase()), IID_ISTORYLIST);
    ASSERT_TRUE(stories);
    for (UID uid : stories->GetStories()) {
        const UIDRef story(table.document.GetDataBase(), uid);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) continue;
        if (model->GetText(0, model->TotalLength()).find(U"hiking boot") == std::u32string::npos) continue;
        ASSERT_TRUE(UserDriver::SelectText(story, 0, model->TotalLength() - 1));
        return;
    }
    FAIL() << "no story shows the boot's name";
}

void keepTheWriteResults(DocumentRoadsUnderFaults& table) {
    table.ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [&table](IDialog& dialog) {
        InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIMWRTreeWidgetID));
        for (int32_t category = kinKARNUIMWRUnconfirmedCategory; category >= 0; --category)
            UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, category);
        table.shownResults = ViewPicture::TreeSnapshot(tree);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
}

// The page's edits written back through the dialog, every attribute chosen, then the results read.
void writeBackThroughTheDialog(DocumentRoadsUnderFaults& table) {
    table.ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, [](IDialog& dialog) {
        DocumentRoadsUnderFaults::expandAll(dialog, kMain);
        DocumentRoadsUnderFaults::chooseBelow(dialog, "+  Attributes | [ ]");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    keepTheWriteResults(table);
    UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBack);
    CmdUtils::ProcessScheduledCmds();
}

// Write Back Selection over what `select` selects, without the dialog, then the results read.
std::function<void(DocumentRoadsUnderFaults&)> writeBackTheSelection(void (*select)(DocumentRoadsUnderFaults&)) {
    return [select](DocumentRoadsUnderFaults& table) {
        keepTheWriteResults(table);
        select(table);
        UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection);
        CmdUtils::ProcessScheduledCmds();
    };
}

const DocumentRoad kDocumentRoads[] = {
    // The main image and the heading's name chosen, then OK; Undo takes the update back.
    {"DatabaseUpdate", changeTheBoot,
     [](DocumentRoadsUnderFaults& table) {
         table.ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, [](IDialog& dialog) {
             DocumentRoadsUnderFaults::expandAll(dialog, kMain);
             DocumentRoadsUnderFaults::chooseBelow(dialog, "+  Assets | [ ]");
             DocumentRoadsUnderFaults::chooseBelow(dialog, "+  Attributes | [ ]");
             UserDriver::Click(dialog, kOKButtonWidgetID);
             if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
         });
         UserDriver::ChooseMenuAction(inKARNUIActions::kDBUpdate);
         CmdUtils::ProcessScheduledCmds();
     },
     [](DocumentRoadsUnderFaults& table) { EXPECT_TRUE(table.undo()); }},
    // The page's edit of the boot's name written back over the server's, then the results read.
    {"WriteBack", changeTheBoot,
     writeBackThroughTheDialog,
     // The server is served anew before each run.
     [](DocumentRoadsUnderFaults&) {}, editTheBootsName},
    // The page's edit of the boot's name written back from a selection over its story, without
    // the dialog, then the results read.
    {"WriteBackSelection", changeTheBoot,
     writeBackTheSelection(selectTheBootsStory),
     [](DocumentRoadsUnderFaults&) {}, editTheBootsName},
    // The story that shows the boot's name selected and updated from the server; Undo takes it
    // back.
    {"UpdateSelection", changeTheBoot,
     [](DocumentRoadsUnderFaults& table) {
         selectTheBootsStory(table);
         UserDriver::ChooseMenuAction(inKARNUIActions::kUpdateSelection);
         CmdUtils::ProcessScheduledCmds();
     },
     [](DocumentRoadsUnderFaults& table) { EXPECT_TRUE(table.undo()); }},
    // The document and its pages saved below the parent the dialog preselects.
    {"SaveDialog", {},
     [](DocumentRoadsUnderFaults& table) {
         table.ui().SetDialogDriver(kinKARNUISaveDocToDBDialogResourceID, [](IDialog& dialog) {
             UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString("Document and page data"));
             UserDriver::Click(dialog, kOKButtonWidgetID);
             if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
         });
         UserDriver::ChooseMenuAction(inKARNUIActions::kSaveToServer);
         CmdUtils::ProcessScheduledCmds();
     },
     {},
     // The footwear classification named as the parent, so that the dialog preselects it.
     [](DocumentRoadsUnderFaults& table) {
         InterfacePtr<IinKARNLogicDocCmd> facade = table.documentCommand();
         dtpKARNDocDataHolder data = facade->getDocData();
         data.context = kEnglish;
         data.workspace = kMainWorkspace;
         data.parentObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
         facade->setDocData(data, false);
         ASSERT_TRUE(inKARNUIUtils::saveDocument(table.document));
     }},
};

TEST_P(DocumentRoadsUnderFaults, TellTheUserAndChangeNothingOrSucceedInFull) {
    const DocumentRoad& road = GetParam();
    mountFor(road);
    if (HasFatalFailure()) return;
    const dtpKARNDocDataHolder dataBefore = documentCommand()->getDocData();
    changeServer = road.changeServer;

    std::size_t undoMark = 0;
    const auto begin = [&] { beginRun(road, dataBefore, false, undoMark); };
    // The save dialog's choice lives only until the save that takes it.
    const auto state = [&] {
        return documentState(undoMark) + serverState() +
               (dtpSaveDocToDBWidgetSupport::sDoSave ? "a save waits\n" : "");
    };
    begin();
    if (HasFatalFailure()) return;
    const std::string before = state();
    const std::string beforeServer = serverState();
    road.run(*this);
    const std::string after = state();
    const std::string afterServer = serverState();
    const std::string afterDocument = documentState(undoMark);
    ASSERT_TRUE(alerts().empty()) << alerts().back().message;
    // Update Selection asks nothing of the user.
    if (std::string(road.name) != "UpdateSelection") ASSERT_FALSE(ui().GetDialogRecords().empty());
    for (const DialogRecord& record : ui().GetDialogRecords())
        ASSERT_EQ(record.outcome, DialogRecord::Outcome::kConfirmed) << record.resourceID;
    ASSERT_NE(after, before) << "the road changes something";
    const std::size_t calls = server().requests().size();
    const std::string cleanOperations = operations();
    std::vector<std::string> cleanCalls;
    for (const karnsim::CapturedRequest& request : server().requests().all())
        cleanCalls.push_back(request.operation.empty() ? request.path : request.operation);
    ASSERT_EQ(cleanCalls.size(), calls);
    const std::string cleanResults = shownResults;
    ASSERT_GT(calls, 0u);
    if (road.rewind) road.rewind(*this);

    for (int call = 1; call <= static_cast<int>(calls); ++call) {
        for (const ServerFaultKind* kind : uitest::faultKindsAt(call)) {
            SCOPED_TRACE(std::string(kind->name) + " at call " + std::to_string(call) + " of\n" + cleanOperations);
            uitest::useLongServerTimeOuts();
            begin();
            if (HasFatalFailure()) return;
            ASSERT_EQ(state(), before);
            const std::size_t alertsBefore = alerts().size();
            const std::size_t dialogsBefore = ui().GetDialogRecords().size();
            server().faults().add(karnsim::FaultTarget::nthRequest(call), kind->fault, 1);
            uitest::useServerTimeOutsFor(*kind);
            road.run(*this);
            uitest::useLongServerTimeOuts();
            // Read before a held call is let go: what the client left, not what a server does
            // with an answer nobody waits for any more (the next server is a fresh one).
            server().faults().clear();
            const std::string now = state();
            std::string told;
            for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
            SCOPED_TRACE("told:\n" + told + "asked:\n" + operations());
            for (std::size_t d = dialogsBefore; d < ui().GetDialogRecords().size(); ++d) {
                const DialogRecord& record = ui().GetDialogRecords()[d];
                EXPECT_TRUE(record.outcome == DialogRecord::Outcome::kConfirmed ||
                            record.outcome == DialogRecord::Outcome::kCancelled)
                    << "dialog " << record.resourceID << " left waiting";
            }
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore,
                                          /*completedInFull=*/now == after && shownResults == cleanResults),
                      "");
            if (now == after && shownResults == cleanResults) {
                if (road.rewind) road.rewind(*this);
                continue;
            }
            ASSERT_GT(alerts().size(), alertsBefore) << "the user is told";
            bool worded = false;
            for (std::size_t a = alertsBefore; a < alerts().size(); ++a) worded = worded || inWords(alerts()[a].message);
            EXPECT_TRUE(worded) << "the user is told in words";
            // The results of a write-back that failed claim nothing written.
            if (!shownResults.empty()) EXPECT_NE(shownResults.find("Written - 0\n"), std::string::npos) << shownResults;
            // A write whose answer was lost may still be carried out by the server, which no
            // client can undo: a save then keeps naming the object it wrote, so that the retry
            // writes that one again and never a second.
            const bool lostWrite = cleanCalls[call - 1] == "write" || cleanCalls[call - 1] == "documentWrite";
            if (lostWrite && now != before) {
                EXPECT_EQ(serverState(), beforeServer) << "nothing stored";
                // Done again (the document saved to disk first, as the user is asked to), the road
                // ends as a run without fault does, and no second object is made.
                shownResults.clear();
                if (!road.rewind) EXPECT_TRUE(inKARNUIUtils::saveDocument(document));
                const std::size_t toldBefore = alerts().size();
                road.run(*this);
                std::string retold;
                for (std::size_t a = toldBefore; a < alerts().size(); ++a) retold += alerts()[a].message + "\n";
                EXPECT_EQ(serverState(), afterServer) << "retried, told:\n" << retold << operations();
                EXPECT_EQ(documentState(undoMark), afterDocument) << "retried";
                continue;
            }
            EXPECT_EQ(now, before) << "neither unchanged nor done in full";
            if (now != before && road.rewind && undoDepth() > undoMark) road.rewind(*this);
        }
    }
}

// Each operation the road asks refused once, then refused every time, with the error status and
// with a connection dropped, the clients' caches emptied by hand before the run and as the mount
// left them: a failure is taken back only when its own request was asked again and answered. The
// run ends as one without the fault and tells no error, or leaves the document, its history, Redo
// and the server's store as they were and tells the failure once. (A write whose connection
// dropped may have been carried out: that is the lost answers' table below.)
TEST_P(DocumentRoadsUnderFaults, EachOperationRefusedOnceOrEveryTimeEndsAsARunWithoutTheFaultOrIsToldOnce) {
    const DocumentRoad& road = GetParam();
    if (*road.notYetEachOperation != '\0') GTEST_SKIP() << "not yet: " << road.notYetEachOperation;
    mountFor(road);
    if (HasFatalFailure()) return;
    const dtpKARNDocDataHolder dataBefore = documentCommand()->getDocData();
    changeServer = road.changeServer;
    std::size_t undoMark = 0;
    const auto begin = [&](bool coldCaches) { beginRun(road, dataBefore, coldCaches, undoMark); };
    const auto state = [&] {
        return documentState(undoMark) + serverState() +
               (dtpSaveDocToDBWidgetSupport::sDoSave ? "a save waits\n" : "") + shownResults;
    };
    struct Clean {
        std::string before;
        std::string after;
        std::vector<std::string> asked;
    };
    const auto runClean = [&](bool coldCaches) {
        Clean clean;
        begin(coldCaches);
        clean.before = state();
        const std::size_t alertsBefore = alerts().size();
        road.run(*this);
        clean.after = state();
        EXPECT_EQ(alerts().size(), alertsBefore) << alerts().back().message;
        for (const karnsim::CapturedRequest& request : server().requests().all())
            clean.asked.push_back(request.operation.empty() ? request.path : request.operation);
        if (road.rewind) road.rewind(*this);
        return clean;
    };
    const Clean cold = runClean(true);
    if (HasFatalFailure()) return;
    const Clean warm = runClean(false);
    if (HasFatalFailure()) return;
    const std::vector<uitest::OperationFault> rows = uitest::operationFaultRows(cold.asked);
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows.size()));
    for (const uitest::OperationFault& row : rows) {
        const bool write = row.operation == "write" || row.operation == "documentWrite";
        if (write && std::string(row.kind->name) == "DroppedConnection") continue;
        SCOPED_TRACE(row.name());
        const Clean& clean = row.coldCaches ? cold : warm;
        begin(row.coldCaches);
        if (HasFatalFailure()) return;
        const std::string before = state();
        ASSERT_EQ(before, clean.before);
        const std::size_t alertsBefore = alerts().size();
        server().faults().add(row.target(), row.kind->fault, row.times());
        road.run(*this);
        server().faults().clear();
        const std::string now = state();
        std::string told;
        for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
        SCOPED_TRACE("told:\n" + told + "asked:\n" + operations());
        if (now == clean.after) {
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, true), "");
            if (road.rewind) road.rewind(*this);
            continue;
        }
        EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, false), "");
        EXPECT_EQ(alerts().size(), alertsBefore + 1) << "the failure is told once";
        // The results of a write-back that failed claim nothing written.
        if (!shownResults.empty()) {
            EXPECT_NE(shownResults.find("Written - 0\n"), std::string::npos) << shownResults;
            shownResults.clear();
            EXPECT_EQ(state(), before + shownResults) << "neither as without the fault nor as before";
        } else {
            EXPECT_EQ(now, before) << "neither as without the fault nor as before";
        }
        if (now != before && road.rewind && undoDepth() > undoMark) road.rewind(*this);
    }
}

// A call of the road refused every time is told once, in the system's words naming the call's
// operation and the server's address, never in the transport's text ("SOAP FAULT", "End of file")
// nor as an answer that never came. A read is refused with the error status and with a dropped
// connection; a write, whose dropped connection is a lost answer, with the error status and the
// server's fault.
TEST_P(DocumentRoadsUnderFaults, ARefusedCallIsToldOnceInTheSystemsWordsNamingItAndTheServer) {
    const DocumentRoad& road = GetParam();
    struct Refused {
        const char* road;
        const char* operation;
        const char* named;
        bool write;
    };
    static const Refused kRefused[] = {
        {"DatabaseUpdate", "getMapping", "getMapping", false},
        {"WriteBack", "write", "write", true},
        {"SaveDialog", "preDocumentWrite", "preDocumentWrite", true},
        {"WriteBackSelection", "write", "write", true},
        {"UpdateSelection", "getObjectList", "getObjectList", false},
    };
    const Refused* refused = nullptr;
    for (const Refused& candidate : kRefused)
        if (std::string(candidate.road) == road.name) refused = &candidate;
    ASSERT_NE(refused, nullptr);
    mountFor(road);
    if (HasFatalFailure()) return;
    const dtpKARNDocDataHolder dataBefore = documentCommand()->getDocData();
    changeServer = road.changeServer;
    std::size_t undoMark = 0;
    const ServerFaultKind kinds[] = {uitest::refusalKinds()[0],
                                     refused->write ? uitest::serverFaultKinds()[0] : uitest::refusalKinds()[1]};
    for (const ServerFaultKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        beginRun(road, dataBefore, true, undoMark);
        if (HasFatalFailure()) return;
        const std::size_t alertsBefore = alerts().size();
        server().faults().add(karnsim::FaultTarget::operationNamed(refused->operation), kind.fault);
        road.run(*this);
        server().faults().clear();
        SCOPED_TRACE("asked:\n" + operations());
        ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
        const std::string& told = alerts().back().message;
        EXPECT_EQ(alerts().back().kind, AlertKind::Error);
        EXPECT_NE(told.find(std::string("(") + refused->named + " at " + server().url() + ")"), std::string::npos)
            << told;
        for (const char* transport : {"SOAP FAULT", "SOAP-ENV", "End of file", "no answer from the server", "HTTP 500"})
            EXPECT_EQ(told.find(transport), std::string::npos) << told;
        shownResults.clear();
        if (road.rewind && undoDepth() > undoMark) road.rewind(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, DocumentRoadsUnderFaults, ::testing::ValuesIn(kDocumentRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The roads that write (the write-back's writes, the save's document write) when the write's
// answer is lost: the server stored it and held the answer, or stores it only after the client
// gave up. The client looks at the server before it tells: stored is done in full, results and
// all; what it cannot see stored yet is told in words as possibly stored, naming the item, and
// nothing claims it was not written. Done again once the late write was carried out, the road
// ends as a run without fault does, without a second write.
class DocumentWritesUnderLostAnswers : public DocumentRoadsUnderFaults {};

std::string textOf(DocumentRoadsUnderFaults& table, const char* key) {
    std::u16string text;
    if (!table.session().GetStringTables().Lookup(key, text)) return key;
    return PMString(text, false).GetUTF8String();
}

TEST_P(DocumentWritesUnderLostAnswers, LookAtTheServerBeforeTellingAndNeverWriteTwice) {
    const DocumentRoad& road = GetParam();
    mountFor(road);
    if (HasFatalFailure()) return;
    const dtpKARNDocDataHolder dataBefore = documentCommand()->getDocData();
    changeServer = road.changeServer;
    std::size_t undoMark = 0;
    const auto begin = [&] {
        serveAnew();
        if (!road.rewind) {
            documentCommand()->setDocData(dataBefore, false);
            inKARNUIUtils::saveDocument(document);
        }
        undoMark = undoDepth();
        dtpDBUpdateModel::resetInstance();
        shownResults.clear();
        server().requests().clear();
    };
    begin();
    if (HasFatalFailure()) return;
    const std::string beforeServer = serverState();
    road.run(*this);
    const std::string afterServer = serverState();
    const std::string afterDocument = documentState(undoMark);
    const std::string cleanResults = shownResults;
    ASSERT_TRUE(alerts().empty()) << alerts().back().message;
    ASSERT_NE(afterServer, beforeServer);
    std::vector<std::string> cleanCalls;
    for (const karnsim::CapturedRequest& request : server().requests().all()) cleanCalls.push_back(request.operation);
    const std::string cleanOperations = operations();
    if (road.rewind) road.rewind(*this);
    const std::string unconfirmedResults = textOf(*this, "0xa7b00kinKARNUIMWRUnconfirmedKey");
    const std::string unconfirmedSave = textOf(*this, "0xa7a00kKARNDocumentWriteUnconfirmedKey");
    int writingCalls = 0;

    for (int call = 1; call <= static_cast<int>(cleanCalls.size()); ++call) {
        const std::string operation = cleanCalls[static_cast<std::size_t>(call - 1)];
        if (operation != "write" && operation != "documentWrite") continue;
        ++writingCalls;
        for (const ServerFaultKind& kind : uitest::lostAnswerKinds()) {
            SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(call) + " of\n" + cleanOperations);
            uitest::useLongServerTimeOuts();
            begin();
            if (HasFatalFailure()) return;
            ASSERT_EQ(serverState(), beforeServer);
            const std::size_t alertsBefore = alerts().size();
            server().faults().add(karnsim::FaultTarget::nthRequest(call), kind.fault, 1);
            uitest::useServerTimeOutsFor(kind);
            road.run(*this);
            uitest::useLongServerTimeOuts();
            server().faults().clear();
            const std::vector<karnsim::CapturedRequest> asked = server().requests().all();
            ASSERT_GE(asked.size(), static_cast<std::size_t>(call));
            ASSERT_EQ(asked[static_cast<std::size_t>(call - 1)].operation, operation);
            const std::size_t lostCall = asked[static_cast<std::size_t>(call - 1)].sequence;
            std::string told;
            for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
            SCOPED_TRACE("told:\n" + told + "asked:\n" + operations() + "results:\n" + shownResults);
            // Found stored on the server: the action went through in full and the lost answer is
            // the log's alone. Not stored yet: told once, in words.
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, /*completedInFull=*/serverState() == afterServer),
                      "");
            // Nothing claims a write the server may hold was not made.
            EXPECT_EQ(shownResults.find("Not written (server error) - 1"), std::string::npos);
            if (!uitest::isLate(kind)) {
                EXPECT_EQ(serverState(), afterServer);
                EXPECT_EQ(documentState(undoMark), afterDocument);
                EXPECT_EQ(shownResults, cleanResults) << "the results show the write done";
                EXPECT_EQ(told.find(unconfirmedSave), std::string::npos);
                if (road.rewind) road.rewind(*this);
                continue;
            }
            EXPECT_EQ(serverState(), beforeServer) << "the late write is not carried out yet";
            if (operation == "write") {
                // The results name the attribute and its object under the possibly stored.
                EXPECT_NE(shownResults.find(unconfirmedResults + " - 1"), std::string::npos);
                EXPECT_NE(shownResults.find("P-1001"), std::string::npos);
                EXPECT_NE(shownResults.find("Written - 0"), std::string::npos);
                ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
                EXPECT_EQ(alerts().back().message.find(unconfirmedResults), 0u)
                    << "the may-be-stored message is the one told";
                EXPECT_NE(alerts().back().message.find("P-1001"), std::string::npos) << "the object is named";
            } else {
                EXPECT_NE(told.find(unconfirmedSave), std::string::npos);
                ASSERT_EQ(alerts().size(), alertsBefore + 1) << "told once";
                EXPECT_EQ(alerts().back().message.find(unconfirmedSave), 0u)
                    << "the may-be-stored message is the one told";
                const std::wstring object = documentCommand()->getDocData().object.objectID;
                ASSERT_FALSE(object.empty()) << "the document keeps naming the object it sent";
                EXPECT_NE(told.find(dtpKARNStringUtils::toUTF8(object)), std::string::npos) << "the document is named";
            }
            // The server carries the write out; the user does it again (the document saved to
            // disk first, as the user is asked to).
            ASSERT_TRUE(uitest::finishLate(server(), lostCall));
            server().requests().clear();
            shownResults.clear();
            if (!road.rewind) EXPECT_TRUE(inKARNUIUtils::saveDocument(document));
            const std::size_t toldBefore = alerts().size();
            road.run(*this);
            std::string retold;
            for (std::size_t a = toldBefore; a < alerts().size(); ++a) retold += alerts()[a].message + "\n";
            EXPECT_EQ(serverState(), afterServer) << "retried, told:\n" << retold << operations();
            EXPECT_EQ(uitest::alertFaults(alerts(), toldBefore, /*completedInFull=*/true), "") << "retried";
            EXPECT_TRUE(server().requests().forOperation(operation).empty())
                << operation << " sent a second time:\n" << operations();
            if (operation == "documentWrite") EXPECT_EQ(documentState(undoMark), afterDocument) << "retried";
            if (road.rewind && undoDepth() > undoMark) road.rewind(*this);
        }
    }
    EXPECT_GT(writingCalls, 0);
}

std::vector<DocumentRoad> writingDocumentRoads() {
    std::vector<DocumentRoad> roads;
    for (const DocumentRoad& road : kDocumentRoads)
        if (std::string(road.name) == "WriteBack" || std::string(road.name) == "SaveDialog") roads.push_back(road);
    return roads;
}

INSTANTIATE_TEST_SUITE_P(Roads, DocumentWritesUnderLostAnswers, ::testing::ValuesIn(writingDocumentRoads()),
                         [](const auto& info) { return std::string(info.param.name); });

// The story that shows the words on the page; null when none does.
UIDRef storyShowing(DocumentRoadsUnderFaults& table, const std::u32string& words, std::size_t* at = nullptr) {
    InterfacePtr<IStoryList> stories(DocAccess::GetDocument(table.document.GetDataBase()), IID_ISTORYLIST);
    if (!stories) return UIDRef();
    for (UID uid : stories->GetStories()) {
        const UIDRef story(table.document.GetDataBase(), uid);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        if (!model) continue;
        const std::size_t found = model->GetText(0, model->TotalLength()).find(words);
        if (found == std::u32string::npos) continue;
        if (at != nullptr) *at = found;
        return story;
    }
    return UIDRef();
}

// The boot's description edited on the page: a less-than sign typed before "Vibram", in the text
// whose bold words, superscript and line breaks the server holds as markup. Written back, the
// value holds <b>, <sup>, <br/> and <lt/>.
void editTheBootsDescription(DocumentRoadsUnderFaults& table) {
    std::size_t at = 0;
    const UIDRef story = storyShowing(table, U"Vibram", &at);
    ASSERT_FALSE(story.IsNull()) << "no story shows the boot's description";
    InterfacePtr<ITextModelCmds> commands(story, IID_ITEXTMODELCMDS);
    ASSERT_TRUE(commands);
    InterfacePtr<ICommand> edit(commands->InsertCmd(static_cast<TextIndex>(at), u"< "));
    ASSERT_EQ(CmdUtils::ProcessCommand(edit), kSuccess);
    ASSERT_TRUE(inKARNUIUtils::saveDocument(table.document));
}

// A word inside the description selected: the selection's value is the description's.
void selectTheBootsDescription(DocumentRoadsUnderFaults& table) {
    std::size_t at = 0;
    const UIDRef story = storyShowing(table, U"Vibram", &at);
    ASSERT_FALSE(story.IsNull()) << "no story shows the boot's description";
    ASSERT_TRUE(UserDriver::SelectText(story, static_cast<int32_t>(at), static_cast<int32_t>(at + 6)));
}

// The boot's features and description placed in a new frame on the first page, as a drop of the
// values ends: its place command scheduled and run. The features are three values, shown with the
// separator the conversion table holds, first, where the small frame shows them. Undo takes it
// back.
void placeTheBootsFeaturesAndDescription(DocumentRoadsUnderFaults& table) {
    dtpPlaceData place;
    place.init(kEnglish);
    place.workspace = kMainWorkspace;
    place.addVersionObjectID(L"V-BASE");
    dtpVersionDetail version;
    version.versionID = L"V-BASE";
    version.context = kEnglish;
    version.workspace = kMainWorkspace;
    place.setVersionDetail(version);
    place.layer = L"Text";
    for (const wchar_t* attribute : {L"A-Features", L"A-Description"})
        place.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"), dtpAttribID(attribute), dtpPlaceData::ATTRIBUTE_TEXT);
    dtpLocation corner;
    inKARNDocumentHelper helper(table.document);
    ASSERT_TRUE(helper.getPageNCoordinates(1, corner));
    place.destLocation = dtpLocation{corner.x + 100, corner.y + 100};
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNUIPlaceCmdBoss));
    InterfacePtr<IinKARNPlaceData> data(command, IID_IINKARNPLACEDATA);
    ASSERT_TRUE(data);
    data->getData() = place;
    ASSERT_EQ(CmdUtils::ScheduleCommand(command, kHighestPriority), kSuccess);
    CmdUtils::ProcessScheduledCmds();
}

// The roads that read the client's caches of the server's lists, over the edited description: the
// write-back dialog, Write Back Selection, the update dialog and Update Selection; and the
// features and description placed anew.
const DocumentRoad kCacheRoads[] = {
    {"WriteBackDialog", changeTheBoot,
     writeBackThroughTheDialog,
     [](DocumentRoadsUnderFaults&) {}, editTheBootsDescription},
    {"WriteBackSelection", changeTheBoot,
     writeBackTheSelection(selectTheBootsDescription),
     [](DocumentRoadsUnderFaults&) {}, editTheBootsDescription},
    kDocumentRoads[0],
    kDocumentRoads[3],
    {"PlacingTheFeaturesAndDescription", changeTheBoot, placeTheBootsFeaturesAndDescription,
     [](DocumentRoadsUnderFaults& table) { EXPECT_TRUE(table.undo()); }},
};

class DocumentRoadsUnderRefusedCaches : public DocumentRoadsUnderFaults {};

// Each cache a road reads, refused once on the road, refused on both of the login's asks (the road
// then runs without fault), and refused for good on the road, in the three ways a read is refused
// taking turns: the road writes exactly what the run without fault writes (the description with
// its <b>, <sup>, <br/> and <lt/>) and ends as that run, or writes nothing, leaves everything as it
// was and tells the failure once in words naming the refused operation; refused once or at the
// login, it ends as the run without fault. Refused for good and told, the road tried again after
// the panels' Reload, refused once more, ends as the run without fault. A cache a road never reads
// has no row; the login's rows are those of the caches the login reads.
TEST_P(DocumentRoadsUnderRefusedCaches, WriteWhatTheRunWithoutFaultWritesOrNothingAndTellTheOperationOnce) {
    const DocumentRoad& road = GetParam();
    mountFor(road);
    if (HasFatalFailure()) return;
    const dtpKARNDocDataHolder dataBefore = documentCommand()->getDocData();
    std::set<std::string> loginAsked;
    changeServer = [&](DocumentRoadsUnderFaults& table) {
        for (const karnsim::CapturedRequest& request : table.server().requests().all())
            loginAsked.insert(request.operation);
        table.server().faults().clear();
        if (road.changeServer) road.changeServer(table);
    };
    std::size_t undoMark = 0;
    const auto state = [&] { return documentState(undoMark) + serverState(); };
    const auto writesSent = [&] {
        std::vector<std::string> bodies;
        for (const karnsim::CapturedRequest& request : server().requests().forOperation("write"))
            bodies.push_back(request.body);
        return bodies;
    };
    const auto told = [&](std::size_t from) {
        std::string text;
        for (std::size_t a = from; a < alerts().size(); ++a) text += alerts()[a].message + "\n";
        return text;
    };

    // Without fault, the caches emptied before the road: what it asks, writes and leaves.
    beginRun(road, dataBefore, true, undoMark);
    if (HasFatalFailure()) return;
    const std::string cleanBefore = state();
    road.run(*this);
    ASSERT_TRUE(alerts().empty()) << alerts().back().message;
    const std::string cleanAfter = state();
    const std::vector<std::string> cleanWrites = writesSent();
    std::set<std::string> roadAsked;
    for (const karnsim::CapturedRequest& request : server().requests().all()) roadAsked.insert(request.operation);
    ASSERT_NE(cleanAfter, cleanBefore) << "the road changes something; asked:\n" << operations();
    if (road.rewind) road.rewind(*this);
    const bool writes = std::string(road.name).starts_with("WriteBack");
    EXPECT_EQ(cleanWrites.empty(), !writes) << operations();
    if (writes) {
        // The description the server now holds, as the page shows it, markup and all.
        for (const char* markup : {"<b>Waterproof</b>", "Vibram<sup>", "<br/>", "<lt/> Vibram"})
            EXPECT_NE(cleanAfter.find(markup), std::string::npos) << markup << " not written:\n" << cleanAfter;
    }

    // The road run with the faults the server holds, which are then cleared: whether it ended as the
    // run without fault. Otherwise it wrote nothing, left everything as it was and told the refused
    // operation once, in words.
    const auto runJudged = [&](const std::string& operation, const std::string& before) {
        server().requests().clear();
        shownResults.clear();
        const std::size_t alertsBefore = alerts().size();
        road.run(*this);
        server().faults().clear();
        const std::string now = state();
        const std::vector<std::string> sent = writesSent();
        SCOPED_TRACE("told:\n" + told(alertsBefore) + "asked:\n" + operations());
        const bool whole = now == cleanAfter && sent == cleanWrites;
        if (whole) {
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, true), "");
        } else {
            EXPECT_TRUE(sent.empty()) << "a write other than the run without fault's";
            EXPECT_EQ(now, before) << "neither as without the fault nor as before";
            EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, false), "");
            EXPECT_EQ(alerts().size(), alertsBefore + 1) << "the failure is told once";
            if (alerts().size() > alertsBefore)
                EXPECT_NE(alerts().back().message.find("(" + operation + " at " + server().url() + ")"),
                          std::string::npos)
                    << "the refused operation is named";
            if (!shownResults.empty()) EXPECT_NE(shownResults.find("Written - 0\n"), std::string::npos);
        }
        if (now != before && road.rewind && undoDepth() > undoMark) road.rewind(*this);
        return whole;
    };

    using enum uitest::CacheRefusal;
    std::size_t rows = 0;
    for (const std::string& operation : uitest::cacheOperations()) {
        for (const uitest::CacheRefusal refusal : uitest::kCacheRefusals) {
            const bool read = refusal == BothLoginAsks ? loginAsked.count(operation) != 0
                                                       : roadAsked.count(operation) != 0;
            if (!read) continue;
            const ServerFaultKind& kind = uitest::cacheRefusalKind(rows++);
            SCOPED_TRACE(std::string(kind.name) + ": " + operation + " " + uitest::nameOf(refusal));
            const karnsim::FaultTarget target = karnsim::FaultTarget::operationNamed(operation);
            if (refusal == BothLoginAsks)
                beforeLogin = [&](DocumentRoadsUnderFaults& table) { table.server().faults().add(target, kind.fault, 2); };
            beginRun(road, dataBefore, refusal != BothLoginAsks, undoMark);
            beforeLogin = {};
            if (HasFatalFailure()) return;
            // The login undone whole (it told so): no road follows it.
            if (std::exchange(loginUndone, false)) {
                ::testing::Test::RecordProperty(operation + " " + uitest::nameOf(refusal), "the login undone");
                continue;
            }
            const std::string before = state();
            if (refusal != BothLoginAsks) server().faults().add(target, kind.fault, refusal == OnceOnTheRoad ? 1 : -1);
            const bool whole = runJudged(operation, before);
            ::testing::Test::RecordProperty(std::string(operation) + " " + uitest::nameOf(refusal),
                                            whole ? "as without the fault" : "told, nothing written");
            // A refusal at the login does not stand for the roads after it; refused once, a cache's
            // read is asked again at once.
            EXPECT_TRUE(whole || refusal != BothLoginAsks) << "the road after the login asks again";
            EXPECT_TRUE(whole || refusal != OnceOnTheRoad) << "a read refused once is asked again";
            if (whole || refusal != ForGood) continue;
            // The user reloads the panels and tries again, and the server refuses once more: the
            // road asks again, or tells the refusal once and writes nothing; a last try without
            // fault ends as the run without fault.
            dtpUIDBFacade::it()->reload();
            SCOPED_TRACE("tried again after a Reload");
            server().faults().add(target, kind.fault, 1);
            if (runJudged(operation, before)) continue;
            SCOPED_TRACE("tried a last time");
            EXPECT_TRUE(runJudged(operation, before));
        }
    }
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows));
    EXPECT_GT(rows, 0u);
}

INSTANTIATE_TEST_SUITE_P(Roads, DocumentRoadsUnderRefusedCaches, ::testing::ValuesIn(kCacheRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The selection's roads read as one: each read they make refused once is asked again, and the
// road ends as the run without fault, telling nothing (a write refused is no read).
class SelectionRoadsAskAgain : public DocumentRoadsUnderFaults {};

TEST_P(SelectionRoadsAskAgain, EachReadRefusedOnceEndsAsTheRunWithoutFault) {
    const DocumentRoad& road = GetParam();
    mountFor(road);
    if (HasFatalFailure()) return;
    const dtpKARNDocDataHolder dataBefore = documentCommand()->getDocData();
    changeServer = road.changeServer;
    std::size_t undoMark = 0;
    const auto state = [&] { return documentState(undoMark) + serverState(); };
    beginRun(road, dataBefore, true, undoMark);
    if (HasFatalFailure()) return;
    road.run(*this);
    ASSERT_TRUE(alerts().empty()) << alerts().back().message;
    const std::string cleanAfter = state();
    std::vector<std::string> asked;
    for (const karnsim::CapturedRequest& request : server().requests().all())
        if (request.operation != "write") asked.push_back(request.operation);
    if (road.rewind) road.rewind(*this);
    ASSERT_FALSE(asked.empty());
    for (std::size_t call = 0; call < asked.size(); ++call) {
        const ServerFaultKind& kind = uitest::refusalKinds()[call % 2];
        SCOPED_TRACE(std::string(kind.name) + " " + asked[call] + " once, its call " + std::to_string(call + 1));
        beginRun(road, dataBefore, true, undoMark);
        if (HasFatalFailure()) return;
        const std::size_t alertsBefore = alerts().size();
        karnsim::FaultTarget target = karnsim::FaultTarget::operationNamed(asked[call]);
        target.skip = static_cast<int>(std::count(asked.begin(), asked.begin() + static_cast<long>(call), asked[call]));
        server().faults().add(target, kind.fault, 1);
        road.run(*this);
        server().faults().clear();
        std::string told;
        for (std::size_t a = alertsBefore; a < alerts().size(); ++a) told += alerts()[a].message + "\n";
        EXPECT_EQ(state(), cleanAfter) << "told:\n" << told << operations();
        EXPECT_EQ(uitest::alertFaults(alerts(), alertsBefore, true), "");
        if (road.rewind && undoDepth() > undoMark) road.rewind(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, SelectionRoadsAskAgain, ::testing::Values(kDocumentRoads[2], kDocumentRoads[3]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkarnuidocumentfaulttabletest
