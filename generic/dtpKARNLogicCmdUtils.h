#pragma once

// What the host-independent code asks of the logic plug-in's command facade, which lives on
// the host's utilities object. Declared here and defined by the plug-in's host integration
// (indesign/logicCode in the logic plug-in), like dtpKARNUtils.

#include "generic/dtpWorkspaceID.h"

struct dtpKARNLogicCmdUtils {
    dtpKARNLogicCmdUtils() = delete;

    // The main workspace of the server connection ("Main"). Empty, after an assertion, when
    // the host offers no command facade.
    static dtpWorkspaceID getMainWorkspaceID();
};
