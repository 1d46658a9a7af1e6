#pragma once

// The failed server calls of this process, each with the request it failed to have answered:
// its operation and the digest of what it asked (the SOAP envelope, or the HTTP path with its
// fields). When the same request is asked again and answered, the failures it had are taken back
// (the log keeps them): the action that asked again went on with the answer. A failure whose
// request is not known (nothing was sent, or the call failed after its answer came) is never
// taken back.
//
// The failures an action collects to tell (inKARNLogicFailureCollection) carry the request that
// was being told when they were collected, and ask here whether it was answered since.
//
// Main thread only, like every server call.

#include <map>
#include <string>
#include <vector>

class dtpFailedRequests {
public:
    static dtpFailedRequests& it();

    // A request's identity: the operation and the digest of its content; empty for no content.
    static std::string identity(const std::string& operation, const std::string& content);

    // A call begins: what failed before is no longer being told.
    void callBegins() { fFailing.clear(); }
    // The call of this request failed: the failure noted and the reports told from now until the
    // next call begins are this request's.
    void failing(const std::string& request);
    const std::string& failingRequest() const { return fFailing; }

    // A failed call, of the request being told. Returns its number: failures are numbered from 1
    // on, in order, and a number once given stays given.
    unsigned long noteFailedCall();
    // The number of the latest failed call; 0 before any.
    unsigned long failedCalls() const { return static_cast<unsigned long>(fCalls.size()); }
    // Whether a call that failed after the one numbered `mark` still stands (its request was not
    // answered since).
    bool failedSince(unsigned long mark) const;

    // A moment in the order of failures and answers, for what is collected to be judged later.
    unsigned long now() const { return fClock; }
    // The request was answered, in a call that began when the latest failed call was numbered
    // `failedAtAsk`: its failures till then are taken back. A call during which another failed
    // is no answer to go by.
    void answered(const std::string& request, unsigned long failedAtAsk);
    // Whether the request was answered after the moment.
    bool answeredAfter(const std::string& request, unsigned long moment) const;

private:
    struct FailedCall {
        std::string request;
        unsigned long moment = 0;
    };

    unsigned long fClock = 0;
    std::string fFailing;
    std::vector<FailedCall> fCalls;
    // The requests that failed once, and when each was last answered (0: not since it failed).
    std::map<std::string, unsigned long> fLastAnswered;
};
