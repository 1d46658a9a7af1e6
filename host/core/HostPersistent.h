#pragma once

#include "host/core/TypedID.h"

class IPMStream;

// An implementation whose state is kept in its object's database: the host hands it a
// stream that either reads or writes, and the implementation transfers its whole state.
class HostPersistent {
public:
    virtual ~HostPersistent() = default;
    virtual void ReadWrite(IPMStream* stream, ImplementationID impl) = 0;
};
