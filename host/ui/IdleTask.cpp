/*
 * Ties an idle task's life to its registration with the toolkit: an installed task holds a
 * reference to itself, given back by UninstallTask.
 */
#include "host/ui/IIdleTask.h"

#include "host/ui/UIState.h"

#include <sstream>

CIdleTask::~CIdleTask() {
    if (!fInstalled) return;
    if (UIState* toolkit = UIState::Current()) toolkit->RemoveIdleTask(fIdleName);
}

void CIdleTask::InstallTask(uint32_t) {
    UIState* toolkit = UIState::Current();
    if (fInstalled || !toolkit) return;
    fInstalled = true;
    std::ostringstream name;
    // The address keeps two tasks with the same TaskName apart.
    name << TaskName() << "@" << static_cast<const void*>(this);
    fIdleName = name.str();
    // Held by the host while installed.
    AddRef();
    toolkit->AddIdleTask(fIdleName, [this] {
        // RunThread may uninstall the task and so drop the installed reference; this one keeps the
        // object alive until the callback has finished with it.
        AddRef();
        if (RunThread(0) == kEndOfTime && fInstalled) UninstallTask();
        Release();
    });
}

void CIdleTask::UninstallTask() {
    if (!fInstalled) return;
    // Cleared before Release, which may destroy the object: the destructor then finds nothing to
    // remove.
    fInstalled = false;
    if (UIState* toolkit = UIState::Current()) toolkit->RemoveIdleTask(fIdleName);
    Release();
}
