/*
 * Holds the title and filters until ShowDialog, which passes translated copies to the session's
 * user interaction and keeps the answer for the caller.
 */
#include "host/ui/OpenFileChooser.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

void OpenFileChooser::AddFilter(const PMString& extension, const PMString& description) {
    fFilters.emplace_back(extension, description);
}

void OpenFileChooser::ShowDialog() {
    // Cleared first, so a showing without a session leaves no earlier choice.
    fChosen = IDFile();
    Session* session = Session::Current();
    if (!session) return;
    PMString title = fTitle;
    // Only the copy is translated; fTitle keeps its key.
    title.Translate();
    std::vector<FileFilter> filters;
    for (const auto& [extension, description] : fFilters) {
        PMString shown = description;
        shown.Translate();
        filters.push_back({extension.GetUTF8String(), shown.GetUTF8String()});
    }
    fChosen = session->GetUserInteraction().ChooseFileToSave(title, filters);
}
