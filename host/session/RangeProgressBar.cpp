/*
 * Ties a progress bar in the user interaction to the lifetime of this object. The constructor
 * opens it and keeps the sink and the bar's number, which later calls pass back. Each of those
 * calls goes through Sink first.
 */
#include "host/session/RangeProgressBar.h"

#include "host/session/Session.h"
#include "host/session/UserInteraction.h"

RangeProgressBar::RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool, bool allowCancel,
                                   const void*, int32_t)
    : fSink(Session::Current() ? &Session::Current()->GetUserInteraction() : nullptr), fPosition(minimum) {
    if (fSink)
        fBar = fSink->OpenProgressBar(title, minimum, maximum, allowCancel);
}

RangeProgressBar::~RangeProgressBar() {
    if (UserInteraction* sink = Sink())
        sink->CloseProgressBar(fBar);
}

UserInteraction* RangeProgressBar::Sink() const {
    // A bar that outlives its session shows nothing more.
    Session* session = Session::Current();
    // The stored pointer may outlive its target, so it is compared with the current session's
    // before use.
    return session && &session->GetUserInteraction() == fSink ? fSink : nullptr;
}

void RangeProgressBar::SetPosition(int32_t position) {
    // The position is kept even when no bar is shown.
    fPosition = position;
    if (UserInteraction* sink = Sink())
        sink->SetProgressPosition(fBar, position);
}

bool RangeProgressBar::WasCancelled(bool resetCancel) {
    UserInteraction* sink = Sink();
    return sink && sink->IsProgressCancelled(fBar, resetCancel);
}
