#pragma once

// The data exchange handler of the plug-in's drag flavour. Its object also carries the logic
// plug-in's place data, the request a drag source fills and the layout drop places; the host
// base keeps whether a drag filled it.

#include "host/ui/DragDrop.h"

class inKARNTreeDDDataExHandler : public CDataExchangeHandlerFor {
public:
    explicit inKARNTreeDDDataExHandler(HostObject& owner) : CDataExchangeHandlerFor(owner) {}
    PMFlavor GetFlavor() const override;
};
