/*
 * Plays a designer's whole session without a screen: a simulated server on a copy of the
 * catalogue, a host session with both plug-ins, and scripted answers to the dialogs.
 * Player::play() sets this up, runs the steps in a fixed order and tears everything down in
 * finish(). Each step registers dialog drivers, triggers an action and compares page text, server
 * store and request log through effect(), which collects the failures. Later steps build on the
 * document, selection and opened tree rows the earlier ones left. runUISession() starts a new log
 * and returns the collected result.
 */
#include "tools/karn-demo/UISessionDemo.h"

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogText.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpKARNPlannedPageData.h"
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/DocumentClasses.h"
#include "host/core/IDFile.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocumentFactory.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/ILayerList.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/export/ExportClasses.h"
#include "host/layout/LayoutClasses.h"
#include "host/script/ScriptClasses.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/session/StringTables.h"
#include "host/session/UserInteraction.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IStoryList.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextClasses.h"
#include "host/text/XMLReference.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/LayoutView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "host/ui/ViewResource.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNAttribTreeViewWidgetMgr.h"
#include "indesign/uiCode/inKARNPublicationViewActionIDs.h"
#include "indesign/uiCode/inKARNPublicationViewIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "indesign/uiCode/inKARNUIResources.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUIUpdateIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVariantIDs.h"
#include "tools/karn-sim/MarkupFormat.h"
#include "tools/karn-sim/Server.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr ActionID kMountPlannedPage = kinKARNMountPlannedPageActionID;

constexpr WidgetID kPublicationTree = kinKARNPublicationTreeWidgetID;
constexpr WidgetID kStructureTree{0xa7b01};
constexpr WidgetID kExpander{0x61E};
constexpr WidgetID kConnectUser{0xa7b16};
constexpr WidgetID kConnectPassword{0xa7b17};
constexpr WidgetID kConnectServer{0xa7b18};

const char* const kUser = "editor";
const char* const kPassword = "karn-demo";
// The classification the session's page data are saved below.
const char* const kSaveParent = "CL-FOOT";
const char* const kVersionText = "Trailhead Outdoor 2024 / Base edition (EUR)";

std::string narrow(const std::wstring& text) { return dtpKARNStringUtils::toUTF8(text); }

// A view without text control data reads as an empty string, so a comparison with expected words
// fails in the ordinary way and needs no test of its own.
std::string textOf(IControlView* view) {
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetUTF8String() : std::string();
}

// getline() drops the line feeds and adds no empty line for one at the very end: a text of a and
// b, each ended by a line feed, gives two lines, and an empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first row of a tree view whose snapshot line holds the words; -1 when none does.
int32_t rowWith(IControlView* tree, const std::string& words) {
    // The line's number is used as the number of the row to click, one snapshot line standing for
    // one shown row. Opening a row shifts the rows below it, so a row has to be looked up anew
    // after each such change.
    const std::vector<std::string> rows = linesOf(ViewPicture::TreeSnapshot(tree));
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].find(words) != std::string::npos) return static_cast<int32_t>(row);
    return -1;
}

// Opens every row of a dialog's tree, the rows below the opened ones too.
void expandAll(IDialog& dialog, WidgetID tree) {
    InterfacePtr<IControlView> view(dialog.FindWidget(tree));
    InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
    if (!shown) return;
    // The row count is asked for again on each pass: opening a row puts its children among the
    // rows still to come, and the loop reaches them in turn. A count taken once would leave the
    // last rows closed.
    for (int32_t row = 0; row < shown->GetRowCount(); ++row)
        UserDriver::ExpandTreeRow(dialog.GetDialogView(), tree, row);
}

std::string treeOf(IDialog& dialog, WidgetID tree) {
    InterfacePtr<IControlView> view(dialog.FindWidget(tree));
    return ViewPicture::TreeSnapshot(view);
}

// Each line ends with a line feed, the last one too even if the text had none there, so a caller
// can append further text directly.
std::string indent(const std::string& text, const std::string& by = "    ") {
    std::string out;
    for (const std::string& line : linesOf(text)) out += by + line + "\n";
    return out;
}

bool isValidPNG(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[8] = {};
    in.read(header, sizeof header);
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // A missing file or one shorter than the signature leaves the stream in a failed state, and
    // the test stops there. file_size() is thus not asked about a file that could not be opened,
    // for which it could throw. A bare signature of 8 bytes is not enough; something has to follow
    // it.
    return in && std::equal(header, header + 8, kSignature) && fs::file_size(file) > 8;
}

// A home folder of the session's own, gone with it.
class WorkFolder {
public:
    // mkdtemp() writes the final name over the six X, so the pattern has to be a writable array.
    // When no folder can be made, folder stays empty and play() reports the set-up as failed.
    WorkFolder() {
        char pattern[] = "/tmp/karn-ui-session-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) folder = made;
    }
    ~WorkFolder() {
        // The error code keeps remove_all() from reporting a failed removal by an exception, which
        // must not leave a destructor. An empty folder means that nothing was made and nothing is
        // to be removed.
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    // The destructor deletes the folder, so a copy of the object would delete it while the other
    // one still uses it.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    fs::path folder;
};

// Forgets what the server clients and the models of one session keep process-wide, so that a
// session played after another in the same process starts as the first did.
void forgetProcessState() {
    // Runs once in setUp(), after the plug-ins are loaded, and once in finish() before the session
    // shuts down. State kept by a new process-wide model belongs here as well, or the second
    // session in a process would begin with the first one's data.
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    dtpDBInterface::it()->userDetail.reset();
    dtpDBInterface::it()->clearCache();
    dtpAuthenticateInterface::it()->settingsFromLogin = false;
    dtpAuthenticateInterface::it()->configCache.clear();
    dtpDBUpdateModel::resetInstance();
    dtpSaveDocToDBWidgetSupport::resetSaveData();
    dtpProcessReset::runAll();
}

// The paragraph styles the catalogue's size charts name for their cells. A designer's document
// made from the publication template has them; a blank one would get bare ones made, with an
// alert, when a chart is placed.
bool addTableStyles(const UIDRef& document) {
    for (const char* name : {"TableHead", "TableNote"}) {
        // Each style gets a command of its own: the name is set on the command through its style
        // interface, and the document's workspace is the item it works on. The first style that
        // fails ends the function with false; one already made stays in the document.
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo> style(command, IID_ISTYLEINFO);
        if (!command || !style) return false;
        style->SetName(PMString(name, false));
        command->SetItemList(UIDList(DocAccess::GetDocWorkspace(document.GetDataBase())));
        if (CmdUtils::ProcessCommand(command) != kSuccess) return false;
    }
    return true;
}

// Where each page item of the document lies, with the object its page-item data names.
std::vector<std::pair<std::wstring, dtpSpaceUsageModel::Rectangle>> itemBounds(const UIDRef& reference) {
    std::vector<std::pair<std::wstring, dtpSpaceUsageModel::Rectangle>> found;
    dtpDocument document(new inKARNDocumentHelper(reference));
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        dtpSpaceUsageModel::Rectangle bounds;
        // An item that cannot tell its location is left out. The object ID can be empty, for a
        // frame whose data name no object; drag() prints such a frame without an ID.
        if (item && item->getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, false, false))
            found.emplace_back(item->getKARNPageItemData().object.objectID, bounds);
    }
    return found;
}

// Whether the interiors of the two overlap by more than a rounding's worth: frames that only
// share an edge, as one placed right below another does, lie clear of each other.
bool overlapping(const dtpSpaceUsageModel::Rectangle& a, const dtpSpaceUsageModel::Rectangle& b) {
    // A bottom edge at 100 and a top edge at 100 share 0 points, and a bottom at 100.005 shares
    // 0.005; both stay within the tolerance and count as clear. Both directions have to exceed it
    // for an overlap.
    constexpr double kTolerance = 0.01;
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kTolerance &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kTolerance;
}

// Holds one host session, one server and the result gathered from them. A step opens with
// beginStep() or beginCheck(), registers the drivers of the dialogs it expects and then triggers
// the action. The drivers run while the action is under way, so they hand back what they saw in
// local variables captured by reference, which the step judges afterwards with effect(). Failures
// do not throw; they are collected in fResult.
class Player {
public:
    // Both arguments are kept as references, so the options and the stream have to outlive the
    // player.
    Player(const UISessionOptions& options, std::ostream& out) : fOptions(options), fOut(out) {}

    UISessionResult play();

private:
    // ---- reporting ----
    void beginStep(int number, const std::string& name, const std::string& what) {
        // Reports before the new heading is printed, so that what was logged since the last report
        // stands under the step that caused it. The old drivers are dropped before the new step
        // registers its own.
        reportAsserts();
        clearDrivers();
        fStep = std::to_string(number) + " " + name;
        fStepFailed = false;
        ++fResult.steps;
        fOut << "step " << fStep << ": " << what << "\n";
    }
    void beginCheck(const std::string& name) {
        reportAsserts();
        clearDrivers();
        // A check has its own name and failure state just as a step has, but it does not raise the
        // number of steps in the summary.
        fStep = "check " + name;
        fStepFailed = false;
        fOut << fStep << "\n";
    }
    // One effect checked: printed, and the step's first missing effect is its failure.
    bool effect(bool met, const std::string& what, const std::string& detail = {}) {
        // Met and missing effects are counted alike; the detail is printed only for a missing one.
        // The result is handed back so that a step can return when later effects would depend on
        // this one.
        ++fResult.effects;
        fOut << "  effect: " << what << (met ? ": yes" : ": MISSING") << "\n";
        if (!met && !detail.empty()) fOut << indent(detail);
        // A step adds at most one entry to the failures, its first. With three missing effects in
        // one step all three are printed as missing, yet the summary counts one.
        if (!met && !fStepFailed) {
            fStepFailed = true;
            fResult.failures.push_back(fStep + ": " + what);
        }
        return met;
    }
    void note(const std::string& text) { fOut << "  " << text << "\n"; }
    // A step's failure that is no effect of its own: what the step could not get to.
    void fail(const std::string& why) {
        fOut << "  failed: " << why << "\n";
        // Shares its flag with effect(). When mount() calls this after a missing effect, the
        // reason is printed but the step gets no second entry in the failures.
        if (!fStepFailed) {
            fStepFailed = true;
            fResult.failures.push_back(fStep + ": " + why);
        }
    }

