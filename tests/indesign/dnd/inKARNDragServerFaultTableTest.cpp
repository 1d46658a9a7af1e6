// Dragging from the panels onto a page, and the image search, under a failing server: karn-sim
// fails one call of a road at a time, at each call the road makes, and the run either tells the
// user in words and leaves everything as it was (the document's items on every layer, the
// server's store, the panels) or succeeds in full; no dialog waits for an answer that never
// comes. Each run starts afresh (a new session, document and server), so that every run makes
// the calls of the run without faults. Each call is failed in one way here, the kinds taking
// turns along the calls; KARN_FAULT_TABLE=full fails every call in every way (the ctest entry
// labelled "faults").

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpLog.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "host/export/ISysFileData.h"
#include "host/ui/IControlView.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/dnd/DragDropFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tests/indesign/uiCode/UndoHistory.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace inkarndragserverfaulttabletest {
namespace {

using namespace dndtest;
using uitest::ServerFaultKind;

constexpr WidgetID kTree{0xa7b01};
constexpr WidgetID kExpander{0x61E};
constexpr WidgetID kAttribTree = kinKARNUIAttribTreeViewWidgetID;

int32_t rowWith(const std::string& rows, const std::string& words) {
    std::istringstream lines(rows);
    int32_t index = 0;
    for (std::string line; std::getline(lines, line); ++index)
        if (line.find(words) != std::string::npos) return index;
    return -1;
}

// One session of the user's: both plug-ins, a front document of two pages, karn-sim serving the
// sample catalogue and the panels the roads use, opened as the user opens them.
class Desk : public DragDropFixture {
public:
    Desk() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showAttributes = dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
        preferences.showTables = true;
        preferences.showImages = true;
        preferences.isCaseSensitive = false;
        preferences.isUseFullTextIndex = false;
        preferences.isShowDetails = true;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // The panels below set the trees' own sources, not the fixture's.
        dtpDragNodeSource::setStructureTree(nullptr);
        dtpDragNodeSource::setAttributeTree(nullptr);
    }
    ~Desk() override {
        sim().faults().clear();
        sim().faults().releaseHeld();
        attribWidget.reset();
        attribPanel.reset();
        structurePanel.reset();
        palette.reset();
        // The next session starts from nothing this one left: trees, caches and selections.
        dtpProcessReset::runAll();
    }
    void TestBody() override {}
    using DragDropFixture::document;

    bool serving() const { return server.server != nullptr; }
    karnsim::Server& sim() { return *server.server; }
    const std::vector<AlertRecord>& told() { return alerts(); }

    // The structure panel.
    void openStructurePanel() {
        structurePanel.reset(UIState::Current()->QueryPanel(kinKARNUIStructurePanelResourceID));
        ASSERT_TRUE(structurePanel);
        UIState::Current()->ShowPanel(kinKARNUIStructurePanelResourceID);
        dtpKARNTreeViewUtils::createView();
    }
    std::string structureRows() { return ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(structurePanel->FindWidget(kTree, 9999))); }
    void openStructureRow(const std::string& words) {
        ASSERT_TRUE(UserDriver::ClickInTreeRow(structurePanel, kTree, rowWith(structureRows(), words), kExpander))
            << words << "\n" << structureRows();
    }
    // The row chosen (the panel previews it) before the drag.
    void selectStructureRow(const std::string& words) {
        ASSERT_TRUE(UserDriver::SelectTreeRow(structurePanel, kTree, rowWith(structureRows(), words)))
            << words << "\n" << structureRows();
    }
    void dragStructureSelection(const PMPoint& where) { UserDriver::DragToLayout(structurePanel, kTree, document, where); }
    // The panes that show the chosen row: the preview's file (by name: the session's folder is
    // its own) and whether it shows, the value's text and whether it shows.
    std::string structurePanes() {
        InterfacePtr<IControlView> preview(structurePanel->FindWidget(kinKARNStructurePreviewWidgetID, 9999));
        InterfacePtr<IControlView> frame(structurePanel->FindWidget(kinKARNStructurePreviewFrameWidgetID, 9999));
        InterfacePtr<IControlView> value(structurePanel->FindWidget(kinKARNStructureValueTextWidgetID, 9999));
        InterfacePtr<ISysFileData> file(preview, IID_ISYSFILEDATA);
        InterfacePtr<ITextControlData> text(value, IID_ITEXTCONTROLDATA);
        auto shown = [](const InterfacePtr<IControlView>& view) {
            return !view ? "none" : view->IsVisible() ? "shown" : "hidden";
        };
        return std::string("preview ") + shown(preview) + " " + (file ? file->GetSysFile().GetFileName() : "none") +
               "\nframe " + shown(frame) + "\nvalue " + shown(value) + " " +
               (text ? text->GetString().GetUTF8String() : "none") + "\n";
    }

    void openAttributePanel() {
        attribWidget = openAttributeTreePanel(attribPanel, true);
        ASSERT_TRUE(attribWidget);
    }
    std::string attributeRows() {
        return ViewPicture::TreeSnapshot(InterfacePtr<IControlView>(attribPanel->FindWidget(kAttribTree, 9999)));
    }

    // The image search palette.
    void openPalette() {
        palette.reset(UIState::Current()->QueryPanel(kinKARNImageSearchPanelResourceID));
        ASSERT_TRUE(palette);
        UIState::Current()->ShowPanel(kinKARNImageSearchPanelResourceID);
        ASSERT_TRUE(UserDriver::SetText(palette, kinKARNImageSearchSizeWidgetID, PMString("100")));
    }
    const dtpImageSearchModel& found() {
        InterfacePtr<IControlView> grid(palette->FindWidget(kinKARNImageSearchGridWidgetID, 9999));
        InterfacePtr<IinKARNImageSearchWidgetData> data(grid, IID_IINKARNIMAGESEARCHWIDGETDATA);
        return static_cast<inKARNImageSearchWidgetData*>(data.get())->model();
    }
    void typeSearch(const char* words) { UserDriver::SetText(palette, kinKARNImageSearchTextWidgetID, PMString(words)); }
    void pressSearch() { UserDriver::Click(palette, kinKARNImageSearchButtonWidgetID); }
    // Where the item's thumbnail is drawn now (the palette drawn, as the user sees it before
    // pointing at it).
    void aimAt(int32_t item) {
        RasterGraphicsPort port(400, 520);
        ViewPicture::Draw(palette, port);
        for (const auto& [rect, index] : found().itemLocations())
            if (index == item) {
                target = PMPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                return;
            }
        ADD_FAILURE() << "item " << item << " not drawn";
    }
    int32_t itemNamed(const std::wstring& name) {
        for (int32_t item = 0; item < found().count(); ++item)
            if (found().getObject(item).name == name) return item;
        return -1;
    }
    void clickTarget() { UserDriver::ClickAt(palette, kinKARNImageSearchGridWidgetID, target); }
    void doubleClickTarget() { UserDriver::DoubleClickAt(palette, kinKARNImageSearchGridWidgetID, target); }
    std::string paletteText(WidgetID id) {
        InterfacePtr<IControlView> view(palette->FindWidget(id, 9999));
        InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : "none";
    }
    // What the palette shows: its texts, the items (a star for a thumbnail), the selection and
    // the selected item's values.
    std::string paletteState() {
        std::string state;
        for (WidgetID id : {kinKARNImageSearchTextWidgetID, kinKARNImageSearchCountWidgetID,
                            kinKARNImageSearchLocationPathWidgetID, kinKARNImageSearchSelectedPathWidgetID})
            state += paletteText(id) + "\n";
        const dtpImageSearchModel& model = found();
        for (int32_t item = 0; item < model.count(); ++item)
            state += dtpKARNStringUtils::toUTF8(model.getObject(item).object.objectID) +
                     (model.hasImageData(item) ? "* " : " ");
        state += "\nselected " + std::to_string(model.getSelection()) + "\n";
        InterfacePtr<IControlView> list(palette->FindWidget(kinKARNImageSearchAttributeListWidgetID, 9999));
        state += ViewPicture::TreeSnapshot(list);
        return state;
    }

    // The document's items on every layer with their text, and the server's store.
    std::string documentAndStore() {
        std::string store;
        sim().state().catalogue.read([&](const karnsim::Catalogue& catalogue) {
            for (const auto& [file, bytes] : karnsim::renderCatalogue(catalogue))
                store += file + " " + std::to_string(std::hash<std::string>()(bytes)) + "\n";
            return 0;
        });
        for (const std::string& path : sim().state().files.paths()) store += path + "\n";
        return pageDump() + "\nserver:\n" + store;
    }

    std::string operations() {
        std::string list;
        for (const karnsim::CapturedRequest& request : sim().requests().all())
            list += std::to_string(request.sequence) + " " + (request.operation.empty() ? request.path : request.operation) +
                    "\n";
        return list;
    }

    PMPoint onPage(double dx, double dy) const { return onPage1(dx, dy); }
    UIDRef frame(const PMRect& where, const char* words) { return text.TextFrame(0, where, words); }

    InterfacePtr<IControlView> structurePanel;
    InterfacePtr<IControlView> attribPanel;
    std::unique_ptr<inKARNAttribTreeWidget> attribWidget;
    InterfacePtr<IControlView> palette;
    PMPoint target;
};

