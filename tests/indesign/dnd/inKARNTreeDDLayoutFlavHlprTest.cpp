// The drop of the plug-in's flavour onto a layout view: what a drag from the structure tree
// places, where, on which layer and in which version; deferred requests; drops that must
// place nothing and leave the document as it was.

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "host/cmd/CommandProcessor.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/UserInteraction.h"
#include "host/ui/IControlData.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/dnd/DragDropFixture.h"

#include <sstream>

namespace inkarntreeddlayoutflavhlprtest {
namespace {

using namespace dndtest;

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The rows of the structure tree.
enum Row { kObjectRow = 0, kNameRow = 1, kTableRow = 2, kImageRow = 3, kPriceRow = 4, kDeferredRow = 5 };

class Drop : public DragDropFixture {
protected:
    Drop() {
        TreeAdapter::rows = 6;
        structure.nodes = {{kShoe, dtpAttribID(), dtpPlaceData::OBJECT_TEXT},
                           {kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT},
                           {kBoot, dtpAttribID(L"A-Sizes"), dtpPlaceData::TABLE_TEXT},
                           {kShoe, dtpAttribID(L"MainImage"), dtpPlaceData::ASSET_TEXT},
                           {kShoe, dtpAttribID(L"A-Price"), dtpPlaceData::ATTRIBUTE_TEXT},
                           {kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT, true}};
    }
    const std::vector<AlertRecord>& alerts() { return session->GetUserInteraction().GetAlerts(); }
    dtpKARNDocDataHolder docData() {
        dtpKARNDocDataHolder holder;
        EXPECT_TRUE(dtpKARNUtils::getKARNDocDataHolder(holder));
        return holder;
    }
    void setDropVersions(const std::vector<std::wstring>& versions) {
        dtpKARNDocDataHolder holder = docData();
        holder.dropVersions = versions;
        EXPECT_TRUE(dtpKARNUtils::setKARNDocDataHolder(holder));
    }
    // The document's file as a save writes it.
    std::string savedBytes(const std::string& name) {
        const std::filesystem::path file = home / name;
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file.string())), kSuccess);
        return logictest::readFile(file);
    }
};

// Page 1 is the right page at the pasteboard's origin: a drop at x 250 lands in its second
// column (216 to 384), whose left edge the frames snap to, at the drop's height.
struct Placed {
    Row row;
    const char* content;  // what the dump shows of the placed frame
};

TEST_F(Drop, EachKindOfContentIsPlacedAtTheDropPointWithTheServersValues) {
    const Placed cases[] = {{kNameRow, "story text=\"{Summit Lite trail shoe}\\r\""},
                            {kTableRow, "story text=\"[[EU|UK|US|"},
                            {kImageRow, "image [216 "}};
    double y = 100;
    for (const Placed& c : cases) {
        const std::string before = pageDump();
        ASSERT_TRUE(dragRow(kStructureTree, c.row, onPage1(250, y))) << c.row;
        const std::string after = pageDump();
        EXPECT_EQ(occurrences(after, c.content), occurrences(before, c.content) + 1) << c.row << "\n" << after;
        const std::string at = "Layer 1: " + std::string(c.row == kImageRow ? "rectangle" : "text") + " [216 " +
                               std::to_string(static_cast<int>(y)) + " ";
        EXPECT_EQ(occurrences(after, at), 1u) << c.row << ": " << at << "\n" << after;
        y += 200;
    }
    ASSERT_EQ(UIState::Current()->GetDropRecords().size(), 3u);
    for (const DropRecord& record : UIState::Current()->GetDropRecords()) {
        EXPECT_TRUE(record.started);
        EXPECT_TRUE(record.accepted);
        EXPECT_EQ(record.result, kSuccess);
    }
}

// A product is mounted from the structure panel's template file: its frames, filled with the
// server's values, start at the drop point's column and height on the template's layers.
TEST_F(Drop, AProductIsMountedAtTheDropPointFromTheTemplateFile) {
    ASSERT_TRUE(dragRow(kStructureTree, kObjectRow, onPage1(250, 300)));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "Text: text [216 300 "), 1u) << after;
    EXPECT_EQ(occurrences(after, "{Summit Lite trail shoe}"), 1u) << after;
    EXPECT_EQ(occurrences(after, "{TH-1002}"), 1u) << after;
    EXPECT_EQ(occurrences(after, "{Light trail shoe for fast hikes}"), 1u) << after;
    EXPECT_EQ(occurrences(after, "Layer 1:"), 0u) << "the template's layers, not the active one\n" << after;
}

