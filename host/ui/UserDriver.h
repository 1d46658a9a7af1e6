#pragma once

#include "host/db/UIDList.h"

// Acts on panels and dialogs as a person does, through the widgets' data and so through the
// observers attached to them. A widget that is not found below the root, not shown or not
// enabled is not acted on: the call answers false and nothing changes.

#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMPoint.h"
#include "host/ui/IEventHandler.h"

#include <string>
#include "host/ui/UIIDs.h"

class IControlView;
class IDialog;

namespace UserDriver {
// The widget's event handler has the click first; unhandled, a button is pressed (its
// boolean data tells its observers true, then falls back silently), a check box toggles, any
// other widget only takes the focus of its dialog.
bool Click(IControlView* root, WidgetID id);
bool Click(IDialog& dialog, WidgetID id);
// The widget's event handler has the double click first; unhandled, it is one click.
bool DoubleClick(IControlView* root, WidgetID id);
bool DoubleClick(IDialog& dialog, WidgetID id);
// The same at a point of the widget (its own coordinates, its frame's top left the origin),
// which its handler reads from UIState::GetEventLocation.
bool ClickAt(IControlView* root, WidgetID id, const PMPoint& where);
bool DoubleClickAt(IControlView* root, WidgetID id, const PMPoint& where);
// Moves a scroll bar to the position (kept within its range), as dragging its thumb does.
bool Scroll(IControlView* root, WidgetID id, int32_t position);
// Types the text into a text field, replacing what it held.
bool SetText(IControlView* root, WidgetID id, const PMString& text);
bool SetText(IDialog& dialog, WidgetID id, const PMString& text);
// Sets a check box to the state, as clicks until it shows it would.
bool SetCheckBox(IControlView* root, WidgetID id, bool selected);
bool SetCheckBox(IDialog& dialog, WidgetID id, bool selected);
// Chooses the drop-down's entry with the text; false when it has none.
bool ChooseDropDownEntry(IControlView* root, WidgetID id, const PMString& entry);
bool ChooseDropDownEntry(IDialog& dialog, WidgetID id, const PMString& entry);

// A key pressed on a widget goes to its event handler; false when it has none or does not
// handle it. On a dialog the focused widget's handler has it first; unhandled, Enter
// presses OK and Escape presses Cancel.
using Key = IEventHandler::Key;
bool PressKey(IControlView* root, WidgetID id, Key key);
bool PressKey(IDialog& dialog, Key key);
// A key let go on a widget goes to its event handler; false when it has none or does not
// handle it.
bool ReleaseKey(IControlView* root, WidgetID id, Key key);

// The mouse's acts beyond clicks, each to the widget's event handler alone (the toolkit has
// no default for them): a button going down or coming up, a triple click, the wheel turned
// by lines (positive away from the person). False when the widget has no handler or the
// handler does not handle the act.
enum class Button { kLeft, kRight, kMiddle };
bool PressButton(IControlView* root, WidgetID id, Button button);
bool ReleaseButton(IControlView* root, WidgetID id, Button button);
bool TripleClick(IControlView* root, WidgetID id);
bool TurnWheel(IControlView* root, WidgetID id, int32_t lines);

// Drags a panel's or a resizable dialog's corner to the size: its view keeps it within its
// limits and lays its widgets out. False for a view that is neither.
bool ResizePanel(IControlView* panel, const PMPoint& size);

// Chooses a menu action, by ID or by its menu path, or an entry of a widget's pop-up menu
// (by the entry's menu path): the menu first asks the action's component for its state
// (UIState::GetActionState), then, when enabled, the component does it. False for an unknown
// or a disabled action, or a widget a person could not reach.
// The entry must show enabled: its component's UpdateActionStates has the last word.
bool ChooseMenuAction(ActionID action);
bool ChooseMenuEntry(const std::string& menuPath);
// A button let go (or, for PressButtonAt, pressed) at a point of the widget, with or without
// Shift held; the widget's handler reads the point from UIState::GetEventLocation and Shift from
// UIState::IsShiftDown.
bool ReleaseButtonAt(IControlView* root, WidgetID id, Button button, const PMPoint& where, bool shift = false);
bool PressButtonAt(IControlView* root, WidgetID id, Button button, const PMPoint& where);
// The mouse resting at a point of the widget: the text its tip shows there (its own
// coordinates); empty without a tip.
PMString TipAt(IControlView* root, WidgetID id, const PMPoint& where);
bool ChoosePopupMenuEntry(IControlView* root, WidgetID id, const std::string& menuPath);

// Tree rows, by their place among the rows a tree view shows (0 the top one): expand and
// collapse a row's node by a click on its expander (false when the row shows none, or the
// click leaves the node as it was), select it (alone, or added to the selection), click a widget of the
// row, double-click the row (its widget's event handler first; unhandled, the node expands
// or collapses).
bool ExpandTreeRow(IControlView* root, WidgetID tree, int32_t row);
bool CollapseTreeRow(IControlView* root, WidgetID tree, int32_t row);
bool SelectTreeRow(IControlView* root, WidgetID tree, int32_t row, bool addToSelection = false);
bool ClickInTreeRow(IControlView* root, WidgetID tree, int32_t row, WidgetID widget);
bool DoubleClickTreeRow(IControlView* root, WidgetID tree, int32_t row);
// A double click on a row of a dialog's tree: the first click selects the row alone, as a
// person's does, then the double click goes as above (a row's handler may close the dialog).
bool DoubleClickTreeRow(IDialog& dialog, WidgetID tree, int32_t row);
// A right click on a row: its widget's event handler has it; false when it has none or does
// not handle it.
bool RightClickTreeRow(IControlView* root, WidgetID tree, int32_t row);
// The tooltip the row's widget shows when the mouse rests on it; empty for none.
PMString TreeRowTip(IControlView* root, WidgetID tree, int32_t row);

// Drags from a widget (a tree view drags its selected rows) and lets go at a point of a
// layout view of the document (pasteboard coordinates): the widget's drag source starts the
// drag and adds its content, the first of the plug-ins' drop-target flavour helpers that
// accepts the drag's flavours makes the drop. True when a drop was made; each drag is
// recorded (UIState::GetDropRecords).
bool DragToLayout(IControlView* root, WidgetID source, const UIDRef& document, const PMPoint& where);
// Makes the document layer of the name the active layer of the document's layout window;
// false when the document is not open or has no such layer.
bool SetActiveLayer(const UIDRef& document, const std::string& layer);

// One pass of the host's event processing, as a plug-in waiting in it runs it
// (UIState::SetEventPassDriver); false when no driver plays it.
bool RunEventPass();
// The host's idle time: the idle tasks, in the order they were added.
void RunIdleTasks();
// The commands scheduled so far, as the host runs them between events.
void RunScheduledCommands();

// What a person selects with the tools (UserDriverSelection.cpp): page items with the
// selection tool, a range of a story with the text tool (a range inside a table cell selects
// the table as well), cells of a table (rows [top, bottom), columns [left, right)), or
// nothing. Each replaces the selection of the active context and tells its observers; false
// without a session or for nothing to select.
bool SelectPageItems(const UIDList& items);
bool SelectText(const UIDRef& story, int32_t start, int32_t end);
bool SelectTableCells(const UIDRef& table, int32_t top, int32_t left, int32_t bottom, int32_t right);
bool DeselectAll();
// The range of a story selected now, as the text tool shows it; false when the selection is
// no text range.
bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& end);
}  // namespace UserDriver
