// Drag and drop from a widget onto a point of a layout view.

#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IPageList.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/session/SessionIDs.h"
#include "host/ui/DragDrop.h"
#include "host/ui/IControlView.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace dragdroptest {
namespace {

// Drags a button's content onto points of a layout view and checks what arrives there. The source
// writes its text into the flavour's handler and promises the flavour; the helper answers by
// flavour whether it accepts and, on the drop, copies the text out and turns the mouse point into
// page coordinates. The object model makes these objects, so the tests steer them and read their
// results through static members. The fixture's constructor sets the two switches and empties the
// text before each test.
constexpr PMFlavor kTestFlavor = FourCharFlavor('T', 'E', 'S', 'T');

// The flavour's handler carries a text.
class TextHandler : public CDataExchangeHandlerFor {
public:
    using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
    PMFlavor GetFlavor() const override { return kTestFlavor; }
    // The text goes along with whatever the base class holds, so a handler used for a second drag
    // carries nothing over from the first.
    void Clear() override {
        text.clear();
        CDataExchangeHandlerFor::Clear();
    }
    std::string text;
};

class Source : public CDragDropSource {
public:
    using CDragDropSource::CDragDropSource;
    bool WillDrag(IEvent*) const override { return allowed; }
    // Fills the handler the controller gives for the flavour, then adds one item promising that
    // flavour. The helper meets the text again through QueryTargetHandler, after InternalizeDrag.
    // Without a handler the answer is false and no item is added.
    bool DoAddDragContent(IDragDropController* controller) override {
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kTestFlavor));
        if (!handler) return false;
        if (!handler->IsEmpty()) handler->Clear();
        // The cast is to a reference, so a handler of another class throws std::bad_cast instead
        // of giving a null pointer.
        dynamic_cast<TextHandler&>(*handler.get()).text = "dragged";
        controller->AddDragItem()->PromiseFlavor(kTestFlavor);
        return true;
    }
    static inline bool allowed = true;
};

class Helper : public CDragDropTargetFlavorHelper {
public:
    using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
    // Asks the dragged objects for the flavour in accepts. With 'KARN' there and only 'TEST'
    // promised by the source, the response cannot do, and the refusing constant is returned.
    DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, IDataObjectIterator* data, const IDragDropSource*,
                                              IDragDropController*) const override {
        const DataExchangeResponse response = data->FlavorExistsWithPriorityInAllObjects(accepts);
        return response.CanDo() ? DragDrop::TargetResponse{true, response, true} : DragDrop::kWontAcceptTargetResponse;
    }
    // The content has to be internalized before the target's handler is queried for it. Each
    // return of 1 comes before the static results are written, so a failed drop leaves dropped, at
    // and page as they were.
    ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller, int32_t) override {
        if (controller->InternalizeDrag(kTestFlavor, kTestFlavor) != kSuccess) return 1;
        InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
        InterfacePtr<ILayoutControlData> layout(target, IID_ILAYOUTCONTROLDATA);
        InterfacePtr<ILayoutUIUtils> utils(
            dynamic_cast<ILayoutUIUtils*>(Session::Current()->QueryUtils(IID_ILAYOUTUIUTILS)));
        if (!handler || !layout || !utils) return 1;
        dropped = dynamic_cast<TextHandler&>(*handler.get()).text;
        // The result is the point in the page's coordinates, and the page itself comes back
        // through the last argument. A point beside the page gives a page UID that is not valid,
        // yet the command still succeeds.
        at = utils->PasteboardToPage(layout->GetDocument(), controller->GetDragMouseLocation(), &page);
        return kSuccess;
    }
    // A test sets another flavour here to have the helper refuse a drag the source has already
    // started.
    static inline PMFlavor accepts = kTestFlavor;
    static inline std::string dropped;
    static inline PMPoint at;
    static inline UID page;
};

constexpr ImplementationID kTextHandlerImpl{0x7E60};
// This value must agree with "dragsource 0x7e61" in the view text the fixture loads.
constexpr ImplementationID kSourceImpl{0x7E61};
constexpr ImplementationID kHelperImpl{0x7E62};