TEST_F(Drop, AnImageTakesTheSizeOptionAndValueChosenInTheAssetOptions) {
    ASSERT_TRUE(dragRow(kStructureTree, kImageRow, onPage1(250, 100)));
    // Fit proportionally into the new frame, as the options are when made.
    EXPECT_EQ(occurrences(pageDump(), "image [216 100 316 175]"), 1u) << pageDump();

    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kSizeDropDown, PMString("Scale")));
    ASSERT_TRUE(UserDriver::SetText(panel, WidgetID(0x7F34), PMString("50")));
    ASSERT_TRUE(dragRow(kStructureTree, kImageRow, onPage1(250, 400)));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "image [216 400 "), 1u) << after;
    EXPECT_EQ(occurrences(after, "image [216 400 316 475]"), 0u) << "scaled, not fitted\n" << after;
}

// Scale chosen and nothing typed: the image is placed at its own size, told nothing.
TEST_F(Drop, AnImageDroppedAtTheScaleShownWithoutTypingIsPlaced) {
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kSizeDropDown, PMString("Scale")));
    InterfacePtr<IControlView> fieldView(panel->FindWidget(WidgetID(0x7F34), 9999));
    InterfacePtr<ITextControlData> field(fieldView, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetString().GetUTF8String(), "100");
    const std::size_t alertsBefore = alerts().size();
    EXPECT_TRUE(dragRow(kStructureTree, kImageRow, onPage1(250, 400)));
    EXPECT_EQ(alerts().size(), alertsBefore);
    EXPECT_EQ(occurrences(pageDump(), "image [216 400 "), 1u) << pageDump();
}

TEST_F(Drop, TheActiveLayerReceivesTheFrames) {
    ASSERT_TRUE(UserDriver::SetActiveLayer(document, "Images"));
    ASSERT_TRUE(dragRow(kStructureTree, kNameRow, onPage1(250, 100)));
    EXPECT_EQ(occurrences(pageDump(), "Images: text [216 100 "), 1u) << pageDump();
}

TEST_F(Drop, WithoutLayerMappingOrDocumentVersionsTheCurrentVersionIsTakenAndRemembered) {
    EXPECT_TRUE(docData().dropVersions.empty());
    ASSERT_TRUE(dragRow(kStructureTree, kPriceRow, onPage1(250, 100)));
    EXPECT_EQ(occurrences(pageDump(), "129.00"), 1u) << pageDump();
    EXPECT_EQ(docData().dropVersions, std::vector<std::wstring>{L"V-BASE"});
}

TEST_F(Drop, TheVersionsRememberedInTheDocumentComeBeforeTheCurrentVersion) {
    setDropVersions({L"V-UK", L"V-UK"});
    ASSERT_TRUE(dragRow(kStructureTree, kPriceRow, onPage1(250, 100)));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "109.00"), 1u) << after;
    EXPECT_EQ(occurrences(after, "129.00"), 0u) << after;
    EXPECT_EQ(docData().dropVersions, std::vector<std::wstring>{L"V-UK"}) << "each version once";
}

// A drop that must ask for the version opens the choose-mount-version dialog; cancelled, it
// places nothing.
TEST_F(Drop, ADropThatMustAskForTheVersionPlacesNothingWhenTheDialogIsCancelled) {
    dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
    settings.promptForVersion = true;
    dtpKARNUtils::setKARNAppDataHolder(settings);
    const std::string before = pageDump();
    EXPECT_TRUE(dragRow(kStructureTree, kNameRow, onPage1(250, 100)));
    EXPECT_EQ(pageDump(), before);
    const std::vector<DialogRecord>& dialogs = UIState::Current()->GetDialogRecords();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.front().resourceID, 4321);
    EXPECT_EQ(dialogs.front().outcome, DialogRecord::Outcome::kCancelledNoDriver);
    EXPECT_TRUE(docData().dropVersions.empty()) << "nothing remembered";
}

