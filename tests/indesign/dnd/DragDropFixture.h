/*
 * Sets up a host session in which a simulated user drags from a panel to a layout page, and gives
 * tests the means to inspect the outcome. The host creates the tree adapters, row managers and
 * image data itself from registered IDs, so tests steer them through static members, while the two
 * node sources are fixture members published through global pointers. After a drag, handlerRequest
 * finds the request it left on the flavour handler and pageDump shows what reached the pages. The
 * constructor registers the implementations before it loads the views that name them, and the
 * destructor withdraws the global pointers before their targets die.
 */
#pragma once

// Both plug-ins over a front document of two facing three-column pages (layers "Text" and
// "Images"), karn-sim serving the sample catalogue, and a panel of the plug-in's drag sources:
// a structure tree and an attribute tree over test node sources, the asset options, and an
// image grid over test results. The user interface's current version is the base edition
// and nobody is asked for versions unless a test says so.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPlaceData.h"
#include "generic/ui/dtpDragNodeSource.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/core/HostImpl.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/session/Application.h"
#include "host/ui/IControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "host/session/IServiceProvider.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/IinKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "generic/dtpCachedDoc.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tests/generic/placeHandling/LocalTemplates.h"

#include <memory>
#include <string>
#include <vector>

namespace dndtest {

// The IDs of the tree, image and source implementations appear again as plain hex text in
// kPanelView, where no compiler compares them: a value changed here must be changed there as well.
inline constexpr ImplementationID kTreeAdapterImpl{0x7F10};
inline constexpr ImplementationID kTreeRowsImpl{0x7F11};
inline constexpr ImplementationID kImageDataImpl{0x7F12};
inline constexpr ImplementationID kOtherSourceImpl{0x7F13};
inline constexpr ImplementationID kOtherHandlerImpl{0x7F14};
inline constexpr WidgetID kOtherSource{0x7F04};
inline constexpr PMFlavor kOtherFlavor = FourCharFlavor('T', 'E', 'X', 'T');
inline constexpr WidgetID kPanel{0x7F00};
inline constexpr WidgetID kStructureTree{0x7F01};
inline constexpr WidgetID kAttributeTree{0x7F02};
inline constexpr WidgetID kImageGrid{0x7F03};
inline constexpr WidgetID kSizeDropDown{0x7F31};
// These two must equal the numbers after "view" in kPanelView and kRowView, by which the panel and
// the rows are looked up.
inline constexpr int32_t kPanelID = 7301;
inline constexpr int32_t kRowID = 7302;

const dtpKARNObjectRef kShoe(L"P-1002", L"Product");
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

// One node of a test tree: what it appends to a place request.
struct Node {
    // An object node leaves the attribute empty, since assignPlaceData passes on the object alone
    // for OBJECT_TEXT.
    dtpKARNObjectRef object;
    dtpAttribID attribute;
    dtpPlaceData::TextType type = dtpPlaceData::OBJECT_TEXT;
    bool deferred = false;
};

// Plays the model behind a tree. A path is a single index into nodes, and a test can forbid
// dragging for the whole tree (canDrag) or for one node (refused). The paths handed to
// assignPlaceData are kept in assigned, in the order of the calls.
class NodeSource : public dtpDragNodeSource {
public:
    bool getCanDrag() const override { return canDrag; }
    void assignPlaceData(dtpPlaceData& request, const dtpIntPath& path) override {
        assigned.push_back(path);
        // The path must hold at least one element. An index outside nodes makes at() throw, and so
        // does a negative one, which the cast turns into a huge number.
        const Node& node = nodes.at(static_cast<size_t>(path[0]));
        if (node.type == dtpPlaceData::OBJECT_TEXT) request.appendItem(node.object);
        else request.appendItem(node.object, node.attribute, node.type);
        // The flag belongs to the whole request and is not cleared here, so one deferred node
        // among several sets it for all of them.
        if (node.deferred) request.placeExportConfiguration = true;
    }
    bool isValidPath(const dtpIntPath& path) const override {
        // The length is tested first so that path[0] is not read from an empty path. With four
        // nodes {2} is valid, while {4}, {-1} and {0, 1} are not.
        return path.size() == 1 && path[0] >= 0 && static_cast<size_t>(path[0]) < nodes.size();
    }
    bool isObjectNode(const dtpIntPath& path) const override {
        return isValidPath(path) && nodes[static_cast<size_t>(path[0])].type == dtpPlaceData::OBJECT_TEXT;
    }
    bool allowDrag(const dtpIntPath& path) const override { return isValidPath(path) && path[0] != refused; }
    // The attribute tree shows its nodes in reverse order of its model.
    dtpIntPath getRealKey(const dtpIntPath& path) const override {
        if (!reversed) return path;
        // With four nodes view row 3 becomes 4 - 1 - 3 = 0 and row 0 becomes 3. The mapping is its
        // own inverse, so it serves in either direction.
        return dtpIntPath({static_cast<int32_t>(nodes.size()) - 1 - path[0]});
    }