// A road: what the user did before on a server that answered, what the user does now, and what
// the user sees and the server holds afterwards.
struct Road {
    const char* name;
    std::function<void(Desk&)> setup;
    std::function<void(Desk&)> run;
    std::function<std::string(Desk&)> state;
    // The results may come without the previews that could not be fetched.
    bool previewsMayFail = false;
    // A road of two actions: the first alone, which may go through while the second is undone.
    std::function<void(Desk&)> firstAction;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

std::string structureState(Desk& desk) { return desk.documentAndStore() + "\nstructure:\n" + desk.structureRows(); }
std::string paletteState(Desk& desk) { return desk.documentAndStore() + "\npalette:\n" + desk.paletteState(); }
std::string structureAndPanes(Desk& desk) { return structureState(desk) + "panes:\n" + desk.structurePanes(); }

// The structure panel as drawn, each row with its type's icon, as a digest of its pixels.
std::string structureDrawn(Desk& desk) {
    RasterGraphicsPort port(400, 600);
    ViewPicture::Draw(desk.structurePanel, port);
    std::string pixels;
    pixels.reserve(static_cast<std::size_t>(port.GetWidth()) * port.GetHeight() * 3);
    for (int32_t y = 0; y < port.GetHeight(); ++y)
        for (int32_t x = 0; x < port.GetWidth(); ++x) {
            const uint32_t rgb = port.RGBAt(x, y);
            pixels += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
        }
    return "\ndrawn " + std::to_string(std::hash<std::string>()(pixels)) + "\n";
}

const Road kDragRoads[] = {
    {"DraggingAProduct",
     [](Desk& desk) {
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
         desk.selectStructureRow("Summit Lite trail shoe");
     },
     [](Desk& desk) { desk.dragStructureSelection(desk.onPage(250, 300)); }, structureState},
    {"DraggingAValue",
     [](Desk& desk) {
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
         desk.openStructureRow("Summit Lite");
         desk.selectStructureRow("Product name - Summit Lite");
     },
     [](Desk& desk) { desk.dragStructureSelection(desk.onPage(250, 100)); }, structureState},
    {"DraggingATable",
     [](Desk& desk) {
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
         desk.openStructureRow("Ridge GTX");
         desk.selectStructureRow("Size chart - ");
     },
     [](Desk& desk) { desk.dragStructureSelection(desk.onPage(250, 100)); }, structureState},
    {"DraggingAnAsset",
     [](Desk& desk) {
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
         desk.openStructureRow("Summit Lite");
         desk.selectStructureRow("Main image - ");
     },
     [](Desk& desk) { desk.dragStructureSelection(desk.onPage(250, 400)); }, structureState},
    {"DraggingAnAttribute",
     [](Desk& desk) {
         ASSERT_FALSE(desk.frame(PMRect(216, 300, 384, 400), "Name: ").IsNull());
         desk.openAttributePanel();
         ASSERT_TRUE(UserDriver::ExpandTreeRow(desk.attribPanel, kAttribTree, rowWith(desk.attributeRows(), "Object")));
         ASSERT_TRUE(
             UserDriver::SelectTreeRow(desk.attribPanel, kAttribTree, rowWith(desk.attributeRows(), "Object name")));
     },
     [](Desk& desk) {
         UserDriver::DragToLayout(desk.attribPanel, kAttribTree, desk.document, desk.onPage(250, 320));
     },
     [](Desk& desk) { return desk.documentAndStore() + "\nattributes:\n" + desk.attributeRows(); }},
    {"DraggingAFoundImage",
     [](Desk& desk) {
         desk.openPalette();
         desk.typeSearch("boot");
         desk.pressSearch();
         desk.aimAt(2);
         desk.clickTarget();
         ASSERT_EQ(desk.found().getSelection(), 2);
     },
     [](Desk& desk) {
         UserDriver::DragToLayout(desk.palette, kinKARNImageSearchGridWidgetID, desk.document, desk.onPage(250, 100));
     },
     paletteState},
};

// A product chosen in the structure tree: the row chosen, opened on its children, and its
// picture previewed; alone, and followed by the product's drag onto the page.
const Road kChoiceRoads[] = {
    {"ChoosingAProduct",
     [](Desk& desk) {
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
     },
     [](Desk& desk) { desk.selectStructureRow("Summit Lite trail shoe"); }, structureAndPanes},
    {"ChoosingAProductThenDraggingIt",
     [](Desk& desk) {
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
     },
     [](Desk& desk) {
         desk.selectStructureRow("Summit Lite trail shoe");
         desk.dragStructureSelection(desk.onPage(250, 300));
     },
     structureAndPanes, false, [](Desk& desk) { desk.selectStructureRow("Summit Lite trail shoe"); }},
};

// With images hidden the tree shows of a product only its primary picture, of the type the
// server's settings name; a server whose login brings no settings is asked for it when the
// product is chosen.
void hideImagesOnAServerWhoseLoginBringsNoSettings(Desk& desk) {
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.showImages = false;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    desk.openStructurePanel();
    desk.openStructureRow("Footwear");
    dtpAuthenticateInterface::it()->settingsFromLogin = false;
    dtpAuthenticateInterface::it()->configCache.clear();
}

const Road kChoiceWithImagesHiddenRoads[] = {
    {"ChoosingAProductWithImagesHidden", hideImagesOnAServerWhoseLoginBringsNoSettings,
     [](Desk& desk) { desk.selectStructureRow("Summit Lite trail shoe"); }, structureAndPanes},
};

// The product's drop once more, with a log whose options record no messages: the drop then
// neither empties the clients' caches nor reads its version again for the record.
const Road kUnrecordedDragRoads[] = {
    {"DraggingAProductUnrecorded",
     [](Desk& desk) {
         dtpLog::it().initialise();
         ASSERT_FALSE(dtpLog::it().isOn(dtpLog::MsgRecord, "commsState"));
         desk.openStructurePanel();
         desk.openStructureRow("Footwear");
         desk.selectStructureRow("Summit Lite trail shoe");
     },
     [](Desk& desk) { desk.dragStructureSelection(desk.onPage(250, 300)); }, structureState},
};

// A search or a browse whose previews the server did not send shows its results without them
// and says so: the one partial outcome the image search has.
const Road kImageSearchRoads[] = {
    {"Searching",
     [](Desk& desk) {
         desk.openPalette();
         desk.typeSearch("boot");
     },
     [](Desk& desk) { desk.pressSearch(); }, paletteState, true},
    {"BrowsingIntoAClassification",
     [](Desk& desk) {
         desk.openPalette();
         desk.typeSearch("boot");
         desk.pressSearch();
         desk.aimAt(desk.itemNamed(L"Boot photos"));
         desk.clickTarget();
     },
     [](Desk& desk) { desk.doubleClickTarget(); }, paletteState, true},
    {"SelectingAFoundImage",
     [](Desk& desk) {
         desk.openPalette();
         desk.typeSearch("boot");
         desk.pressSearch();
         desk.aimAt(2);
     },
     [](Desk& desk) { desk.clickTarget(); }, paletteState},
};

// The state with every thumbnail's mark taken out.
std::string withoutPreviews(std::string state) {
    std::erase(state, '*');
    return state;
}

// Dialogs that waited for an answer: opened without a driver, or left open by it.
std::size_t dialogsLeftWaiting() {
    std::size_t waiting = 0;
    for (const DialogRecord& record : UIState::Current()->GetDialogRecords())
        if (record.outcome == DialogRecord::Outcome::kCancelledNoDriver ||
            record.outcome == DialogRecord::Outcome::kCancelledLeftOpen)
            ++waiting;
    return waiting;
}

// What the road's state says, and the document's undo history: a failed run leaves Undo and
// Redo as they were (the run starts with a step undone, Redo offered), one in full adds one step.
std::string stateAndHistory(const Road& road, Desk& desk) {
    return road.state(desk) + "\nhistory: " + uitest::undoHistory(desk.document.GetDataBase());
}

class RoadsUnderFaults : public ::testing::TestWithParam<Road> {};

TEST_P(RoadsUnderFaults, TellTheUserInWordsAndChangeNothingOrSucceedInFull) {
    const Road& road = GetParam();
    std::string before;
    std::string after;
    std::string cleanOperations;
    std::set<std::string> cleanAlerts;
    std::size_t calls = 0;
    dtpProcessReset::runAll();
    {
        Desk desk;
        ASSERT_TRUE(desk.serving());
        uitest::useLongServerTimeOuts();
        road.setup(desk);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(uitest::leaveAStepToRedo(desk.document.GetDataBase()));
        before = stateAndHistory(road, desk);
        const std::size_t alertsBefore = desk.told().size();
        desk.sim().requests().clear();
        road.run(desk);
        after = stateAndHistory(road, desk);
        ASSERT_NE(after, before) << "the road changes something";
        // What a road says when nothing fails (a style the template lacks, made anew) is no
        // report of a failure.
        for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) cleanAlerts.insert(desk.told()[a].message);
        calls = desk.sim().requests().size();
        cleanOperations = desk.operations();
        ASSERT_GT(calls, 0u);
        ::testing::Test::RecordProperty("serverCalls", static_cast<int>(calls));
    }

