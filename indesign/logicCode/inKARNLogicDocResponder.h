#pragma once

// Hears a document being opened: warns when it was last saved on another platform (its image
// links may be missing), and, when the preferences ask for it, relinks its assets from the
// server.

#include "host/session/Responder.h"

class inKARNLogicDocResponder : public Responder {
public:
    using Responder::Responder;

    void Respond(ISignalMgr* signal) override;
};
