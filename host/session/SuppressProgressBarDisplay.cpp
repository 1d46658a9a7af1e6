/*
 * Ties a progress suppression to an object's lifetime: the constructor begins it in the current
 * session's UserInteraction and keeps the returned record number, which the destructor hands back
 * to end it.
 */
#include "host/session/SuppressProgressBarDisplay.h"

#include "host/cmd/CommandProcessor.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

namespace {

size_t processedCommands() {
    Session* session = Session::Current();
    return session ? session->GetCommandProcessor().GetProcessedCommands().size() : 0;
}

}  // namespace

SuppressProgressBarDisplay::SuppressProgressBarDisplay()
    : fSink(Session::Current() ? &Session::Current()->GetUserInteraction() : nullptr) {
    if (fSink) fRecord = fSink->BeginProgressSuppression(processedCommands());
}

SuppressProgressBarDisplay::~SuppressProgressBarDisplay() {
    if (UserInteraction* sink = Sink()) sink->EndProgressSuppression(fRecord, processedCommands());
}

UserInteraction* SuppressProgressBarDisplay::Sink() const {
    // A suppression that outlives its session ends with nothing to tell.
    Session* session = Session::Current();
    // fSink is only compared here, not dereferenced, since the session it came from may be gone.
    return session && &session->GetUserInteraction() == fSink ? fSink : nullptr;
}