    for (int call = 1; call <= static_cast<int>(calls); ++call) {
        for (const ServerFaultKind* kind : uitest::faultKindsAt(call)) {
            SCOPED_TRACE(std::string(kind->name) + " at call " + std::to_string(call) + " of\n" + cleanOperations);
            Desk desk;
            ASSERT_TRUE(desk.serving());
            uitest::useLongServerTimeOuts();
            road.setup(desk);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(uitest::leaveAStepToRedo(desk.document.GetDataBase()));
            ASSERT_EQ(stateAndHistory(road, desk), before);
            const std::size_t alertsBefore = desk.told().size();
            const std::size_t waitingBefore = dialogsLeftWaiting();
            desk.sim().requests().clear();
            desk.sim().faults().add(karnsim::FaultTarget::nthRequest(call), kind->fault, 1);
            uitest::useServerTimeOutsFor(*kind);
            road.run(desk);
            uitest::useLongServerTimeOuts();
            desk.sim().faults().clear();
            // Read before a held call is let go: what the client left, not what the server does
            // with a call nobody waits for any more.
            const std::string now = stateAndHistory(road, desk);
            desk.sim().faults().releaseHeld();
            std::string told;
            bool failureTold = false;
            for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) {
                const std::string& message = desk.told()[a].message;
                told += message + "\n";
                failureTold = failureTold || !cleanAlerts.contains(message);
                EXPECT_FALSE(message.empty()) << "an alert in words";
                EXPECT_EQ(message.find("0x"), std::string::npos) << "an alert in words, not a key: " << message;
            }
            SCOPED_TRACE("told:\n" + told + "asked:\n" + desk.operations());
            EXPECT_EQ(dialogsLeftWaiting(), waitingBefore) << "no dialog waits for an answer";
            // A run done in full (a search with every preview too) recovered from what failed on
            // the way: it tells no error.
            EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, now == after, cleanAlerts),
                      "");
            if (now == after) continue;
            EXPECT_TRUE(failureTold) << "the user is told";
            if (road.previewsMayFail && withoutPreviews(now) == withoutPreviews(after)) continue;
            EXPECT_EQ(now, before) << "neither unchanged nor done in full";
        }
    }
}

