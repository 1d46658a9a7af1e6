// Dragging from the plug-in's own panels, made from their resources, onto a real document:
// the structure panel's tree with the asset options below its preview, and the attribute tree
// panel. What each panel places comes from the trees' models and controllers over karn-sim.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "host/ui/IControlView.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/IinKARNUIStructureTreeOptions.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/dnd/DragDropFixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

namespace inkarntreepaneldragtest {
namespace {

using namespace dndtest;

constexpr WidgetID kTree{0xa7b01};
constexpr WidgetID kExpander{0x61E};
constexpr WidgetID kAssetOptions{0xa7b0f};
constexpr WidgetID kAssetSize{0xa7b60};
constexpr WidgetID kScaleValue{0xa7b63};
constexpr WidgetID kAttribTree = kinKARNUIAttribTreeViewWidgetID;

// Counts overlapping matches too, because each search starts one character after the last hit:
// "aa" occurs twice in "aaa". The tests compare exact counts, so a part has to be long enough not
// to match elsewhere in the dump.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A test opens the panel it needs, finds a row by its text, and selects and drags that row by
// index. Indexes come from a fresh snapshot of the tree, so one taken before a row is opened or
// the tree is rebuilt may point at another row afterwards.
class PanelDrag : public DragDropFixture {
protected:
    PanelDrag() {
        // The whole holder is read, changed and written back, so preferences not named here keep
        // their values. This happens before a test builds a panel, whose tree is then filled under
        // these settings.
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showAttributes = dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
        preferences.showTables = true;
        preferences.showImages = true;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // The panels below set the trees' own sources, not the test's.
        dtpDragNodeSource::setStructureTree(nullptr);
        dtpDragNodeSource::setAttributeTree(nullptr);
    }
    // The widget goes before the panel it was opened with, and all three go before the base
    // fixture is torn down. Reverse declaration order would give the same sequence; spelling it
    // out keeps it if the fields are moved.
    ~PanelDrag() override {
        attribWidget.reset();
        attribPanel.reset();
        structurePanel.reset();
    }

    // The panel is queried and shown before createView fills the tree. It returns void because
    // ASSERT_TRUE needs that, and a failed assertion leaves this method without ending the calling
    // test.
    void openStructurePanel() {
        structurePanel.reset(UIState::Current()->QueryPanel(kinKARNUIStructurePanelResourceID));
        ASSERT_TRUE(structurePanel);
        UIState::Current()->ShowPanel(kinKARNUIStructurePanelResourceID);
        dtpKARNTreeViewUtils::createView();
    }
    // Looks the tree up in the panel on each call, so the text reflects rows opened or renamed
    // since the last one. The structure panel has to be open already.
    std::string snapshot() {
        InterfacePtr<IControlView> tree(structurePanel->FindWidget(kTree, 9999));
        return ViewPicture::TreeSnapshot(tree);
    }
    // The first row whose texts hold the text; -1 when none does.
    int32_t row(const std::string& part) {
        // The line number in the snapshot serves as the row's index in the tree, which holds as
        // long as a row takes exactly one line. If several rows contain the text, the topmost
        // wins, so "Summit Lite" finds the product before any value below it that repeats the
        // name.
        std::istringstream rows(snapshot());
        int32_t index = 0;
        for (std::string line; std::getline(rows, line); ++index)
            if (line.find(part) != std::string::npos) return index;
        return -1;
    }
    // Opens the rows on the way to the trail shoe's values, tables and assets.
    void openTrailShoe() {
        // The group is opened first because the shoe's row is looked up among the rows this
        // reveals. The second row() call runs after the first click and so sees the new indexes.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(structurePanel, kTree, row("Footwear"), kExpander)) << snapshot();
        ASSERT_TRUE(UserDriver::ClickInTreeRow(structurePanel, kTree, row("Summit Lite"), kExpander)) << snapshot();
    }
    // Returns what the drop reported. False covers both a drag that never started and one that
    // started but was dropped where nothing takes it; tests that care which look at the last drop
    // record's started flag. The checks are EXPECT because ASSERT cannot be used in a method
    // returning bool.
    bool dragStructureRow(const std::string& part, const PMPoint& where) {
        const int32_t at = row(part);
        EXPECT_GE(at, 0) << part << "\n" << snapshot();
        EXPECT_TRUE(UserDriver::SelectTreeRow(structurePanel, kTree, at));
        return UserDriver::DragToLayout(structurePanel, kTree, document, where);
    }

