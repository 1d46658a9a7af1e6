/*
 * Judges whether a failed call still stands by comparing moments of one counter, fClock, which
 * moves on with failures and accepted answers. For each call, failing must set the request and
 * reader before noteFailedCall stores them. A later answer to the same pair gets a larger moment
 * and so takes the failure back.
 */
#include "generic/dbInterface/dtpFailedRequests.h"

#include "generic/dtpProcessSingleton.h"

#include <openssl/evp.h>

#include <cstdio>

dtpFailedRequests& dtpFailedRequests::it() {
    return dtpProcessSingleton<dtpFailedRequests>::get();
}

std::string dtpFailedRequests::identity(const std::string& operation, const std::string& content) {
    if (content.empty()) return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(content.data(), content.size(), digest, &length, EVP_sha256(), nullptr) != 1) return std::string();
    std::string text = operation + " ";
    for (unsigned int at = 0; at < length; ++at) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[at]);
        text += pair;
    }
    return text;
}

void dtpFailedRequests::failing(const std::string& request) {
    ++fClock;
    fFailing = request;
    fFailingReader = currentReader();
    // An entry already there keeps its answer's moment; a new failure gets a larger one, so the
    // old answer does not cover it.
    if (!request.empty() && fFailingReader != 0) fLastAnswered.try_emplace(Asked(request, fFailingReader), 0);
}

unsigned long dtpFailedRequests::noteFailedCall() {
    ++fClock;
    if (fFirstAsk) {
        ++fUnnumbered;
        return failedCalls();
    }
    fCalls.push_back({fFailing, fFailingReader, fClock});
    return failedCalls();
}

bool dtpFailedRequests::failedSince(unsigned long mark) const {
    // Numbers start at 1 and indexes at 0, so index `mark` is the first failure after the mark:
    // mark 2 starts at the third.
    for (std::size_t number = mark; number < fCalls.size(); ++number) {
        const FailedCall& call = fCalls[number];
        if (!answeredAfter(call.request, call.reader, call.moment)) return true;
    }
    return false;
}

void dtpFailedRequests::answered(const std::string& request, unsigned long failedAtAsk) {
    const Reader reader = currentReader();
    if (request.empty() || reader == 0 || failedCalls() != failedAtAsk) return;
    const auto known = fLastAnswered.find(Asked(request, reader));
    // Only a request that failed once to this reader has failures to take back.
    if (known == fLastAnswered.end()) return;
    // From clock 0, failing makes it 1, noteFailedCall stores 2 and this stores 3; 3 > 2 takes the
    // failure back.
    known->second = ++fClock;
}

bool dtpFailedRequests::answeredAfter(const std::string& request, Reader reader, unsigned long moment) const {
    if (request.empty() || reader == 0) return false;
    const auto known = fLastAnswered.find(Asked(request, reader));
    return known != fLastAnswered.end() && known->second > moment;
}
