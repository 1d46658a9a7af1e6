/*
 * Plays a person's input on the toolkit's widgets: clicks, typing, keys, menu choices, tree rows
 * and drags onto a layout. A function given a root and a widget ID finds the widget through
 * QueryReachable, so a hidden or disabled one refuses the act, and then calls the widget's event
 * handler or changes its control data. The dialog overloads hold a reference to the dialog, refuse
 * a closed one and move the focus besides acting. Events with a point or with Shift pass these
 * through the session's UIState, set just before the event and reset after it. Tree functions turn
 * a row number into a node first.
 */
#include "host/ui/UserDriver.h"

#include "host/ui/ITip.h"

#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/core/ObjectModel.h"
#include "host/session/IServiceProvider.h"
#include "host/session/Session.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ILayerList.h"
#include "host/ui/DragDrop.h"
#include "host/ui/DragDropImpls.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIState.h"

namespace {
// The widget, when a person could reach it.
IControlView* QueryReachable(IControlView* root, WidgetID id) {
    if (!root) return nullptr;
    // The root itself may be the widget asked for. It is referenced by hand here because the
    // pointer takes over a reference, as it does with the one FindWidget answers; without the
    // AddRef the root would be released once too often.
    InterfacePtr<IControlView> widget(root->GetWidgetID() == id ? (root->AddRef(), root) : root->FindWidget(id, 9999));
    if (!widget || !widget->IsShown() || !widget->IsEnabled()) return nullptr;
    // A disabled ancestor puts the widget out of reach even when the widget itself answers that it
    // is enabled.
    for (IControlView* up = widget->GetParentView(); up; up = up->GetParentView())
        if (!up->IsEnabled()) return nullptr;
    // Hands the reference to the caller, who must take it over in an InterfacePtr or release it.
    return widget.forget();
}

// The act is an argument, so it has been done before this body runs. It may have closed the
// dialog, which is why IsOpen is asked again before the focus moves. The act's own answer is
// passed through unchanged.
bool Focus(IDialog& dialog, bool acted, WidgetID id) {
    if (acted && dialog.IsOpen()) dialog.SetFocus(id);
    return acted;
}
}  // namespace

namespace UserDriver {
bool Click(IControlView* root, WidgetID id) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    if (!widget) return false;
    // The handler has the first say. When it takes the button-down, the control data below is left
    // alone, so that a click is not acted on twice.
    if (InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER); handler && handler->LButtonDn(widget))
        return true;
    // A push button is selected and let go again, so a click leaves it unselected rather than
    // toggled.
    if (InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA); button) {
        button->Select(true);
        button->Deselect(false);
    } else if (InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA); box) {
        // A check box flips: a selected one becomes kUnselected, and one that does not answer
        // selected becomes kSelected.
        box->SetState(box->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected, true);
    }
    // True means that the widget could be reached, even when it has no handler that took the click
    // and neither kind of data.
    return true;
}

bool Click(IDialog& dialog, WidgetID id) {
    // The click may close the dialog and drop the toolkit's reference to it; this one keeps the
    // object valid until the function returns.
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    if (!dialog.IsOpen()) return false;
    // Checked before the focus moves, so that a click on an unreachable widget leaves the focus
    // where it was.
    InterfacePtr<IControlView> widget(QueryReachable(dialog.GetDialogView(), id));
    if (!widget) return false;
    // Focused first: what the click does may close the dialog.
    dialog.SetFocus(id);
    // Looks the widget up again, so that whatever the change of focus did to it, such as disabling
    // it, counts.
    return Click(dialog.GetDialogView(), id);
}

bool DoubleClick(IControlView* root, WidgetID id) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    if (!widget) return false;
    if (InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER); handler && handler->ButtonDblClk(widget))
        return true;
    // A double click that the handler does not take, or that finds no handler, is played as a
    // plain click.
    return Click(root, id);
}

