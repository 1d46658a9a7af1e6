// The drag sources of the structure tree, the attribute tree and the image grid: what request
// each leaves on the flavour's handler, when a drag does not start, and a drag of another
// flavour, which the layout drop refuses.

#include "generic/dtpKARNDocDataHolder.h"
#include "host/cmd/CommandProcessor.h"
#include "host/session/UserInteraction.h"
#include "indesign/uiCode/IinKARNAssetOptions.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/dnd/DragDropFixture.h"

namespace inkarndragdropsourcestest {
namespace {

using namespace dndtest;

// The search resumes one character after the last hit, so overlapping matches count: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class Sources : public DragDropFixture {
protected:
    Sources() {
        // The position in this list is the row number the tests use: 0 name, 1 article number, 2
        // short description, 3 the object itself. The attribute tree gets the same nodes.
        structure.nodes = {{kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT},
                           {kShoe, dtpAttribID(L"A-ArticleNo"), dtpPlaceData::ATTRIBUTE_TEXT},
                           {kShoe, dtpAttribID(L"A-ShortDesc"), dtpPlaceData::ATTRIBUTE_TEXT},
                           {kShoe, dtpAttribID(), dtpPlaceData::OBJECT_TEXT}};
        attributes.nodes = structure.nodes;
    }
    // The attribute tree's source request, as the panel showing the attributes sets it up.
    dtpPlaceData& attributeSource() {
        // The reference stays usable after the local interface pointers are gone because the panel
        // keeps the tree and its data. Changes made through it are what the next attribute drag
        // starts from.
        InterfacePtr<IControlView> tree(panel->FindWidget(kAttributeTree, 9999));
        InterfacePtr<IinKARNPlaceData> data(tree, IID_IINKARNPLACEDATA);
        EXPECT_TRUE(data);
        return data->getData();
    }
    // Gives the attributes in the order of the request's items, which is what the ordering test
    // compares; with no handler the list is empty.
    std::vector<std::wstring> itemAttributes() {
        std::vector<std::wstring> ids;
        if (dtpPlaceData* request = handlerRequest())
            for (const dtpPlaceData::VectorData& item : request->items) ids.push_back(item.attribID.id);
        return ids;
    }
};

TEST_F(Sources, NodesSelectedBottomFirstAreDraggedInTreeOrder) {
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kStructureTree, 2));
    // The last argument adds the row to the selection. Row 2 is picked before row 0, yet the
    // request must read 0, 2, and row 1 between them must stay out.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kStructureTree, 0, true));
    ASSERT_TRUE(UserDriver::DragToLayout(panel, kStructureTree, document, onPage1(250, 100)));
    EXPECT_EQ(itemAttributes(), (std::vector<std::wstring>{L"A-Name", L"A-ShortDesc"}));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "Summit Lite trail shoe"), 1u) << after;
    EXPECT_EQ(occurrences(after, "Light trail shoe for fast hikes"), 1u) << after;
}

TEST_F(Sources, TheStructureRequestCarriesTheAssetOptionsAndThePlacementPreferences) {
    dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
    settings.snapToColumn = false;
    settings.galleyPlace = true;
    settings.freeSpace = false;
    settings.multiGap = 7.5;
    settings.multiDropCommitCount = 3;
    dtpKARNUtils::setKARNAppDataHolder(settings);
    // The drop-down entry becomes size option 3 and the field belonging to it, 0x7F35, supplies
    // the value 80. That field is one of those hidden at first.
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kSizeDropDown, PMString("Fit to width")));
    ASSERT_TRUE(UserDriver::SetText(panel, WidgetID(0x7F35), PMString("80")));
    // Beside the pages: the request is built and left on the handler, nothing is placed.
    EXPECT_FALSE(dragRow(kStructureTree, 0, PMPoint(-2000, -2000)));
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->assetSizeOption, 3);
    EXPECT_EQ(request->assetSizeValue, 80.0);
    // The template name and the version come from the fixture's setup, the limit of 3 from
    // multiDropCommitCount above.
    EXPECT_EQ(request->mountSource, L"product-modules.kdoc");
    EXPECT_EQ(request->mountType, dtpPlaceData::TEMPLATE_FILE);
    EXPECT_FALSE(request->snapToColumn);
    EXPECT_TRUE(request->placeInGalley);
    EXPECT_FALSE(request->useFreeSpace);
    EXPECT_EQ(request->multiPlaceGap, 7.5);
    EXPECT_EQ(request->itemLimit, 3);
    EXPECT_EQ(request->versionObjectIDs, std::vector<std::wstring>{L"V-BASE"});
    EXPECT_EQ(request->context.id, L"EN");
    EXPECT_EQ(request->workspace.id, L"Main");
}

