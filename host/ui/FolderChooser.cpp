/*
 * Asks the session's user interaction for the folder, translating a copy of the title so that
 * fTitle keeps its key.
 */
#include "host/ui/FolderChooser.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

void FolderChooser::ShowDialog() {
    // Cleared first, so that a return without a session leaves nothing chosen.
    fChosen = IDFile();
    Session* session = Session::Current();
    if (!session) return;
    PMString shown = fTitle;
    shown.Translate();
    fChosen = session->GetUserInteraction().ChooseFileToSave(shown, {});
}