    // The call yields both the panel view, through attribPanel, and the widget kept in
    // attribWidget. canDrag is the tree's initial setting; a test can change it later through the
    // tree's IinKARNUIAttribTreeData.
    void openAttributePanel(bool canDrag) {
        attribWidget = openAttributeTreePanel(attribPanel, canDrag);
        ASSERT_TRUE(attribWidget);
    }
    std::string attribRows() {
        InterfacePtr<IControlView> tree(attribPanel->FindWidget(kAttribTree, 9999));
        return ViewPicture::TreeSnapshot(tree);
    }
    // Works as row() does, on the attribute tree: the first matching line's index, or -1.
    int32_t attribRow(const std::string& part) {
        std::istringstream rows(attribRows());
        int32_t index = 0;
        for (std::string line; std::getline(rows, line); ++index)
            if (line.find(part) != std::string::npos) return index;
        return -1;
    }

    InterfacePtr<IControlView> structurePanel;
    InterfacePtr<IControlView> attribPanel;
    std::unique_ptr<inKARNAttribTreeWidget> attribWidget;
};

// A drop at x 250 of page 1 lands in its second column (216 to 384), whose left edge the
// frames snap to, at the drop's height.
struct Dragged {
    const char* row;      // what the tree shows of the dragged row
    const char* content;  // what the dump shows of what it placed
    const char* frame;    // the kind of frame it placed
};

// The three rows are dropped on one page at heights 100, 300 and 500, so the frames cannot be
// mistaken for each other by their top edge.
TEST_F(PanelDrag, EachKindOfStructureRowIsPlacedAtTheDropPointWithTheServersValues) {
    openStructurePanel();
    openTrailShoe();
    ASSERT_TRUE(UserDriver::ClickInTreeRow(structurePanel, kTree, row("Ridge GTX"), kExpander)) << snapshot();
    const Dragged cases[] = {{"Product name - Summit Lite", "story text=\"{Summit Lite trail shoe}\\r\"", "Layer 1: text"},
                             {"Size chart - ", "story text=\"[[", "Layer 1: text"},
                             {"Main image - IMG-1002", "image [216 ", "Layer 1: rectangle"}};
    double y = 100;
    for (const Dragged& c : cases) {
        // Earlier drops stay on the page and may hold the same content, so the check is for one
        // more occurrence than before rather than for exactly one.
        const std::string before = pageDump();
        ASSERT_TRUE(dragStructureRow(c.row, onPage1(250, y))) << c.row;
        const std::string after = pageDump();
        EXPECT_EQ(occurrences(after, c.content), occurrences(before, c.content) + 1) << c.row << "\n" << after;
        // For the first case this builds "Layer 1: text [216 100 ". The cast drops the decimals
        // std::to_string would write for a double, and the closing space keeps 100 from matching a
        // longer number.
        const std::string at = std::string(c.frame) + " [216 " + std::to_string(static_cast<int>(y)) + " ";
        EXPECT_EQ(occurrences(after, at), 1u) << c.row << ": " << at << "\n" << after;
        y += 200;
    }
}

TEST_F(PanelDrag, AProductDraggedFromTheStructurePanelIsMountedAtTheDropPoint) {
    openStructurePanel();
    ASSERT_TRUE(UserDriver::ClickInTreeRow(structurePanel, kTree, row("Footwear"), kExpander)) << snapshot();
    ASSERT_TRUE(dragStructureRow("Summit Lite trail shoe", onPage1(250, 300)));
    // The request shows that the tree handed over one whole object, the shoe; the page dump below
    // shows that its values then reached the frame.
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->items.size(), 1u);
    EXPECT_EQ(request->items[0].objectRef, kShoe);
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "Text: text [216 300 "), 1u) << after;
    EXPECT_EQ(occurrences(after, "{Summit Lite trail shoe}"), 1u) << after;
    EXPECT_EQ(occurrences(after, "{TH-1002}"), 1u) << after;
    EXPECT_EQ(occurrences(after, "{Light trail shoe for fast hikes}"), 1u) << after;
}