TEST_F(Sources, AStructureDragInAPanelWithoutTheAssetOptionsAddsNoDragItem) {
    std::string fault;
    // This view has the structure tree with its usual drag source but lacks the group 0xa7b0f that
    // holds the asset options.
    ASSERT_TRUE(UIState::Current()->LoadPlugInResources(
        {{"bare.view", "view 7303\npanel 0x7f40 frame 0 0 300 200\n"
                       "  treeview 0x7f41 frame 0 0 300 100 adapter 0x7f10 widgetmgr 0x7f11 dragsource 0xa7b06\n"}},
        fault))
        << fault;
    InterfacePtr<IControlView> bare(UIState::Current()->QueryPanel(7303));
    ASSERT_TRUE(bare);
    bare->Show();
    ASSERT_TRUE(UserDriver::SelectTreeRow(bare, WidgetID(0x7F41), 0));
    const std::string before = pageDump();
    const std::string logged =
        loggedWhile([&] { EXPECT_FALSE(UserDriver::DragToLayout(bare, WidgetID(0x7F41), document, onPage1(250, 100))); });
    // The message must appear once. Searching for the end of the line, comma and line break
    // included, keeps other mentions of the name from counting.
    EXPECT_EQ(occurrences(logged, ", assetOptionsWidget\n"), 1u) << logged;
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    // An attempt that adds no drag item still leaves a drop record, marked as not started.
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started);
    EXPECT_EQ(pageDump(), before);
}

TEST_F(Sources, ATreeWhoseOptionsForbidDraggingStartsNoDrag) {
    structure.canDrag = false;
    EXPECT_FALSE(dragRow(kStructureTree, 0, onPage1(250, 100)));
    // The second way to have no drag: with no structure tree published there is nobody to ask for
    // permission, and this case is logged, naming treeData.
    dtpDragNodeSource::setStructureTree(nullptr);
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(dragRow(kStructureTree, 0, onPage1(250, 100))); });
    EXPECT_EQ(occurrences(logged, ", treeData\n"), 1u) << logged;
    for (const DropRecord& record : UIState::Current()->GetDropRecords()) EXPECT_FALSE(record.started);
}

// The copy editor places values, assets and tables into its stories, never whole objects.
TEST_F(Sources, UnderTheCopyEditorASelectionHoldingAnObjectIsNotDragged) {
    session->SetLocaleFeatureSet(0x0200);
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kStructureTree, 0));
    // Row 3 is the object node. Together with the value in row 0 it makes a mixed selection, and
    // the one object is enough to stop the whole drag.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kStructureTree, 3, true));
    // The drop point lies beside the pages, so the result is false with or without a permitted
    // drag. The started flag of the record is what separates this case from the next one.
    EXPECT_FALSE(UserDriver::DragToLayout(panel, kStructureTree, document, PMPoint(-2000, -2000)));
    ASSERT_EQ(UIState::Current()->GetDropRecords().size(), 1u);
    EXPECT_FALSE(UIState::Current()->GetDropRecords()[0].started);
    // Values alone are.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kStructureTree, 1));
    EXPECT_FALSE(UserDriver::DragToLayout(panel, kStructureTree, document, PMPoint(-2000, -2000)));
    ASSERT_EQ(UIState::Current()->GetDropRecords().size(), 2u);
    EXPECT_TRUE(UIState::Current()->GetDropRecords()[1].started);
    session->SetLocaleFeatureSet(0);
}

