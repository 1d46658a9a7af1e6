#pragma once

// Failed server calls held back by a caller that looks at the server before it tells: while one
// lives on this thread, a failed call is logged and held instead of told. The caller then tells
// the first held failure as it would have been told, or tells the outcome in its own words (a
// write whose answer was lost, found stored or not), and the held failures stay the log's: one
// failure, told once.

#include <string>
#include <vector>

class dtpFailedCallsHeld {
public:
    dtpFailedCallsHeld();
    ~dtpFailedCallsHeld();
    dtpFailedCallsHeld(const dtpFailedCallsHeld&) = delete;
    dtpFailedCallsHeld& operator=(const dtpFailedCallsHeld&) = delete;

    // The innermost holder on this thread takes the failed call (logged); false when none holds.
    static bool hold(const char* file, int line, const char* operation, const std::string& text,
                     const std::wstring& inWords);

    // Tells the first failure held that still stands, as it would have been told when it came;
    // once. A failure whose request its reader asked again and was answered since is the log's.
    void tellFirst();

private:
    struct Held {
        const char* file;
        int line;
        const char* operation;
        std::string text;
        std::wstring inWords;
        // The request and its reader being told when the failure came, and when.
        std::string request;
        unsigned long reader = 0;
        unsigned long moment = 0;
    };
    std::vector<Held> fHeld;
    dtpFailedCallsHeld* fOuter;
};
