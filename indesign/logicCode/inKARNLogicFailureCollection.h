#pragma once

// While a user's action runs, the failures the plug-in would show in alerts one by one are
// collected instead, for the action to tell once in its own words
// (IinKARNLogicCmd::beginCollectingFailures). The host halves of the error reports and alerts
// ask it whether to show or to collect.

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

    // Where the failures collected and the failed calls counted stood when an operation began.
    struct Mark {
        bool failed = false;
        std::size_t serverReasons = 0;
        std::size_t otherFailures = 0;
        bool alertNoted = false;
        bool reportNoted = false;
        unsigned long failedCalls = 0;
    };
    Mark mark() const;
    // The operation went through in full: what failed on its way it recovered from (it asked
    // again, or needed no answer). The failures collected and the failed calls counted since
    // the mark are taken back, the log keeps them; the warnings stay.
    void recovered(const Mark& mark);

private:
    int fDepth = 0;
    bool fFailed = false;
    std::vector<std::wstring> fServerReasons;
    std::vector<std::wstring> fOtherFailures;
    std::vector<std::wstring> fNotes;
    std::wstring fFirstAlert;
    std::wstring fFirstReport;
};