TEST_F(Sources, AnAttributeDragKeepsTheSourceRequestsSettingsButNotItsItemsOrVersions) {
    // With four nodes view row 3 maps to node 4 - 1 - 3 = 0, so the drag must bring the shoe's
    // name although the last row was chosen.
    attributes.reversed = true;
    dtpPlaceData& source = attributeSource();
    source.init(dtpContextID(L"EN"));
    source.workspace = dtpWorkspaceID(L"Main");
    source.addVersionObjectID(L"V-UK");
    // The boot and the version V-UK are planted to be left behind: the request may hold nothing
    // but the dragged node, and no versions yet.
    source.appendItem(kBoot, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    source.mountSource = L"from the panel";
    source.multiPlaceGap = 9;
    source.assetSizeOption = 1;
    source.itemLimit = 5;
    // View row 0 is the model's last node: the object, which the attribute tree does not
    // place; row 3 is the model's first, the shoe's name.
    EXPECT_FALSE(dragRow(kAttributeTree, 3, PMPoint(-2000, -2000)));
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->items.size(), 1u);
    EXPECT_EQ(request->items[0].objectRef, kShoe);
    EXPECT_EQ(request->items[0].attribID.id, L"A-Name");
    EXPECT_EQ(request->mountSource, L"from the panel");
    EXPECT_EQ(request->multiPlaceGap, 9);
    EXPECT_EQ(request->assetSizeOption, 1);
    // The item limit is not taken over either: the source holds 5 and the request 0, whereas the
    // gap, the size option and the template name pass through unchanged.
    EXPECT_EQ(request->itemLimit, 0);
    EXPECT_EQ(request->context.id, L"EN");
    // The versions come at the drop, which beside the pages never settled them.
    EXPECT_TRUE(request->versionObjectIDs.empty());
}

TEST_F(Sources, AnAttributeDroppedOnATextFrameLandsInThatFrame) {
    const UIDRef frame = text.TextFrame(0, PMRect(216, 300, 384, 400), "Name: ");
    ASSERT_FALSE(frame.IsNull()) << builder.GetLastError();
    dtpPlaceData& source = attributeSource();
    source.init(dtpContextID(L"EN"));
    source.workspace = dtpWorkspaceID(L"Main");
    // The offsets 250 and 320 fall inside the frame, which spans 216 to 384 across and 300 to 400
    // down.
    ASSERT_TRUE(dragRow(kAttributeTree, 0, onPage1(250, 320)));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "Summit Lite trail shoe"), 1u) << after;
    EXPECT_EQ(occurrences(after, "text [216 300 384 400]"), 1u) << after;
    EXPECT_EQ(occurrences(after, "Name: "), 1u) << after;
    // The frame made above is the one text frame counted here; a drop that created its own would
    // make it two. The unchanged bounds and the surviving "Name: " show that the frame was neither
    // resized nor emptied.
    EXPECT_EQ(occurrences(after, "Layer 1: text"), 1u) << "no new frame\n" << after;
}

TEST_F(Sources, AnAttributeTheFilterRefusesStartsNoDrag) {
    attributes.refused = 1;
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kAttributeTree, 0));
    // Row 0 alone would be allowed. Adding the refused row 1 stops the drag of both instead of
    // dropping just that row from it.
    ASSERT_TRUE(UserDriver::SelectTreeRow(panel, kAttributeTree, 1, true));
    EXPECT_FALSE(UserDriver::DragToLayout(panel, kAttributeTree, document, onPage1(250, 100)));
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started);
}

TEST_F(Sources, AnImageSearchDragStartsOnlyWithAResultSelectedAndPlacesItAtFullScale) {
    // A result is available while the selection is still -1, so the first drag has to fail on the
    // missing selection and not on an empty object.
    ImageData::found.object = kShoe;
    EXPECT_FALSE(UserDriver::DragToLayout(panel, kImageGrid, document, onPage1(250, 100)));
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    EXPECT_FALSE(UIState::Current()->GetDropRecords().back().started);

    ImageData::selection = 0;
    ASSERT_TRUE(UserDriver::ChooseDropDownEntry(panel, kSizeDropDown, PMString("Fit proportionally")));
    // The 20 typed here must not reach the request: the size option 5 is taken from the drop-down,
    // but the value stays at 100, full scale.
    ASSERT_TRUE(UserDriver::SetText(panel, WidgetID(0x7F36), PMString("20")));
    EXPECT_FALSE(UserDriver::DragToLayout(panel, kImageGrid, document, PMPoint(-2000, -2000)));
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    ASSERT_EQ(request->items.size(), 1u);
    EXPECT_EQ(request->items[0].objectRef, kShoe);
    // The image is requested through its object, with no attribute named; the text type alone
    // marks the item as an asset.
    EXPECT_TRUE(request->items[0].attribID.empty());
    EXPECT_EQ(request->items[0].textType, dtpPlaceData::ASSET_TEXT);
    EXPECT_EQ(request->assetSizeOption, 5);
    EXPECT_EQ(request->assetSizeValue, 100.0);
}