namespace {
// The point of the widget in its outermost widget's coordinates, set for the next event.
bool PointAt(IControlView* root, WidgetID id, const PMPoint& where) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    if (!widget) return false;
    const PMRect frame = widget->GetFrameInRoot();
    // The caller's point counts from the widget's top left. With the widget's frame at (10, 20) in
    // the root, a point of (3, 4) is stored as (13, 24). It stays set until the caller resets it;
    // when the widget is out of reach, nothing is set.
    UIState::Current()->SetEventLocation(PMPoint(frame.Left() + where.X(), frame.Top() + where.Y()));
    return true;
}
}  // namespace

bool ClickAt(IControlView* root, WidgetID id, const PMPoint& where) {
    if (!PointAt(root, id, where)) return false;
    const bool done = Click(root, id);
    // Reset so that a later event played without a point does not see this one.
    UIState::Current()->SetEventLocation(PMPoint());
    return done;
}

bool DoubleClickAt(IControlView* root, WidgetID id, const PMPoint& where) {
    if (!PointAt(root, id, where)) return false;
    // A double click is a button-down and then the double click, at the one point.
    bool done = Click(root, id);
    // DoubleClick stands left of the || so that it runs even when the first click succeeded. As it
    // falls back to Click, a selected check box whose handler takes neither event is cleared by
    // the first click and selected again by the second.
    done = DoubleClick(root, id) || done;
    UIState::Current()->SetEventLocation(PMPoint());
    return done;
}

bool Scroll(IControlView* root, WidgetID id, int32_t position) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<ICounterControlData> bar(widget, IID_ICOUNTERCONTROLDATA);
    if (!bar) return false;
    // The position is passed on as given; no range is checked here.
    bar->SetValue(position, true);
    return true;
}

bool DoubleClick(IDialog& dialog, WidgetID id) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    if (!dialog.IsOpen()) return false;
    InterfacePtr<IControlView> widget(QueryReachable(dialog.GetDialogView(), id));
    if (!widget) return false;
    // Focused before the double click for the same reason as in Click: the handler may close the
    // dialog.
    dialog.SetFocus(id);
    return DoubleClick(dialog.GetDialogView(), id);
}

bool SetText(IControlView* root, WidgetID id, const PMString& text) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    // Typing goes into these three kinds of widget alone; another kind is refused even if it holds
    // text data.
    if (!widget || (widget->GetKind() != "textedit" && widget->GetKind() != "passwordedit" &&
                    widget->GetKind() != "numberedit")) return false;
    InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
    if (!data) return false;
    // A read-only field takes no typing.
    if (InterfacePtr<IEditBoxAttributes> attributes(widget, IID_IEDITBOXATTRIBUTES);
        attributes && attributes->GetReadOnly())
        return false;
    // Replaces the whole text in one change. No key events are sent, so a handler's KeyDown does
    // not see this typing.
    data->SetString(text, true);
    return true;
}

bool SetText(IDialog& dialog, WidgetID id, const PMString& text) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    // IsOpen short-circuits the rest for a closed dialog. The text is set first and the focus
    // follows, and only if the text was taken, the reverse of the order in Click.
    return dialog.IsOpen() && Focus(dialog, SetText(dialog.GetDialogView(), id, text), id);
}

bool SetCheckBox(IControlView* root, WidgetID id, bool selected) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
    if (!box) return false;
    // Sets the state asked for rather than flipping it, so repeating the call ends in the same
    // state. The event handler is not asked, unlike in Click.
    box->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true);
    return true;
}

bool SetCheckBox(IDialog& dialog, WidgetID id, bool selected) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    return dialog.IsOpen() && Focus(dialog, SetCheckBox(dialog.GetDialogView(), id, selected), id);
}

bool ChooseDropDownEntry(IControlView* root, WidgetID id, const PMString& entry) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(widget, IID_IDROPDOWNLISTCONTROLLER);
    if (!list || !controller) return false;
    const int32_t index = list->GetIndex(entry);
    // A negative index means that the list has no such entry. A disabled entry is refused as well,
    // since a person could not choose it.
    if (index < 0 || !controller->IsItemEnabled(index)) return false;
    controller->Select(index, true);
    return true;
}

bool ChooseDropDownEntry(IDialog& dialog, WidgetID id, const PMString& entry) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    return dialog.IsOpen() && Focus(dialog, ChooseDropDownEntry(dialog.GetDialogView(), id, entry), id);
}