    std::vector<Node> nodes;
    std::vector<dtpIntPath> assigned;
    bool canDrag = true;
    bool reversed = false;
    // The default -1 refuses nothing, because valid paths start at 0.
    int32_t refused = -1;
};

// A flat tree of as many rows as the test says.
class TreeAdapter : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override { return 1; }
    // The empty path is the root, which holds all the rows. A row reports no children, and that
    // keeps the tree flat.
    std::size_t getNumChildren(const dtpIntPath& path) const override { return path.empty() ? rows : 0; }
    // Static because the host builds the adapters through MakeImplementation and a test never
    // holds one. Both trees of the panel use this adapter, so they share the number, and it should
    // match the size of the node lists.
    static inline std::size_t rows = 4;
};

class TreeRows : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID&) const override { return CreateRowFromResource(kRowID); }
    // The same ID as the row in kRowView. All nodes share one widget type, so one resource serves
    // for any of them.
    WidgetID GetWidgetTypeForNode(const NodeID&) const override { return WidgetID(0x7F20); }
    bool ApplyNodeIDToWidget(const NodeID&, IControlView*, int32_t) const override { return true; }
};

class ImageData : public HostImpl<IinKARNImageSearchWidgetData> {
public:
    using HostImpl<IinKARNImageSearchWidgetData>::HostImpl;
    int32_t getSelection() const override { return selection; }
    dtpObjectDetail getObject(int32_t index) const override {
        // The match is against the selection alone: with nothing selected, asking for index -1
        // still returns found. A caller therefore has to look at getSelection to learn that there
        // is no result.
        return index == selection ? found : dtpObjectDetail();
    }
    void showClassification(const dtpObjectDetail&) override {}
    void search(const std::wstring&, bool, bool) override {}
    int32_t getSearchLimit() const override { return 150; }
    dtpObjectDetail getHierarchyLocation() const override { return {}; }
    std::wstring getHierarchyPath() const override { return L"/"; }
    // Derived so that the selected index is the last one: no selection (-1) counts 0 results,
    // selection 0 counts 1.
    int32_t count() const override { return selection + 1; }
    int32_t itemAt(const PMPoint&) const override { return -1; }
    bool hasImageData(int32_t) override { return false; }
    const inKARNImageRecord* getPreview(int32_t) override { return nullptr; }
    void clearItemLocations() override {}
    void addItemLocation(const PMRect&, int32_t) override {}
    void selectItem(int32_t index) override { selection = index; }
    // Static for the same reason as TreeAdapter::rows. The values outlive a test, so the fixture's
    // constructor sets them back.
    static inline int32_t selection = -1;
    static inline dtpObjectDetail found;
};

// A drag of another flavour, with its own handler.
class OtherHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return kOtherFlavor; }
};
class OtherSource : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    bool WillDrag(IEvent*) const override { return true; }
    bool DoAddDragContent(IDragDropController* controller) override {
        // The handler is looked up before a drag item is added, so a missing handler ends the drag
        // with the controller's items untouched. The item promises the flavour and carries no
        // data.
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kOtherFlavor));
        if (!handler) return false;
        controller->AddDragItem()->PromiseFlavor(kOtherFlavor);
        return true;
    }
};

// Both trees use the same adapter and row manager but different drag sources. The five number
// fields share one frame with the first one visible. The attribute tree's description runs over
// two literals, joined because the first has no line end; the interfaces it adds are the options
// and the place request that the fixture queries from that tree.
inline const char* const kPanelView =
    "view 7301\n"
    "panel 0x7f00 frame 0 0 300 420\n"
    "  treeview 0x7f01 frame 0 0 300 100 adapter 0x7f10 widgetmgr 0x7f11 dragsource 0xa7b06\n"
    "  group 0xa7b0f frame 0 110 164 52 observer 0xa7b22 interface 0xa7b04 0xa7b23\n"
    "    dropdown 0x7f31 frame 0 0 164 22\n"
    "    numberedit 0x7f32 frame 0 28 80 22\n"
    "    numberedit 0x7f33 frame 0 28 80 22 hidden\n"
    "    numberedit 0x7f34 frame 0 28 80 22 hidden\n"
    "    numberedit 0x7f35 frame 0 28 80 22 hidden\n"
    "    numberedit 0x7f36 frame 0 28 80 22 hidden\n"
    "  treeview 0x7f02 frame 0 170 300 100 adapter 0x7f10 widgetmgr 0x7f11 dragsource 0xa7b30 "
    "interface 0xa7a02 0xa7a05 interface 0xa7b03 0xa7b32\n"
    "  customview 0x7f03 frame 0 280 100 100 dragsource 0xa7b84 interface 0xa7b0d 0x7f12\n"
    "  button 0x7f04 frame 110 280 80 20 dragsource 0x7f13\n";
