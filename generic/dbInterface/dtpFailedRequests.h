#pragma once

#include "generic/dbInterface/dtpFailedCallsHeld.h"

// The failed server calls of this process, each with the request it failed to have answered (its
// operation and the digest of what it asked: the SOAP envelope, or the HTTP path with its fields)
// and the reader that asked it. A reader is the code that reads one thing and goes on with the
// answer; a failure is taken back (the log keeps it) when, and only when, that same reader asked
// the request again and was answered: it then went on with the answer. Another reader answered
// for the same request used its own answer, while the one that failed went on without one. A
// call made outside any reader is a reader of its own: what it fails is never taken back, and its
// answer takes back nothing. A failure whose request is not known (nothing was sent, or the call
// failed after its answer came) is never taken back either.
//
// The failures an action collects to tell (inKARNLogicFailureCollection) carry the request and
// reader that were being told when they were collected, and ask here whether they were answered
// since.
//
// Main thread only, like every server call.

#include <map>
#include <string>
#include <utility>
#include <vector>

class dtpFailedRequests {
public:
    static dtpFailedRequests& it();

    // A request's identity: the operation and the digest of its content; empty for no content.
    static std::string identity(const std::string& operation, const std::string& content);

    // A reader's number; 0 is no reader.
    using Reader = unsigned long;
    // A reader of its own, to ask through (Reading) as often as it reads the thing again.
    Reader newReader() { return ++fReaders; }
    // The calls from `beginReading` to its `endReading` are the reader's; readings nest, the
    // innermost one asks.
    void beginReading(Reader reader) { fReading.push_back(reader); }
    void endReading() {
        if (!fReading.empty()) fReading.pop_back();
    }
    Reader currentReader() const { return fReading.empty() ? 0 : fReading.back(); }
    // The reader a read that asks again reads as: the current one, or one of its own outside any.
    Reader readerHere() { return currentReader() != 0 ? currentReader() : newReader(); }
    // A reading for a scope: of a new reader, or of one the caller keeps to ask again with.
    class Reading {
    public:
        Reading() : Reading(it().newReader()) {}
        explicit Reading(Reader reader) : fReader(reader) { it().beginReading(reader); }
        ~Reading() { it().endReading(); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        Reader reader() const { return fReader; }

    private:
        Reader fReader;
    };

    // Reads as the current reader, or as a reader of its own outside any; when a call of the
    // read failed, the same reader reads once more, and what it is answered then takes back what
    // failed the first time.
    // The first refusal is held (logged) until the second ask: it is told only when that one
    // fails too, once, by the second.
    template <class Read>
    static void readAskingAgainOnce(Read&& read) {
        const Reading reading(it().readerHere());
        const unsigned long before = it().failedCalls();
        {
            const dtpFailedCallsHeld firstAsk;
            read();
        }
        if (it().failedSince(before)) read();
    }

    // A first ask that is asked again at once, before anything goes on without its answer (a
    // client cache's fill, dtpCacheFill): the failed calls noted while it lives are left unnumbered
    // (the log keeps them), so that no mark counts a failure its own reader never went on with.
    // The ask again is numbered as any call, also inside another's first ask (AskAgain).
    class FirstAsk {
    public:
        FirstAsk() : fOuter(it().fFirstAsk), fUnnumberedBefore(it().fUnnumbered), fNumberedBefore(it().failedCalls()) {
            it().fFirstAsk = true;
        }
        ~FirstAsk() { it().fFirstAsk = fOuter; }
        FirstAsk(const FirstAsk&) = delete;
        FirstAsk& operator=(const FirstAsk&) = delete;
        // Whether a call failed while it lived, numbered or not.
        bool failed() const {
            return it().fUnnumbered != fUnnumberedBefore || it().failedCalls() != fNumberedBefore;
        }

    private:
        bool fOuter;
        unsigned long fUnnumberedBefore;
        unsigned long fNumberedBefore;
    };
    class AskAgain {
    public:
        AskAgain() : fOuter(it().fFirstAsk) { it().fFirstAsk = false; }
        ~AskAgain() { it().fFirstAsk = fOuter; }
        AskAgain(const AskAgain&) = delete;
        AskAgain& operator=(const AskAgain&) = delete;

    private:
        bool fOuter;
    };

    // A user's action begins or ends (the failures it tells once are collected from here on, or
    // no more): what code outside any reader reads in one action is one reader's.
    void actionBoundary() { ++fActions; }
    unsigned long action() const { return fActions; }

    // A call begins: what failed before is no longer being told.
    void callBegins() {
        fFailing.clear();
        fFailingReader = 0;
    }
    // The call of this request, by the current reader, failed: the failure noted and the reports
    // told from now until the next call begins are this request's and this reader's.
    void failing(const std::string& request);
    const std::string& failingRequest() const { return fFailing; }
    Reader failingReader() const { return fFailingReader; }

    // A failed call, of the request being told. Returns its number: failures are numbered from 1
    // on, in order, and a number once given stays given. Within a FirstAsk it is left unnumbered,
    // and the latest number is returned.
    unsigned long noteFailedCall();
    // The number of the latest failed call; 0 before any.
    unsigned long failedCalls() const { return static_cast<unsigned long>(fCalls.size()); }
    // Whether a call that failed after the one numbered `mark` still stands (its reader did not
    // ask its request again and was answered since).
    bool failedSince(unsigned long mark) const;

    // A moment in the order of failures and answers, for what is collected to be judged later.
    unsigned long now() const { return fClock; }
    // The request was answered to the current reader, in a call that began when the latest
    // failed call was numbered `failedAtAsk`: that reader's failures of it till then are taken
    // back. A call during which another failed is no answer to go by.
    void answered(const std::string& request, unsigned long failedAtAsk);
    // Whether the reader's request was answered to it after the moment.
    bool answeredAfter(const std::string& request, Reader reader, unsigned long moment) const;

private:
    struct FailedCall {
        std::string request;
        Reader reader = 0;
        unsigned long moment = 0;
    };
    using Asked = std::pair<std::string, Reader>;

    unsigned long fClock = 0;
    bool fFirstAsk = false;
    unsigned long fUnnumbered = 0;
    unsigned long fActions = 0;
    Reader fReaders = 0;
    std::vector<Reader> fReading;
    std::string fFailing;
    Reader fFailingReader = 0;
    std::vector<FailedCall> fCalls;
    // The requests that failed once, by the reader that asked them, and when each was last
    // answered to that reader (0: not since it failed).
    std::map<Asked, unsigned long> fLastAnswered;
};