// A drop the log records (a fresh log records every message) empties the server clients' caches
// first and reads its version once more for the record: its first call asks for the versions'
// mapping.
const char* const kFirstCallOfADrop = "getMapping";

// The drag roads whose first call the drop asks again.
std::vector<Road> firstCallRoads() {
    std::vector<Road> roads;
    for (const Road& road : kDragRoads)
        if (std::string(road.name) == "DraggingAProduct" || std::string(road.name) == "DraggingATable")
            roads.push_back(road);
    return roads;
}

// The operations a run of the road asks on a server that answers, in order, the clients' caches
// emptied by hand before it or as the preparation left them; what the run leaves and the alerts
// it shows then.
struct AnsweredRun {
    std::string after;
    // For a road of two actions: what its first action alone leaves.
    std::string afterFirstAction;
    std::set<std::string> alerts;
    std::vector<std::string> asked;
};

// The alerts told since `from` that a run without the fault does not tell too.
std::vector<std::string> toldBeyond(Desk& desk, std::size_t from, const AnsweredRun& clean) {
    std::vector<std::string> told;
    for (std::size_t a = from; a < desk.told().size(); ++a)
        if (!clean.alerts.contains(desk.told()[a].message)) told.push_back(desk.told()[a].message);
    return told;
}

void emptyTheCaches() {
    dtpDBInterface::it()->notify();
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
}

// The session prepared for the road, a step undone so that Redo is offered; false, the failure
// recorded, when it could not be.
bool prepared(Desk& desk, const Road& road) {
    if (!desk.serving()) {
        ADD_FAILURE() << "karn-sim serves";
        return false;
    }
    uitest::useLongServerTimeOuts();
    road.setup(desk);
    if (::testing::Test::HasFatalFailure()) return false;
    if (uitest::leaveAStepToRedo(desk.document.GetDataBase())) return true;
    ADD_FAILURE() << "a step left to redo";
    return false;
}

AnsweredRun runAnswered(const Road& road, bool coldCaches) {
    AnsweredRun clean;
    Desk desk;
    if (!prepared(desk, road)) return clean;
    if (coldCaches) emptyTheCaches();
    const std::size_t alertsBefore = desk.told().size();
    desk.sim().requests().clear();
    road.run(desk);
    clean.after = stateAndHistory(road, desk);
    for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) clean.alerts.insert(desk.told()[a].message);
    for (const karnsim::CapturedRequest& request : desk.sim().requests().all())
        clean.asked.push_back(request.operation.empty() ? request.path : request.operation);
    if (!road.firstAction) return clean;
    Desk firstOnly;
    if (!prepared(firstOnly, road)) return clean;
    if (coldCaches) emptyTheCaches();
    road.firstAction(firstOnly);
    clean.afterFirstAction = stateAndHistory(road, firstOnly);
    return clean;
}

class FirstCallOfADropUnderFaults : public ::testing::TestWithParam<Road> {};

// The drop's first call failed once: the drop asks again what it needs, places in full as a drop
// without the fault does, and no error alert tells of what it recovered from.
TEST_P(FirstCallOfADropUnderFaults, FailedOnceEndsAsADropWithoutTheFaultAndTellsNoError) {
    const Road& road = GetParam();
    dtpProcessReset::runAll();
    const AnsweredRun clean = runAnswered(road, false);
    if (HasFailure()) return;
    ASSERT_FALSE(clean.asked.empty());
    ASSERT_EQ(clean.asked.front(), kFirstCallOfADrop);
    for (const ServerFaultKind* kind : uitest::faultKindsForOneCall()) {
        SCOPED_TRACE(kind->name);
        Desk desk;
        ASSERT_TRUE(prepared(desk, road));
        const std::size_t alertsBefore = desk.told().size();
        desk.sim().requests().clear();
        desk.sim().faults().add(karnsim::FaultTarget::nthRequest(1), kind->fault, 1);
        uitest::useServerTimeOutsFor(*kind);
        road.run(desk);
        uitest::useLongServerTimeOuts();
        desk.sim().faults().clear();
        const std::string now = stateAndHistory(road, desk);
        std::vector<karnsim::CapturedRequest> asked = desk.sim().requests().all();
        ASSERT_FALSE(asked.empty());
        // A held call is let go only now that the client's state is read.
        ASSERT_TRUE(uitest::finishLate(desk.sim(), asked.front().sequence));
        asked = desk.sim().requests().all();
        EXPECT_EQ(asked.front().operation, kFirstCallOfADrop);
        EXPECT_FALSE(asked.front().fault.empty()) << "the first call failed";
        EXPECT_EQ(now, clean.after) << "placed in full, as without the fault";
        EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, true, clean.alerts), "");
    }
}

// The server refuses every call of the operation during the road: the road places nothing,
// leaves the document's items on every layer, Undo and Redo as they were, and says so once.
void expectALastingFailureToldOnce(const Road& road, const char* operation) {
    SCOPED_TRACE(operation);
    dtpProcessReset::runAll();
    Desk desk;
    ASSERT_TRUE(desk.serving());
    uitest::useLongServerTimeOuts();
    road.setup(desk);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(uitest::leaveAStepToRedo(desk.document.GetDataBase()));
    const std::string before = stateAndHistory(road, desk);
    const std::size_t alertsBefore = desk.told().size();
    desk.sim().requests().clear();
    desk.sim().faults().add(karnsim::FaultTarget::operationNamed(operation), karnsim::Fault::httpStatus(500));
    road.run(desk);
    desk.sim().faults().clear();
    SCOPED_TRACE("asked:\n" + desk.operations());
    EXPECT_EQ(stateAndHistory(road, desk), before);
    ASSERT_EQ(desk.told().size(), alertsBefore + 1);
    const AlertRecord& told = desk.told().back();
    EXPECT_EQ(told.kind, AlertKind::Error);
    EXPECT_EQ(told.message.find("0x"), std::string::npos) << told.message;
    EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, false), "");
}

// The server refuses every read of what the drop places.
TEST_P(FirstCallOfADropUnderFaults, AFailureThatLastsIsToldOnce) {
    expectALastingFailureToldOnce(GetParam(), "getObjectList");
}