// The trail shoe renamed by the server (its name and its product name) with control characters, or with bytes that are not
// UTF-8: its row stays one row of the tree, each such character a visible mark; it drags as
// any product does, and the page is given its name without the characters that would act in
// the story (tab and line ends stay).
TEST_F(PanelDrag, AProductWithAHostileNameShowsOneRowDragsAndIsPlacedWithoutActingControls) {
    // Control characters show as their Unicode picture, 0x2400 plus the code: bell 0x07 becomes
    // U+2407. DEL becomes U+2421, the direction override U+FFFD. Bytes that are not UTF-8 give one
    // U+FFFD each, so the surrogate's three bytes give three marks and the four-byte sequence
    // four. In new cases, a \x escape swallows any hex digits after it, so the next character must
    // not be one.
    const struct {
        const char* what;
        std::string name;  // as the server holds it
        std::string row;   // what its row shows
        std::string page;  // what its frame shows of it, as the page dump writes it
    } cases[] = {
        {"bell, backspace, escape", "Summit\aLite\bshoe\x1b[2J", "Summit\u2407Lite\u2408shoe\u241b[2J",
         "SummitLiteshoe[2J"},
        // The server's line end is the host's paragraph return in a placed value.
        {"a line feed", "Summit\nLite", "Summit\u240aLite", "Summit\\rLite"},
        {"a tab", "Summit\tLite", "Summit\tLite", "Summit\\tLite"},
        {"a direction override and DEL", "\u202eSummit\x7f Lite", "\ufffdSummit\u2421 Lite", "Summit Lite"},
        {"a lone surrogate", "Summit \xed\xa0\x80 Lite", "Summit \ufffd\ufffd\ufffd Lite",
         "Summit \ufffd\ufffd\ufffd Lite"},
        {"a code point past Unicode", "Summit\xf4\x90\x80\x80Lite", "Summit\ufffd\ufffd\ufffd\ufffdLite",
         "Summit\ufffd\ufffd\ufffd\ufffdLite"},
    };
    openStructurePanel();
    ASSERT_TRUE(UserDriver::ExpandTreeRow(structurePanel, kTree, row("Footwear"))) << snapshot();
    const auto rowCount = [](const std::string& rows) { return std::count(rows.begin(), rows.end(), '\n'); };
    // The baseline is taken with Footwear expanded and before the first rename. A raw line feed
    // reaching a row would add a line and make the count differ.
    const auto plainRows = rowCount(snapshot());
    // Each into a column of page 1 of its own, two to a column.
    int placed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the object's name and its A-Name value are replaced, since the row and the placed
        // text are each checked. The ASSERT_NE inside leaves the lambda, not the test.
        modify([&](karnsim::Catalogue& catalogue) {
            karnsim::CatalogueObject* shoe = catalogue.findObject("P-1002");
            ASSERT_NE(shoe, nullptr);
            shoe->name = c.name;
            for (karnsim::AttributeValue& value : shoe->values)
                if (value.attribute == "A-Name") value.texts = {c.name};
        });
        // Both caches are cleared before the tree is emptied and rebuilt, so the rows are made
        // from the renamed object and not from the previous case's data. The rebuilt tree needs
        // Footwear expanded again.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpDBInterface::it()->clearCache();
        dtpKARNTreeViewUtils::emptyTree();
        dtpKARNTreeViewUtils::createView();
        ASSERT_TRUE(UserDriver::ExpandTreeRow(structurePanel, kTree, row("Footwear"))) << snapshot();
        const std::string rows = snapshot();
        EXPECT_EQ(rowCount(rows), plainRows) << rows;
        const int32_t shoe = row(c.row);
        ASSERT_GE(shoe, 0) << rows;
        const std::string before = pageDump();
        ASSERT_TRUE(UserDriver::SelectTreeRow(structurePanel, kTree, shoe));
        // The remainder picks x 50, 250 or 450 and the integer division picks y 60 or 400. The
        // fourth case, with placed at 3, lands at 50, 400. A seventh case would start a third row
        // at y 740.
        const PMPoint where = onPage1(50 + 200 * (placed % 3), 60 + 340 * (placed / 3));
        ++placed;
        ASSERT_TRUE(UserDriver::DragToLayout(structurePanel, kTree, document, where)) << rows;
        dtpPlaceData* request = handlerRequest();
        ASSERT_TRUE(request);
        ASSERT_EQ(request->items.size(), 1u);
        EXPECT_EQ(request->items[0].objectRef, kShoe);
        const std::string after = pageDump();
        // The braces make the match cover the whole value, so "{Summit Lite}" does not count
        // "{Summit Lite trail shoe}".
        EXPECT_EQ(occurrences(after, "{" + c.page + "}"), occurrences(before, "{" + c.page + "}") + 1) << after;
        EXPECT_EQ(after.find_first_of("\a\b\x1b\x7f"), std::string::npos) << after;
        // The override takes several bytes in UTF-8, so it is searched as a sequence. In the
        // find_first_of set above, each of its bytes would match alone, and other characters share
        // them.
        EXPECT_EQ(after.find("\u202e"), std::string::npos) << after;
    }
}

