#pragma once

// What the user-interface plug-in offers the logic plug-in on the host's utilities object:
// alerts that point at a page item (the item is selected and the plug-in's own alert
// dialog shown) and the diagnostics feed. The logic plug-in looks it up when it needs it
// and falls back to the host's plain alerts without it. Called by position: operations
// keep their order.

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"

#include <string>

class UIDRef;

inline constexpr PMIID IID_IINKARNUISERVICES{0xa7b0b};

class IinKARNUIServices : public IPMUnknown {
public:
    // The texts of the pending alert.
    // Of a fixed width: a caller may pass any number, and gets null for one outside the table.
    enum SettingType : int32_t { Message = 0, FirstButton = 1, SecondButton = 2, ThirdButton = 3 };

    // Selects the item, shows the alert dialog with the message key and up to three button
    // labels (null or empty: no button) and returns the pressed button (1 to 3), or the
    // result set before when the dialog closes without one. The texts must stay valid until
    // the dialog has closed.
    virtual int showAlert(const char* message, const char* first, const char* second, const char* third,
                          const UIDRef& item) = 0;
    virtual void selectPageItem(const UIDRef& item) = 0;
    // Null for a value outside the table.
    virtual const char* getSetting(SettingType setting) const = 0;
    virtual void setAlertResult(int result) = 0;
    virtual void diagnosticInfo(const dtpDiagnosticInfo& info, dtpDiagnosticInfo::State state) = 0;
    virtual void diagnosticMessage(const std::wstring& text) = 0;
};
