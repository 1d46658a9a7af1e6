#pragma once

// The command facade of the logic plug-in; it keeps no state of its own.

#include "host/core/HostImpl.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"

class inKARNLogicCmd : public HostImpl<IinKARNLogicCmd> {
public:
    using HostImpl<IinKARNLogicCmd>::HostImpl;

    // "Main": the server keeps its main workspace under that fixed id.
    dtpWorkspaceID getMainWorkspaceID() const override;
};