// A product goes onto the document layers its version maps the template's layers to: a mapping
// the server never answered (unlike one it answered empty) leaves the drop nothing to place by,
// or the product would land on the template's own layers. The drop is recorded (a fresh log
// records), so that it empties the clients' caches and asks for the mapping before the placement
// and again in it; unrecorded, it places by the mapping read before the drop.
TEST(AProductDropUnderFaults, AVersionsMappingRefusedEveryTimePlacesNothingAndIsToldOnce) {
    const Road& product = kDragRoads[0];
    ASSERT_STREQ(product.name, "DraggingAProduct");
    expectALastingFailureToldOnce(product, kFirstCallOfADrop);
}

// A refused call is told in the system's words, naming the call's operation and the server's
// address, never in the transport's text: a drag, a browse and a choice in the image search, each
// with a read refused every time, with the server's error status and with a dropped connection.
struct RefusedCallRow {
    const Road* road;
    // The read refused, as the server knows it and as the words name it.
    const char* operation;
    const char* named;
};

void PrintTo(const RefusedCallRow& row, std::ostream* out) { *out << row.road->name << " " << row.operation; }

const Road& roadNamed(std::span<const Road> roads, const char* name) {
    for (const Road& road : roads)
        if (std::string(road.name) == name) return road;
    ADD_FAILURE() << "no road " << name;
    return roads.front();
}

class RefusedCallWords : public ::testing::TestWithParam<RefusedCallRow> {};

TEST_P(RefusedCallWords, AreTheSystemsWordsNamingTheOperationAndTheServer) {
    const RefusedCallRow& row = GetParam();
    for (const uitest::ServerFaultKind& kind : uitest::refusalKinds()) {
        SCOPED_TRACE(kind.name);
        dtpProcessReset::runAll();
        Desk desk;
        ASSERT_TRUE(prepared(desk, *row.road));
        const std::size_t alertsBefore = desk.told().size();
        desk.sim().faults().add(karnsim::FaultTarget::operationNamed(row.operation), kind.fault);
        row.road->run(desk);
        desk.sim().faults().clear();
        SCOPED_TRACE("asked:\n" + desk.operations());
        ASSERT_EQ(desk.told().size(), alertsBefore + 1) << "told once";
        const std::string& told = desk.told().back().message;
        EXPECT_EQ(desk.told().back().kind, AlertKind::Error);
        EXPECT_NE(told.find(std::string("(") + row.named + " at " + desk.sim().url() + ")"), std::string::npos) << told;
        for (const char* transport : {"SOAP FAULT", "SOAP-ENV", "End of file", "no answer from the server", "HTTP 500"})
            EXPECT_EQ(told.find(transport), std::string::npos) << told;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Roads, RefusedCallWords,
    ::testing::Values(RefusedCallRow{&roadNamed(kDragRoads, "DraggingAProduct"), "getObjectList", "getObjectList"},
                      RefusedCallRow{&roadNamed(kImageSearchRoads, "BrowsingIntoAClassification"), "getPathsToObject",
                                     "getPathsToObject"},
                      RefusedCallRow{&roadNamed(kImageSearchRoads, "SelectingAFoundImage"), "getPathsToObject",
                                     "getPathsToObject"}));

// The type of a product's primary picture is read twice when it is chosen with images hidden:
// by the preview, which picks the picture of that type among the product's rows, and by the
// read of those rows. Refused once to the preview, the setting is asked again by the preview
// itself: the picture it shows is of the type the server names (not of a default no row has),
// and nothing is told; refused every time, the choice is taken back and told once.
TEST(AProductChosenWithImagesHidden, ItsPrimaryPictureTypeRefusedOnceIsAskedAgainByThePreview) {
    const Road& road = kChoiceWithImagesHiddenRoads[0];
    dtpProcessReset::runAll();
    const AnsweredRun clean = runAnswered(road, false);
    if (HasFailure()) return;
    ASSERT_NE(clean.after.find("preview shown "), std::string::npos) << clean.after;
    ASSERT_EQ(clean.after.find("preview shown \n"), std::string::npos) << "a picture previewed\n" << clean.after;
    ASSERT_FALSE(clean.asked.empty());
    ASSERT_EQ(clean.asked.front(), "getConfigSetting");
    for (const uitest::ServerFaultKind& kind : uitest::refusalKinds()) {
        SCOPED_TRACE(kind.name);
        for (const bool everyTime : {false, true}) {
            SCOPED_TRACE(everyTime ? "every time" : "once");
            Desk desk;
            ASSERT_TRUE(prepared(desk, road));
            const std::string before = stateAndHistory(road, desk);
            const std::size_t alertsBefore = desk.told().size();
            desk.sim().requests().clear();
            desk.sim().faults().add(karnsim::FaultTarget::operationNamed("getConfigSetting"), kind.fault,
                                    everyTime ? -1 : 1);
            road.run(desk);
            desk.sim().faults().clear();
            std::string toldWords;
            for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) toldWords += desk.told()[a].message + "\n";
            SCOPED_TRACE("told:\n" + toldWords + "asked:\n" + desk.operations());
            const std::string now = stateAndHistory(road, desk);
            if (!everyTime) {
                EXPECT_EQ(now, clean.after) << "the picture of the server's type previewed";
                EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, true, clean.alerts), "");
                EXPECT_EQ(desk.told().size(), alertsBefore) << "nothing told";
                continue;
            }
            EXPECT_EQ(now, before) << "the choice taken back";
            ASSERT_EQ(desk.told().size(), alertsBefore + 1) << "told once";
            const std::string& told = desk.told().back().message;
            EXPECT_EQ(desk.told().back().kind, AlertKind::Error);
            // Named by the server's operation, not the client's function.
            EXPECT_NE(told.find("(getConfigSetting at " + desk.sim().url() + ")"), std::string::npos) << told;
        }
    }
}

// A read of the image search refused once, with the server's error status and with a dropped
// connection: when the reader that met it asked again and went on with the answer, the palette
// ends as without the fault and nothing is told; otherwise it is as before (or without the
// previews it could not fetch) and the failure is told once, in the system's words naming the
// operation and the server, never in the transport's.
class ReadRefusedOnce : public ::testing::TestWithParam<RefusedCallRow> {};

