#pragma once

// Carries the document observer on every new or opened document until it closes, and
// refreshes the adornments of the front document when a layout window opens.

#include "host/session/Responder.h"

class inKARNUIResponder : public Responder {
public:
    using Responder::Responder;
    void Respond(ISignalMgr* signal) override;
};
