#pragma once

// The kind of change a page-item command of class kPageItemChangeCmdClass made, which it
// tells its document's observers (change kPageItemChangedMessage, protocol
// IID_IPAGEITEMCHANGEPROTOCOL) with itself as the origin.

#include "host/core/HostImpl.h"
#include "host/core/IPMUnknown.h"

inline constexpr ClassID kPageItemChangeCmdClass{0x2C01};
inline constexpr PMIID IID_ICMDKINDDATA{0x2C0C};
inline constexpr ClassID kPageItemChangedMessage{0x1006};
inline constexpr PMIID IID_IPAGEITEMCHANGEPROTOCOL{0x1012};
inline constexpr ImplementationID kCmdKindDataImpl{0x2C0C};

class ICmdKindData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ICMDKINDDATA;
    virtual int32_t GetKind() const = 0;
    virtual void SetKind(int32_t kind) = 0;
};

class CmdKindData : public HostImpl<ICmdKindData> {
public:
    using HostImpl<ICmdKindData>::HostImpl;
    int32_t GetKind() const override { return fKind; }
    void SetKind(int32_t kind) override { fKind = kind; }

private:
    int32_t fKind = 0;
};
