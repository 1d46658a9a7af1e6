#pragma once

#include <cstddef>

class UserInteraction;

// While at least one of these lives, progress bars that open are not shown (they are
// recorded as hidden); the session records each suppression with the commands processed
// before it began and before it ended. One made without a session does nothing.
class SuppressProgressBarDisplay {
public:
    SuppressProgressBarDisplay();
    ~SuppressProgressBarDisplay();
    SuppressProgressBarDisplay(const SuppressProgressBarDisplay&) = delete;
    SuppressProgressBarDisplay& operator=(const SuppressProgressBarDisplay&) = delete;

private:
    UserInteraction* Sink() const;

    UserInteraction* fSink;
    size_t fRecord = 0;
};