bool PressKey(IControlView* root, WidgetID id, Key key) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    // The answer is the handler's own: false means that it did not take the key, or that there was
    // no reachable widget or handler.
    return handler && handler->KeyDown(widget, key);
}

bool ReleaseKey(IControlView* root, WidgetID id, Key key) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    return handler && handler->KeyUp(widget, key);
}

// Gives the handler the bare button-down. Unlike Click it does not fall back to the control data,
// so a check box without a handler stays as it is and the answer is false.
bool PressButton(IControlView* root, WidgetID id, Button button) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    if (!handler) return false;
    switch (button) {
    case Button::kLeft: return handler->LButtonDn(widget);
    case Button::kRight: return handler->RButtonDn(widget);
    case Button::kMiddle: return handler->MButtonDn(widget);
    }
    // Reached only by a value that is none of the cases above.
    return false;
}

bool ReleaseButton(IControlView* root, WidgetID id, Button button) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    if (!handler) return false;
    switch (button) {
    case Button::kLeft: return handler->LButtonUp(widget);
    case Button::kRight: return handler->RButtonUp(widget);
    case Button::kMiddle: return handler->MButtonUp(widget);
    }
    return false;
}

bool ReleaseButtonAt(IControlView* root, WidgetID id, Button button, const PMPoint& where, bool shift) {
    if (!PointAt(root, id, where)) return false;
    // Shift is held for this one release and let go straight after, before the location is reset,
    // so that neither leaks into the next event.
    UIState::Current()->SetShiftDown(shift);
    const bool done = ReleaseButton(root, id, button);
    UIState::Current()->SetShiftDown(false);
    UIState::Current()->SetEventLocation(PMPoint());
    return done;
}

bool PressButtonAt(IControlView* root, WidgetID id, Button button, const PMPoint& where) {
    if (!PointAt(root, id, where)) return false;
    const bool done = PressButton(root, id, button);
    UIState::Current()->SetEventLocation(PMPoint());
    return done;
}

PMString TipAt(IControlView* root, WidgetID id, const PMPoint& where) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<ITip> tip(widget, IID_ITIP);
    // The point goes to the tip as given, without the shift to root coordinates that PointAt
    // makes, and the event location is not touched.
    return tip ? tip->GetTipText(where) : PMString();
}

bool ResizePanel(IControlView* panel, const PMPoint& size) {
    if (!panel || (panel->GetKind() != "panel" && panel->GetKind() != "dialog")) return false;
    // The panel may constrain the size, so the result can differ from the size asked for; the
    // answer is true all the same.
    panel->Resize(panel->ConstrainDimensions(size), true);
    return true;
}

bool TripleClick(IControlView* root, WidgetID id) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    return handler && handler->ButtonTrplClk(widget);
}

bool TurnWheel(IControlView* root, WidgetID id, int32_t lines) {
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
    return handler && handler->MouseWheel(widget, lines);
}

bool PressKey(IDialog& dialog, Key key) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    if (!dialog.IsOpen()) return false;
    // The focused widget gets the key first. Only when it does not take it do Enter and Escape
    // fall through to the buttons.
    if (dialog.GetFocus().IsValid() && PressKey(dialog.GetDialogView(), dialog.GetFocus(), key)) return true;
    // Goes through Click, so a hidden or disabled button makes the key answer false, and a
    // successful one moves the focus to the button.
    if (key == Key::kEnter) return Click(dialog, kOKButtonWidgetID);
    if (key == Key::kEscape) return Click(dialog, kCancelButtonWidgetID);
    return false;
}

namespace {
// A person sees the menu as its components say it is, and cannot choose a disabled entry.
bool ChooseShown(UIState* state, ActionID action, IControlView* widget) {
    // The state is asked afresh for the widget given, since a component may answer differently for
    // each. An unknown action comes back disabled, so it stops here without reaching DoAction.
    return state && (state->GetActionState(action, widget).state & kEnabledAction) != 0 &&
           state->DoAction(action, widget);
}
}  // namespace

bool ChooseMenuAction(ActionID action) { return ChooseShown(UIState::Current(), action, nullptr); }

bool ChooseMenuEntry(const std::string& menuPath) {
    UIState* state = UIState::Current();
    return state && ChooseShown(state, state->FindActionByMenuPath(menuPath), nullptr);
}

