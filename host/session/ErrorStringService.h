#pragma once

#include "host/core/HostImpl.h"
#include "host/session/IErrorStringService.h"

#include <cstdint>

// The base of a plug-in's error-string service: it serves the codes of its prefix from
// one of the host's error-string tables; a table text that is a localisation key is
// translated.
class ErrorStringService : public HostImpl<IErrorStringService> {
public:
    ErrorStringService(HostObject& owner, ErrorCode prefix, int32_t table)
        : HostImpl<IErrorStringService>(owner), fPrefix(prefix), fTable(table) {}

    ErrorCode GetErrorCodePrefix() const override { return fPrefix; }
    PMString GetUserErrorString(ErrorCode code, IPMUnknown* context = nullptr) override;

private:
    const ErrorCode fPrefix;
    const int32_t fTable;
};
