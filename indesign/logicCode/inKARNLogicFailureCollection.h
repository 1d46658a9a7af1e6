#pragma once

// While a user's action runs, the failures the plug-in would show in alerts one by one are
// collected instead, for the action to tell once in its own words
// (IinKARNLogicCmd::beginCollectingFailures). The host halves of the error reports and alerts
// ask it whether to show or to collect. A failure is taken back exactly when the reader that met
// it asked its request again within the action and was answered; that reader then went on with
// the answer.

#include "indesign/logicCode/IinKARNLogicCmd.h"

#include <cstddef>
#include <string>
#include <vector>

class inKARNLogicFailureCollection {
public:
    static inKARNLogicFailureCollection& it();

    void begin();
    // The outermost end hands over what was collected and forgets it; an inner end, or one
    // without a begin, hands over nothing.
    inKARNCollectedFailures end();
    bool collecting() const { return fDepth > 0; }
    // Whether a failed call collected so far stands: its request was not asked again and
    // answered. An action that went through with one standing is undone whole and tells it.
    bool failedSoFar() const;

    // Where the failures other than failed calls stood (a step's own judgement, such as a cell
    // that had nothing to place): an operation that went through in full takes back those it met
    // since; failed calls go only with their own requests.
    struct Mark {
        std::size_t otherFailures = 0;
        std::size_t alerts = 0;
    };
    Mark mark() const { return {fOtherFailures.size(), fAlerts.size()}; }
    void completedSince(const Mark& mark);

    // An operation's own alert that its step failed, under the caller's name: while a user's
    // action collects, the action names the step itself, and the failure is only noted.
    static void alertStepFailed(const char* file, int line, const char* operation, const char* key);

    // A failed server call, by its reason in words.
    void addServerReason(const std::wstring& words);
    // Another failure, by its text in words; an empty text: a report meant for the log alone.
    void addFailure(const std::wstring& words);
    // A warning, as it would have been shown; it does not make the action fail.
    void addNote(const std::wstring& shown);
    // An error alert as it would have been shown, and an error report's text; the first of
    // each is kept.
    void noteAlert(const std::wstring& shown);
    void noteReport(const std::wstring& text);

private:
    // One failure collected, with the request and its reader that were being told when it came
    // (dtpFailedRequests): when that reader asks the request again within the action and is
    // answered, the failure is taken back, and the log keeps it. A failure of no known request or
    // reader stays.
    struct Collected {
        std::wstring words;
        std::string request;
        unsigned long reader = 0;
        unsigned long moment = 0;
    };
    static Collected collected(const std::wstring& words);
    static bool stands(const Collected& failure);
    // The words of the failures that stand, each once, in the order they came.
    static std::vector<std::wstring> standing(const std::vector<Collected>& failures);
    static std::wstring firstStanding(const std::vector<Collected>& texts);

    int fDepth = 0;
    std::vector<Collected> fServerReasons;
    std::vector<Collected> fOtherFailures;
    std::vector<std::wstring> fNotes;
    std::vector<Collected> fAlerts;
    std::vector<Collected> fReports;
};
