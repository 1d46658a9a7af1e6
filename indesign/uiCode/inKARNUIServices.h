#pragma once

// The user-interface plug-in's services for the logic plug-in, on the host's utilities
// object: an alert that points at a page item (the item is selected, then the plug-in's
// alert dialog asks), and the diagnostics feed.

#include "host/core/HostImpl.h"
#include "indesign/common/IinKARNUIServices.h"

#include <array>
#include <optional>
#include <string>

class inKARNUIServices : public HostImpl<IinKARNUIServices> {
public:
    using HostImpl<IinKARNUIServices>::HostImpl;

    int showAlert(const char* message, const char* first, const char* second, const char* third,
                  const UIDRef& item) override;
    void selectPageItem(const UIDRef& item) override;
    const char* getSetting(SettingType setting) const override;
    void setAlertResult(int result) override { fAlertResult = result; }
    void diagnosticInfo(const dtpDiagnosticInfo& info, dtpDiagnosticInfo::State state) override;
    void diagnosticMessage(const std::wstring& text) override;

private:
    int32_t fAlertResult = 0;
    // Copies of the caller's texts: the dialog reads them after the caller's may be gone.
    // A text the caller did not give stays absent.
    std::array<std::optional<std::string>, 4> fSettings;
};