inline const char* const kRowView =
    "view 7302\n"
    "row 0x7f20 frame 0 0 300 20\n"
    "  statictext 0x7f21 frame 0 0 200 20\n";

// Opens the attribute tree panel as a panel showing one object's attributes sets it up: its
// options (no check boxes, no table group), its wrapper, and the request its drags start from
// (context "EN" in workspace "Main"). The wrapper lives as long as the panel shows the tree.
inline std::unique_ptr<inKARNAttribTreeWidget> openAttributeTreePanel(InterfacePtr<IControlView>& panel, bool canDrag) {
    // The panel is handed back through the parameter and the wrapper through the return value, and
    // the caller keeps both. A missing panel or interface is recorded as a test failure and gives
    // nullptr, so callers must check before using the wrapper.
    panel.reset(UIState::Current()->QueryPanel(kinKARNUIAttribTreePanelResourceID));
    EXPECT_TRUE(panel);
    if (!panel) return nullptr;
    UIState::Current()->ShowPanel(kinKARNUIAttribTreePanelResourceID);
    InterfacePtr<IControlView> tree(panel->FindWidget(kinKARNUIAttribTreeViewWidgetID, 9999));
    InterfacePtr<IinKARNUIAttribTreeData> options(tree, IID_IINKARNUIATTRIBTREEDATA);
    InterfacePtr<IinKARNPlaceData> source(tree, IID_IINKARNPLACEDATA);
    EXPECT_TRUE(options && source);
    if (!options || !source) return nullptr;
    options->setCanDrag(canDrag);
    options->setHasCheck(false);
    options->setShowTableGroup(false);
    source->getData().init(dtpContextID(L"EN"));
    source->getData().workspace = dtpWorkspaceID(L"Main");
    auto widget = std::make_unique<inKARNAttribTreeWidget>(kinKARNUIAttribTreeViewWidgetID);
    widget->activate(IControlViewIPanelControlDataAdaptor(panel));
    widget->setViewAdaptor(std::make_unique<inKARNAttribTreeWidget::ViewAdaptor>(*widget));
    // The root is changed last, when the options, the source request and the view adaptor are all
    // in place for it.
    widget->changeRoot(true);
    return widget;
}

