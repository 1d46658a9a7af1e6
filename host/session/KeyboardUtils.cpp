/*
 * Asks the session afresh on every call and keeps no key state here.
 */
#include "host/session/KeyboardUtils.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

bool IsShiftKeyPressed() {
    Session* session = Session::Current();
    return session && session->GetUserInteraction().IsShiftKeyPressed();
}
