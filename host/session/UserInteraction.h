#pragma once

#include "host/core/IDFile.h"
#include "host/core/PMString.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

enum class AlertKind { Error, Warning, Information, Modal };

// An alert or question as it was shown (texts after translation, UTF-8) and the button
// that answered it, counting from 1.
struct AlertRecord {
    AlertKind kind = AlertKind::Error;
    std::string message;
    std::vector<std::string> buttons;
    int32_t defaultButton = 1;
    int32_t icon = 0;
    int32_t answer = 1;
};

struct ProgressBarRecord {
    std::string title;
    int32_t minimum = 0;
    int32_t maximum = 0;
    bool allowCancel = true;
    std::vector<int32_t> positions;
    bool cancelled = false;   // the user cancelled (stays true once reported)
    bool closed = false;
    bool hidden = false;      // opened while the display of progress bars was suppressed
};

// One file a save-file chooser offered (its extension, without the dot, and its description
// after translation), and one showing of the chooser: the default file name, the filters and
// what the user chose (an empty file when the user cancelled).
struct FileFilter {
    std::string extension;
    std::string description;
    bool operator==(const FileFilter&) const = default;
};
struct FileChooserRecord {
    std::string defaultName;
    std::vector<FileFilter> filters;
    IDFile chosen;
};

// One time the display of progress bars was suppressed (SuppressProgressBarDisplay): the
// number of commands the processor had recorded when it began and when it ended, so that a
// test can see which commands ran inside it.
struct ProgressSuppressionRecord {
    size_t commandsBefore = 0;
    size_t commandsAfter = 0;
    bool ended = false;
};

// One time the wait cursor was shown (WaitCursor): the number of commands the processor had
// recorded when it was acquired and when it was released, and how many acquisitions were
// already in force when it was acquired (0 for the outermost).
struct WaitCursorRecord {
    size_t commandsBefore = 0;
    size_t commandsAfter = 0;
    int32_t depth = 0;
    bool released = false;
};

// What the headless host shows the user: alerts, questions and progress bars are
// recorded, questions take their answers from a queue (the default button when it is
// empty), and a progress bar can be cancelled after a number of steps.
class UserInteraction {
public:
    void QueueAnswer(int32_t button) { fAnswers.push_back(button); }
    size_t GetPendingAnswers() const { return fAnswers.size(); }
    // The next progress bar reports a cancel once it was moved the given number of times
    // (at once for 0).
    void CancelNextProgressBarAfter(int32_t steps) { fCancelAfter.push_back(steps); }
    // The Shift key as the user holds it now (IsShiftKeyPressed); up until set.
    void SetShiftKeyPressed(bool pressed) { fShiftPressed = pressed; }
    bool IsShiftKeyPressed() const { return fShiftPressed; }

    // The save-file chooser takes the user's answers from a queue too: a file, or none for
    // Cancel; with the queue empty the user cancels.
    void QueueFileChoice(std::optional<IDFile> file) { fFileChoices.push_back(std::move(file)); }
    IDFile ChooseFileToSave(const PMString& defaultName, const std::vector<FileFilter>& filters);
    const std::vector<FileChooserRecord>& GetFileChoosers() const { return fFileChoosers; }

    int32_t ShowAlert(AlertKind kind, const PMString& message, const std::vector<PMString>& buttons,
                      int32_t defaultButton, int32_t icon);
    // Where a host that nobody watches writes each alert as it is shown, besides recording
    // it: one line "karn-host: " + the kind ("error", "warning", "information", "question")
    // + " alert: " + the text. None (the default) writes nothing.
    void EchoAlertsTo(std::ostream* stream) { fAlertEcho = stream; }
    // Hears each question once it is answered, and whether its answer came from the queue,
    // so that a host with nobody to ask can tell which questions went unanswered. None (the
    // default) hears nothing.
    using QuestionListener = std::function<void(const AlertRecord& question, bool queued)>;
    void ListenToQuestions(QuestionListener listener) { fQuestionListener = std::move(listener); }

    size_t OpenProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool allowCancel);
    void SetProgressPosition(size_t bar, int32_t position);
    bool IsProgressCancelled(size_t bar, bool resetCancel);
    void CloseProgressBar(size_t bar);

    // Suppression of the progress-bar display; nested suppressions count, and bars opened
    // while at least one is in force stay hidden to their end. Each suppression is recorded.
    size_t BeginProgressSuppression(size_t commandsBefore);
    void EndProgressSuppression(size_t suppression, size_t commandsAfter);
    bool IsProgressDisplaySuppressed() const { return fSuppressions > 0; }
    const std::vector<ProgressSuppressionRecord>& GetProgressSuppressions() const { return fSuppressionRecords; }

    // The wait cursor; nested acquisitions count, and it shows while at least one is in
    // force. Each acquisition is recorded.
    size_t AcquireWaitCursor(size_t commandsBefore);
    void ReleaseWaitCursor(size_t acquisition, size_t commandsAfter);
    bool IsWaitCursorShown() const { return fWaitCursors > 0; }
    const std::vector<WaitCursorRecord>& GetWaitCursors() const { return fWaitCursorRecords; }

    const std::vector<AlertRecord>& GetAlerts() const { return fAlerts; }
    const std::vector<ProgressBarRecord>& GetProgressBars() const { return fBars; }
    void ClearRecords();
    // Records kept or not (see Session::KeepRecords): without them alerts, file choosers, wait
    // cursors and suppressions are shown and answered as always but not recorded, and progress
    // bars are forgotten once every bar is closed. Switching off forgets what was kept.
    void KeepRecords(bool keep);

private:
    void ForgetClosedBars();

    struct BarState {
        int32_t stepsLeft = -1;   // -1: never cancels by itself
        bool cancelPending = false;
    };

    std::deque<int32_t> fAnswers;
    std::deque<int32_t> fCancelAfter;
    std::deque<std::optional<IDFile>> fFileChoices;
    std::vector<FileChooserRecord> fFileChoosers;
    std::vector<AlertRecord> fAlerts;
    std::vector<ProgressBarRecord> fBars;
    std::vector<BarState> fBarStates;
    int32_t fSuppressions = 0;
    std::vector<ProgressSuppressionRecord> fSuppressionRecords;
    int32_t fWaitCursors = 0;
    std::vector<WaitCursorRecord> fWaitCursorRecords;
    bool fShiftPressed = false;
    bool fKeepRecords = true;
    std::ostream* fAlertEcho = nullptr;
    QuestionListener fQuestionListener;
};