bool ChoosePopupMenuEntry(IControlView* root, WidgetID id, const std::string& menuPath) {
    UIState* state = UIState::Current();
    InterfacePtr<IControlView> widget(QueryReachable(root, id));
    // The widget the menu pops up from must be reachable, and it is passed on so that the
    // component can tell where the menu was opened.
    return state && widget && ChooseShown(state, state->FindActionByMenuPath(menuPath), widget);
}

bool RunEventPass() {
    UIState* state = UIState::Current();
    return state && state->RunEventPass();
}

namespace {
// A row looked up once: its tree, the tree's manager and the node. The references keep the tree
// and manager alive while handlers run. The node may be used only when found is true; tree and mgr
// can be set without it.
struct TreeRow {
    InterfacePtr<IControlView> tree;
    InterfacePtr<ITreeViewMgr> mgr;
    NodeID node;
    bool found = false;
};

TreeRow FindTreeRow(IControlView* root, WidgetID id, int32_t row) {
    TreeRow found;
    found.tree.reset(QueryReachable(root, id));
    found.mgr = InterfacePtr<ITreeViewMgr>(found.tree, IID_ITREEVIEWMGR);
    // Rows count from 0: in a tree of three rows, 0 to 2 pass and 3 does not. A widget that is
    // missing or is no tree view has no manager and ends here too.
    if (!found.mgr || row < 0 || row >= found.mgr->GetRowCount()) return found;
    found.node = found.mgr->GetRowNode(row);
    found.found = found.node.IsValid();
    return found;
}

// A person acts on a row they see: a row out of view is scrolled into it first, the least
// that shows it whole, so its widget is made as any row coming into view is.
IControlView* ShownRowWidget(const TreeRow& found, int32_t row) {
    // Must come before the widget is asked for, as a row out of view may have none yet. The widget
    // answered is borrowed: callers do not release it, and they allow for null.
    found.mgr->ScrollNodeIntoView(found.node);
    return found.mgr->GetRowWidget(row);
}

// A person opening or closing a node clicks the row's expander: it must be shown and enabled,
// and its handler does what the click does (a plug-in's handler has a lazy model load the
// node's children first).
bool ClickExpander(const TreeRow& found, int32_t row) {
    IControlView* rowWidget = ShownRowWidget(found, row);
    InterfacePtr<IControlView> expander(QueryReachable(rowWidget, kTreeNodeExpanderWidgetID));
    // QueryReachable answers the row widget itself when that carries the expander's ID; a click on
    // the row is not a click on an expander, so it is refused.
    if (!expander || expander.get() == rowWidget) return false;
    InterfacePtr<IEventHandler> handler(expander, IID_IEVENTHANDLER);
    return handler && handler->LButtonDn(expander);
}

// A double click that no handler takes opens or closes the node: the adapter is told of an
// opening first, so that a model that loads lazily has the node's children when the tree view
// counts them. Nodes the plug-ins open themselves (to reveal a row) are not announced.
void OpenNode(const TreeRow& found) {
    // The adapter is told only of a node that is still closed, so that one already open is not
    // announced again.
    if (!found.mgr->IsNodeExpanded(found.node))
        if (InterfacePtr<ITreeViewHierarchyAdapter> adapter(found.tree, IID_ITREEVIEWHIERARCHYADAPTER); adapter)
            adapter->NodeExpanding(found.node);
    found.mgr->ExpandNode(found.node);
}
}  // namespace

bool ExpandTreeRow(IControlView* root, WidgetID tree, int32_t row) {
    TreeRow found = FindTreeRow(root, tree, row);
    if (!found.found) return false;
    // A click on the expander of an open node would close it, so an open node is left alone and
    // counts as success.
    if (found.mgr->IsNodeExpanded(found.node)) return true;
    ClickExpander(found, row);
    // The tree is asked rather than the handler: a handler may take the click and still leave the
    // node closed.
    return found.mgr->IsNodeExpanded(found.node);
}

