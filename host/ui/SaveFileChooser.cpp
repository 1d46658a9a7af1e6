/*
 * Keeps a default name and filters until ShowDialog asks the session's user interaction for a
 * choice, which the caller then reads.
 */
#include "host/ui/SaveFileChooser.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

void SaveFileChooser::AddFilter(const PMString& extension, const PMString& description) {
    fFilters.emplace_back(extension, description);
}

void SaveFileChooser::ShowDialog() {
    // Dropping the earlier choice makes a showing without a session count as cancelled.
    fChosen = IDFile();
    Session* session = Session::Current();
    if (!session) return;
    std::vector<FileFilter> filters;
    for (const auto& [extension, description] : fFilters) {
        PMString shown = description;
        shown.Translate();
        filters.push_back({extension.GetUTF8String(), shown.GetUTF8String()});
    }
    fChosen = session->GetUserInteraction().ChooseFileToSave(fName, filters);
}
