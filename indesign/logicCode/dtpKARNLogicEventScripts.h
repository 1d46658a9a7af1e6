#pragma once

// The event-handler scripts of the logic events: the handler folder's files with their event
// filters, the file looked up last, and the two switches handed to the script runner.

#include <string>

namespace dtpKARNLogicEventScripts {
// Reads the handler folder anew: every "jsx" and "jsxbin" file of the "scripts" working
// folder, or of "KARNEventHandlers" in the host's scripts folder when that working folder is
// missing; each file starts with the default filter. A file another user owns or may write
// (see TrustedFile) is left out, told in the log. The file looked up last is looked up again
// by its name in what was read.
void rescan();
// Makes the named file the active one, scanning the folder on the first call; no file is
// active when the name is not a file of the folder.
void lookUp(const std::wstring& name);
bool hasActiveFile();
// Runs the active file for the event unless its filter holds the event, the file is gone, or
// another user now owns or may write it (told in the log).
void runActive(const std::wstring& eventName);
// The active file's filter; false when no file is active.
bool addToActiveFilter(const std::wstring& eventName);
bool removeFromActiveFilter(const std::wstring& eventName);

bool showError();
void setShowError(bool show);
bool invokeDebugger();
void setInvokeDebugger(bool invoke);
}  // namespace dtpKARNLogicEventScripts
