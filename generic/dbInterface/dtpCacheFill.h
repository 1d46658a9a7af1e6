#pragma once

// How every client cache of the server's lists is filled: only from an answer. A read the server
// refused (an error status, a dropped connection, a fault) leaves the cache unread, never empty
// and kept: what a reader would compose from an empty table (a write without the conversions, a
// transformation judged invalid) is not what the server holds.
//
// A refused ask is asked again at once, before anyone goes on without its answer; answered then,
// the first refusal is the log's alone and counts nowhere. Refused again, it is counted and told
// once as the second refusal, and the cache stays unread: the next reader (another reader, or the
// same one in a later action) asks again, while the reader that met the refusal is not asked for
// it again within its action, so that a server that refuses for good costs two calls per reader
// and its failure, which stands, is not taken back under what that reader went on with. Each of
// that reader's later reads of the unread cache counts the refusal again, untold, so that every
// mark of the reader's work sees the table it could not get.
//
// Main thread only, like every server call.

#include "generic/dbInterface/dtpFailedCallsHeld.h"
#include "generic/dbInterface/dtpFailedRequests.h"

#include <string>

class dtpCacheFill {
public:
    // Whether the cache holds an answer.
    bool isRead() const { return fRead; }
    // The cache is emptied: unread, and the next reader asks.
    void clear() {
        fRead = false;
        fRefused = false;
    }

    // Fills the cache unless it holds an answer or its reader was refused it in this action.
    // `ask` makes one call and fills the cache from the answer alone; it answers whether it was
    // answered (a call it noted as failed is no answer either way). Whether the cache holds an
    // answer now.
    template <class Ask>
    bool fill(Ask&& ask) {
        if (fRead) return true;
        dtpFailedRequests& failures = dtpFailedRequests::it();
        if (fRefused && fRefusedReader == failures.currentReader() && fRefusedInAction == failures.action()) {
            // Not asked again, and no answer either: what this reader reads from here on sees the
            // refusal as its own, which was told when it came.
            failures.callBegins();
            failures.failing(fRefusedRequest);
            failures.noteFailedCall();
            return false;
        }
        const bool answered = askAgainIfRefused(ask);
        fRead = answered;
        fRefused = !answered;
        fRefusedRequest = answered ? std::string() : failures.failingRequest();
        fRefusedReader = failures.currentReader();
        fRefusedInAction = failures.action();
        return fRead;
    }

    // One read of a cache kept by key (an entry, or the list of some), under the same rule: a
    // refused ask is asked again at once, and answered then, the first refusal is the log's
    // alone. `ask` makes one call and keeps only what the server answered; it answers false when
    // it knows it was not answered (a call it noted as failed is no answer either way). Whether
    // the server answered. Unlike a fill, it keeps no memory of a refusal: each read of an entry
    // the server refuses for good costs its two calls.
    template <class Ask>
    static bool askAgainIfRefused(Ask&& ask) {
        {
            const dtpFailedCallsHeld firstRefusal;
            const dtpFailedRequests::FirstAsk first;
            if (ask() && !first.failed()) return true;
        }
        dtpFailedRequests& failures = dtpFailedRequests::it();
        const dtpFailedRequests::AskAgain again;
        const unsigned long failedBefore = failures.failedCalls();
        return ask() && failures.failedCalls() == failedBefore;
    }

private:
    bool fRead = false;
    bool fRefused = false;
    std::string fRefusedRequest;
    dtpFailedRequests::Reader fRefusedReader = 0;
    unsigned long fRefusedInAction = 0;
};
