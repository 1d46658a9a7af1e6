/*
 * Has the event-handler scripts read anew when the process folder reports a change; the
 * constructor attaches the single instance to that subject, so it() must have been called once
 * before changes are noticed.
 */
#include "indesign/logicCode/dtpScriptFolderObserver.h"

#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpProcessSingleton.h"
#include "indesign/logicCode/dtpKARNLogicEventScripts.h"

dtpScriptFolderObserver::dtpScriptFolderObserver() {
    addSubject(&dtpProcessFolderChange::it);
}

dtpScriptFolderObserver& dtpScriptFolderObserver::it() {
    return dtpProcessSingleton<dtpScriptFolderObserver>::get();
}

void dtpScriptFolderObserver::update(Subject* subject) {
    if (subject == &dtpProcessFolderChange::it) dtpKARNLogicEventScripts::rescan();
}
