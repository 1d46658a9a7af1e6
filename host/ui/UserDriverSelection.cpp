/*
 * Passes selection requests to the active context's selection manager, which every function here
 * fetches anew through QuerySelection, so nothing is cached between calls and a change of session
 * or context is picked up by the next one.
 */
#include "host/ui/UserDriver.h"

#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "host/ui/ISelection.h"

namespace {
// Null when there is no current session, no selection utils or no active selection; callers make
// one test for all three.
InterfacePtr<ISelectionManager> QuerySelection() {
    Session* session = Session::Current();
    InterfacePtr<ISelectionUtils> utils(
        static_cast<ISelectionUtils*>(session ? session->QueryUtils(IID_ISELECTIONUTILS) : nullptr));
    return InterfacePtr<ISelectionManager>(utils ? utils->QueryActiveSelection() : nullptr);
}
}  // namespace

namespace UserDriver {

bool SelectPageItems(const UIDList& items) {
    InterfacePtr<ISelectionManager> selection = QuerySelection();
    if (!selection || items.IsEmpty()) return false;
    selection->SelectItems(items);
    return true;
}

bool SelectText(const UIDRef& story, int32_t start, int32_t end) {
    InterfacePtr<ISelectionManager> selection = QuerySelection();
    // An empty range passes: 5 to 5 is handed on, 5 to 4 is refused.
    if (!selection || story.GetDataBase() == nullptr || end < start) return false;
    selection->SelectText(story, start, end);
    return true;
}

bool SelectTableCells(const UIDRef& table, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    InterfacePtr<ISelectionManager> selection = QuerySelection();
    // The ends are exclusive, so top 1 and bottom 3 mean rows 1 and 2, and equal bounds, holding
    // no cell, are refused.
    if (!selection || table.GetDataBase() == nullptr || bottom <= top || right <= left) return false;
    selection->SelectTableCells(table, top, left, bottom, right);
    return true;
}

bool DeselectAll() {
    InterfacePtr<ISelectionManager> selection = QuerySelection();
    // True does not mean that something had been selected before.
    if (!selection) return false;
    selection->DeselectAll();
    return true;
}

bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& end) {
    InterfacePtr<ISelectionManager> selection = QuerySelection();
    // Without a manager the && stops here and the three outputs keep the caller's values.
    return selection && selection->GetTextSelection(story, start, end);
}

}  // namespace UserDriver
