/*
 * Keeps a note of the front document and the change count at which its placed items were last
 * read, and reads them again when that note no longer fits or the caller forces it. The idle task
 * and direct callers both go through refresh, so they share the one note in gLast. The list read
 * goes to the tree controller, which gets an empty one when no document is in front.
 */
#include "indesign/uiCode/inKARNStructureTreeMountedItems.h"

#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/session/Session.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/UIState.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <cstdint>

namespace {
const char* const kIdleTaskName = "inKARNStructureTreeMountedItems";

// What the placed items were last read from.
struct LastRead {
    // Only compared with the front document's database, never dereferenced.
    const Database* document = nullptr;
    std::uint64_t changeCount = 0;
    bool read = false;
};
LastRead gLast;

void forget() { gLast = LastRead(); }
const dtpProcessReset::Registration kResetLastRead(&forget);

UIDRef frontDocument() {
    Session* session = Session::Current();
    InterfacePtr<ILayoutUIUtils> layout(
        static_cast<ILayoutUIUtils*>(session != nullptr ? session->QueryUtils(IID_ILAYOUTUIUTILS) : nullptr));
    return layout ? layout->GetFrontDocument() : UIDRef();
}

void idlePass() { inKARNStructureTreeMountedItems::refresh(false); }
}  // namespace

bool inKARNStructureTreeMountedItems::refresh(bool force) {
    if (!dtpTreeModel::it()->markMountedItems) {
        // Dropping the note makes the first pass after the marking is switched on again read the
        // items, even if the document's count has not moved.
        gLast.read = false;
        return false;
    }
    const UIDRef document = frontDocument();
    const Database* db = document.GetDataBase();
    const std::uint64_t count = db ? db->GetChangeCount() : 0;
    if (!force && gLast.read && gLast.document == db && gLast.changeCount == count) return false;
    std::vector<dtpObjectDetailRequest> placed;
    if (db) {
        InterfacePtr<IinKARNLogicDocCmd> docCmd(document, IID_IINKARNLOGICDOCCMD);
        if (docCmd) placed = docCmd->getPlacedObjects();
    }
    // Reading may itself move the count (the logic plug-in's caches): take it afterwards.
    gLast = LastRead{db, db ? db->GetChangeCount() : 0, true};
    dtpTreeController::setMountedItems(placed);
    return true;
}

void inKARNStructureTreeMountedItems::install() {
    UIState* toolkit = UIState::Current();
    if (!toolkit) return;
    // Removing first keeps a repeated install from leaving two entries under this name.
    toolkit->RemoveIdleTask(kIdleTaskName);
    toolkit->AddIdleTask(kIdleTaskName, &idlePass);
}

void inKARNStructureTreeMountedItems::uninstall() {
    if (UIState* toolkit = UIState::Current()) toolkit->RemoveIdleTask(kIdleTaskName);
}