TEST_F(PanelDrag, AnImageTakesTheSizeOptionAndValueChosenInTheStructurePanel) {
    openStructurePanel();
    openTrailShoe();
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(structurePanel, kAssetSize, PMString("Scale")));
    ASSERT_TRUE(UserDriver::SetText(structurePanel, kScaleValue, PMString("50")));
    ASSERT_TRUE(dragStructureRow("Main image - ", onPage1(250, 400)));
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    // The request carries the entry chosen in the drop-down as a number and the typed text "50" as
    // a value.
    EXPECT_EQ(request->assetSizeOption, 5);
    EXPECT_EQ(request->assetSizeValue, 50.0);
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "image [216 400 "), 1u) << after;
    // A box from 216, 400 to 316, 475 is 100 wide and 75 high, the size a fitted image would have
    // here.
    EXPECT_EQ(occurrences(after, "image [216 400 316 475]"), 0u) << "scaled, not fitted\n" << after;
}

TEST_F(PanelDrag, TheStructurePanelsTreeOptionsDecideWhetherADragStarts) {
    EXPECT_EQ(dtpDragNodeSource::structureTree(), nullptr);
    openStructurePanel();
    ASSERT_TRUE(UserDriver::ClickInTreeRow(structurePanel, kTree, row("Footwear"), kExpander)) << snapshot();
    InterfacePtr<IControlView> tree(structurePanel->FindWidget(kTree, 9999));
    InterfacePtr<IinKARNUIStructureTreeOptions> options(tree, IID_IINKARNUISTRUCTURETREEOPTIONS);
    ASSERT_TRUE(options);
    // The option is changed on a tree that is already built, so it has to be read when the drag
    // begins.
    options->setCanDrag(false);
    EXPECT_FALSE(dragStructureRow("Summit Lite trail shoe", onPage1(250, 300)));
    // A refused drag still leaves a record, with started false. The check for an empty list comes
    // first because back() needs an element.
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started);
    EXPECT_EQ(occurrences(pageDump(), "{TH-1002}"), 0u);
    options->setCanDrag(true);
    EXPECT_TRUE(dragStructureRow("Summit Lite trail shoe", onPage1(250, 300)));
    EXPECT_TRUE(UIState::Current()->GetDropRecords().back().started);
}

// The copy editor places values, never whole objects: the structure model tells them apart.
TEST_F(PanelDrag, UnderTheCopyEditorAProductRowIsNotDraggedButItsValueIs) {
    openStructurePanel();
    openTrailShoe();
    session->SetLocaleFeatureSet(0x0200);
    // The drop point is off the page, so both drags return false and the started flag alone
    // separates the refused product from the accepted value.
    EXPECT_FALSE(dragStructureRow("Summit Lite trail shoe", PMPoint(-2000, -2000)));
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started);
    EXPECT_FALSE(dragStructureRow("Article number - TH-1002", PMPoint(-2000, -2000)));
    EXPECT_TRUE(UIState::Current()->GetDropRecords().back().started);
    session->SetLocaleFeatureSet(0);
}

TEST_F(PanelDrag, AnAttributeDraggedFromTheAttributeTreeLandsInTheTextFrame) {
    // The frame spans 216 to 384 by 300 to 400, so the drop at 250, 320 falls inside it.
    const UIDRef frame = text.TextFrame(0, PMRect(216, 300, 384, 400), "Name: ");
    ASSERT_FALSE(frame.IsNull()) << builder.GetLastError();
    openAttributePanel(true);
    ASSERT_TRUE(UserDriver::ExpandTreeRow(attribPanel, kAttribTree, attribRow("Object"))) << attribRows();
    const int32_t name = attribRow("Object name");
    ASSERT_GE(name, 0) << attribRows();
    ASSERT_TRUE(UserDriver::SelectTreeRow(attribPanel, kAttribTree, name));
    ASSERT_TRUE(UserDriver::DragToLayout(attribPanel, kAttribTree, document, onPage1(250, 320)));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "text [216 300 384 400]"), 1u) << after;
    EXPECT_EQ(occurrences(after, "Layer 1: text"), 1u) << "no new frame\n" << after;
    // A tag of the template kind: the attribute, in the panel's context, for whatever object
    // the frame is later bound to.
    EXPECT_EQ(occurrences(after, "text [216 300 384 400] columns=1 gutter=12 inset=0,0,0,0 story text=\"Name: "
                                 "<KARNREF A=\"varel.pseudoObjectName\" C=\"EN\" />\\r\""),
              1u)
        << after;
}

