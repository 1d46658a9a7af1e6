// The link the editor-link dialog edits: one for the plug-in, made on first use and gone with
// the plug-in (and between tests, with the other process-wide instances).

#include "generic/dtpKARNURL.h"
#include "generic/dtpProcessSingleton.h"

dtpKARNURL* dtpKARNURL::uiURL() { return &dtpProcessSingleton<dtpKARNURL>::get(); }