// The dialog, as the publication panels will show it: the user applies it.
class ApplyingPanels : public dtpUIDTPAdaptor::PlanPanels {
public:
    bool openChoosePlan(const dtpKARNObjectRef&, dtpPagePlanState&) override { return false; }
    void openChooseVersion() override {}
    void openChoosePublication(dtpObjectDetail*) override {}
    bool openChooseMountVersion(dtpPlaceData& request, const std::vector<dtpIntPath>& paths) override {
        asked.push_back(request.versionObjectIDs);
        pathsGiven = paths.size();
        request.versionObjectIDs = {L"V-UK"};
        dtpVersionDetail chosen = request.versionDetail;
        chosen.versionID = L"V-UK";
        request.setVersionDetail(chosen);
        return apply;
    }
    dtpUIDTPAdaptor::Variants chooseVariants(const dtpUIDTPAdaptor::Variants&, const dtpUIDTPAdaptor::Variants&) override {
        return {};
    }
    dtpIntPath getPathToVersion(const std::wstring& version) override {
        return version == L"V-BASE" ? dtpIntPath({0, 1}) : dtpIntPath();
    }
    std::vector<std::vector<std::wstring>> asked;
    size_t pathsGiven = 0;
    bool apply = true;
};

// Chooses every variant it is offered, as the user who ticks them all.
class AllVariantsPanels : public ApplyingPanels {
public:
    dtpUIDTPAdaptor::Variants chooseVariants(const dtpUIDTPAdaptor::Variants& mounted,
                                             const dtpUIDTPAdaptor::Variants&) override {
        offered = mounted;
        return mounted;
    }
    dtpUIDTPAdaptor::Variants offered;
};

// The dump's lines of frames on the layer that show the text.
size_t framesShowing(const std::string& dump, const std::string& layer, const std::string& text) {
    size_t count = 0;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.find("  " + layer + ": ") == 0 && line.find(text) != std::string::npos) ++count;
    return count;
}

// PG-1's euro and pound variants are mounted on page 1; a drop where none of their frames
// lies, with both chosen, puts a frame of the name on the first mount layer of each variant,
// and none on the active layer.
TEST_F(Drop, WithChosenVariantsEachVariantsItemsGoOntoItsOwnMountLayer) {
    InterfacePtr<IinKARNLogicDocCmd> doc(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(doc);
    dtpObjectDetail plan = dtpUIDBFacade::it()->getObjectDetail(
        dtpUIDBFacade::it()->createPublicationObjectDetailRequest(dtpKARNObjectRef(L"PG-1", L"Planned Page")));
    ASSERT_TRUE(plan.pagePlan.useMarkets);
    plan.name = L"1";
    plan.workspace = dtpUIDBFacade::it()->getCurrentVersion().workspace;
    dtpUIDTPAdaptor::Variants variants;
    for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants)
        if (variant.versionObjectID == L"V-EUR" || variant.versionObjectID == L"V-GBP") variants.push_back(variant);
    ASSERT_EQ(variants.size(), 2u);
    // Some of PG-1's cells find no data in the sample catalogue: the variants are mounted all
    // the same.
    (void)loggedWhile([&] { doc->mountPlanVariants(plan, variants); });
    ASSERT_TRUE(UserDriver::SetActiveLayer(document, "Images"));
    AllVariantsPanels panels;
    dtpUIDTPAdaptor::setPlanPanels(&panels);
    const std::string name = "{Summit Lite trail shoe}";
    const std::string before = pageDump();

    EXPECT_TRUE(dragRow(kStructureTree, kNameRow, onPage1(300, 700)));

    ASSERT_EQ(panels.offered.size(), 2u);
    const std::string after = pageDump();
    for (const dtpPagePlan::Variant& variant : panels.offered) {
        ASSERT_FALSE(variant.mountLayers.empty());
        const std::string layer = dtpKARNStringUtils::toUTF8(variant.mountLayers.front());
        EXPECT_EQ(framesShowing(before, layer, name), 0u) << layer;
        EXPECT_EQ(framesShowing(after, layer, "text [216 700 "), 1u) << layer << "\n" << after;
        EXPECT_EQ(framesShowing(after, layer, name), 1u) << layer << "\n" << after;
    }
    EXPECT_EQ(occurrences(after, "Images: text"), occurrences(before, "Images: text")) << "the active layer\n" << after;
    EXPECT_EQ(occurrences(after, name), 2u) << after;
}

