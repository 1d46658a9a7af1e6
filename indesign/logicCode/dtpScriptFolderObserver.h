#pragma once

#include "generic/dtpSubjectObserver.h"

// Rescans the event-handler folder when the process folder changes.
class dtpScriptFolderObserver : public Observer {
public:
    // Made on first use and attached to the process-folder subject.
    static dtpScriptFolderObserver& it();

    void update(Subject* subject) override;

private:
    template <class T>
    friend class dtpProcessSingleton;
    dtpScriptFolderObserver();
};
