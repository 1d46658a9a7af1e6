#pragma once

#include "host/core/IPMUnknown.h"
#include "host/export/ExportIDs.h"

// PDF security preferences: on the export command and on the session workspace. This host
// writes no encrypted files, so an export asked to use security fails rather than write an
// unprotected one.
class IPDFSecurityPrefs : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPDFSECURITYPREFS;

    virtual bool GetUseSecurity() const = 0;
    virtual void SetUseSecurity(bool use) = 0;
    void CopyPrefs(const IPDFSecurityPrefs* other) { SetUseSecurity(other->GetUseSecurity()); }
};
