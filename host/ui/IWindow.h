#pragma once

// The window of a dialog: its title, a localisation key the host translates when it shows it.

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"

inline constexpr PMIID IID_IWINDOW{0x112};
inline constexpr ImplementationID kWindowImpl{0x1F40};
// The boolean data (IBoolData, 0x1003) a dialog's outermost panel carries for its opener.
inline constexpr ImplementationID kDialogBoolDataImpl{0x1F41};

class IWindow : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IWINDOW;
    virtual void SetTitle(const PMString& title) = 0;
    virtual PMString GetTitle() const = 0;
};

class Window : public HostImpl<IWindow> {
public:
    using HostImpl<IWindow>::HostImpl;
    void SetTitle(const PMString& title) override { fTitle = title; }
    PMString GetTitle() const override { return fTitle; }

private:
    PMString fTitle;
};
