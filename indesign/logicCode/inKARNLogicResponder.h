#pragma once

// Keeps the page-item data of placed graphics across a link update: before the update the
// data of each linked object is saved under the link's resource; afterwards it is put back
// onto the objects that come out of the update without data (a graphic imported anew).

#include "host/db/UIDRef.h"
#include "host/session/Responder.h"

class UIDList;

class inKARNLogicResponder : public Responder {
public:
    using Responder::Responder;

    void Respond(ISignalMgr* signal) override;

    // The linked object (the page item that shows the linked file) and the link's resource
    // of the list's entry at the index; both stay null when the entry is no link. In this
    // host each link is its own resource.
    static void getLinkInfo(const UIDList& links, int32_t index, UIDRef& object, UIDRef& resource);
};
