#pragma once

#include "host/core/HostImpl.h"
#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"

#include <cstdint>

// The data a command carries, one interface per kind of data: Set before processing, and
// for commands that report back, Get afterwards. Every data interface of the document
// model is one of these; CommandDataImpl is their implementation.
template <class DataT, uint32_t IIDValue>
class ICommandData : public IPMUnknown {
public:
    using Data = DataT;
    static constexpr PMIID kIID{IIDValue};

    virtual const Data& Get() const = 0;
    virtual void Set(const Data& data) = 0;
};

template <class Interface>
class CommandDataImpl : public HostImpl<Interface> {
public:
    using Data = typename Interface::Data;
    explicit CommandDataImpl(HostObject& owner) : HostImpl<Interface>(owner) {}

    const Data& Get() const override { return fData; }
    void Set(const Data& data) override { fData = data; }

private:
    Data fData{};
};
