#pragma once

#include <cstdint>

// The host's time value of a file: a calendar time in UTC, to the second.
struct FileTime {
    int32_t year = 1970;
    int32_t month = 1;
    int32_t day = 1;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;

    friend bool operator==(const FileTime&, const FileTime&) = default;
};
