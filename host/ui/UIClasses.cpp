/*
 * Enters the user interface's implementations and classes in the object model and supplies the
 * fixed interface colours. Implementations are registered as factory functions under an ID, and
 * classes then pair interface IDs with those implementation IDs. Which interfaces an object
 * answers to is thus decided by these tables, and code that queries a widget depends on them.
 * WidgetInterfaces gives the widget classes a common base, while the session and utility classes
 * are extended with further interfaces.
 */
#include "host/ui/UIClasses.h"

#include "host/ui/ITextStyleSpec.h"

#include "host/core/ObjectModel.h"
#include "host/session/HostSubject.h"
#include "host/session/SessionIDs.h"
#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ControlData.h"
#include "host/ui/ControlView.h"
#include "host/ui/Dialog.h"
#include "host/ui/DragDropImpls.h"
#include "host/ui/FontMgr.h"
#include "host/ui/ImportProviders.h"
#include "host/ui/InterfaceFonts.h"
#include "host/doc/GenericCmdData.h"
#include "host/ui/ILayoutCmdData.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/ISelection.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/IStrokeTypeUtils.h"
#include "host/export/ExportIDs.h"
#include "host/export/PDFExportDataImpls.h"
#include "host/ui/IInterfaceColors.h"
#include "host/ui/IDynamicMenu.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/IWindow.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIState.h"

namespace {
// Every widget: its structure, the way up and a subject; containers add their children.
std::vector<InterfaceEntry> WidgetInterfaces(std::vector<InterfaceEntry> more) {
    // Tree code relies on these entries: it climbs from widget to widget through the control view,
    // and the selection controller sends its message through the subject of its own object.
    std::vector<InterfaceEntry> entries = {
        {IID_ICONTROLVIEW, kControlViewImpl}, {IID_IWIDGETPARENT, kWidgetParentImpl}, {IID_ISUBJECT, kSubjectImpl}};
    // The additions follow the shared entries, so a widget class states only what sets it apart;
    // an empty list gives a plain view.
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}
}  // namespace

