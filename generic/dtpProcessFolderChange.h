#pragma once

#include "generic/dtpSubjectObserver.h"

// Announces that the process folder has moved (a new working-folder setting, or a new log
// configuration written into it); observers re-read what lives there.
class dtpProcessFolderChange : public Subject {
public:
    static dtpProcessFolderChange it;
};
