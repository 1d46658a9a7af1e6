#pragma once

#include "host/core/HostImpl.h"
#include "host/session/IResponder.h"

// The base of a responder; it ignores every signal until a plug-in says otherwise.
class Responder : public HostImpl<IResponder> {
public:
    explicit Responder(HostObject& owner) : HostImpl<IResponder>(owner) {}
    void Respond(ISignalMgr*) override {}
};