TEST_P(ReadRefusedOnce, IsNoFailureWhenItsReaderAskedAgainOrIsToldOnceInWords) {
    const RefusedCallRow& row = GetParam();
    const Road& road = *row.road;
    dtpProcessReset::runAll();
    const AnsweredRun clean = runAnswered(road, false);
    if (HasFailure()) return;
    ASSERT_NE(std::find(clean.asked.begin(), clean.asked.end(), row.operation), clean.asked.end())
        << row.operation << " is asked";
    for (const uitest::ServerFaultKind& kind : uitest::refusalKinds()) {
        SCOPED_TRACE(kind.name);
        Desk desk;
        ASSERT_TRUE(prepared(desk, road));
        const std::string before = stateAndHistory(road, desk);
        const std::size_t alertsBefore = desk.told().size();
        desk.sim().requests().clear();
        desk.sim().faults().add(karnsim::FaultTarget::operationNamed(row.operation), kind.fault, 1);
        road.run(desk);
        desk.sim().faults().clear();
        const std::string now = stateAndHistory(road, desk);
        std::string toldWords;
        const std::vector<std::string> told = toldBeyond(desk, alertsBefore, clean);
        for (const std::string& message : told) toldWords += message + "\n";
        SCOPED_TRACE("told:\n" + toldWords + "asked:\n" + desk.operations());
        const std::size_t asks = desk.sim().requests().forOperation(row.operation).size();
        if (now == clean.after) {
            EXPECT_GE(asks, 2u) << "answered after the refusal only when asked again";
            EXPECT_TRUE(told.empty()) << "nothing told of a read asked again and answered";
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_NE(told.front().find(std::string("(") + row.named + " at " + desk.sim().url() + ")"),
                  std::string::npos);
        for (const char* transport : {"SOAP FAULT", "SOAP-ENV", "End of file", "no answer from the server", "HTTP 500"})
            EXPECT_EQ(told.front().find(transport), std::string::npos);
        if (road.previewsMayFail && withoutPreviews(now) == withoutPreviews(clean.after)) continue;
        EXPECT_EQ(now, before) << "neither as without the fault nor as before";
    }
}

INSTANTIATE_TEST_SUITE_P(
    ImageSearch, ReadRefusedOnce,
    ::testing::Values(RefusedCallRow{&roadNamed(kImageSearchRoads, "SelectingAFoundImage"), "getPathsToObject",
                                     "getPathsToObject"},
                      RefusedCallRow{&roadNamed(kImageSearchRoads, "BrowsingIntoAClassification"), "getPathsToObject",
                                     "getPathsToObject"},
                      RefusedCallRow{&roadNamed(kImageSearchRoads, "BrowsingIntoAClassification"), "getObjectList",
                                     "getObjectList"}),
    [](const auto& info) {
        return std::string(info.param.road->name) + "_" + info.param.operation;
    });

// One refusal in the image search, or of an image's download, with the server's error
// status and with a dropped connection: the choice or the drop either ends as without the fault
// and tells nothing, or leaves everything as it was and tells one alert in the system's words,
// naming what was refused (the operation; for a download, the resource and the asset), the cause
// and the server's address, never the transport's or the program's words. The designer then
// tries again on a server that answers: that run is whole and tells nothing (a name an earlier
// refusal left unread is asked for again, not shown as its identifier).
struct ImageRefusal {
    const char* name;
    const char* road;
    // The operation refused, or the resource of a download.
    const char* refused;
    // Refused this many times, or every time (-1).
    int times;
    // What was downloaded, as the words name it; null for a read.
    const char* downloaded;
};

const ImageRefusal kImageRefusals[] = {
    {"PathsRefusedOnce", "SelectingAFoundImage", "getPathsToObject", 1, nullptr},
    {"PathsRefusedForGood", "SelectingAFoundImage", "getPathsToObject", -1, nullptr},
    {"AttributeNamesRefused", "SelectingAFoundImage", "getAttributeDetails", 1, nullptr},
    {"FoundImageDownloadRefused", "DraggingAFoundImage", "/IntegrationAPI/assetdownload", -1, "IMG-2013"},
    // A download beside it: the picture a product's choice in the structure tree previews, of a
    // server that sends no image in its replies.
    {"PreviewDownloadRefused", "ChoosingAProductWhosePictureIsDownloaded", "/IntegrationAPI/assetdownload", -1,
     "IMG-1002"},
};

// A product's choice in the structure tree, its picture downloaded rather than sent in the reply.
Road downloadedPreviewChoice() {
    Road road = roadNamed(kChoiceRoads, "ChoosingAProduct");
    road.name = "ChoosingAProductWhosePictureIsDownloaded";
    road.setup = [setup = road.setup](Desk& desk) {
        ASSERT_TRUE(desk.sim().state().catalogue.modify(
            [](karnsim::Catalogue& catalogue) { catalogue.server.inlineAssetLimit = 0; }));
        setup(desk);
    };
    return road;
}

TEST(ImageSearchRefusals, AreToldOnceInWordsAndTheTryAfterThemIsWholeAndTellsNothing) {
    std::map<std::string, AnsweredRun> clean;
    for (const ImageRefusal& row : kImageRefusals) {
        SCOPED_TRACE(row.name);
        const Road downloaded = downloadedPreviewChoice();
        const std::string name(row.road);
        const Road& road = name == downloaded.name      ? downloaded
                           : name.starts_with("Dragging") ? roadNamed(kDragRoads, row.road)
                                                          : roadNamed(kImageSearchRoads, row.road);
        if (!clean.contains(row.road)) {
            dtpProcessReset::runAll();
            clean[row.road] = runAnswered(road, false);
            if (HasFailure()) return;
        }
        const AnsweredRun& answered = clean[row.road];
        ASSERT_NE(std::find(answered.asked.begin(), answered.asked.end(), row.refused), answered.asked.end())
            << row.refused << " is asked, of " << ::testing::PrintToString(answered.asked);
        const std::string resource(row.refused);
        const bool download = resource.front() == '/';
        for (const uitest::ServerFaultKind& kind : uitest::refusalKinds()) {
            SCOPED_TRACE(kind.name);
            Desk desk;
            ASSERT_TRUE(prepared(desk, road));
            const std::string before = stateAndHistory(road, desk);
            std::size_t alertsBefore = desk.told().size();
            desk.sim().requests().clear();
            desk.sim().faults().add(download ? karnsim::FaultTarget::pathNamed(resource)
                                             : karnsim::FaultTarget::operationNamed(resource),
                                    kind.fault, row.times);
            road.run(desk);
            desk.sim().faults().clear();
            const std::string now = stateAndHistory(road, desk);
            const std::vector<std::string> told = toldBeyond(desk, alertsBefore, answered);
            std::string toldWords;
            for (const std::string& message : told) toldWords += message + "\n";
            SCOPED_TRACE("told:\n" + toldWords + "asked:\n" + desk.operations());
            if (row.times < 0 || now != answered.after) {
                EXPECT_EQ(now, before) << "nothing changed";
                ASSERT_EQ(told.size(), 1u) << "told once";
                const std::string& words = told.front();
                EXPECT_EQ(desk.told().back().kind, AlertKind::Error);
                EXPECT_NE(words.find("(" + resource + " at " + desk.sim().url() + ")"), std::string::npos) << words;
                EXPECT_EQ(uitest::transportOrDeveloperText(words), "") << words;
                for (const char* transport : {"Server returned nothing", "curl", "HTTP 500", "The download of asset"})
                    EXPECT_EQ(words.find(transport), std::string::npos) << words;
                if (download) {
                    // The asset it is, and why it did not come: an image, not a document.
                    EXPECT_NE(words.find(row.downloaded), std::string::npos) << words;
                    EXPECT_EQ(words.find("document"), std::string::npos) << words;
                    const std::size_t cause = words.find('\n');
                    ASSERT_NE(cause, std::string::npos) << words;
                    EXPECT_NE(words.find_first_not_of(' ', cause + 1), words.find(" (", cause)) << "a cause: " << words;
                }
            } else {
                EXPECT_TRUE(told.empty()) << "nothing told of a read asked again and answered";
            }
            // The designer tries again.
            alertsBefore = desk.told().size();
            desk.sim().requests().clear();
            road.run(desk);
            EXPECT_EQ(stateAndHistory(road, desk), answered.after) << "the try after the refusal is whole";
            EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, true, answered.alerts), "");
            EXPECT_EQ(toldBeyond(desk, alertsBefore, answered), std::vector<std::string>()) << "nothing told";
        }
    }
}