    // ---- the host ----
    UIState& ui() { return *UIState::Current(); }
    UserInteraction& user() { return fSession->GetUserInteraction(); }
    std::string english(const std::string& key) {
        std::u16string translated;
        // A key without a translation is returned as it is, so a missing text shows up as the raw
        // key in whatever is compared or printed.
        if (!fSession->GetStringTables().Lookup(key, translated)) return key;
        return PMString(translated, false).GetUTF8String();
    }
    // Counts the requests in the server's whole log. To learn what one action sent, take the
    // number before and after it, as the steps do.
    size_t requests(const std::string& operation) { return fServer->requests().forOperation(operation).size(); }
    void picture(IControlView* view, const std::string& name) {
        // Without a picture folder, a view or a name this does nothing, so the steps call it
        // without a test. logicAlert() passes an empty name through checkEURAndGBP() to get no
        // picture of its drop.
        if (fOptions.pictures.empty() || !view || name.empty()) return;
        const fs::path file = fOptions.pictures / name;
        if (ViewPicture::WritePNG(view, file.string())) {
            // The name is kept only after a successful write, because end() opens each file in
            // this list and expects a PNG in it.
            fResult.pictures.push_back(name);
            note("picture " + name);
        } else {
            note("picture " + name + " could not be written");
        }
    }
    void layoutPicture(const std::string& name) {
        if (fOptions.pictures.empty() || fDocument.IsNull()) return;
        LayoutView view(fDocument);
        const fs::path file = fOptions.pictures / name;
        if (ViewPicture::WriteLayoutPNG(view, 0, file.string())) {
            fResult.pictures.push_back(name);
            note("picture " + name);
        }
    }
    // The driver of a dialog the session expects: it acts, and every opening is counted.
    // A step's drivers go with it: they may refer to what the step keeps on its stack.
    void drive(int32_t resource, std::function<void(IDialog&)> act) {
        // The function stays registered until clearDrivers() or until another one is set for the
        // same resource, and may run for several openings. Variables it captures by reference have
        // to exist whenever the dialog opens.
        ui().SetDialogDriver(resource, [act = std::move(act)](IDialog& dialog) { act(dialog); });
        fDriven.insert(resource);
    }
    void clearDrivers() {
        // fDriven holds each resource once, even if a step set its driver twice, as logicAlert()
        // does for the update options.
        for (int32_t resource : fDriven) ui().ClearDialogDriver(resource);
        fDriven.clear();
    }
    // The variant dialog checking EUR and GBP, then OK; its rows are kept in `rows`.
    void checkEURAndGBP(const std::string& pictureName, std::string& rows);
    InterfacePtr<IControlView> publicationTree() {
        return InterfacePtr<IControlView>(fPublicationView->FindWidget(kPublicationTree, 9999));
    }
    InterfacePtr<IControlView> structureTree() {
        return InterfacePtr<IControlView>(fStructurePanel->FindWidget(kStructureTree, 9999));
    }
    int32_t publicationRow(const std::string& words) {
        InterfacePtr<ITreeViewMgr> mgr(publicationTree(), IID_ITREEVIEWMGR);
        // Looks at the text widget of each shown row, not at a snapshot. Without a tree manager
        // the loop does not run and the answer is -1, the same as for words that no row holds.
        for (int32_t row = 0; mgr && row < mgr->GetRowCount(); ++row) {
            InterfacePtr<IControlView> text(mgr->GetRowWidget(row)->FindWidget(kinKARNPublicationRowTextWidgetID, 9));
            if (textOf(text).find(words) != std::string::npos) return row;
        }
        return -1;
    }
    InterfacePtr<IinKARNLogicDocCmd> docCommand() {
        return InterfacePtr<IinKARNLogicDocCmd>(inKARNUIUtils::queryDocCommand());
    }
    std::string documentDump() {
        // A null document has no database to ask, so the dump is empty then. The steps search this
        // text for names and prices and compare whole dumps to find out what changed.
        return fDocument.IsNull() ? std::string()
                                  : docfixture::DumpDocument(fDocument.GetDataBase(), docfixture::WithFrameText());
    }
    std::string storeValue(const std::string& object, const std::string& attribute) {
        // The object pointer is used only inside the function handed to read(). What leaves it is
        // a string of its own, so nothing refers to the catalogue once the reading is over.
        return fServer->state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            const karnsim::CatalogueObject* found = catalogue.findObject(object);
            if (!found) return std::string();
            // Several values read as the page shows them, after one another with the separator.
            for (const karnsim::AttributeValue& value : found->values) {
                // Values that belong to a version and values without text are passed over; the
                // first remaining one is the answer. Its texts Red and Blue would come back as
                // Red, Blue.
                if (value.attribute != attribute || value.version || value.texts.empty()) continue;
                std::string joined = value.texts.front();
                for (size_t n = 1; n < value.texts.size(); ++n) joined += ", " + value.texts[n];
                return joined;
            }
            return std::string();
        });
    }
    void serve(const std::string& object, const std::string& attribute, const std::string& text) {
        // Replaces the texts of the attribute's values without a version by the single new text.
        // An unknown object or attribute changes nothing and gives no sign here, so the calling
        // step has to look at the outcome.
        fServer->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            if (karnsim::CatalogueObject* found = catalogue.findObject(object))
                for (karnsim::AttributeValue& value : found->values)
                    if (value.attribute == attribute && !value.version) value.texts = {text};
        });
    }
    std::string loggedText();
    // The software assertions logged since the last report, under the step that made them.
    void reportAsserts() {
        // The log is read as a whole each time, and fAssertsReported says how many of its
        // assertion lines were printed before: with 3 printed and 5 found, the last 2 follow.
        // fAlertsReported does the same for the alerts.
        std::vector<std::string> asserts;
        for (const std::string& line : linesOf(loggedText()))
            if (line.find("software assert:") != std::string::npos) asserts.push_back(line);
        for (size_t n = fAssertsReported; n < asserts.size(); ++n)
            fOut << "  logged: " << asserts[n].substr(asserts[n].find("software assert:")) << "\n";
        fAssertsReported = asserts.size();
        const std::vector<AlertRecord>& alerts = user().GetAlerts();
        for (size_t n = fAlertsReported; n < alerts.size(); ++n) {
            // An alert is known when its message starts with the announced words; the rest may
            // vary. Being expected changes only how it is printed, so checks such as the one in
            // save() still count it.
            const auto expected = std::find_if(fExpectedAlerts.begin(), fExpectedAlerts.end(), [&](const auto& known) {
                return alerts[n].message.rfind(known.first, 0) == 0;
            });
            if (expected == fExpectedAlerts.end())
                fOut << "  alert: " << alerts[n].message << "\n";
            else
                fOut << "  alert, expected (" << expected->second << "): " << alerts[n].message << "\n";
        }
        fAlertsReported = alerts.size();
    }
    // An alert the session raises knowingly, by the beginning of its text, and why: printed
    // with it, so that a designer reading the run tells it from one that went wrong.
    void expectAlert(const std::string& beginning, const std::string& why) {
        // Has to be called before the next report, which comes with the beginning of the following
        // step, or the alert is printed as an unexpected one. An entry stays valid for the rest of
        // the session.
        fExpectedAlerts.emplace_back(beginning, why);
    }
    std::string planCells();
    std::string variantEntries();

    // ---- the steps and checks ----
    bool setUp(WorkFolder& work);
    void startUp();
    void secondLogin();
    void browse();
    void mount();
    void frontDocumentSwitch();
    void logicAlert();
    void drag();
    void update();
    void writeBack();
    void save();
    void end();
    void dialogsAndLog();
    void uniqueIDs();
    void finish();

    const UISessionOptions& fOptions;
    std::ostream& fOut;
    UISessionResult fResult;
    std::string fStep;
    // Set by the first missing effect or failure of the current step and cleared when the next one
    // begins.
    bool fStepFailed = false;
    size_t fAssertsReported = 0;
    size_t fAlertsReported = 0;
    std::vector<std::pair<std::string, std::string>> fExpectedAlerts;
    std::set<int32_t> fDriven;

    std::unique_ptr<Session> fSession;
    std::unique_ptr<karnsim::Server> fServer;
    std::string fURL;
    InterfacePtr<IControlView> fPublicationView;
    InterfacePtr<IControlView> fStructurePanel;
    InterfacePtr<IControlView> fTemplatePanel;
    UIDRef fDocument;
    UIDRef fSecondDocument;
    fs::path fDocumentsFolder;
};