TEST_F(Drop, ShiftAsksForTheVersionWithThePathsOfTheRequestsVersions) {
    ApplyingPanels panels;
    dtpUIDTPAdaptor::setPlanPanels(&panels);
    session->GetUserInteraction().SetShiftKeyPressed(true);
    ASSERT_TRUE(dragRow(kStructureTree, kPriceRow, onPage1(250, 100)));
    session->GetUserInteraction().SetShiftKeyPressed(false);
    ASSERT_EQ(panels.asked.size(), 1u);
    EXPECT_EQ(panels.asked[0], std::vector<std::wstring>{L"V-BASE"});
    EXPECT_EQ(panels.pathsGiven, 1u);
    EXPECT_EQ(occurrences(pageDump(), "109.00"), 1u) << "the version the user chose\n" << pageDump();

    panels.apply = false;
    session->GetUserInteraction().SetShiftKeyPressed(true);
    const std::string before = pageDump();
    EXPECT_TRUE(dragRow(kStructureTree, kPriceRow, onPage1(250, 400))) << "a cancelled choice is no failure";
    EXPECT_EQ(pageDump(), before);
}

TEST_F(Drop, ADeferredRequestIsPlacedFromTheCommandsOwnCopyWhenTheScheduledCommandsRun) {
    const std::string before = pageDump();
    ASSERT_TRUE(dragRow(kStructureTree, kDeferredRow, onPage1(250, 100)));
    EXPECT_EQ(pageDump(), before) << "nothing before the host gets to the command";
    // The next drag empties the handler's request (and is dropped beside the pages, where
    // nothing runs); the command keeps its own.
    EXPECT_FALSE(dragRow(kStructureTree, kTableRow, PMPoint(-2000, -2000)));
    EXPECT_EQ(pageDump(), before);
    UserDriver::RunScheduledCommands();
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "Layer 1: text [216 100 "), 1u) << after;
    EXPECT_EQ(occurrences(after, "Summit Lite trail shoe"), 1u) << after;
    UserDriver::RunScheduledCommands();
    EXPECT_EQ(pageDump(), after) << "placed once";
}

// A first drop places and remembers its versions in the document: one step under the
// placement's name, which one Undo takes back whole and Redo makes again.
TEST_F(Drop, AFirstDropIsOneStepThatUndoTakesBackAndRedoMakesAgain) {
    Database* db = document.GetDataBase();
    CommandProcessor& processor = session->GetCommandProcessor();
    const std::string before = pageDump();
    const std::size_t steps = processor.GetUndoDepth(db);
    ASSERT_TRUE(docData().dropVersions.empty());
    ASSERT_TRUE(dragRow(kStructureTree, kPriceRow, onPage1(250, 100)));
    const std::string placed = pageDump();
    EXPECT_EQ(occurrences(placed, "129.00"), 1u) << placed;
    EXPECT_EQ(docData().dropVersions, std::vector<std::wstring>{L"V-BASE"});
    EXPECT_EQ(processor.GetUndoDepth(db), steps + 1);
    // The Edit menu shows the step in words.
    EXPECT_EQ(processor.GetUndoName(db).GetUTF8String(), "Place Product");

    ASSERT_TRUE(processor.Undo(db));
    EXPECT_EQ(pageDump(), before);
    EXPECT_TRUE(docData().dropVersions.empty());
    ASSERT_TRUE(processor.Redo(db));
    EXPECT_EQ(pageDump(), placed);
    EXPECT_EQ(docData().dropVersions, std::vector<std::wstring>{L"V-BASE"});
}

