#pragma once

#include "host/cmd/IStringData.h"
#include "host/core/HostImpl.h"

class ObjectModel;

// The host's plain string data (kStringDataImpl), for command classes that carry a string.
class StringData : public HostImpl<IStringData> {
public:
    explicit StringData(HostObject& owner) : HostImpl<IStringData>(owner) {}
    void Set(const PMString& text) override { fText = text; }
    PMString GetString() const override { return fText; }

private:
    PMString fText;
};

// Registers the implementations of the command module with the host.
void RegisterCommandImplementations(ObjectModel& model);
