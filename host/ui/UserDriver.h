#pragma once

// Acts on panels and dialogs as a person does, through the widgets' data and so through the
// observers attached to them. A widget that is not found below the root, not shown or not
// enabled is not acted on: the call answers false and nothing changes.

#include "host/core/PMString.h"
#include "host/ui/UIIDs.h"

class IControlView;
class IDialog;

namespace UserDriver {
// A button is pressed (its boolean data tells its observers true, then falls back
// silently); a check box toggles; any other widget takes the focus of its dialog.
bool Click(IControlView* root, WidgetID id);
bool Click(IDialog& dialog, WidgetID id);
// Types the text into a text field, replacing what it held.
bool SetText(IControlView* root, WidgetID id, const PMString& text);
bool SetText(IDialog& dialog, WidgetID id, const PMString& text);
// Sets a check box to the state, as clicks until it shows it would.
bool SetCheckBox(IControlView* root, WidgetID id, bool selected);
bool SetCheckBox(IDialog& dialog, WidgetID id, bool selected);
// Chooses the drop-down's entry with the text; false when it has none.
bool ChooseDropDownEntry(IControlView* root, WidgetID id, const PMString& entry);
bool ChooseDropDownEntry(IDialog& dialog, WidgetID id, const PMString& entry);

// Keys a dialog understands by itself: Enter presses OK, Escape presses Cancel.
enum class Key { kEnter, kEscape };
bool PressKey(IDialog& dialog, Key key);

// The host's idle time: the idle tasks, in the order they were added.
void RunIdleTasks();
// The commands scheduled so far, as the host runs them between events.
void RunScheduledCommands();
}  // namespace UserDriver
