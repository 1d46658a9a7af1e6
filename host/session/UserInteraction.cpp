/*
 * Answers questions, file choosers and progress bars from queues filled beforehand, first in,
 * first out. Bars, suppressions and wait cursors are known to callers by their index in a vector,
 * so entries are cleared all together and not erased singly. fBars and fBarStates grow and empty
 * in step, so one index serves both. The counts of suppressions and wait cursors run apart from
 * their records and hold even when nothing is recorded.
 */
#include "host/session/UserInteraction.h"

#include <ostream>

namespace {
// Translates a copy, because Translate changes the string it is called on and the caller's text is
// const.
std::string Shown(const PMString& text) {
    PMString copy = text;
    copy.Translate();
    return copy.GetUTF8String();
}
}  // namespace

IDFile UserInteraction::ChooseFileToSave(const PMString& defaultName, const std::vector<FileFilter>& filters) {
    FileChooserRecord record{defaultName.GetUTF8String(), filters, IDFile()};
    if (!fFileChoices.empty()) {
        // A queued Cancel becomes the same empty file that an empty queue gives, so the caller
        // sees no difference.
        record.chosen = fFileChoices.front().value_or(IDFile());
        fFileChoices.pop_front();
    }
    if (fKeepRecords) fFileChoosers.push_back(record);
    return record.chosen;
}

int32_t UserInteraction::ShowAlert(AlertKind kind, const PMString& message, const std::vector<PMString>& buttons,
                                   int32_t defaultButton, int32_t icon) {
    AlertRecord record;
    record.kind = kind;
    record.message = Shown(message);
    // Empty texts are left out without renumbering: "OK", "", "Cancel" records two buttons, while
    // defaultButton and answer keep the numbers they were given.
    for (const PMString& button : buttons)
        if (!button.IsEmpty())
            record.buttons.push_back(Shown(button));
    record.defaultButton = defaultButton;
    record.icon = icon;
    // Other kinds answer 1 whatever their default button, and leave the queue untouched for the
    // next question.
    record.answer = kind == AlertKind::Modal ? defaultButton : 1;
    const bool queued = kind == AlertKind::Modal && !fAnswers.empty();
    if (queued) {
        record.answer = fAnswers.front();
        fAnswers.pop_front();
    }
    if (fKeepRecords) fAlerts.push_back(record);
    if (fAlertEcho != nullptr) {
        // Indexed by the value of AlertKind, so the order must follow the enum; Modal, the last,
        // reads "question".
        static const char* const kKinds[] = {"error", "warning", "information", "question"};
        *fAlertEcho << "karn-host: " << kKinds[static_cast<int>(kind)] << " alert: " << record.message << std::endl;
    }
    // The listener gets the local record, so it hears questions even when records are off.
    if (kind == AlertKind::Modal && fQuestionListener) fQuestionListener(record, queued);
    return record.answer;
}

size_t UserInteraction::OpenProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool allowCancel) {
    ProgressBarRecord record;
    record.title = Shown(title);
    record.minimum = minimum;
    record.maximum = maximum;
    record.allowCancel = allowCancel;
    record.hidden = IsProgressDisplaySuppressed();
    BarState state;
    // Each bar opened uses up one entry, even a bar that does not allow cancelling.
    if (!fCancelAfter.empty()) {
        state.stepsLeft = fCancelAfter.front();
        fCancelAfter.pop_front();
        state.cancelPending = allowCancel && state.stepsLeft <= 0;
    }
    fBars.push_back(record);
    fBarStates.push_back(state);
    return fBars.size() - 1;
}

void UserInteraction::SetProgressPosition(size_t bar, int32_t position) {
    if (bar >= fBars.size() || fBars[bar].closed)
        return;
    fBars[bar].positions.push_back(position);
    BarState& state = fBarStates[bar];
    // With 2 steps left, the first move leaves 1 and the second reaches 0 and raises the cancel.
    // The initial -1 fails the first test and is never counted down.
    if (state.stepsLeft > 0 && --state.stepsLeft == 0 && fBars[bar].allowCancel)
        state.cancelPending = true;
}

bool UserInteraction::IsProgressCancelled(size_t bar, bool resetCancel) {
    if (bar >= fBars.size())
        return false;
    BarState& state = fBarStates[bar];
    const bool cancelled = state.cancelPending;
    if (cancelled) {
        fBars[bar].cancelled = true;
        // Without a reset, later calls report the cancel again. After one, stepsLeft is no longer
        // above 0, so further moves cannot raise it anew.
        if (resetCancel)
            state.cancelPending = false;
    }
    return cancelled;
}

void UserInteraction::CloseProgressBar(size_t bar) {
    if (bar < fBars.size())
        fBars[bar].closed = true;
    if (!fKeepRecords) ForgetClosedBars();
}

void UserInteraction::ForgetClosedBars() {
    // Open bars keep their entries so that they can still be moved and closed.
    for (const ProgressBarRecord& bar : fBars)
        if (!bar.closed) return;
    fBars.clear();
    fBarStates.clear();
}

size_t UserInteraction::BeginProgressSuppression(size_t commandsBefore) {
    ++fSuppressions;
    // SIZE_MAX lies beyond any record, so the matching end lowers the count and touches no record.
    if (!fKeepRecords) return SIZE_MAX;
    ProgressSuppressionRecord record;
    record.commandsBefore = commandsBefore;
    fSuppressionRecords.push_back(record);
    return fSuppressionRecords.size() - 1;
}

void UserInteraction::EndProgressSuppression(size_t suppression, size_t commandsAfter) {
    if (fSuppressions > 0) --fSuppressions;
    // A suppression whose record was cleared while it was in force is no longer recorded.
    if (suppression < fSuppressionRecords.size() && !fSuppressionRecords[suppression].ended) {
        fSuppressionRecords[suppression].commandsAfter = commandsAfter;
        fSuppressionRecords[suppression].ended = true;
    }
}

size_t UserInteraction::AcquireWaitCursor(size_t commandsBefore) {
    WaitCursorRecord record;
    record.commandsBefore = commandsBefore;
    // Read before the increment: the outermost acquisition gets depth 0, one nested inside it 1.
    record.depth = fWaitCursors;
    ++fWaitCursors;
    if (!fKeepRecords) return SIZE_MAX;
    fWaitCursorRecords.push_back(record);
    return fWaitCursorRecords.size() - 1;
}

void UserInteraction::ReleaseWaitCursor(size_t acquisition, size_t commandsAfter) {
    if (fWaitCursors > 0) --fWaitCursors;
    // An acquisition whose record was cleared while it was in force is no longer recorded.
    if (acquisition < fWaitCursorRecords.size() && !fWaitCursorRecords[acquisition].released) {
        fWaitCursorRecords[acquisition].commandsAfter = commandsAfter;
        fWaitCursorRecords[acquisition].released = true;
    }
}

// Only records go: queued answers, the echo stream, the listener and the counts in force stay as
// they are.
void UserInteraction::ClearRecords() {
    fAlerts.clear();
    fFileChoosers.clear();
    // A wait cursor still shown keeps the records, so that its release finds its own.
    if (fWaitCursors == 0) fWaitCursorRecords.clear();
    // As with bars: the records stay while a suppression is still in force.
    if (fSuppressions == 0) fSuppressionRecords.clear();
    ForgetClosedBars();
}

void UserInteraction::KeepRecords(bool keep) {
    fKeepRecords = keep;
    if (!keep) ClearRecords();
}