class DragDropFixture : public autopagetest::AutoPageRunFixture {
protected:
    // A constructor cannot use the ASSERT macros, which return from the function. Failures are
    // recorded with EXPECT and the setup runs on, hence the checks of panel further down.
    DragDropFixture() {
        ObjectModel& model = session->GetObjectModel();
        RegisterUIClasses(model);
        EXPECT_TRUE(session->LoadPlugIn("inKARNUI", &registerInKARNUI)) << session->GetLoadFault();
        model.RegisterImplementation(kTreeAdapterImpl, "test tree", &MakeImplementation<TreeAdapter>);
        model.RegisterImplementation(kTreeRowsImpl, "test rows", &MakeImplementation<TreeRows>);
        model.RegisterImplementation(kImageDataImpl, "test images", &MakeImplementation<ImageData>);
        model.RegisterImplementation(kOtherSourceImpl, "other source", &MakeImplementation<OtherSource>);
        model.RegisterImplementation(kOtherHandlerImpl, "other handler", &MakeImplementation<OtherHandler>);
        // The class joins the service provider interface to the handler, which lets the host find
        // it among the data exchange handlers. It has no place request interface, and
        // handlerRequest relies on that to pass it over.
        model.RegisterClass({ClassID(0x7F14), kInvalidClass, "other handler",
                             {{IID_ISERVICEPROVIDER, kDataExchangeHandlerProviderImpl},
                              {IID_IDATAEXCHANGEHANDLER, kOtherHandlerImpl}}});
        std::string fault;
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources({{"drag.view", kPanelView}, {"dragrow.view", kRowView}},
                                                            fault))
            << fault;
        // Static values left by an earlier test in the same process would otherwise carry over
        // into this one.
        TreeAdapter::rows = 4;
        ImageData::selection = -1;
        ImageData::found = dtpObjectDetail();
        document = buildPages(2);
        EXPECT_TRUE(session->GetApplication().SetFrontDocument(document.GetDataBase()));
        pageGeometry = std::make_unique<inKARNDocumentHelper>(document);
        panel.reset(UIState::Current()->QueryPanel(kPanelID));
        EXPECT_TRUE(panel);
        if (panel) panel->Show();
        // The global pointers refer to members of this fixture, so they must be withdrawn before
        // it is destroyed.
        dtpDragNodeSource::setStructureTree(&structure);
        dtpDragNodeSource::setAttributeTree(&attributes);
        // The attribute tree's own options allow dragging from it.
        if (panel) {
            InterfacePtr<IControlView> attributeTree(panel->FindWidget(kAttributeTree, 9999));
            InterfacePtr<IinKARNUIAttribTreeData> options(attributeTree, IID_IINKARNUIATTRIBTREEDATA);
            EXPECT_TRUE(options);
            if (options) options->setCanDrag(true);
        }
        // The sample's product template as the structure panel's template file, and the
        // sample's images on an asset share of the test's own.
        const std::filesystem::path templates = home / "templates";
        placetest::useLocalTemplates(templates);
        std::filesystem::copy_file(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "layouts" / "product-modules",
                                   templates / "product-modules.kdoc");
        // copy_file does not create directories, so the target has to exist before the images are
        // copied.
        std::filesystem::create_directories(home / "share" / "products");
        for (const char* image : {"IMG-1001.png", "IMG-1002.png"})
            std::filesystem::copy_file(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "assets" / image,
                                       home / "share" / "products" / image);
        // The current settings are read, changed in a few fields and written back as a whole,
        // which leaves the other preferences as they were.
        dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
        settings.promptForVersion = false;
        settings.templateName = L"product-modules.kdoc";
        settings.assetLocation = dtpKARNStringUtils::fromUTF8((home / "share").string());
        settings.useDefaultAssetPath = false;
        dtpKARNUtils::setKARNAppDataHolder(settings);
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(L"EN"), false, true, false);
    }
    // The node sources are members and still exist while this body runs, so the global pointers
    // are cleared here, ahead of their destruction. The panel reference is given up and the
    // document cache closed before the session that hosts them shuts down.
    ~DragDropFixture() override {
        dtpDragNodeSource::setStructureTree(nullptr);
        dtpDragNodeSource::setAttributeTree(nullptr);
        dtpUIDTPAdaptor::setPlanPanels(nullptr);
        panel.reset();
        dtpCachedDoc::shutdownCache();
        session->Shutdown();
    }

    // A point of page 1 (its top left corner moved by the offsets), in the layout view.
    PMPoint onPage1(double dx, double dy) const {
        dtpLocation corner;
        EXPECT_TRUE(pageGeometry->getPageNCoordinates(1, corner));
        return PMPoint(corner.x + dx, corner.y + dy);
    }
    std::string pageDump() const { return docfixture::DumpDocument(document.GetDataBase(), docfixture::WithFrameText()); }

    // The request the plug-in's flavour handler holds now.
    dtpPlaceData* handlerRequest() {
        // The result points into the handler's own request, not to a copy, and outlives the
        // interface pointers of this loop because the registered provider keeps the handler. Read
        // it after the drag in question: a later drag can change what it shows. It is null when no
        // handler of the flavour is registered.
        for (IServiceProvider* provider : session->GetServiceProviders(kDataExchangeHandlerService)) {
            InterfacePtr<IDataExchangeHandler> handler(provider, IID_IDATAEXCHANGEHANDLER);
            InterfacePtr<IinKARNPlaceData> data(handler, IID_IINKARNPLACEDATA);
            // A handler without a place request, such as OtherHandler, leaves data null and is
            // skipped before its flavour is asked for.
            if (handler && data && handler->GetFlavor() == kinKARNDragFlavor) return &data->getData();
        }
        return nullptr;
    }

    // Selects one row afresh and drags it. False covers both a drag that never started and one
    // that was dropped where nothing could be placed; the last drop record tells the two apart.
    bool dragRow(WidgetID tree, int32_t row, const PMPoint& where) {
        EXPECT_TRUE(UserDriver::SelectTreeRow(panel, tree, row));
        return UserDriver::DragToLayout(panel, tree, document, where);
    }

    UIDRef document;
    std::unique_ptr<inKARNDocumentHelper> pageGeometry;
    InterfacePtr<IControlView> panel;
    NodeSource structure;
    NodeSource attributes;
};

}  // namespace dndtest