bool CollapseTreeRow(IControlView* root, WidgetID tree, int32_t row) {
    TreeRow found = FindTreeRow(root, tree, row);
    // Not the mirror of ExpandTreeRow: a node that is already closed answers false here.
    if (!found.found || !found.mgr->IsNodeExpanded(found.node)) return false;
    ClickExpander(found, row);
    return !found.mgr->IsNodeExpanded(found.node);
}

bool SelectTreeRow(IControlView* root, WidgetID tree, int32_t row, bool addToSelection) {
    TreeRow found = FindTreeRow(root, tree, row);
    InterfacePtr<ITreeViewController> controller(found.tree, IID_ITREEVIEWCONTROLLER);
    if (!found.found || !controller) return false;
    // One change, one notice: the others go quietly when the row is chosen alone.
    if (!addToSelection) {
        const bool alreadyAlone = controller->IsSelected(found.node) && controller->GetSelectedItems().size() == 1;
        // The row is the whole selection already, so nothing changes and no notice goes out.
        if (alreadyAlone) return true;
        controller->DeselectAll(false);
        controller->Select(found.node, true);
        return true;
    }
    // Adds to what is selected; the other rows keep their selection.
    controller->Select(found.node, true);
    return true;
}

bool ClickInTreeRow(IControlView* root, WidgetID tree, int32_t row, WidgetID widget) {
    TreeRow found = FindTreeRow(root, tree, row);
    // Searches inside the row's own widget, since the widget ID may occur in every row. A row
    // without a widget gives Click a null root, which answers false.
    return found.found && Click(ShownRowWidget(found, row), widget);
}

bool DoubleClickTreeRow(IControlView* root, WidgetID tree, int32_t row) {
    TreeRow found = FindTreeRow(root, tree, row);
    if (!found.found) return false;
    IControlView* rowWidget = ShownRowWidget(found, row);
    if (InterfacePtr<IEventHandler> handler(rowWidget, IID_IEVENTHANDLER); handler && handler->ButtonDblClk(rowWidget))
        return true;
    // When the handler does not take the double click, the node flips: an open one closes, a
    // closed one goes through OpenNode. The answer is true either way.
    if (found.mgr->IsNodeExpanded(found.node)) found.mgr->CollapseNode(found.node);
    else OpenNode(found);
    return true;
}

bool DoubleClickTreeRow(IDialog& dialog, WidgetID tree, int32_t row) {
    InterfacePtr<IDialog> alive(&dialog, IID_IDIALOG);
    if (!dialog.IsOpen()) return false;
    IControlView* root = dialog.GetDialogView();
    // The row is checked before anything is changed, so that a bad row number moves neither focus
    // nor selection.
    if (!FindTreeRow(root, tree, row).found) return false;
    dialog.SetFocus(tree);
    // The first click of a double click selects the row. The call after it looks the row up anew,
    // so it acts on whatever node has that number once the selection's observers have run.
    if (!SelectTreeRow(root, tree, row)) return false;
    return DoubleClickTreeRow(root, tree, row);
}

bool RightClickTreeRow(IControlView* root, WidgetID tree, int32_t row) {
    TreeRow found = FindTreeRow(root, tree, row);
    if (!found.found) return false;
    IControlView* rowWidget = ShownRowWidget(found, row);
    InterfacePtr<IEventHandler> handler(rowWidget, IID_IEVENTHANDLER);
    return handler && handler->RButtonDn(rowWidget);
}

PMString TreeRowTip(IControlView* root, WidgetID tree, int32_t row) {
    TreeRow found = FindTreeRow(root, tree, row);
    if (!found.found) return PMString();
    IControlView* rowWidget = ShownRowWidget(found, row);
    InterfacePtr<ITip> tip(rowWidget, IID_ITIP);
    if (!tip || !rowWidget) return PMString();
    const PMRect frame = rowWidget->GetFrame();
    // The middle of the row in the row's own coordinates: a frame 200 wide and 18 high is asked at
    // (100, 9), wherever the row stands in the tree.
    return tip->GetTipText(PMPoint{frame.Width() / 2, frame.Height() / 2});
}