TEST_F(Sources, TheLayoutRefusesADragOfAnotherFlavour) {
    const std::string before = pageDump();
    EXPECT_FALSE(UserDriver::DragToLayout(panel, kOtherSource, document, onPage1(250, 100)));
    ASSERT_FALSE(UIState::Current()->GetDropRecords().empty());
    const DropRecord& record = UIState::Current()->GetDropRecords().back();
    // The source does its part and the drag begins. It is the layout that turns the flavour down,
    // which is why started and accepted differ.
    EXPECT_TRUE(record.started);
    EXPECT_FALSE(record.accepted);
    EXPECT_EQ(pageDump(), before);
}

// ---- Versions of a layer.

TEST_F(Sources, ADropOnALayerCarryingAVersionTakesThatVersion) {
    structure.nodes.push_back({kShoe, dtpAttribID(L"A-Price"), dtpPlaceData::ATTRIBUTE_TEXT});
    // The price is node 4, so the tree needs a fifth row before that node can be selected.
    TreeAdapter::rows = 5;
    dtpKARNDocDataHolder holder;
    ASSERT_TRUE(dtpKARNUtils::getKARNDocDataHolder(holder));
    // The shoe's name in the UK edition makes "Text" the UK edition's layer.
    holder.dropVersions = {L"V-UK"};
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(holder));
    ASSERT_TRUE(UserDriver::SetActiveLayer(document, "Text"));
    // This first drop ties the layer to a version: the active layer "Text" receives a UK value and
    // is then listed in the layer map under V-UK.
    ASSERT_TRUE(dragRow(kStructureTree, 0, onPage1(250, 100)));
    const dtpLayerMap layers = dtpUIDTPAdaptor::getLayerMap();
    ASSERT_EQ(layers.count(L"Text"), 1u);
    EXPECT_EQ(layers.at(L"Text").versionID, L"V-UK");

    // Now the document's versions and the layer's disagree. The price drop on "Text" must show
    // 109.00, the UK figure, and not the base edition's 129.00.
    holder.dropVersions = {L"V-BASE"};
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(holder));
    ASSERT_TRUE(dragRow(kStructureTree, 4, onPage1(250, 400)));
    const std::string after = pageDump();
    EXPECT_EQ(occurrences(after, "109.00"), 1u) << after;
    EXPECT_EQ(occurrences(after, "129.00"), 0u) << after;
    dtpPlaceData* request = handlerRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->versionObjectIDs, std::vector<std::wstring>{L"V-UK"});
    EXPECT_EQ(request->versionDetail.versionID, L"V-UK");
    // The holder is read again because the drop has changed the stored versions: V-BASE, set just
    // before, has given way to the layer's V-UK.
    ASSERT_TRUE(dtpKARNUtils::getKARNDocDataHolder(holder));
    EXPECT_EQ(holder.dropVersions, std::vector<std::wstring>{L"V-UK"}) << "remembered";

    // Another layer carries no version: the document's versions hold there.
    ASSERT_TRUE(UserDriver::SetActiveLayer(document, "Images"));
    // V-BASE has to be set once more after the drop replaced it. On "Images" nothing overrides it,
    // so the same row now places 129.00, the one such price in the document.
    holder.dropVersions = {L"V-BASE"};
    ASSERT_TRUE(dtpKARNUtils::setKARNDocDataHolder(holder));
    ASSERT_TRUE(dragRow(kStructureTree, 4, onPage1(250, 600)));
    EXPECT_EQ(occurrences(pageDump(), "129.00"), 1u) << pageDump();
}

}  // namespace
}  // namespace inkarndragdropsourcestest
