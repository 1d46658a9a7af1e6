#pragma once

// The host's folder chooser: a title (a localisation key translated when shown), then the
// folder the user chose. The headless host takes the choice from the session's queue of file
// choices (UserInteraction::QueueFileChoice), shared with the save-file chooser, and records
// each showing among the file choosers with its title as the name and no filter; without a
// session or a queued choice the user cancels.

#include "host/core/IDFile.h"
#include "host/core/PMString.h"

class FolderChooser {
public:
    void SetTitle(const PMString& title) { fTitle = title; }
    void ShowDialog();
    bool IsChosen() const { return !fChosen.IsEmpty(); }
    IDFile GetIDFile() const { return fChosen; }

private:
    PMString fTitle;
    IDFile fChosen;
};