class DragDropTest : public ::testing::Test {
protected:
    // Implementations are registered before the classes that list them, and both before the view
    // is loaded, since its text names the source by implementation ID.
    DragDropTest() {
        Source::allowed = true;
        Helper::accepts = kTestFlavor;
        Helper::dropped.clear();
        ObjectModel& model = env.GetSession().GetObjectModel();
        RegisterUIClasses(model);
        model.RegisterImplementation(kTextHandlerImpl, "handler", &MakeImplementation<TextHandler>);
        model.RegisterImplementation(kSourceImpl, "source", &MakeImplementation<Source>);
        model.RegisterImplementation(kHelperImpl, "helper", &MakeImplementation<Helper>);
        model.RegisterClass({ClassID(0x7E60), kInvalidClass, "handler",
                             {{IID_ISERVICEPROVIDER, kDataExchangeHandlerProviderImpl},
                              {IID_IDATAEXCHANGEHANDLER, kTextHandlerImpl}}});
        model.RegisterClass({ClassID(0x7E62), kInvalidClass, "helper",
                             {{IID_ISERVICEPROVIDER, kDragDropTargetFlavorHelperProviderImpl},
                              {IID_IDRAGDROPTARGETFLAVORHELPER, kHelperImpl}}});
        std::string fault;
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(UIState::Current()->LoadPlugInResources(
            {{"p.view", "view 90\npanel 0 frame 0 0 100 50\n  button 0x1 frame 0 0 50 20 dragsource 0x7e61\n"}}, fault))
            << fault;
        panel.reset(UIState::Current()->QueryPanel(90));
        panel->Show();
        document = builder.PageSize(200, 100).Pages(1).Build();
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        page = pages->GetNthPageUID(0);
        // The page's size is in its own coordinates, while drops are aimed in the pasteboard's, so
        // the box is transformed once here. A test adds an offset to these bounds and expects the
        // same offset back from the helper.
        pageBounds = SpreadLayout::GetInnerToPasteboard(document.GetDataBase(), page)
                         .TransformBounds(SpreadLayout::GetPageSize(document.GetDataBase(), page));
    }
    const std::vector<DropRecord>& drops() { return UIState::Current()->GetDropRecords(); }

    // Declared first so that the session is there before the other members are made and goes only
    // after they have released what they hold.
    docfixture::DocumentSession env;
    docfixture::DocumentBuilder builder;
    InterfacePtr<IControlView> panel;
    UIDRef document;
    UID page;
    PMRect pageBounds;
};

TEST_F(DragDropTest, ADropOnAPageArrivesWithItsContentAtThePointInThePagesCoordinates) {
    const PMPoint where(pageBounds.Left() + 10, pageBounds.Top() + 20);
    ASSERT_TRUE(UserDriver::DragToLayout(panel, WidgetID(0x1), document, where));
    EXPECT_EQ(Helper::dropped, "dragged");
    EXPECT_EQ(Helper::page, page);
    EXPECT_DOUBLE_EQ(Helper::at.X(), 10);
    EXPECT_DOUBLE_EQ(Helper::at.Y(), 20);
    ASSERT_EQ(drops().size(), 1u);
    EXPECT_TRUE(drops()[0].started && drops()[0].accepted);
    EXPECT_EQ(drops()[0].result, kSuccess);
    // Beside the page there is no page to place on.
    const PMPoint beside(pageBounds.Right() + 30, pageBounds.Top());
    // The drag still counts as done: the helper accepts by flavour alone, so only the page UID
    // tells this drop from the one before.
    ASSERT_TRUE(UserDriver::DragToLayout(panel, WidgetID(0x1), document, beside));
    EXPECT_FALSE(Helper::page.IsValid());
}

TEST_F(DragDropTest, NoDropWhenTheSourceRefusesOrNoHelperAcceptsTheFlavour) {
    Source::allowed = false;
    // Stopped by WillDrag, this attempt still leaves a record, with started false. The next one
    // starts and is then refused by the helper, which gives the second record.
    EXPECT_FALSE(UserDriver::DragToLayout(panel, WidgetID(0x1), document, PMPoint(pageBounds.Left(), pageBounds.Top())));
    Source::allowed = true;
    Helper::accepts = FourCharFlavor('K', 'A', 'R', 'N');
    EXPECT_FALSE(UserDriver::DragToLayout(panel, WidgetID(0x1), document, PMPoint(pageBounds.Left(), pageBounds.Top())));
    EXPECT_TRUE(Helper::dropped.empty());
    ASSERT_EQ(drops().size(), 2u);
    EXPECT_FALSE(drops()[0].started);
    EXPECT_TRUE(drops()[1].started);
    EXPECT_FALSE(drops()[1].accepted);
    // A hidden widget starts no drag.
    Helper::accepts = kTestFlavor;
    // Source and helper are both willing again by now, so the hidden button is the one thing left
    // to prevent the drag.
    InterfacePtr<IControlView>(panel->FindWidget(WidgetID(0x1), 1))->Hide();
    EXPECT_FALSE(UserDriver::DragToLayout(panel, WidgetID(0x1), document, PMPoint(pageBounds.Left(), pageBounds.Top())));
}

}  // namespace
}  // namespace dragdroptest