// The structure tree opened on a classification: its products shown, each with its type's icon.
const Road kOpeningRoads[] = {
    {"OpeningAClassification", [](Desk& desk) { desk.openStructurePanel(); },
     [](Desk& desk) { desk.openStructureRow("Footwear"); },
     [](Desk& desk) { return structureState(desk) + structureDrawn(desk); }},
};

// The state without the digest of the panel as drawn: what the rows say.
std::string rowsSaid(std::string state) {
    const std::size_t drawn = state.find("\ndrawn ");
    if (drawn != std::string::npos) state.erase(drawn, state.find('\n', drawn + 1) - drawn);
    return state;
}

// The roads beside the document's that read the client's caches of the server's lists: the
// placements (every drop from the panels), the browse (the structure tree opened, a product
// chosen, a classification of the image search opened) and the image search. The structure
// panel's roads are judged by the panel as drawn as well, icons and all.
std::vector<Road> deskCacheRoads() {
    std::vector<Road> roads(std::begin(kDragRoads), std::end(kDragRoads));
    roads.push_back(kOpeningRoads[0]);
    Road choice = roadNamed(kChoiceRoads, "ChoosingAProduct");
    choice.state = [](Desk& desk) { return structureAndPanes(desk) + structureDrawn(desk); };
    roads.push_back(choice);
    roads.insert(roads.end(), std::begin(kImageSearchRoads), std::end(kImageSearchRoads));
    return roads;
}

// The user logs in to the desk's server through the panels, as a session begins, on the base
// edition; whether the login held (a server that refuses its reads may have it undone whole).
bool logIn(Desk& desk) {
    const std::string plain = "karn-demo";
    const std::string password = dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(plain.data()), plain.size());
    if (!dtpUIDBFacade::it()->authenticate(dtpKARNStringUtils::fromUTF8(desk.sim().url()), L"editor", password, L"", 0,
                                           L"", ""))
        return false;
    return dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), false, true, false);
}

class DeskRoadsUnderRefusedCaches : public ::testing::TestWithParam<Road> {};

// Each cache a road reads, refused once on the road, refused on both of the login's asks (the road
// then runs without fault) and refused for good on the road, in three ways taking turns: the road
// ends as the run without fault and tells no error, or leaves the document's items on every layer,
// the server's store, the panels, Undo and Redo as they were and tells the failure once, in words
// naming the refused operation; refused once or at the login, it ends as the run without fault.
// Told, the user tries again on a server that answers, and that run is whole and tells nothing. A
// cache the road never reads has no row; the login's rows are those of the caches the login reads.
TEST_P(DeskRoadsUnderRefusedCaches, EndAsTheRunWithoutFaultOrChangeNothingAndTellTheOperationOnce) {
    const Road& road = GetParam();
    dtpProcessReset::runAll();
    const AnsweredRun coldCaches = runAnswered(road, true);
    if (HasFailure()) return;
    // Without fault after a login: what the login asks, and what the road then leaves.
    std::set<std::string> loginAsked;
    AnsweredRun afterLogin;
    {
        Desk desk;
        desk.sim().requests().clear();
        ASSERT_TRUE(logIn(desk));
        for (const karnsim::CapturedRequest& request : desk.sim().requests().all()) loginAsked.insert(request.operation);
        ASSERT_TRUE(prepared(desk, road));
        const std::size_t alertsBefore = desk.told().size();
        road.run(desk);
        afterLogin.after = stateAndHistory(road, desk);
        for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) afterLogin.alerts.insert(desk.told()[a].message);
    }
    const std::set<std::string> roadAsked(coldCaches.asked.begin(), coldCaches.asked.end());

    // The road run with the faults the server holds, which are then cleared: whether it ended as
    // the run without fault. Otherwise it left everything as it was (or showed its results without
    // the previews or icons it could not fetch) and told the refused operation once, in words.
    enum class Ended { Whole, AsBefore, WithoutPictures };
    const auto runJudged = [&](Desk& desk, const AnsweredRun& clean, const std::string& operation,
                               const std::string& before) {
        const std::size_t alertsBefore = desk.told().size();
        desk.sim().requests().clear();
        road.run(desk);
        desk.sim().faults().clear();
        const std::string now = stateAndHistory(road, desk);
        const std::vector<std::string> told = toldBeyond(desk, alertsBefore, clean);
        std::string toldWords;
        for (const std::string& message : told) toldWords += message + "\n";
        SCOPED_TRACE("told:\n" + toldWords + "asked:\n" + desk.operations());
        if (now == clean.after) {
            EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, true, clean.alerts), "");
            return Ended::Whole;
        }
        EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, false, clean.alerts), "");
        EXPECT_EQ(told.size(), 1u) << "the failure is told once";
        if (!told.empty())
            EXPECT_NE(told.front().find("(" + operation + " at " + desk.sim().url() + ")"), std::string::npos)
                << "the refused operation is named";
        // Rows shown without their type's icons (their read refused), told once, as a search
        // without its previews.
        if (operation == "getObjectUserTypeIcon" && rowsSaid(now) == rowsSaid(clean.after)) return Ended::WithoutPictures;
        if (road.previewsMayFail && withoutPreviews(now) == withoutPreviews(clean.after)) return Ended::WithoutPictures;
        EXPECT_EQ(now, before) << "neither as without the fault nor as before";
        return Ended::AsBefore;
    };

    using enum uitest::CacheRefusal;
    std::size_t rows = 0;
    for (const std::string& operation : uitest::cacheOperations()) {
        for (const uitest::CacheRefusal refusal : uitest::kCacheRefusals) {
            const bool read = refusal == BothLoginAsks ? loginAsked.contains(operation) : roadAsked.contains(operation);
            if (!read) continue;
            const uitest::ServerFaultKind& kind = uitest::cacheRefusalKind(rows++);
            SCOPED_TRACE(std::string(kind.name) + ": " + operation + " " + uitest::nameOf(refusal));
            const karnsim::FaultTarget target = karnsim::FaultTarget::operationNamed(operation);
            Desk desk;
            if (refusal == BothLoginAsks) {
                desk.sim().faults().add(target, kind.fault, 2);
                const bool in = logIn(desk);
                desk.sim().faults().clear();
                // The login undone whole (it told so): no road follows it.
                if (!in) {
                    ::testing::Test::RecordProperty(operation + " " + uitest::nameOf(refusal), "the login undone");
                    continue;
                }
            }
            ASSERT_TRUE(prepared(desk, road));
            if (refusal != BothLoginAsks) emptyTheCaches();
            const std::string before = stateAndHistory(road, desk);
            if (refusal != BothLoginAsks) desk.sim().faults().add(target, kind.fault, refusal == OnceOnTheRoad ? 1 : -1);
            const AnsweredRun& clean = refusal == BothLoginAsks ? afterLogin : coldCaches;
            const Ended ended = runJudged(desk, clean, operation, before);
            ::testing::Test::RecordProperty(operation + " " + uitest::nameOf(refusal),
                                            ended == Ended::Whole      ? "as without the fault"
                                            : ended == Ended::AsBefore ? "told, nothing changed"
                                                                       : "told, shown without what it could not fetch");
            // A refusal at the login does not stand for the roads after it; refused once, a cache's
            // read is asked again at once.
            EXPECT_TRUE(ended == Ended::Whole || refusal != BothLoginAsks) << "the road after the login asks again";
            EXPECT_TRUE(ended == Ended::Whole || refusal != OnceOnTheRoad) << "a read refused once is asked again";
            if (ended != Ended::AsBefore) continue;
            // The user tries again on a server that answers: the run is whole and tells nothing.
            SCOPED_TRACE("tried again");
            EXPECT_EQ(runJudged(desk, clean, operation, before), Ended::Whole);
        }
    }
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows));
    EXPECT_GT(rows, 0u);
}

