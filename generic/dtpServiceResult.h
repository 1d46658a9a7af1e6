#pragma once

#include "generic/dtpServiceInterface.h"

#include <string>

// The base of the server value types: the status of the reply that filled the value, "OK"
// when the call succeeded, otherwise the server's error text or the subclass's default.
class dtpServiceResult : public dtpServiceInterface {
public:
    explicit dtpServiceResult(const std::wstring& statusText) : status(statusText) {}

    // "dtpServiceResult(<status>)" and a line end.
    void dump(FILE* stream) const override;
    // "dtpServiceResult(<status>)".
    std::wstring toString() const override;

    // Exactly "OK": case-sensitive, nothing trimmed.
    bool isOK() const;

    std::wstring status;
};
