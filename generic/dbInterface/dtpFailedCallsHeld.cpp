/*
 * Keeps the holders of a thread as a stack: the constructor puts its object on top and the
 * destructor puts back the one it found, so holders must end in the reverse order of their making,
 * as scopes do. A failed call goes to the top holder with its request, reader and moment, by which
 * tellFirst later passes over failures answered since.
 */
#include "generic/dbInterface/dtpFailedCallsHeld.h"

#include "generic/dbInterface/dtpFailedRequests.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpReportFailedCall.h"

namespace {

thread_local dtpFailedCallsHeld* sInnermost = nullptr;

}  // namespace

dtpFailedCallsHeld::dtpFailedCallsHeld() : fOuter(sInnermost) {
    sInnermost = this;
}

dtpFailedCallsHeld::~dtpFailedCallsHeld() {
    sInnermost = fOuter;
}

bool dtpFailedCallsHeld::hold(const char* file, int line, const char* operation, const std::string& text,
                              const std::wstring& inWords) {
    dtpFailedCallsHeld* holder = sInnermost;
    if (holder == nullptr) return false;
    dtpLogMessage::error(file, line, operation, "%s", text.c_str());
    const dtpFailedRequests& requests = dtpFailedRequests::it();
    holder->fHeld.push_back(
        Held{file, line, operation, text, inWords, requests.failingRequest(), requests.failingReader(), requests.now()});
    return true;
}

void dtpFailedCallsHeld::tellFirst() {
    // Emptying the member before telling makes a second call find nothing.
    const std::vector<Held> held = std::move(fHeld);
    fHeld.clear();
    const dtpFailedRequests& requests = dtpFailedRequests::it();
    for (const Held& failure : held) {
        // Taken back: its reader asked again and was answered. A failure of no known request or
        // reader stands.
        if (!failure.request.empty() && failure.reader != 0 &&
            requests.answeredAfter(failure.request, failure.reader, failure.moment))
            continue;
        dtpReportFailedCall::method(failure.file, failure.line, failure.operation, failure.text, failure.inWords);
        // Failures after the first standing one are dropped here, since hold has already logged
        // them.
        return;
    }
}