void RegisterUIClasses(ObjectModel& model) {
    // MakeImplementation is instantiated for each type and passed by address, so the model can
    // create an implementation knowing only its ID.
    model.RegisterImplementation(kFontMgrImpl, "kFontMgrImpl", &MakeImplementation<FontMgr>);
    model.RegisterImplementation(kUIStateImpl, "kUIStateImpl", &MakeImplementation<UIState>);
    model.RegisterImplementation(kInterfaceColorsImpl, "kInterfaceColorsImpl", &MakeImplementation<InterfaceColors>);
    model.RegisterImplementation(kInterfaceFontsImpl, "kInterfaceFontsImpl", &MakeImplementation<InterfaceFonts>);
    // The file a view shows (an asset preview's), whether or not export is registered.
    if (!model.IsImplementationRegistered(kSysFileDataImpl))
        model.RegisterImplementation(kSysFileDataImpl, "kSysFileDataImpl", &MakeImplementation<SysFileDataImpl>);
    // PanelMenuData and MenuRebuildState are registered without being put on a class in this
    // function, so a class that wants them has to name their IDs itself.
    model.RegisterImplementation(kPanelMenuDataImpl, "kPanelMenuDataImpl", &MakeImplementation<PanelMenuData>);
    model.RegisterImplementation(kMenuManagerImpl, "kMenuManagerImpl", &MakeImplementation<MenuManager>);
    model.RegisterImplementation(kActionManagerImpl, "kActionManagerImpl", &MakeImplementation<ActionManager>);
    model.RegisterImplementation(kMenuRebuildStateImpl, "kMenuRebuildStateImpl", &MakeImplementation<MenuRebuildState>);
    // These are reached through the session object, so code that asks for the fonts, menus or
    // actions shares what the session holds.
    model.AddInterfaces(kSessionClass, {{IID_IFONTMGR, kFontMgrImpl},
                                        {IID_IUISTATE, kUIStateImpl},
                                        {IID_IINTERFACECOLORS, kInterfaceColorsImpl},
                                        {IID_IINTERFACEFONTS, kInterfaceFontsImpl},
                                        {IID_IMENUMANAGER, kMenuManagerImpl},
                                        {IID_IACTIONMANAGER, kActionManagerImpl}});
    // The server session is given only the font manager and the UI state here. Code that may run
    // in it must allow for the colours, interface fonts, menus and actions being absent.
    model.AddInterfaces(kServerSessionClass, {{IID_IFONTMGR, kFontMgrImpl}, {IID_IUISTATE, kUIStateImpl}});

    model.RegisterImplementation(kLayoutUIUtilsImpl, "kLayoutUIUtilsImpl", &MakeImplementation<LayoutUIUtils>);
    model.RegisterImplementation(kStrokeTypeUtilsImpl, "kStrokeTypeUtilsImpl", &MakeImplementation<StrokeTypeUtils>);
    // Both helpers are put on the utilities class, where callers find them by interface ID and
    // need not know the implementing types.
    model.AddInterfaces(kUtilsClass, {{IID_ILAYOUTUIUTILS, kLayoutUIUtilsImpl}, {IID_ISTROKETYPEUTILS, kStrokeTypeUtilsImpl}});
    // Each of these calls adds its own group of registrations to the same model.
    RegisterSelectionClasses(model);
    RegisterLayoutWindowClasses(model);
    RegisterImportProviderClasses(model);

    model.RegisterImplementation(kControlViewImpl, "kControlViewImpl", &MakeImplementation<ControlView>);
    model.RegisterImplementation(kPanelControlDataImpl, "kPanelControlDataImpl", &MakeImplementation<PanelControlData>);
    model.RegisterImplementation(kWidgetParentImpl, "kWidgetParentImpl", &MakeImplementation<WidgetParent>);
    model.RegisterImplementation(kBooleanControlDataImpl, "kBooleanControlDataImpl",
                                 &MakeImplementation<BooleanControlData>);
    model.RegisterImplementation(kTriStateControlDataImpl, "kTriStateControlDataImpl",
                                 &MakeImplementation<TriStateControlData>);
    model.RegisterImplementation(kTextControlDataImpl, "kTextControlDataImpl", &MakeImplementation<TextControlData>);
    model.RegisterImplementation(kStringListControlDataImpl, "kStringListControlDataImpl",
                                 &MakeImplementation<StringListControlData>);
    model.RegisterImplementation(kDropDownListControllerImpl, "kDropDownListControllerImpl",
                                 &MakeImplementation<DropDownListController>);
    model.RegisterImplementation(kDialogImpl, "kDialogImpl", &MakeImplementation<Dialog>);
    model.RegisterImplementation(kTreeViewMgrImpl, "kTreeViewMgrImpl", &MakeImplementation<TreeViewMgr>);
    // No widget class below carries the node data or the two tree event handlers. The class of a
    // tree row has to name them: without the node data MakeRow has nowhere to store the row's
    // node, and a click climbs past the row without finding it.
    model.RegisterImplementation(kTreeNodeIDDataImpl, "kTreeNodeIDDataImpl", &MakeImplementation<TreeNodeIDData>);
    model.RegisterImplementation(kTreeExpanderEventHandlerImpl, "kTreeExpanderEventHandlerImpl",
                                 &MakeImplementation<TreeExpanderEventHandler>);
    model.RegisterImplementation(kTreeNodeEventHandlerImpl, "kTreeNodeEventHandlerImpl",
                                 &MakeImplementation<TreeNodeEventHandler>);
    model.RegisterImplementation(kTreeViewControllerImpl, "kTreeViewControllerImpl",
                                 &MakeImplementation<TreeViewController>);
    model.RegisterImplementation(kCDialogControllerImpl, "kCDialogControllerImpl",
                                 &MakeImplementation<CDialogController>);
    model.RegisterImplementation(kCDialogObserverImpl, "kCDialogObserverImpl", &MakeImplementation<CDialogObserver>);

    // Shared entries for the classes below: one for widgets that hold children and one for widgets
    // that hold text.
    const InterfaceEntry children{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
    const InterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
    model.RegisterClass({kPanelWidgetClass, kInvalidClass, "panel", WidgetInterfaces({children})});
    model.RegisterImplementation(kWindowImpl, "kWindowImpl", &MakeImplementation<Window>);
    // Reuses the template for command data to hold a dialog's flag, under an implementation ID of
    // its own.
    model.RegisterImplementation(kDialogBoolDataImpl, "kDialogBoolDataImpl",
                                 &MakeImplementation<CommandDataImpl<IBoolData>>);
    // A panel with one boolean added. This is the dialog's view; the object that owns the window
    // is kDialogBaseClass below.
    model.RegisterClass({kDialogWidgetClass, kInvalidClass, "dialog",
                         WidgetInterfaces({children, {IID_IBOOLDATA, kDialogBoolDataImpl}})});
    // Has the same interfaces as a panel, so only the class ID and the name tell the two apart.
    model.RegisterClass({kGroupWidgetClass, kInvalidClass, "group", WidgetInterfaces({children})});
    // A button's state is boolean. TreeViewMgr sets a row's expander through this interface, so an
    // expander needs a class that has it, as this one does.
    model.RegisterClass({kButtonWidgetClass, kInvalidClass, "button",
                         WidgetInterfaces({{IID_IBOOLEANCONTROLDATA, kBooleanControlDataImpl}})});
    // A check box offers the three-state interface in place of the boolean one, so a query for
    // IID_IBOOLEANCONTROLDATA does not find it here.
    model.RegisterClass({kCheckBoxWidgetClass, kInvalidClass, "checkbox",
                         WidgetInterfaces({{IID_ITRISTATECONTROLDATA, kTriStateControlDataImpl}})});
    model.RegisterImplementation(kUIFontSpecImpl, "kUIFontSpecImpl", &MakeImplementation<UIFontSpec>);
    model.RegisterImplementation(kUIColorSpecImpl, "kUIColorSpecImpl", &MakeImplementation<UIColorSpec>);
    // Of the widget classes set up in this function, static text is the one that carries a font
    // and a colour specification.
    model.RegisterClass({kStaticTextWidgetClass, kInvalidClass, "statictext",
                         WidgetInterfaces({text, {IID_IUIFONTSPEC, kUIFontSpecImpl}, {IID_IUICOLORSPEC, kUIColorSpecImpl}})});
    model.RegisterImplementation(kTextValueImpl, "kTextValueImpl", &MakeImplementation<TextValue>);
    model.RegisterImplementation(kEditBoxAttributesImpl, "kEditBoxAttributesImpl",
                                 &MakeImplementation<EditBoxAttributes>);
    // Used by both the text and the number edit boxes, so the two keep the same attributes
    // interface.
    const InterfaceEntry editAttributes{IID_IEDITBOXATTRIBUTES, kEditBoxAttributesImpl};
    model.RegisterClass({kTextEditWidgetClass, kInvalidClass, "textedit", WidgetInterfaces({text, editAttributes})});
    // Keeps the text interface next to the numeric one, so code that handles plain text boxes
    // works on number boxes as well.
    model.RegisterClass({kNumberEditWidgetClass, kInvalidClass, "numberedit",
                         WidgetInterfaces({text, {IID_ITEXTVALUE, kTextValueImpl}, editAttributes})});
    model.RegisterImplementation(kCounterControlDataImpl, "kCounterControlDataImpl",
                                 &MakeImplementation<CounterControlData>);
    model.RegisterClass({kScrollBarWidgetClass, kInvalidClass, "scrollbar",
                         WidgetInterfaces({{IID_ICOUNTERCONTROLDATA, kCounterControlDataImpl}})});
    // Offers text but not the edit box attributes, so code that treats all edit boxes alike must
    // check for that interface.
    model.RegisterClass({kPasswordEditWidgetClass, kInvalidClass, "passwordedit", WidgetInterfaces({text})});
    // The strings and the selection are separate interfaces. StrokeTypeUtils needs both and
    // refuses to fill a list that lacks either one.
    model.RegisterClass({kDropDownWidgetClass, kInvalidClass, "dropdown",
                         WidgetInterfaces({text,
                                           {IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl},
                                           {IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl}})});
    model.RegisterClass({kCustomViewWidgetClass, kInvalidClass, "customview", WidgetInterfaces({})});
    // The manager and the controller look each other up on their shared object, so they belong on
    // the same class. A tree also needs a hierarchy adapter and a row widget manager, which are
    // not part of this class; until it has both, ListAll leaves it without rows.
    model.RegisterClass({kTreeViewWidgetClass, kInvalidClass, "treeview",
                         WidgetInterfaces({children,
                                           {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
                                           {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl}})});
    model.RegisterImplementation(kDragDropControllerImpl, "kDragDropControllerImpl",
                                 &MakeImplementation<DragDropController>);
    // Registered by ID only, like the flavour helper provider after it; no class in this function
    // uses either of them.
    model.RegisterImplementation(kDataExchangeHandlerProviderImpl, "kDataExchangeHandlerProviderImpl",
                                 &MakeImplementation<DataExchangeHandlerProvider>);
    model.RegisterImplementation(kDragDropTargetFlavorHelperProviderImpl, "kDragDropTargetFlavorHelperProviderImpl",
                                 &MakeImplementation<DragDropTargetFlavorHelperProvider>);
    model.RegisterImplementation(kLayoutControlDataImpl, "kLayoutControlDataImpl", &MakeImplementation<LayoutControlData>);
    model.RegisterImplementation(kDragDropTargetImpl, "kDragDropTargetImpl", &MakeImplementation<DragDropTarget>);
    // Not a widget: it has no view, parent or subject, only the controller interface.
    model.RegisterClass({kDragDropControllerClass, kInvalidClass, "drag controller",
                         {{IID_IDRAGDROPCONTROLLER, kDragDropControllerImpl}}});
    model.RegisterClass({kStructurePaneWidgetClass, kInvalidClass, "structure pane",
                         WidgetInterfaces({{IID_ISTRUCTURESHOWNSTATE, kStructureShownStateImpl}})});
    // A view that knows its layout data and can also receive drops. It is given no interface for
    // children.
    model.RegisterClass({kLayoutViewWidgetClass, kInvalidClass, "layoutview",
                         WidgetInterfaces({{IID_ILAYOUTCONTROLDATA, kLayoutControlDataImpl},
                                           {IID_IDRAGDROPTARGET, kDragDropTargetImpl}})});
    // The window side of a dialog, with controller and observer on the same object. It is built
    // without WidgetInterfaces, so it has no control view of its own and cannot stand in for a
    // dialog widget.
    model.RegisterClass({kDialogBaseClass, kInvalidClass, "dialog window",
                         {{IID_IDIALOG, kDialogImpl},
                          {IID_IWINDOW, kWindowImpl},
                          {IID_IDIALOGCONTROLLER, kCDialogControllerImpl},
                          {IID_IOBSERVER, kCDialogObserverImpl}}});
}

RealAGMColor InterfaceColors::GetRealAGMColor(int32_t index) const {
    // The index is a fixed number that callers pass in, so an existing case must keep its number.
    // The components are given as fractions, with 1.0 as the full value.
    switch (index) {
    case 0: return {0.92, 0.92, 0.92};   // window background
    case 3: return {1.0, 1.0, 1.0};      // list background
    case 9: return {0.6, 0.6, 0.6};      // frame of an item
    // Dark, because it is drawn over the white of index 3; the two have to stay in contrast if
    // either changes.
    case 12: return {0.2, 0.2, 0.2};     // lines and texts drawn over a list's background
    case 14: return {1.0, 0.95, 0.75};   // coloured label
    case 16: return {0.2, 0.4, 0.8};     // selected row
    // Belongs with index 16: white text is readable on that blue but would vanish on the white
    // list background.
    case 17: return {1.0, 1.0, 1.0};     // text of a selected row
    // Any other index, including the gaps such as 1 or 13, gives a value-initialised colour and no
    // error.
    default: return {};
    }
}