// A drop undone, then made again while the server refuses one of its calls: the failed drop
// changes nothing and leaves the user's history as it was, the undone drop still to redo.
TEST_F(Drop, AFailedDropAfterAnUndoneOneKeepsTheHistoryAndItsRedo) {
    Database* db = document.GetDataBase();
    CommandProcessor& processor = session->GetCommandProcessor();
    for (const Row row : {kObjectRow, kNameRow}) {
        SCOPED_TRACE(row == kObjectRow ? "a product" : "a value");
        const std::string before = pageDump();
        ASSERT_TRUE(dragRow(kStructureTree, row, onPage1(250, 300)));
        const std::string placed = pageDump();
        ASSERT_NE(placed, before);
        ASSERT_TRUE(processor.Undo(db));
        ASSERT_EQ(pageDump(), before);
        const std::size_t depth = processor.GetUndoDepth(db);
        const std::string redo = processor.GetRedoName(db).GetUTF8String();
        ASSERT_TRUE(processor.CanRedo(db));

        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        karnsim::FaultTarget second = karnsim::FaultTarget::operationNamed("getObjectList");
        second.skip = 1;
        const int fault = server.server->faults().add(second, karnsim::Fault::httpStatus(503), 1);
        EXPECT_FALSE(dragRow(kStructureTree, row, onPage1(250, 300)));
        server.server->faults().remove(fault);

        EXPECT_EQ(pageDump(), before);
        EXPECT_EQ(processor.GetUndoDepth(db), depth) << "no step for a drop that placed nothing";
        EXPECT_TRUE(processor.CanRedo(db)) << "Redo kept";
        EXPECT_EQ(processor.GetRedoName(db).GetUTF8String(), redo);
        ASSERT_TRUE(processor.Redo(db));
        EXPECT_EQ(pageDump(), placed) << "the undone drop made again";
        ASSERT_TRUE(processor.Undo(db));
    }
}

// ---- Drops that place nothing: the failure is reported once and the document keeps its bytes.

TEST_F(Drop, ADropBesideThePagesPlacesNothing) {
    const std::string saved = savedBytes("before.kdoc");
    const std::size_t alertsBefore = alerts().size();
    EXPECT_FALSE(dragRow(kStructureTree, kNameRow, PMPoint(-2000, -2000)));
    EXPECT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(savedBytes("after.kdoc"), saved);
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_TRUE(UIState::Current()->GetDropRecords().back().accepted);
    EXPECT_NE(UIState::Current()->GetDropRecords().back().result, kSuccess);
}

TEST_F(Drop, ADropOnALockedLayerPlacesNothing) {
    ASSERT_TRUE(builder.LockLayer("Text"));
    ASSERT_TRUE(UserDriver::SetActiveLayer(document, "Text"));
    const std::string saved = savedBytes("before.kdoc");
    const std::size_t alertsBefore = alerts().size();
    EXPECT_FALSE(dragRow(kStructureTree, kNameRow, onPage1(250, 100)));
    EXPECT_EQ(alerts().size(), alertsBefore + 1) << (alerts().empty() ? "" : alerts().back().message);
    EXPECT_EQ(savedBytes("after.kdoc"), saved);
}

TEST_F(Drop, ADropWhileTheServerFailsPlacesNothing) {
    const std::string saved = savedBytes("before.kdoc");
    const std::size_t alertsBefore = alerts().size();
    server.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectDetail"), karnsim::Fault::httpStatus(503),
                                1000);
    server.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"), karnsim::Fault::httpStatus(503),
                                1000);
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    EXPECT_FALSE(dragRow(kStructureTree, kNameRow, onPage1(250, 100)));
    server.server->faults().clear();
    EXPECT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(savedBytes("after.kdoc"), saved);
}

}  // namespace
}  // namespace inkarntreeddlayoutflavhlprtest

