#pragma once

// Whether the user holds the Shift key now: the current session's user interaction says
// so (UserInteraction::SetShiftKeyPressed); false without a session.
bool IsShiftKeyPressed();
