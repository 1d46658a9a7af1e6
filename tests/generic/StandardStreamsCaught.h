#pragma once

// Standard output and input of the test process taken over while a call runs: what the call
// writes to standard output and whether it reads standard input are seen after it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace teststreams {

// While it lives, standard output goes to a file and standard input is a pipe holding a few
// bytes, its writing end closed: whatever a call writes is caught, whatever it reads is missed
// afterwards, and a read never waits.
class StandardStreamsCaught {
public:
    explicit StandardStreamsCaught(const std::filesystem::path& file) : path(file) {
        std::fflush(stdout);
        savedOut = ::dup(STDOUT_FILENO);
        savedIn = ::dup(STDIN_FILENO);
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::close(out);
        int pipe[2];
        if (::pipe(pipe) == 0) {
            (void)!::write(pipe[1], kWaiting, sizeof kWaiting - 1);
            ::close(pipe[1]);
            ::dup2(pipe[0], STDIN_FILENO);
            ::close(pipe[0]);
        }
    }
    ~StandardStreamsCaught() { restore(); }

    // What was written to standard output; whether standard input still holds its bytes. Either
    // gives the streams back.
    std::string written() {
        restore();
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool inputUntouched() {
        restore();
        return leftOver == kWaiting;
    }

private:
    void restore() {
        if (savedOut < 0) return;
        std::fflush(stdout);
        char bytes[64];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        leftOver.assign(bytes, count > 0 ? static_cast<size_t>(count) : 0);
        ::dup2(savedOut, STDOUT_FILENO);
        ::dup2(savedIn, STDIN_FILENO);
        ::close(savedOut);
        ::close(savedIn);
        savedOut = -1;
    }

    static constexpr char kWaiting[] = "<answer/>";
    std::filesystem::path path;
    int savedOut = -1;
    int savedIn = -1;
    std::string leftOver;
};

}  // namespace teststreams
