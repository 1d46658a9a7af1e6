/*
 * Ties a wait cursor to an object's lifetime: construction acquires it from the current session's
 * UserInteraction, and destruction releases it under the record number received then.
 */
#include "host/session/WaitCursor.h"

#include "host/cmd/CommandProcessor.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

namespace {

size_t processedCommands() {
    // Both callers have found a session before they ask, so the 0 is just a fallback.
    Session* session = Session::Current();
    return session ? session->GetCommandProcessor().GetProcessedCommands().size() : 0;
}

}  // namespace

WaitCursor::WaitCursor() : fSink(Session::Current() ? &Session::Current()->GetUserInteraction() : nullptr) {
    if (fSink) fRecord = fSink->AcquireWaitCursor(processedCommands());
}

WaitCursor::~WaitCursor() {
    if (UserInteraction* sink = Sink()) sink->ReleaseWaitCursor(fRecord, processedCommands());
}

UserInteraction* WaitCursor::Sink() const {
    // A cursor that outlives its session is released with nothing to tell.
    Session* session = Session::Current();
    return session && &session->GetUserInteraction() == fSink ? fSink : nullptr;
}
