#pragma once

#include <cstddef>

class UserInteraction;

// Shows the wait cursor for as long as it lives; acquisitions nest, and the cursor shows
// while at least one is in force. The session records each acquisition with the commands
// processed before it was acquired and before it was released. One made without a session
// does nothing.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    UserInteraction* Sink() const;

    UserInteraction* fSink;
    size_t fRecord = 0;
};