// Two attribute trees at once, a panel's and a dialog's made after it: a drag from either reads
// that tree's own options, never the other's.
TEST_F(PanelDrag, EachAttributeTreeIsDraggedByItsOwnOptions) {
    openAttributePanel(true);
    ASSERT_TRUE(UserDriver::ExpandTreeRow(attribPanel, kAttribTree, attribRow("Object"))) << attribRows();
    InterfacePtr<IControlView> other(UIState::Current()->BuildView(kinKARNUIAttribTreePanelResourceID));
    ASSERT_TRUE(other);
    InterfacePtr<IControlView> otherTree(other->FindWidget(kAttribTree, 9999));
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(otherTree, IID_ITREEVIEWHIERARCHYADAPTER);
    ASSERT_TRUE(adapter);
    InterfacePtr<IinKARNUIAttribTreeData> otherOptions(otherTree, IID_IINKARNUIATTRIBTREEDATA);
    ASSERT_TRUE(otherOptions);
    // The two trees are given opposite settings, then swapped below, so reading the wrong tree's
    // options would fail in one half or the other.
    otherOptions->setCanDrag(false);

    ASSERT_TRUE(UserDriver::SelectTreeRow(attribPanel, kAttribTree, attribRow("Object name")));
    UserDriver::DragToLayout(attribPanel, kAttribTree, document, PMPoint(-2000, -2000));
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_TRUE(UIState::Current()->GetDropRecords().back().started) << "the panel's tree allows it";
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->items.size(), 1u);
    EXPECT_EQ(request->items[0].attribID.id, L"varel.pseudoObjectName");

    InterfacePtr<IControlView> tree(attribPanel->FindWidget(kAttribTree, 9999));
    InterfacePtr<IinKARNUIAttribTreeData>(tree, IID_IINKARNUIATTRIBTREEDATA)->setCanDrag(false);
    otherOptions->setCanDrag(true);
    // The first drag's record is still in the list. Counting first proves that back() is the new
    // one. The row selected above is dragged again without a new selection.
    const size_t drops = UIState::Current()->GetDropRecords().size();
    EXPECT_FALSE(UserDriver::DragToLayout(attribPanel, kAttribTree, document, PMPoint(-2000, -2000)));
    ASSERT_EQ(UIState::Current()->GetDropRecords().size(), drops + 1);
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started) << "the panel's tree forbids it";
}

TEST_F(PanelDrag, AnAttributeTreeWhoseOptionsForbidDraggingStartsNoDrag) {
    openAttributePanel(false);
    ASSERT_TRUE(UserDriver::ExpandTreeRow(attribPanel, kAttribTree, attribRow("Object"))) << attribRows();
    ASSERT_TRUE(UserDriver::SelectTreeRow(attribPanel, kAttribTree, attribRow("Object name")));
    // The point is on the page, so the refusal comes from the option and not from where the drop
    // lands.
    EXPECT_FALSE(UserDriver::DragToLayout(attribPanel, kAttribTree, document, onPage1(250, 320)));
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started);
}

TEST_F(PanelDrag, TheStructurePanelWithItsAssetOptionsIsDrawn) {
    openStructurePanel();
    openTrailShoe();
    ASSERT_TRUE(UserDriver::SelectTreeRow(structurePanel, kTree, row("Summit Lite")));
    InterfacePtr<IControlView> options(structurePanel->FindWidget(kAssetOptions, 9999));
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->IsVisible());
    const std::string file = (home / "structure-panel-drag.png").string();
    ASSERT_TRUE(ViewPicture::WritePNG(structurePanel, file));
    // copy_file throws if the target exists unless told to overwrite, and the output directory may
    // hold the picture from an earlier run.
    std::filesystem::copy_file(file, std::filesystem::path(KARN_TEST_OUTPUT_DIR) / "structure-panel-drag.png",
                               std::filesystem::copy_options::overwrite_existing);
    // A value's text takes the preview's place and the options' below it.
    ASSERT_TRUE(UserDriver::SelectTreeRow(structurePanel, kTree, row("Description - ")));
    EXPECT_FALSE(options->IsVisible());
    const std::string valueFile = (home / "structure-panel-value.png").string();
    ASSERT_TRUE(ViewPicture::WritePNG(structurePanel, valueFile));
    std::filesystem::copy_file(valueFile, std::filesystem::path(KARN_TEST_OUTPUT_DIR) / "structure-panel-value.png",
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace inkarntreepaneldragtest
