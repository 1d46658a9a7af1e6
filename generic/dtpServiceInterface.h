#pragma once

// A server value that prints itself for the trace log.

#include <cstdio>
#include <string>

class dtpServiceInterface {
public:
    // Writes the text form with wide formatted output.
    virtual void dump(FILE* stream) const = 0;
    virtual std::wstring toString() const = 0;

protected:
    dtpServiceInterface() = default;
    dtpServiceInterface(const dtpServiceInterface&) = default;
    dtpServiceInterface& operator=(const dtpServiceInterface&) = default;
    // Server values are held by their own types and never deleted through this base.
    ~dtpServiceInterface() = default;
};