std::string Player::loggedText() {
    std::string all;
    // Joins the messages the log holds in memory with the files in the logs folder, so an
    // assertion is found in whichever of the two it stands.
    for (const dtpLog::CachedLogMessage& message : dtpLog::it().getCachedMessages())
        all += (message.isWide ? dtpLogText::narrow(message.wideText) : message.text) + "\n";
    const fs::path logs = fs::path(narrow(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder())) / "logs";
    // With the error code a missing logs folder gives a loop without entries, where the plain
    // constructor would throw.
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(logs, missing)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

// The planned-page view's cells as the front document has them: per cell, its number and how
// many of its mounts the document holds.
std::string Player::planCells() {
    InterfacePtr<IControlView> view(fPublicationView->FindWidget(kinKARNPlannedPageViewWidgetID, 9999));
    InterfacePtr<IinKARNPlannedPageData> data(view, IID_IINKARNPLANNEDPAGEDATA);
    if (!data || !data->getPlannedPageData()) return "no planned-page view";
    const dtpKARNPlannedPageData& model = *data->getPlannedPageData();
    std::string cells;
    // Two mounts in cell 0 and none in cell 1 read as 0:2 1:0. frontDocumentSwitch() compares
    // these texts to see whether the view follows the document in front.
    for (int cell = 0; cell < model.getCellCount(); ++cell)
        cells += (cells.empty() ? "" : " ") + std::to_string(cell) + ":" +
                 std::to_string(model.getMounted(cell).size());
    return cells.empty() ? "no cells" : cells;
}

// The variant drop-down's entries, the enabled ones marked with "*".
std::string Player::variantEntries() {
    InterfacePtr<IControlView> dropDown(fPublicationView->FindWidget(kinKARNVariantDropDownWidgetID, 9999));
    InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(dropDown, IID_IDROPDOWNLISTCONTROLLER);
    if (!list || !controller) return "no drop-down";
    std::string entries;
    // The star stands before the opening quotation mark: a disabled blank entry and an enabled EUR
    // read as " ", *"EUR". The steps search for star, mark and name together, so a changed format
    // here has to be changed there too.
    for (int32_t n = 0; n < list->Length(); ++n)
        entries += std::string(entries.empty() ? "" : ", ") + (controller->IsItemEnabled(n) ? "*" : "") + "\"" +
                   list->GetString(n).GetUTF8String() + "\"";
    return entries;
}

// Builds the session from the bottom up: the copied catalogue and the folders, the server, the
// host session with its plug-ins, the preferences, the document and last the panels. Each part
// uses the ones before it, as the server needs the copy and the preferences need the folders. It
// stops with false and a printed reason at the first part that fails; play() then lets finish()
// release what exists.
bool Player::setUp(WorkFolder& work) {
    const fs::path catalogue = work.folder / "catalogue";
    std::error_code error;
    // The copy holds the catalogue's own files alone: a link in it is refused, naming it.
    // Followed, it would copy what lies outside the catalogue (or the catalogue into itself,
    // without end); kept, the server would write through it.
    for (fs::recursive_directory_iterator entry(fOptions.catalogue, error), end; !error && entry != end;
         entry.increment(error)) {
        // The walk is made without the option to follow directory links, so it meets a link as an
        // entry and does not enter it. As the copying starts only after the walk, a refused
        // catalogue leaves nothing copied.
        if (!entry->is_symlink(error)) continue;
        fOut << "ui session: the catalogue holds a link, which is not copied: " << entry->path().string() << " -> "
             << fs::read_symlink(entry->path(), error).string() << "\n";
        return false;
    }
    // A walk that broke off leaves its error in the same variable, which skips the copy and leads
    // to the message below.
    if (!error) fs::copy(fOptions.catalogue, catalogue, fs::copy_options::recursive, error);
    if (error) {
        fOut << "ui session: the catalogue could not be copied: " << error.message() << "\n";
        return false;
    }
    const fs::path home = work.folder / "home";
    fDocumentsFolder = home / "Documents";
    fs::create_directories(fDocumentsFolder);
    // The asset share as the designer's machine mounts it: each image below its server path.
    const fs::path share = work.folder / "assets";
    fs::create_directories(share / "products");
    // Only files with the extension .png are copied, side by side into one products folder. A
    // catalogue without an assets folder sets the error code and gives no entries, which does not
    // end the set-up.
    for (const auto& entry : fs::directory_iterator(catalogue / "assets", error))
        if (entry.path().extension() == ".png")
            fs::copy_file(entry.path(), share / "products" / entry.path().filename());

    // The designer's template folder: the product module template a dragged product is placed with.
    const fs::path templates = work.folder / "templates";
    fs::create_directories(templates);
    fs::copy_file(catalogue / "layouts" / "product-modules", templates / "product-modules.kdoc", error);

    karnsim::ServerOptions serverOptions;
    // The server keeps its changes in the copied catalogue, so the folder named in the options
    // stays as it was for the next run.
    serverOptions.persist = true;
    std::string fault;
    fServer = karnsim::Server::start(catalogue, serverOptions, fault);
    if (!fServer) {
        fOut << "ui session: karn-sim did not start: " << fault << "\n";
        return false;
    }
    fURL = fServer->url();
    // With this option the server gets a SOAP fault for the operation called write, the one whose
    // requests writeBack() counts.
    if (fOptions.refuseWrite)
        fServer->faults().add(karnsim::FaultTarget::operationNamed("write"),
                              karnsim::Fault::soapFault(karnsim::SoapVersion::Soap11, "", "The store is read-only"));
    fOut << "karn-sim serves a copy of " << fOptions.catalogue.filename().string() << " at " << fURL << "\n";

    // The session's home and documents folders lie inside the work folder, so what is saved there
    // is removed together with it.
    SessionOptions sessionOptions;
    sessionOptions.homeFolder = home.string();
    sessionOptions.documentsFolder = (home / "Documents").string();
    fSession = std::make_unique<Session>(sessionOptions);
    // As karn-host makes its session: the host's own models, then both plug-ins.
    ObjectModel& model = fSession->GetObjectModel();
    RegisterDocumentClasses(model);
    RegisterTextClasses(model);
    RegisterLayoutClasses(model);
    RegisterExportClasses(model);
    RegisterUIClasses(model);
    RegisterScriptClasses(model);
    // The second plug-in is not loaded once the first has failed, and the message gives the
    // session's own load fault.
    if (!fSession->LoadPlugIn("inKARNLogic", &registerInKARNLogic) ||
        !fSession->LoadPlugIn("inKARNUI", &registerInKARNUI)) {
        fOut << "ui session: a plug-in did not load: " << fSession->GetLoadFault() << "\n";
        return false;
    }
    forgetProcessState();
    // A designer without a stored version, with the asset share set.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    // The settings are changed in a copy and take effect as a whole with setKARNAppDataHolder()
    // below. The version is emptied here because startUp() chooses it in the version dialog.
    preferences.version.clear();
    preferences.displayContext.clear();
    preferences.showIdAfterName = false;
    preferences.pubViewScroll = false;
    preferences.promptForVersion = false;
    preferences.assetLocation = dtpKARNStringUtils::fromUTF8(share.string());
    preferences.useDefaultAssetPath = false;
    preferences.templatePath = dtpKARNStringUtils::fromUTF8(templates.string());
    preferences.presentationSource = dtpKARNAppDataHolder::USE_LOCAL;
    preferences.templateName = L"product-modules.kdoc";
    preferences.cacheSize = 0;
    // A product dropped onto the page lands where it is dropped: not below everything else, nor
    // at the left of the one column that spans the blank document's page.
    preferences.freeSpace = false;
    preferences.snapToColumn = false;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    // The session's document: one A4 page, as PG-1 is planned, open
    // before the panels are made.
    PageSetup setup;
    // A4 in points: 210 mm / 25.4 * 72 gives 595.276, and 297 mm / 25.4 * 72 gives 841.89.
    setup.width = 595.276;
    setup.height = 841.89;
    fDocument = DocumentFactory::NewDocument(setup, 1);
    // The null test has to come first, since addTableStyles() asks the reference for its database
    // at once.
    if (fDocument.IsNull() || !addTableStyles(fDocument)) {
        fOut << "ui session: no document could be made\n";
        return false;
    }
    // The panels of the designer's workspace, there before the first login.
    fPublicationView.reset(ui().QueryPanel(kinKARNPublicationViewResourceID));
    fStructurePanel.reset(ui().QueryPanel(kinKARNUIStructurePanelResourceID));
    fTemplatePanel.reset(ui().QueryPanel(kinKARNUITemplatePanelResourceID));
    // The steps use these three pointers without testing them again, so a missing panel ends the
    // set-up here.
    if (!fPublicationView || !fStructurePanel || !fTemplatePanel) {
        fOut << "ui session: a panel could not be made\n";
        return false;
    }
    return true;
}

// Step 1: the start-up command opens the connect dialog without waiting; a wrong password first.
void Player::startUp() {
    beginStep(1, "start-up", "the start-up command opens the connect dialog; a wrong password, then the right one");
    expectAlert("The server refused the login", "the wrong password typed first");
    // The starting values are those of a dialog that never opened: modal stays true and
    // openAfterWrong false, so both effects below are missing and cannot pass by accident.
    bool modal = true;
    bool openAfterWrong = false;
    size_t alertsAfterWrong = 0;
    const size_t alertsBefore = user().GetAlerts().size();
    drive(kinKARNUIConnectDialogResourceID, [&](IDialog& dialog) {
        modal = dialog.IsModal();
        UserDriver::SetText(dialog, kConnectUser, PMString(kUser, false));
        UserDriver::SetText(dialog, kConnectPassword, PMString("not-the-password", false));
        UserDriver::SetText(dialog, kConnectServer, PMString(fURL, false));
        picture(dialog.GetDialogView(), "01-connect-2100.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        // Read directly after the click and before the second password is typed. Later on the
        // dialog may have closed after a good login, and the alerts could no longer be assigned to
        // the first attempt.
        openAfterWrong = dialog.IsOpen();
        alertsAfterWrong = user().GetAlerts().size();
        // With wrongPasswordOnly the second attempt is wrong as well. The login effect is then
        // missing, and play() leaves out the steps after this one.
        const char* second = fOptions.wrongPasswordOnly ? "still-not-it" : kPassword;
        if (dialog.IsOpen()) {
            UserDriver::SetText(dialog, kConnectPassword, PMString(second, false));
            UserDriver::Click(dialog, kOKButtonWidgetID);
        }
        // Cancel closes a dialog that OK left open, so the driver does not return with it still on
        // the screen. The other drivers close with the same line, and dialogsAndLog() checks the
        // result for the whole session.
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    std::string versionRows;
    drive(kinKARNCVDialogResourceID, [&](IDialog& dialog) {
        IControlView* view = dialog.GetDialogView();
        InterfacePtr<IControlView> tree(view->FindWidget(kinKARNCVTreeWidgetID, 9999));
        // The publication has to be opened first, because its versions are among the shown rows
        // only then. For that reason the second row is looked up after the first call and not
        // beforehand.
        UserDriver::ExpandTreeRow(view, kinKARNCVTreeWidgetID, rowWith(tree, "Trailhead Outdoor 2024"));
        UserDriver::SelectTreeRow(view, kinKARNCVTreeWidgetID, rowWith(tree, "Base edition (EUR)"));
        versionRows = ViewPicture::TreeSnapshot(tree);
        picture(view, "01-choose-version-4320.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Both drivers are registered by now, as the dialogs open during the start-up or in the
    // scheduled commands processed next. The variables above get their values in that time, so
    // they are judged only after both calls.
    fSession->Startup();
    CmdUtils::ProcessScheduledCmds();
    if (!versionRows.empty()) note("choose version:\n" + indent(versionRows));

    effect(!modal, "the connect dialog opened without waiting");
    effect(openAfterWrong && alertsAfterWrong > alertsBefore,
           "the wrong password was refused with an alert and the dialog stayed open");
    // The effects below read what a login fills in, so they are left out without one. The failure
    // recorded here also keeps play() from running the later steps.
    if (!effect(dtpUIDBInterface::isConnected(), "logged in as " + std::string(kUser))) return;
    const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
    effect(version.versionID == L"V-BASE", "the facade's current version is V-BASE",
           "current: " + narrow(version.versionID));
    InterfacePtr<IControlView> versionText(fPublicationView->FindWidget(kinKARNPublicationVersionTextWidgetID, 9999));
    effect(textOf(versionText) == kVersionText, std::string("the version text reads \"") + kVersionText + "\"",
           "shown: \"" + textOf(versionText) + "\"");
    const dtpKARNAppDataHolder& data = dtpKARNUtils::getKARNAppDataHolder(false);
    // The 9 is the length of kPassword in bytes and has to change with it. Nine bytes are three
    // groups of three, which Base64 writes as 12 characters without padding.
    const std::string password = dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(kPassword), 9);
    effect(narrow(data.userName) == kUser && narrow(data.server) == fURL,
           "the application data names the user and the server");
    // Searches the whole text of the application data for the password in its Base64 form and in
    // clear. The clear form is repeated as a wide literal, so a change of kPassword has to be made
    // there too.
    effect(data.toString().find(dtpKARNStringUtils::fromUTF8(password)) == std::wstring::npos &&
               data.toString().find(L"karn-demo") == std::wstring::npos,
           "the application data holds no password");
}

// Step 2: the publication view and the structure tree, node by node.
void Player::browse() {
    beginStep(2, "browse", "the publication view and the structure panel; PUB-2024, SEC-FOOT and Footwear opened");
    ui().ShowPanel(kinKARNPublicationViewResourceID);
    ui().ShowPanel(kinKARNUIStructurePanelResourceID);
    const auto open = [&](IControlView* panel, WidgetID tree, int32_t row, const std::string& name) {
        // The request count before the click lets the effect ask for exactly one more. A row that
        // was not found arrives as -1 and is not clicked, and two requests count as missing just
        // as none does.
        const size_t before = requests("getObjectList");
        const bool opened = row >= 0 && UserDriver::ClickInTreeRow(panel, tree, row, kExpander);
        effect(opened && requests("getObjectList") == before + 1, "opening " + name + " asked for its children once",
               "children requests: " + std::to_string(requests("getObjectList") - before));
    };
    // Each row number is worked out in the call that uses it, after the row before it was opened.
    // Opening adds rows and shifts the numbers, so they cannot be collected in advance.
    open(fPublicationView, kPublicationTree, publicationRow("Trailhead Outdoor 2024"), "PUB-2024");
    open(fPublicationView, kPublicationTree, publicationRow("Footwear and clothing"), "SEC-FOOT");
    open(fStructurePanel, kStructureTree, rowWith(structureTree(), "Footwear"), "the product group Footwear");
    note("publication view:\n" + indent(ViewPicture::TreeSnapshot(publicationTree())));
    note("structure tree:\n" + indent(ViewPicture::TreeSnapshot(structureTree())));
    picture(fPublicationView, "02-publication-view.png");
    picture(fStructurePanel, "02-structure-panel.png");
}

void Player::checkEURAndGBP(const std::string& pictureName, std::string& rows) {
    // This function returns before the dialog opens, so the picture's name is captured by value.
    // rows remains a reference to the caller's string, which therefore has to exist until the
    // dialog has been answered.
    drive(kinKARNUIVariantDialogResourceID, [this, pictureName, &rows](IDialog& dialog) {
        InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIVariantTreeWidgetID));
        InterfacePtr<ITreeViewMgr> shown(tree, IID_ITREEVIEWMGR);
        for (int32_t row = 0; shown && row < shown->GetRowCount(); ++row) {
            IControlView* widget = shown->GetRowWidget(row);
            InterfacePtr<IControlView> label(widget->FindWidget(kinKARNUIVariantRowLabelWidgetID, 9));
            const std::string text = textOf(label);
            // The label has to begin with the currency code and may go on after it. The box is set
            // to true and not clicked, so one that is already ticked stays ticked.
            if (text.rfind("EUR", 0) == 0 || text.rfind("GBP", 0) == 0)
                UserDriver::SetCheckBox(widget, kinKARNUIVariantRowCheckWidgetID, true);
        }
        // Taken after the boxes are set, so the printed rows show what was chosen.
        rows = ViewPicture::TreeSnapshot(tree);
        picture(dialog.GetDialogView(), pictureName);
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

// Step 3: the planned page PG-1 mounted in its EUR and GBP variants.
void Player::mount() {
    beginStep(3, "mount", "select \"1 Footwear\" (PG-1) and mount it; the variant dialog checks EUR and GBP");
    expectAlert("The planned page could not be mounted as planned.",
                "cells C2 and C3 pick P-1002 and P-1003 up from last year's layout DOC-FOOT-2023, which holds "
                "frames of them for the base edition only, none for the market variants: those cells stay empty");
    // The mount action works on the selected plan, and getSelectionPlan() further down reads the
    // selection again, so without it the step cannot go on.
    if (!effect(UserDriver::SelectTreeRow(fPublicationView, kPublicationTree, publicationRow("1 Footwear")),
                "\"1 Footwear\" selected in the publication view"))
        return;
    std::string variants;
    if (fOptions.variantDriver) {
        checkEURAndGBP("03-variants-4800.png", variants);
    } else {
        // Without a driver a variant dialog that opens gets no answer from the session. The host
        // records such an opening, and dialogsAndLog() lists it as a missing effect.
        ui().ClearDialogDriver(kinKARNUIVariantDialogResourceID);
    }
    // variants is filled while the action runs, by the driver registered above. It stays empty
    // when the variant dialog does not open.
    const bool done = ui().DoAction(kMountPlannedPage, nullptr);
    if (!variants.empty()) note("variants:\n" + indent(variants));
    if (!effect(done, "the publication view's action \"mount planned page\" ran",
                "action 0xa7b26 is not known to the host or is disabled")) {
        // The missing effect above already made the step's entry in the failures, so this line is
        // only printed.
        fail("no cells mounted");
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> doc = docCommand();
    if (!doc) {
        fail("no cells mounted");
        return;
    }
    // An action that ran is not enough: the document itself is asked which of its items came from
    // PG-1, and an empty list ends the step before the effects that need mounted cells.
    const std::vector<dtpPlanMountRef> cells = doc->getItemsMountedFromPlan(L"PG-1");
    if (cells.empty()) {
        fail("no cells mounted");
        return;
    }
    effect(true, "PG-1's cells mounted");
    note(std::to_string(cells.size()) + " mounted items of PG-1");
    std::string plans;
    for (const auto& [page, plan] : doc->getPageToPlanMap())
        plans += " page " + std::to_string(page) + ": " + narrow(plan);
    // The map was written as text with page and plan side by side, such as page 1: PG-1, so one
    // search finds the plan on whichever page it lies.
    effect(plans.find("PG-1") != std::string::npos, "the page-to-plan map names PG-1", "map:" + plans);
    const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    std::set<std::wstring> mountedVariants;
    // The IDs are collected for the effect below because names are meant for reading; V-EUR and
    // V-GBP both have to be among them.
    for (const dtpPagePlan::Variant& variant : doc->getMountedVariants(plan)) {
        mountedVariants.insert(variant.versionObjectID);
        std::string layers;
        for (const std::wstring& layer : variant.mountLayers) layers += " \"" + narrow(layer) + "\"";
        note("variant " + narrow(variant.name) + " on layers" + layers);
    }
    effect(mountedVariants.count(L"V-EUR") && mountedVariants.count(L"V-GBP"),
           "PG-1's cells lie on the layers of both EUR and GBP");
    const std::string entries = variantEntries();
    note("variant drop-down: " + entries);
    // In the drop-down the text of GBP begins with two spaces and that of EUR with none, and the
    // search texts repeat this. The star before the mark says that the entry is enabled.
    effect(entries.find("*\"EUR") != std::string::npos && entries.find("*\"  GBP") != std::string::npos,
           "the variant drop-down lists EUR and GBP as mounted", entries);
    picture(fPublicationView, "03-publication-view.png");
    InterfacePtr<IControlView> dropDown(fPublicationView->FindWidget(kinKARNVariantDropDownWidgetID, 9999));
    InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
    std::string gbp;
    // Choosing an entry takes its full text, the leading spaces included, so the text is read from
    // the list. If several entries name GBP, the last one is taken.
    for (int32_t n = 0; list && n < list->Length(); ++n)
        if (list->GetString(n).GetUTF8String().find("GBP") != std::string::npos)
            gbp = list->GetString(n).GetUTF8String();
    effect(!gbp.empty() && UserDriver::ChooseDropDownEntry(fPublicationView, kinKARNVariantDropDownWidgetID,
                                                           PMString(gbp, false)),
           "GBP chosen in the variant drop-down");
    inKARNDocumentHelper helper(fDocument);
    std::string visible;
    for (const std::wstring& layer : helper.getLayers(true)) visible += " \"" + narrow(layer) + "\"";
    note("visible layers:" + visible);
    // Either name in a visible layer is enough, GBP or UK.
    effect(visible.find("GBP") != std::string::npos || visible.find("UK") != std::string::npos,
           "GBP's layers are visible", "visible:" + visible);
    layoutPicture("03-layout.png");
}

// Step 4: a product dragged from the structure tree onto an empty place of the page.
void Player::drag() {
    beginStep(4, "drag", "drag P-1004 (Merino hiking socks) from the structure tree onto the page");
    // Kept to show below that P-1004's name was not on the page before the drop; otherwise finding
    // it afterwards would prove nothing.
    const std::string before = documentDump();
    const int32_t row = rowWith(structureTree(), "Merino hiking socks");
    if (!effect(row >= 0 && UserDriver::SelectTreeRow(fStructurePanel, kStructureTree, row),
                "P-1004 selected in the structure tree", ViewPicture::TreeSnapshot(structureTree())))
        return;
    inKARNDocumentHelper geometry(fDocument);
    dtpLocation corner;
    // The drop point is given relative to this corner of page 1, so it does not depend on where
    // the layout puts the page.
    geometry.getPageNCoordinates(1, corner);
    // The page holds PG-1 in two variants: the drop asks which of them the product goes to.
    std::string dropVariants;
    // Registered before the drag because the question comes up while the drop is being made.
    // dropVariants is declared ahead of it, as the driver writes into it.
    checkEURAndGBP("04-drop-variants-4800.png", dropVariants);
    // The top of the right column is free: PG-1's cells C2 and C3 there place nothing in the
    // market variants (step 3), and P-1001's description fills the left column to the bottom.
    const PMPoint where(corner.x + 320, corner.y + 70);
    const bool dropped = UserDriver::DragToLayout(fStructurePanel, kStructureTree, fDocument, where);
    std::string drops;
    // The host's drop records are turned into text in any case but shown only when the drop was
    // not made, to tell whether it did not start, was not accepted or failed at the end.
    for (const DropRecord& record : ui().GetDropRecords())
        drops += std::string("started ") + (record.started ? "yes" : "no") + ", accepted " +
                 (record.accepted ? "yes" : "no") + ", result " + std::to_string(record.result) + "\n";
    if (!dropVariants.empty()) note("the drop's variants:\n" + indent(dropVariants));
    effect(dropped, "the drop was made", drops);
    const std::string after = documentDump();
    InterfacePtr<IinKARNLogicDocCmd> doc = docCommand();
    size_t carrying = 0;
    if (doc)
        for (const auto& [item, data] : doc->getPageItemDataHolders())
            if (data.object.objectID == L"P-1004") ++carrying;
    effect(carrying > 0, "new frames carry P-1004's page-item data", std::to_string(carrying) + " frames");
    // The drop lands in free space: none of P-1004's frames lies over a frame of another object,
    // on any layer.
    std::string overlaps;
    const auto bounds = itemBounds(fDocument);
    for (const auto& [object, box] : bounds) {
        if (object != L"P-1004") continue;
        for (const auto& [other, otherBox] : bounds) {
            // Frames of P-1004 are not compared with each other, since the product is placed for
            // two variants whose frames may lie at the same place on different layers.
            if (other == L"P-1004" || !overlapping(box, otherBox)) continue;
            std::ostringstream line;
            line << "P-1004 at (" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom
                 << ") over " << (other.empty() ? std::string("a frame") : narrow(other)) << " at (" << otherBox.left
                 << ", " << otherBox.top << ", " << otherBox.right << ", " << otherBox.bottom << ")\n";
            overlaps += line.str();
        }
    }
    // The number of frames is tested again, because without any frame of P-1004 the list of
    // overlaps is empty too and the effect would count as met.
    effect(carrying > 0 && overlaps.empty(), "P-1004 lies in free space, over no other frame", overlaps);
    const std::string price = storeValue("P-1004", "A-Price");
    effect(after.find("Merino hiking socks") != std::string::npos &&
               before.find("Merino hiking socks") == std::string::npos,
           "the page shows P-1004's name");
    // An empty price is ruled out first, as the search for an empty string succeeds in any text.
    effect(!price.empty() && after.find(price) != std::string::npos, "the page shows P-1004's price " + price);
    layoutPicture("04-layout.png");
}

namespace {

// The shown row whose name is the text (before its " | " columns); -1 when none is.
int32_t rowNamed(const std::string& snapshot, const std::string& name, int32_t from = 0) {
    const std::vector<std::string> rows = linesOf(snapshot);
    for (size_t row = static_cast<size_t>(from); row < rows.size(); ++row) {
        // Skips the signs that show the row's depth and state, then wants the name with the column
        // separator right behind it. Price thus finds the row + Price | but not the row Price list
        // |.
        const size_t at = rows[row].find_first_not_of(" +-*");
        if (at != std::string::npos && rows[row].compare(at, name.size() + 3, name + " | ") == 0)
            return static_cast<int32_t>(row);
    }
    return -1;
}

// from lets a search begin at a row found earlier. A from of -1 becomes the largest size_t, so the
// loop does not run and the answer is -1 again; update() relies on this when the object's row is
// missing.
int32_t rowContaining(const std::string& snapshot, const std::string& words, int32_t from = 0) {
    const std::vector<std::string> rows = linesOf(snapshot);
    for (size_t row = static_cast<size_t>(from); row < rows.size(); ++row)
        if (rows[row].find(words) != std::string::npos) return static_cast<int32_t>(row);
    return -1;
}

// The first value tag of the attribute whose object (its own or an enclosing tag's) is the one
// given: its story and the range of its content.
struct TagRange {
    UIDRef story;
    TextIndex start = 0;
    TextIndex end = 0;
};

std::string utf8(const WideString& text) { return PMString(text.GetUTF16(), false).GetUTF8String(); }

// Counted in UTF-16 units, the form in which writeBack() inserts the text, and not in UTF-8 bytes.
// A euro sign is 3 bytes in UTF-8 but 1 unit here.
size_t addedLength(const std::string& text) { return PMString(text, false).GetUTF16().size(); }

// The characters of the story's range, each paragraph's end as the line feed the server's text
// holds for it.
std::string pageText(const UIDRef& story, TextIndex start, TextIndex end) {
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return std::string();
    // Read as UTF-32 and widened character by character, so each character of the story becomes
    // one wide character before the carriage returns are replaced.
    const std::u32string text = model->GetText(start, end);
    std::wstring wide(text.begin(), text.end());
    std::replace(wide.begin(), wide.end(), L'\r', L'\n');
    return narrow(wide);
}

// What a page shows of server markup: the characters the conversions' elements and the escapes
// stand for ("<br/>" a line break, "<lt/>" a less-than sign), and nothing of any other tag.
std::string shownText(const std::string& markup, const std::vector<karnsim::Conversion>& conversions) {
    std::string kept;
    for (size_t at = 0; at < markup.size();) {
        // close is npos for an ordinary character and also for a less-than sign that no
        // greater-than sign follows; in both cases the character is copied as it stands.
        const size_t close = markup[at] == '<' ? markup.find('>', at) : std::string::npos;
        if (close == std::string::npos) {
            kept += markup[at++];
            continue;
        }
        const std::string tag = markup.substr(at, close + 1 - at);
        // A tag that the conversion returns unchanged stands for no text and is dropped; one that
        // it changes is kept in its markup form until the conversion at the end. A line-break tag
        // between a and b stays, while a pair of bold tags round c goes and leaves c, as long as
        // no conversion names them.
        if (karnsim::markupAsText(tag, conversions, "InDesign") != tag) kept += tag;
        at = close + 1;
    }
    return karnsim::markupAsText(kept, conversions, "InDesign");
}

// Searches depth first and stops at the first match. inherited is passed by value, so an object
// named by one element applies to the elements inside it and not to its siblings.
bool findValueTag(IXMLUtils& utils, const XMLReference& reference, const std::string& object,
                  const std::string& attribute, std::string inherited, TagRange& found) {
    InterfacePtr<IIDXMLElement> element(reference, IID_IIDXMLELEMENT);
    if (!element) return false;
    const WideString objectKey(u"O");
    if (element->HasAttribute(objectKey)) inherited = utf8(element->GetAttributeValue(objectKey));
    if (utf8(element->GetTagString()) == "KARNREF" && inherited == object &&
        utf8(element->GetAttributeValue(WideString(u"A"))) == attribute) {
        TextIndex start = 0;
        TextIndex end = 0;
        // The element has to have a range in a story. The character at its start index is left out
        // so that the range covers the content: indices 10 and 25 give a content from 11 to 25.
        if (utils.GetElementIndices(element, &start, &end) && start < end) {
            found = {utils.GetElementStory(element), start + 1, end};
            return true;
        }
    }
    for (int32_t child = 0; child < element->GetChildCount(); ++child)
        if (findValueTag(utils, element->GetNthChild(child), object, attribute, inherited, found)) return true;
    return false;
}

}  // namespace

// Step 5: the server changes two values; the update options take only the price, the database
// update dialog then only the name.
void Player::update() {
    // The price of a product PG-1's mount placed: P-1002's cell picks it up from last year's
    // layout, which holds no frames of it for the market versions, so the hero P-1001 stands in.
    beginStep(5, "update", "P-1001's price and P-1004's name change on the server; update the price, then the name");
    expectAlert("The update is done.", "each update ends with its report");
    // The old values have to be read before serve() replaces them; the effects below need them to
    // tell an updated text from one that was kept.
    const std::string oldPrice = storeValue("P-1001", "A-Price");
    const std::string oldName = storeValue("P-1004", "A-Name");
    const std::string newPrice = "174.50";
    const std::string newName = "Merino trail socks";
    serve("P-1001", "A-Price", newPrice);
    serve("P-1004", "A-Name", newName);
    note("karn-sim: P-1001 A-Price " + oldPrice + " -> " + newPrice + ", P-1004 A-Name \"" + oldName + "\" -> \"" +
         newName + "\"");
    // The client may still hold the objects from an earlier retrieval. The cache is emptied so
    // that the update asks the server, where the new values are.
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    const std::string before = documentDump();
    effect(before.find(oldPrice) != std::string::npos, "the page shows P-1001's old price " + oldPrice);

    bool priceTicked = false;
    drive(kinKARNUIUpdateDialogResourceID, [&](IDialog& dialog) {
        expandAll(dialog, kinKARNUIUpdateTreeWidgetID);
        expandAll(dialog, kinKARNUIUpdateTreeWidgetID);
        const std::string rows = treeOf(dialog, kinKARNUIUpdateTreeWidgetID);
        const int32_t price = rowNamed(rows, "Price");
        // The row is clicked only when it was found. On a miss the rows are printed, so that the
        // run shows what the dialog offered.
        priceTicked = price >= 0 && UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUIUpdateTreeWidgetID,
                                                                price, kinKARNAttribTreeCheckBoxWidgetID);
        if (!priceTicked) note("update options:\n" + indent(rows));
        picture(dialog.GetDialogView(), "05-update-options-2140.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The driver runs inside this call, so this effect has to come before the one that reads
    // priceTicked.
    effect(UserDriver::ChooseMenuAction(inKARNUIActions::kUpdateDocument), "the update action ran");
    effect(priceTicked, "only the price attribute ticked in the update options");
    const std::string priced = documentDump();
    effect(priced.find(newPrice) != std::string::npos, "the page shows P-1001's new price " + newPrice);
    // The server already has the new name, so its absence here shows that the update kept to the
    // ticked attribute. The old name is looked for only if there was one.
    effect(priced.find(newName) == std::string::npos && (oldName.empty() || priced.find(oldName) != std::string::npos),
           "the page keeps P-1004's old name");

    bool nameTicked = false;
    drive(kinKARNUIDBUpdateDialogResourceID, [&](IDialog& dialog) {
        expandAll(dialog, kinKARNUIDBUpdateTreeWidgetID);
        const std::string rows = treeOf(dialog, kinKARNUIDBUpdateTreeWidgetID);
        note("database update:\n" + indent(rows));
        // The search begins at P-1004's own row, because other objects can have a Product name row
        // as well and the first of them may belong to a different product.
        const int32_t name = rowNamed(rows, "Product name", rowContaining(rows, "Object:P-1004"));
        nameTicked = rowContaining(rows, "Object:P-1004") >= 0 && name >= 0 &&
                     UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUIDBUpdateTreeWidgetID, name,
                                                kinKARNUIDBUpdateRowCheckBoxWidgetID);
        picture(dialog.GetDialogView(), "05-db-update-3200.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    effect(UserDriver::ChooseMenuAction(inKARNUIActions::kDBUpdate), "the database update action ran");
    effect(nameTicked, "P-1004's name entry ticked alone");
    const std::string named = documentDump();
    std::string expected = priced;
    // Replaces each occurrence and goes on behind the inserted text, so that a new name containing
    // the old one would not be replaced again and again. An empty old name is ruled out, since it
    // would match everywhere.
    for (size_t at = expected.find(oldName); !oldName.empty() && at != std::string::npos;
         at = expected.find(oldName, at + newName.size()))
        expected.replace(at, oldName.size(), newName);
    effect(named.find(newName) != std::string::npos, "the page shows P-1004's new name");
    // The dump before the second update, with nothing but the name exchanged, has to equal the
    // dump after it. A single further change anywhere in the dumped document makes this effect
    // missing.
    effect(named == expected, "nothing else of the page changed");
    layoutPicture("05-layout.png");
}

// Step 6: the designer edits P-1001's description on the page and writes it back.
void Player::writeBack() {
    beginStep(6, "write back", "edit P-1001's placed description, write it back through the database update dialog");
    InterfacePtr<IXMLUtils> utils(static_cast<IXMLUtils*>(fSession->QueryUtils(IID_IXMLUTILS)));
    InterfacePtr<IIDXMLElement> root(utils ? utils->QueryRootElement(fDocument.GetDataBase()) : nullptr);
    TagRange tag;
    // The search starts at the root element with no object inherited. The found range is needed
    // for the insertion, and later to read the description back, so the step ends without it.
    if (!effect(root && findValueTag(*utils, root->GetXMLReference(), "P-1001", "A-Description", "", tag),
                "P-1001's description is placed on the page"))
        return;
    const std::string added = "Resoled for the 2024 season, sizes <40 & up. ";
    const std::string before = storeValue("P-1001", "A-Description");
    UserDriver::SelectText(tag.story, tag.start, tag.end);
    InterfacePtr<ITextModelCmds> commands(tag.story, IID_ITEXTMODELCMDS);
    // The text goes in at the first position of the content, inside the element, so it becomes
    // part of the tagged description and not of the text before it.
    InterfacePtr<ICommand> insert(commands ? commands->InsertCmd(tag.start, PMString(added, false).GetUTF16())
                                           : nullptr);
    effect(insert && CmdUtils::ProcessCommand(insert) == kSuccess, "the description typed anew on the page");
    UserDriver::DeselectAll();

    int32_t written = -1;
    std::string results;
    drive(kinKARNUIDBUpdateDialogResourceID, [&](IDialog& dialog) {
        expandAll(dialog, kinKARNUIDBUpdateTreeWidgetID);
        const std::string rows = treeOf(dialog, kinKARNUIDBUpdateTreeWidgetID);
        note("write back:\n" + indent(rows));
        const int32_t object = rowContaining(rows, "Object:P-1001");
        // The search starts at the object's row, so that the description of a product listed
        // earlier is not ticked. written stays -1 unless the click worked.
        const int32_t row = object < 0 ? -1 : rowContaining(rows, "Description", object);
        if (row >= 0 && UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUIDBUpdateTreeWidgetID, row,
                                                   kinKARNUIDBUpdateRowCheckBoxWidgetID))
            written = row;
        picture(dialog.GetDialogView(), "06-write-back-3200.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The results dialog follows within the same action, so its driver is registered before the
    // menu action just like the one above. results stays empty if the dialog does not open.
    drive(kinKARNUIWriteResultsDialogResourceID, [&](IDialog& dialog) {
        expandAll(dialog, kinKARNUIMWRTreeWidgetID);
        results = treeOf(dialog, kinKARNUIMWRTreeWidgetID);
        picture(dialog.GetDialogView(), "06-results-4310.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const size_t writes = requests("write");
    effect(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBack), "the write-back action ran");
    effect(written >= 0, "P-1001's description entry ticked");
    note("write-back results:\n" + indent(results));
    effect(requests("write") == writes + 1, "one object write reached karn-sim");
    // The category's row is the translated text of this key followed by the number of objects
    // below it, so the ending 1 says that exactly one object was written.
    const std::string writtenRow = english("0xa7b00kinKARNUIMWRWriteOKKey") + " - 1";
    const std::vector<std::string> lines = linesOf(results);
    const int32_t category = rowContaining(results, writtenRow);
    // The next line has to exist and begin with five spaces, which is the deeper indentation of a
    // row below the category.
    effect(category >= 0 && static_cast<size_t>(category) + 1 < lines.size() &&
               lines[static_cast<size_t>(category) + 1].rfind("     ", 0) == 0,
           "the results dialog shows one line under the written category", results);
    const std::string stored = storeValue("P-1001", "A-Description");
    const std::string firstLine = stored.substr(0, stored.find_first_of("\r\n"));
    note("karn-sim's store: " + std::to_string(stored.size()) + " characters (" + std::to_string(before.size()) +
         " before), beginning \"" + firstLine.substr(0, 120) + "\"");
    // The search text stops before the less-than sign, because the store holds markup and writes
    // that character in another way. The effect below compares the whole text after turning the
    // markup into what the page shows.
    effect(stored.find("Resoled for the 2024 season, sizes ") != std::string::npos,
           "karn-sim's store holds the new description");
    // The description runs over several paragraphs: every character of it, the edit's comma,
    // less-than sign and ampersand too, is what the page shows.
    const std::string shown = pageText(tag.story, tag.start, tag.end + static_cast<TextIndex>(addedLength(added)));
    const std::vector<karnsim::Conversion> conversions =
        fServer->state().catalogue.read([](const karnsim::Catalogue& catalogue) { return catalogue.conversions; });
    // The insertion of 45 characters at the start moved the end of the content by 45, which is why
    // shown was read that much beyond tag.end. It has to begin with the new sentence and agree
    // with the store to the last character.
    effect(shownText(stored, conversions) == shown && shown.rfind(added, 0) == 0,
           "karn-sim's store holds the whole description the page shows, every paragraph",
           "the page shows: " + shown + "\nstored: " + stored);
}

// Step 7: the document saved to the server with its page data below the classification Footwear
// (CL-FOOT). The save dialog chooses the parent in the structure tree, which shows the
// classifications from their root: a section of a publication such as SEC-FOOT is not in it, so
// the page data go below the classification that holds PG-1's products.
void Player::save() {
    beginStep(7, "save",
              "save the document with its page data below the classification Footwear (CL-FOOT) through the save "
              "dialog");
    expectAlert("Not every variant of the document is mounted.",
                "PG-1 is planned in EUR, GBP and DE and only EUR and GBP are mounted; the question comes before "
                "the save dialog opens, and its default answer saves");
    const fs::path file = fDocumentsFolder / "footwear-session.indd";
    effect(LayoutHelper::SaveDocumentAs(fDocument, IDFile(file.string())) == kSuccess,
           "the document saved as " + file.filename().string());
    // The children of the parent before saving. Afterwards the child whose ID is not in this set
    // is taken as the new document, whatever ID the server gave it.
    const std::set<std::string> childrenBefore = fServer->state().catalogue.read([](const karnsim::Catalogue& c) {
        std::set<std::string> ids;
        if (const karnsim::CatalogueObject* parent = c.findObject(kSaveParent))
            for (const karnsim::ChildLink& child : parent->children) ids.insert(child.id);
        return ids;
    });
    bool chosen = false;
    bool parent = false;
    const size_t alertsBefore = user().GetAlerts().size();
    // Overwritten when the dialog opens. If it never does, this stays at the count before the
    // save, and each alert raised since then counts against the step.
    size_t alertsAtOpening = alertsBefore;
    drive(kinKARNUISaveDocToDBDialogResourceID, [&](IDialog& dialog) {
        alertsAtOpening = user().GetAlerts().size();
        InterfacePtr<IControlView> choice(dialog.FindWidget(kinKARNUISaveChoiceWidgetID));
        InterfacePtr<IStringListControlData> choices(choice, IID_ISTRINGLISTCONTROLDATA);
        std::string pageData;
        for (int32_t n = 0; choices && n < choices->Length(); ++n) {
            const std::string entry = choices->GetString(n).GetUTF8String();
            // The search leaves out the first letter, so the entry is found whether it is written
            // Page data or page data. The first such entry is taken.
            if (entry.find("age data") != std::string::npos && pageData.empty()) pageData = entry;
        }
        chosen = !pageData.empty() &&
                 UserDriver::ChooseDropDownEntry(dialog, kinKARNUISaveChoiceWidgetID, PMString(pageData, false));
        note("save as \"" + pageData + "\"");
        InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUISaveTreeWidgetID));
        const int32_t footwear = rowWith(tree, "Footwear");
        parent = footwear >= 0 &&
                 UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNUISaveTreeWidgetID, footwear);
        note("parent tree:\n" + indent(ViewPicture::TreeSnapshot(tree)));
        picture(dialog.GetDialogView(), "07-save-3240.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const size_t writes = requests("documentWrite");
    effect(UserDriver::ChooseMenuAction(inKARNUIActions::kSaveToServer), "the save action ran");
    // Runs what the save left scheduled before the request log and the store are looked at.
    CmdUtils::ProcessScheduledCmds();
    effect(chosen, "page data chosen in the save dialog");
    effect(parent, "CL-FOOT chosen as parent");
    // Only the questions asked before the dialog opens (not every variant mounted) need the
    // user's word: the planned page's section, which the tree does not show, is not
    // preselected with an alert, and no publication lies above CL-FOOT whose versions could
    // differ from the layers'.
    std::string raised;
    const std::vector<AlertRecord>& alerts = user().GetAlerts();
    // An alert with fewer than two buttons is a message and counts whenever it came. One with two
    // or more is a question and counts only from the moment the dialog was open: with 4 alerts at
    // the opening, a question at index 3 is left out and one at index 4 is listed.
    for (size_t n = alertsBefore; n < alerts.size(); ++n)
        if (alerts[n].buttons.size() < 2 || n >= alertsAtOpening) raised += alerts[n].message + "\n";
    effect(raised.empty(), "no alert while saving, and no question once the save dialog is open", "raised:\n" + raised);
    effect(requests("documentWrite") == writes + 1, "one document write reached karn-sim");
    // The new ID is returned as a string, empty when the parent is missing or has no new child.
    // The rest of the step needs the ID and ends without it.
    const std::string stored = fServer->state().catalogue.read([&](const karnsim::Catalogue& c) {
        const karnsim::CatalogueObject* parent = c.findObject(kSaveParent);
        if (!parent) return std::string();
        for (const karnsim::ChildLink& child : parent->children)
            if (!childrenBefore.count(child.id)) return child.id;
        return std::string();
    });
    if (!effect(!stored.empty(), "karn-sim holds a new document below CL-FOOT")) return;
    note("stored as " + stored);
    const bool planned = fServer->state().catalogue.read([&](const karnsim::Catalogue& c) {
        const karnsim::CatalogueObject* document = c.findObject(stored);
        if (!document) return false;
        // One page that names PG-1 as its planned page is enough; pages without a planned page are
        // passed over.
        for (const karnsim::DocumentPage& page : document->pages)
            if (page.plannedPageObjectID && *page.plannedPageObjectID == "PG-1") return true;
        return false;
    });
    effect(planned, "its page holds the page plan state of PG-1");
    InterfacePtr<IinKARNLogicDocCmd> doc = docCommand();
    // The ID in the document's own data has to equal the one found in the store, so that both
    // sides mean the same object. Without the document command the name is empty and the effect is
    // missing.
    const std::wstring object = doc ? doc->getDocData().object.objectID : std::wstring();
    effect(narrow(object) == stored, "the document's data names " + stored + " as its server object",
           "named: " + narrow(object));
}

// Step 8: every picture written; the server stopped and the summary printed by the caller.
void Player::end() {
    beginStep(8, "end", "every picture written, karn-sim stopped");
    if (!fOptions.pictures.empty()) {
        size_t valid = 0;
        // Each valid file adds 1. The list holds only pictures whose writing was reported as
        // successful, so this looks at the files themselves, and a run that wrote none does not
        // pass.
        for (const std::string& name : fResult.pictures) valid += isValidPNG(fOptions.pictures / name);
        effect(valid == fResult.pictures.size() && !fResult.pictures.empty(),
               std::to_string(valid) + " pictures written as PNG files in " + fOptions.pictures.string());
    }
    // Everything the designer read was words: no alert showed a localisation key.
    std::string raw;
    // The localisation keys begin with such a number, like the key writeBack() looks up, so a
    // message that contains it was shown without being translated.
    for (const AlertRecord& alert : user().GetAlerts())
        if (alert.message.find("0xa7") != std::string::npos) raw += alert.message + "\n";
    effect(raw.empty(), "every alert of the session in words, none a raw key", raw);
    fServer->stop();
    effect(true, "karn-sim stopped");
    // No further step follows whose beginning would print them, so the last alerts and assertions
    // are reported here.
    reportAsserts();
}

// A second login from the connect action rebuilds every panel that listens for logins.
void Player::secondLogin() {
    beginCheck("second login");
    // Puts the three rebuilt views into one text, each read anew when the function is called, so a
    // single comparison before and after the login covers them all.
    const auto snapshots = [&] {
        return ViewPicture::TreeSnapshot(publicationTree()) + "--\n" + ViewPicture::TreeSnapshot(structureTree()) +
               "--\n" + ViewPicture::Snapshot(fTemplatePanel);
    };
    const std::string before = snapshots();
    const size_t logins = requests("authenticate");
    const size_t lists = requests("getObjectList");
    // The length of the log before the login; the requests from this position on are the ones the
    // login and the rebuilding sent.
    const size_t all = fServer->requests().size();
    // Only the password is typed; the user and the server stay as the dialog shows them.
    drive(kinKARNUIConnectDialogResourceID, [&](IDialog& dialog) {
        UserDriver::SetText(dialog, kConnectPassword, PMString(kPassword, false));
        UserDriver::Click(dialog, kOKButtonWidgetID);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    effect(UserDriver::ChooseMenuAction(inKARNUIActions::kConnect), "the connect action ran");
    const std::string after = snapshots();
    std::string sent;
    const std::vector<karnsim::CapturedRequest> log = fServer->requests().all();
    for (size_t n = all; n < log.size(); ++n)
        sent += " " + (log[n].operation.empty() ? log[n].target : log[n].operation);
    note("requests:" + sent);
    // The same user and password within the login's window are not sent again.
    note(requests("authenticate") == logins ? "the login was answered from the credentials held"
                                            : "the login went to karn-sim");
    // Asks for more requests and not for a fixed number, since that depends on what the panels
    // show.
    effect(requests("getObjectList") > lists, "karn-sim's log shows the panels rebuilt from the server");
    effect(!before.empty() && before == after,
           "the publication view, the structure tree and the template panel are rebuilt equal",
           "before:\n" + before + "after:\n" + after);
}

// The planned-page view follows the front document.
void Player::frontDocumentSwitch() {
    beginCheck("front document");
    // Every variant's cells: the blank entry of the drop-down shows them all.
    effect(UserDriver::ChooseDropDownEntry(fPublicationView, kinKARNVariantDropDownWidgetID, PMString(" ", false)),
           "all variants shown in the planned-page view");
    // Both texts are taken after all variants are shown, and the state read on the return to this
    // document is compared with them.
    const std::string cells = planCells();
    const std::string entries = variantEntries();
    PageSetup setup;
    setup.width = 595.276;
    setup.height = 841.89;
    fSecondDocument = DocumentFactory::NewDocument(setup, 1);
    Application& application = fSession->GetApplication();
    // The null test comes first because the second call asks the reference for its database.
    if (!effect(!fSecondDocument.IsNull() && application.SetFrontDocument(fSecondDocument.GetDataBase()),
                "a second document in front"))
        return;
    const std::string otherCells = planCells();
    const std::string otherEntries = variantEntries();
    note("session's document: cells " + cells + "; variants " + entries);
    note("second document:    cells " + otherCells + "; variants " + otherEntries);
    // Cells and variants both have to differ from the first document's. If one of them stayed the
    // same, a part of the view would not have followed the switch.
    effect(otherCells != cells && otherEntries != entries, "the planned-page view shows the second document's state");
    application.SetFrontDocument(fDocument.GetDataBase());
    // The cells have to come back exactly, while of the variants only the enabled entries for EUR
    // and GBP are looked for, in the format of variantEntries().
    const std::string back = variantEntries();
    effect(planCells() == cells && back.find("*\"EUR") != std::string::npos &&
               back.find("*\"  GBP") != std::string::npos,
           "the session's document in front again shows its cells and both its variants mounted",
           "now: cells " + planCells() + "; variants " + back);
}

// A logic alert in the middle of a step. The logic plug-in asks through the plug-in's alert
// dialog, with three buttons, when a placed table's structure no longer matches the server's
// and no free text of the table is to be updated: P-1001's size chart is dragged onto the page,
// the server adds a row to it, and an update of the product name (which the chart's footer
// shows) asks. The driver skips first (the table stays as placed), then answers "update the
// table" (it gains the row).
void Player::logicAlert() {
    beginCheck("logic alert");
    // The size chart as its story holds it: "[[" cells "|" ... "]]".
    const auto table = [&] {
        InterfacePtr<IStoryList> stories(fDocument, IID_ISTORYLIST);
        for (UID story : stories ? stories->GetStories() : std::vector<UID>()) {
            const std::string text = docfixture::StoryText(UIDRef(fDocument.GetDataBase(), story));
            const size_t at = text.find("[[EU|");
            // Cuts the text from the opening brackets to the closing ones, and the 2 takes in the
            // closing pair. The chart is recognised by EU in its first cell, so another table does
            // not match.
            if (at != std::string::npos) return text.substr(at, text.find("]]", at) - at + 2);
        }
        return std::string();
    };
    // Opens the boot's row first, as its size chart is among the shown rows only then; the chart's
    // row is looked up afterwards.
    UserDriver::ClickInTreeRow(fStructurePanel, kStructureTree, rowWith(structureTree(), "Ridge GTX hiking boot"),
                               kExpander);
    const int32_t chart = rowWith(structureTree(), "Size chart");
    inKARNDocumentHelper geometry(fDocument);
    dtpLocation corner;
    geometry.getPageNCoordinates(1, corner);
    std::string dropVariants;
    // The empty name means that no picture is written. The page holds two variants, so this drop
    // asks for them as the one in drag() did.
    checkEURAndGBP("", dropVariants);
    const bool dropped = chart >= 0 && UserDriver::SelectTreeRow(fStructurePanel, kStructureTree, chart) &&
                         UserDriver::DragToLayout(fStructurePanel, kStructureTree, fDocument,
                                                  PMPoint(corner.x + 320, corner.y + 260));
    const std::string placed = table();
    // The rest compares the chart before and after each answer, so the check ends if no chart
    // reached the page.
    if (!effect(dropped && !placed.empty(), "P-1001's size chart placed on the page as a table")) return;
    // Repeats the last row, so the added one has as many cells as the chart expects. An empty
    // chart is left alone because it has no row to repeat.
    fServer->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        if (karnsim::CatalogueObject* boot = catalogue.findObject("P-1001"))
            for (karnsim::Table& sizes : boot->tables)
                if (sizes.id == "A-Sizes" && !sizes.rows.empty()) sizes.rows.push_back(sizes.rows.back());
    });
    // Without this the client could compare the placed table with the chart it retrieved before
    // the row was added, and find no difference to ask about.
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    note("karn-sim: P-1001's size chart gains a row");

    // The alert's third button skips the table, its second updates the table's structure.
    WidgetID answer = WidgetID(0xa7b2b);
    std::vector<std::string> asked;
    drive(kinKARNUIAlertDialogResourceID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> message(dialog.FindWidget(WidgetID(0xa7be0)));
        // One entry for each opening of the dialog, over both updates. The number of entries shows
        // further down whether the second update asked again.
        asked.push_back(textOf(message));
        if (asked.size() == 1) picture(dialog.GetDialogView(), "alert-2350.png");
        UserDriver::Click(dialog, answer);
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The update options: the product name alone, table content tried; the chart's text cells
    // are free text and stay unticked.
    bool nameTicked = false;
    const auto updateTables = [&] {
        drive(kinKARNUIUpdateDialogResourceID, [&](IDialog& dialog) {
            UserDriver::SetCheckBox(dialog, kinKARNUIUpdateTryTableContentWidgetID, true);
            expandAll(dialog, kinKARNUIUpdateTreeWidgetID);
            expandAll(dialog, kinKARNUIUpdateTreeWidgetID);
            const std::string rows = treeOf(dialog, kinKARNUIUpdateTreeWidgetID);
            const int32_t name = rowNamed(rows, "Product name");
            // A row reads "Product name | [x]" when it is ticked already: a click would untick it.
            const bool ticked = name >= 0 && linesOf(rows)[static_cast<size_t>(name)].find("[x]") != std::string::npos;
            nameTicked = name >= 0 && (ticked || UserDriver::ClickInTreeRow(dialog.GetDialogView(),
                                                                            kinKARNUIUpdateTreeWidgetID, name,
                                                                            kinKARNAttribTreeCheckBoxWidgetID));
            if (!nameTicked) note("update options:\n" + indent(rows));
            UserDriver::Click(dialog, kOKButtonWidgetID);
            if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        return UserDriver::ChooseMenuAction(inKARNUIActions::kUpdateDocument);
    };
    const size_t alertsBefore = user().GetAlerts().size();
    effect(updateTables(), "the update action ran, the table's new structure to be asked about");
    effect(nameTicked, "only the product name ticked in the update options");
    std::string questions;
    // Collects what the host's own alert asked with more than one button. It is printed only if
    // the plug-in's dialog did not open, to show where the question went instead.
    for (size_t n = alertsBefore; n < user().GetAlerts().size(); ++n)
        if (user().GetAlerts()[n].buttons.size() > 1) questions += user().GetAlerts()[n].message + "\n";
    if (!asked.empty()) note("dialog 2350 asked: \"" + asked.front() + "\"");
    effect(!asked.empty(), "the logic plug-in's alert reached dialog 2350",
           questions.empty() ? std::string("nothing was asked") : "the host's own alert asked:\n" + questions);
    const size_t firstAsked = asked.size();
    const std::string skipped = table();
    // Counts the separators between the cells, so a changed text in a cell does not matter but an
    // added row does.
    const auto cells = [](const std::string& text) { return std::count(text.begin(), text.end(), '|'); };
    effect(cells(skipped) == cells(placed), "answered \"skip\": the table keeps its rows",
           "before: " + placed + "\nafter:  " + skipped);
    // Has to be set before the next update, because the alert is answered while that update runs.
    answer = WidgetID(0xa7b2a);
    effect(updateTables(), "the update action ran again, answered \"update the table\"");
    // The list goes on from the first update, so it has to be longer than it was then: with 1
    // question before, at least 2 are needed.
    effect(asked.size() > firstAsked, "the logic plug-in asked again through dialog 2350");
    const std::string updated = table();
    effect(cells(updated) > cells(placed), "answered \"update the table\": the table gains the row",
           "before: " + placed + "\nafter:  " + updated);
}

// No dialog opened without a driver, every dialog closed, no software assertion logged.
void Player::dialogsAndLog() {
    beginCheck("dialogs and log");
    std::string cancelled;
    std::string open;
    std::map<int32_t, int> opened;
    for (const DialogRecord& record : ui().GetDialogRecords()) {
        // Counts the openings by resource, printed as resource and number, so a dialog opened
        // twice with the ID 2350 reads 2350x2.
        ++opened[record.resourceID];
        if (record.outcome == DialogRecord::Outcome::kCancelledNoDriver)
            cancelled += " " + std::to_string(record.resourceID);
        // Both outcomes mean that the dialog was not closed by its driver. The host's list of open
        // dialogs is asked as well, and both have to be empty.
        if (record.outcome == DialogRecord::Outcome::kOpen ||
            record.outcome == DialogRecord::Outcome::kCancelledLeftOpen)
            open += " " + std::to_string(record.resourceID);
    }
    std::string list;
    for (const auto& [resource, count] : opened) list += " " + std::to_string(resource) + "x" + std::to_string(count);
    note("dialogs opened:" + list);
    effect(cancelled.empty(), "no dialog was opened without a driver", "cancelled:" + cancelled);
    effect(open.empty() && ui().GetOpenDialogs().empty(), "every dialog opened was closed", "left open:" + open);
    // Judges the whole log of the session, also the lines already printed under their steps. It
    // runs after logicAlert(), so the dialogs and messages of that check are included.
    const std::string logged = loggedText();
    std::string asserts;
    for (const std::string& line : linesOf(logged))
        if (line.find("software assert:") != std::string::npos) asserts += line + "\n";
    effect(asserts.empty(), "the log holds no \"software assert:\" line", asserts);
}

// Every identifier the UI plug-in's resources give exists once: resource IDs across its views,
// action IDs across its menus, localisation keys in its string table, widget IDs within each
// view (the plug-in reuses widget IDs across dialogs and rows by design). Implementation IDs
// and resource IDs given twice make the plug-in's load fail, which the host reports.
void Player::uniqueIDs() {
    beginCheck("unique IDs");
    effect(fSession->GetLoadFault().empty(), "the UI plug-in loaded: its implementation and resource IDs are its own",
           fSession->GetLoadFault());
    // Views are collected by resource ID with their file names, actions and keys with a number. An
    // entry with more than one file, or a number above 1, is a repeated ID.
    std::map<int32_t, std::vector<std::string>> resources;
    std::map<std::string, int> actions;
    std::map<std::string, int> keys;
    std::string widgetsTwice;
    for (const ResourceFile& file : inKARNUIResources()) {
        const std::string& name = file.name;
        if (name.ends_with(".view")) {
            ViewResource view;
            std::string fault;
            if (!ViewResources::Parse(name, file.text, view, fault)) {
                // A view that cannot be read is put into the list of repeated widget IDs, so that
                // the fault makes the check fail and the file is not silently left out.
                widgetsTwice += " " + fault;
                continue;
            }
            resources[view.id].push_back(name);
            // Made anew for each view, so that an ID found in two different views is not reported.
            std::map<uint32_t, int> widgets;
            ViewResources::ForEachWidget(view.root, [&](const WidgetSpec& widget) {
                // Widgets with the ID 0 are not counted, so several of them in one view are no
                // fault.
                if (widget.id.Get() != 0) ++widgets[widget.id.Get()];
            });
            for (const auto& [id, count] : widgets)
                if (count > 1) {
                    std::ostringstream text;
                    // The ID is written in hexadecimal after the file's name, so 255 given twice
                    // in one view is listed as 0xff.
                    text << " " << name << ":0x" << std::hex << id;
                    widgetsTwice += text.str();
                }
        } else if (name.ends_with(".actions") || name.ends_with(".strings")) {
            for (const std::string& line : linesOf(std::string(file.text))) {
                if (line.empty() || line[0] == '#') continue;
                std::istringstream words(line);
                std::string first;
                std::string second;
                // The first two words are enough: in the action files the word action and the ID
                // after it, in the string files the key and an equals sign. Other lines, such as
                // the settings of an action, fit neither pattern and are passed over.
                words >> first >> second;
                if (name.ends_with(".actions") && first == "action") ++actions[second];
                if (name.ends_with(".strings") && second == "=") ++keys[first];
            }
        }
    }
    std::string resourcesTwice;
    for (const auto& [id, files] : resources)
        if (files.size() > 1) resourcesTwice += " " + std::to_string(id);
    std::string actionsTwice;
    for (const auto& [id, count] : actions)
        if (count > 1) actionsTwice += " " + id;
    std::string keysTwice;
    for (const auto& [key, count] : keys)
        if (count > 1) keysTwice += " " + key;
    note(std::to_string(resources.size()) + " views, " + std::to_string(actions.size()) + " actions, " +
         std::to_string(keys.size()) + " localisation keys");
    effect(resourcesTwice.empty(), "every resource ID is given by one view", resourcesTwice);
    effect(actionsTwice.empty(), "every action ID is given once", actionsTwice);
    effect(keysTwice.empty(), "every localisation key has one text", keysTwice);
    effect(widgetsTwice.empty(), "every widget ID is given once within its view", widgetsTwice);
}

UISessionResult Player::play() {
    // Declared before anything that uses the folder. It is deleted when this function returns,
    // after finish() has stopped the server and the session working in it.
    WorkFolder work;
    // Without a folder the set-up is not tried, as its paths would then be relative to the current
    // folder.
    if (work.folder.empty() || !setUp(work)) {
        fResult.failures.push_back("set-up");
        finish();
        return fResult;
    }
    if (!fOptions.pictures.empty()) fs::create_directories(fOptions.pictures);
    startUp();
    // Without a login every later step would only repeat that failure.
    if (fResult.failures.empty()) {
        // The steps build on one another, so the option cuts the session off at the end and does
        // not pick single steps. A failure after the start-up does not stop the steps that follow;
        // each reports its own.
        const int last = fOptions.lastStep;
        if (last >= 2) {
            secondLogin();
            browse();
        }
        if (last >= 3) mount();
        if (last >= 4) {
            frontDocumentSwitch();
            drag();
        }
        if (last >= 5) update();
        if (last >= 6) writeBack();
        if (last >= 7) save();
        if (last >= 8) {
            // Comes before the check of the dialogs, so that the alert dialog's openings are
            // checked too, and before end(), which stops the server it needs.
            logicAlert();
            dialogsAndLog();
            uniqueIDs();
            end();
        }
    }
    fOut << "summary: " << fResult.steps << " steps, " << fResult.effects << " effects checked, "
         << fResult.failures.size() << " missing\n";
    // One line for each step or check that failed, with the first thing that was missing in it.
    for (const std::string& failure : fResult.failures) fOut << "  failed: " << failure << "\n";
    finish();
    return fResult;
}

void Player::finish() {
    // Releases things in an order that matters: the panels and the cached documents go while the
    // session still exists, then the process-wide state, then the session itself, and the log last
    // because the shut-down may still write to it. The tests for the server and the session are
    // needed after a set-up that stopped halfway. The server may have been stopped by end()
    // already.
    if (fServer) fServer->stop();
    fPublicationView.reset();
    fStructurePanel.reset();
    fTemplatePanel.reset();
    dtpCachedDoc::shutdownCache();
    if (fSession) {
        forgetProcessState();
        fSession->Shutdown();
    }
    fSession.reset();
    dtpLog::resetInstance();
}

}  // namespace

UISessionResult runUISession(const UISessionOptions& options, std::ostream& out) {
    // The player begins with a new log and with counters at 0, so messages held in memory from an
    // earlier session are not reported as its own.
    dtpLog::resetInstance();
    Player player(options, out);
    return player.play();
}
