#pragma once

// A task the host runs in its idle time (here: when the user driver runs the idle tasks).
// Installed, it stays with the host, which keeps the object alive, until it is uninstalled or
// its RunThread answers kEndOfTime.

#include "host/core/HostImpl.h"

#include <cstdint>
#include <string>

inline constexpr PMIID IID_IIDLETASK{0x1F47};

class IIdleTask : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IIDLETASK;
    // What RunThread answers to be run no more.
    static constexpr uint32_t kEndOfTime = 0xFFFFFFFF;

    virtual const char* TaskName() const = 0;
    // Runs one share of the task; answers the time until it wants to run again.
    virtual uint32_t RunThread(uint32_t flags) = 0;
    virtual void InstallTask(uint32_t delay) = 0;
    virtual void UninstallTask() = 0;
    virtual bool IsInstalled() const = 0;
};

// The host's base of idle tasks: installation with the toolkit's idle tasks.
class CIdleTask : public HostImpl<IIdleTask> {
public:
    using HostImpl<IIdleTask>::HostImpl;
    ~CIdleTask() override;
    void InstallTask(uint32_t delay) override;
    void UninstallTask() override;
    bool IsInstalled() const override { return fInstalled; }

private:
    // The toolkit knows the task by its name and its object, fixed when it is installed.
    std::string fIdleName;
    bool fInstalled = false;
};
