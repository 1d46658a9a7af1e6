#pragma once

// The host's save-file chooser: a default file name, the kinds of file offered (an extension
// and its description, a localisation key translated when shown), then the user's choice.
// The headless host takes the choice from the session's queue
// (UserInteraction::QueueFileChoice) and records every showing; without a session or a
// queued choice the user cancels.

#include "host/core/IDFile.h"
#include "host/core/PMString.h"

#include <vector>

class SaveFileChooser {
public:
    void SetFilename(const PMString& name) { fName = name; }
    void AddFilter(const PMString& extension, const PMString& description);
    void ShowDialog();
    bool IsChosen() const { return !fChosen.IsEmpty(); }
    IDFile GetIDFile() const { return fChosen; }

private:
    PMString fName;
    std::vector<std::pair<PMString, PMString>> fFilters;
    IDFile fChosen;
};