namespace inkarntreeddlayoutflavhlprtest {
namespace {

// A scale places an image at that size: 0, below or no number at all is refused where it is
// typed, and a drop at such a scale places no frame. Each is told once.
class DropScale : public Drop, public ::testing::WithParamInterface<const char*> {};

TEST_P(DropScale, IsRefusedWhereTypedAndAtTheDrop) {
    InterfacePtr<IControlView> widget(panel->FindWidget(WidgetID(0xa7b0f), 9999));
    InterfacePtr<IinKARNAssetOptions> options(widget, IID_IINKARNASSETOPTIONS);
    ASSERT_TRUE(options);
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kSizeDropDown, PMString("Scale")));
    ASSERT_TRUE(UserDriver::SetText(panel, WidgetID(0x7F34), PMString("50")));
    ASSERT_EQ(options->getOptionValue(), 50.0);
    std::size_t alertsBefore = alerts().size();
    ASSERT_TRUE(UserDriver::SetText(panel, WidgetID(0x7F34), PMString(GetParam(), false)));
    EXPECT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(options->getOptionValue(), 50.0) << "the scale stays";
    InterfacePtr<IControlView> fieldView(panel->FindWidget(WidgetID(0x7F34), 9999));
    InterfacePtr<ITextControlData> field(fieldView, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetString().GetUTF8String(), "50") << "and the field shows it again";

    // A scale stored before, as the options keep it between sessions.
    options->setOptionValue(std::strtod(GetParam(), nullptr));
    const std::string before = pageDump();
    alertsBefore = alerts().size();
    EXPECT_FALSE(dragRow(kStructureTree, kImageRow, onPage1(250, 100)));
    EXPECT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_EQ(pageDump(), before) << "no frame without its image";
}

INSTANTIATE_TEST_SUITE_P(Scales, DropScale, ::testing::Values("0", "-50", "none"),
                         [](const auto& info) { return std::string(info.param[0] == '-' ? "Negative" : info.param); });

}  // namespace
}  // namespace inkarntreeddlayoutflavhlprtest

namespace inkarntreeddlayoutflavhlprtest {
namespace {

// Pages far narrower than the product template's modules.
class NarrowPagesDrop : public Drop {
protected:
    NarrowPagesDrop() {
        builder.PageSize(150, 800).Facing(false).Margins(10, 10, 10, 10).Columns(3, 5);
        document = buildPages(2);
        // The template's paragraph style, so that filling its frames has nothing to report.
        EXPECT_FALSE(text.ParagraphStyle("Body").IsNull()) << text.GetLastError();
        EXPECT_TRUE(session->GetApplication().SetFrontDocument(document.GetDataBase()));
        pageGeometry = std::make_unique<inKARNDocumentHelper>(document);
    }
};

// A product whose module is wider than every page fits in no column: the drop places nothing,
// the pages it took looking for room go again, and the user is told once which object it was.
TEST_F(NarrowPagesDrop, AModuleWiderThanEveryPageLeavesTheDocumentAsItWas) {
    const std::string before = pageDump();
    const int pages = pageGeometry->getNumPages();
    const std::size_t alertsBefore = alerts().size();
    EXPECT_FALSE(dragRow(kStructureTree, kObjectRow, onPage1(20, 100)));
    EXPECT_EQ(pageGeometry->getNumPages(), pages);
    EXPECT_EQ(pageDump(), before);
    std::string told;
    for (std::size_t n = alertsBefore; n < alerts().size(); ++n) told += alerts()[n].message + "\n";
    ASSERT_EQ(alerts().size(), alertsBefore + 1) << told;
    EXPECT_NE(alerts().back().message.find("P-1002"), std::string::npos) << told;
}

// The same request placed by the logic plug-in outside any command sequence, as a script places
// it: nothing of the module stays on any page, and nothing on the way is asserted.
TEST_F(NarrowPagesDrop, AModuleWiderThanEveryPagePlacedOutsideASequenceLeavesTheDocumentAsItWas) {
    const std::string before = pageDump();
    const int pages = pageGeometry->getNumPages();
    EXPECT_FALSE(dragRow(kStructureTree, kObjectRow, onPage1(20, 100)));
    ASSERT_EQ(pageDump(), before);
    const dtpPlaceData* dropped = handlerRequest();
    ASSERT_NE(dropped, nullptr);
    dtpPlaceData request = *dropped;
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(facade);

    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = facade->place(request); });

    EXPECT_FALSE(placed);
    EXPECT_EQ(pageGeometry->getNumPages(), pages);
    EXPECT_EQ(pageDump(), before) << logged;
    EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Don't know how to handle"), std::string::npos) << logged;
}

}  // namespace
}  // namespace inkarntreeddlayoutflavhlprtest