bool DragToLayout(IControlView* root, WidgetID source, const UIDRef& document, const PMPoint& where) {
    UIState* state = UIState::Current();
    Session* session = Session::Current();
    if (!state || !session) return false;
    // Starts as a drag that did not start, with a failing result; the fields change as the steps
    // below succeed, so the record shows how far the drag came.
    DropRecord record{source, document, where};
    InterfacePtr<IControlView> widget(QueryReachable(root, source));
    InterfacePtr<IDragDropSource> drag(widget, IID_IDRAGDROPSOURCE);
    ObjectModel& model = session->GetObjectModel();
    InterfacePtr<IDragDropController> controller(
        static_cast<IDragDropController*>(model.CreateObject(kDragDropControllerClass, IID_IDRAGDROPCONTROLLER)));
    // The calls below that check the items, set the mouse location and hand out the items are made
    // on the concrete controller, so one of another class cannot be used.
    auto* dragController = dynamic_cast<DragDropController*>(controller.get());
    // The order matters: the source is asked whether it will drag before it adds content, and the
    // items are looked at last. A source that agrees but adds nothing has not started a drag.
    if (!drag || !dragController || !drag->WillDrag(nullptr) || !drag->DoAddDragContent(controller) ||
        !dragController->HasItems()) {
        // A refused drag is recorded too, with started false.
        state->RecordDrop(record);
        return false;
    }
    record.started = true;
    // Set before any helper is asked, so that the drop point is there for them to read from the
    // controller.
    dragController->SetDragMouseLocation(where);
    // The drop lands on the document's layout window; a document that is not open gets a
    // view of its own for this drop.
    InterfacePtr<IControlView> view(state->QueryLayoutView(document));
    if (!view) {
        view.reset(static_cast<IControlView*>(model.CreateObject(kLayoutViewWidgetClass, IID_ICONTROLVIEW)));
        InterfacePtr<ILayoutControlData> shown(view, IID_ILAYOUTCONTROLDATA);
        // Without this the new view would not know which document the drop is for. The view is
        // held by this function's pointer and let go at its end.
        if (shown) shown->SetDocument(document);
    }
    InterfacePtr<IDragDropTarget> target(view, IID_IDRAGDROPTARGET);
    // The helpers stay referenced while they work: a drop may load or unload.
    std::vector<InterfacePtr<IDragDropTargetFlavorHelper>> helpers;
    for (IServiceProvider* provider : session->GetServiceProviders(kDragDropTargetFlavorHelperService))
        if (InterfacePtr<IDragDropTargetFlavorHelper> helper(provider, IID_IDRAGDROPTARGETFLAVORHELPER); helper)
            helpers.push_back(helper);
    // CouldAcceptTypes takes a non-const iterator while the controller hands out a const one.
    auto items = const_cast<IDataObjectIterator*>(&dragController->GetItems());
    for (const auto& helper : helpers) {
        // The first helper that can take the items gets the drop, in the order of the service
        // providers. Without a target none is asked, and the drop is recorded as started but not
        // accepted.
        if (!target || !helper->CouldAcceptTypes(target, items, drag, controller).CanDo()) continue;
        record.accepted = true;
        record.result = helper->ProcessDragDropCommand(target, controller, 0);
        // Stops even when the command failed: the drop is not offered to a second helper.
        break;
    }
    // A helper may accept the drop and its command still fail; the record then has accepted true
    // with the error, and the answer is false.
    const bool dropped = record.accepted && record.result == kSuccess;
    state->RecordDrop(record);
    return dropped;
}

bool SetActiveLayer(const UIDRef& document, const std::string& layer) {
    UIState* state = UIState::Current();
    InterfacePtr<IControlView> view(state ? state->QueryLayoutView(document) : nullptr);
    InterfacePtr<ILayoutControlData> shown(view, IID_ILAYOUTCONTROLDATA);
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!shown || !layers) return false;
    const UID found = layers->FindLayer(PMString(layer));
    // An empty UID means that no layer has the name; the active layer then stays as it was.
    if (found == UID()) return false;
    // The active layer is set on the layout view; the document's layer list is only searched.
    shown->SetActiveLayer(found);
    return true;
}

void RunIdleTasks() {
    if (UIState* state = UIState::Current()) state->RunIdleTasks();
}

void RunScheduledCommands() { CmdUtils::ProcessScheduledCmds(); }
}  // namespace UserDriver