INSTANTIATE_TEST_SUITE_P(Roads, DeskRoadsUnderRefusedCaches, ::testing::ValuesIn(deskCacheRoads()),
                         [](const auto& info) { return std::string(info.param.name); });

class OperationsOfADragUnderFaults : public ::testing::TestWithParam<Road> {};

// Each operation the road asks refused once, then refused every time, with the error status and
// with a connection dropped, the caches emptied by hand and as the preparation left them: a
// failure is taken back only when its own request was asked again and answered. The run ends as
// one without the fault and tells no error, or leaves everything, Undo and Redo as they were and
// tells the failure once. (A search may end without the previews it could not fetch, and says so;
// a road of two actions may end with its first action done and its second undone.)
TEST_P(OperationsOfADragUnderFaults, EndAsARunWithoutTheFaultOrAreToldOnce) {
    const Road& road = GetParam();
    dtpProcessReset::runAll();
    const AnsweredRun cold = runAnswered(road, true);
    if (HasFailure()) return;
    const AnsweredRun warm = runAnswered(road, false);
    if (HasFailure()) return;
    const std::vector<uitest::OperationFault> rows = uitest::operationFaultRows(cold.asked);
    ::testing::Test::RecordProperty("rows", static_cast<int>(rows.size()));
    for (const uitest::OperationFault& row : rows) {
        SCOPED_TRACE(row.name());
        const AnsweredRun& clean = row.coldCaches ? cold : warm;
        Desk desk;
        ASSERT_TRUE(prepared(desk, road));
        const std::string before = stateAndHistory(road, desk);
        if (row.coldCaches) emptyTheCaches();
        const std::size_t alertsBefore = desk.told().size();
        desk.sim().requests().clear();
        desk.sim().faults().add(row.target(), row.kind->fault, row.times());
        road.run(desk);
        desk.sim().faults().clear();
        const std::string now = stateAndHistory(road, desk);
        std::string toldWords;
        for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) toldWords += desk.told()[a].message + "\n";
        SCOPED_TRACE("told:\n" + toldWords + "asked:\n" + desk.operations());
        if (now == clean.after) {
            EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, true, clean.alerts), "");
            continue;
        }
        EXPECT_EQ(uitest::alertFaults(desk.told(), alertsBefore, false, clean.alerts), "");
        std::size_t told = 0;
        for (std::size_t a = alertsBefore; a < desk.told().size(); ++a) told += clean.alerts.contains(desk.told()[a].message) ? 0 : 1;
        EXPECT_EQ(told, 1u) << "the failure is told once";
        if (road.previewsMayFail && withoutPreviews(now) == withoutPreviews(clean.after)) continue;
        // Of two actions, the first went through and the second was undone.
        if (road.firstAction && now == clean.afterFirstAction) continue;
        EXPECT_EQ(now, before) << "neither as without the fault nor as before";
    }
}

// The roads of the operations' table: every road for the full table; a plain run takes one road
// of each kind (a product's drop, which reads versions, a template and transformations, the
// found image's drag from the palette, a browse and a choice in the palette, a product's choice
// in the structure tree).
std::vector<Road> operationTableRoads(std::initializer_list<std::span<const Road>> groups) {
    static const std::set<std::string> plain = {"DraggingAProduct", "DraggingAFoundImage", "BrowsingIntoAClassification",
                                                "SelectingAFoundImage", "ChoosingAProduct",
                                                "ChoosingAProductWithImagesHidden"};
    std::vector<Road> taken;
    for (const std::span<const Road> roads : groups)
        for (const Road& road : roads)
            if (uitest::fullFaultTable() || plain.contains(road.name)) taken.push_back(road);
    return taken;
}

INSTANTIATE_TEST_SUITE_P(Drag, OperationsOfADragUnderFaults,
                         ::testing::ValuesIn(operationTableRoads({kDragRoads, kUnrecordedDragRoads})),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Choice, OperationsOfADragUnderFaults,
                         ::testing::ValuesIn(operationTableRoads({kChoiceRoads, kChoiceWithImagesHiddenRoads})),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ImageSearch, OperationsOfADragUnderFaults,
                         ::testing::ValuesIn(operationTableRoads({kImageSearchRoads})),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Drag, FirstCallOfADropUnderFaults, ::testing::ValuesIn(firstCallRoads()),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Drag, RoadsUnderFaults, ::testing::ValuesIn(kDragRoads),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(ImageSearch, RoadsUnderFaults, ::testing::ValuesIn(kImageSearchRoads),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkarndragserverfaulttabletest
