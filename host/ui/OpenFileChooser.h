#pragma once

// The host's open-file chooser: a title (a localisation key translated when shown), the kinds
// of file offered (an extension and its description key), then the file the user chose to
// open. The headless host takes the choice from the session's queue of file choices
// (UserInteraction::QueueFileChoice), shared with the save-file and folder choosers, and
// records each showing among the file choosers with its title as the name; without a session
// or a queued choice the user cancels. Opening the chosen file is the caller's business
// (LayoutHelper::OpenDocument opens a document without a window).

#include "host/core/IDFile.h"
#include "host/core/PMString.h"

#include <utility>
#include <vector>

class OpenFileChooser {
public:
    void SetTitle(const PMString& title) { fTitle = title; }
    void AddFilter(const PMString& extension, const PMString& description);
    void ShowDialog();
    bool IsChosen() const { return !fChosen.IsEmpty(); }
    IDFile GetIDFile() const { return fChosen; }

private:
    PMString fTitle;
    std::vector<std::pair<PMString, PMString>> fFilters;
    IDFile fChosen;
};
