#pragma once

// The active context: where the user works now. Its document is the application's front
// document, its selection the session's selection (ISelection.h) and its view the layout view
// of the front document's layout window (UIState::QueryLayoutView). It lives on the session
// object; menu actions (UIState::DoAction) and dialog controllers are given it.

#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IControlView;
class IDocument;
class ISelectionManager;

inline constexpr PMIID IID_IACTIVECONTEXT{0x1F50};
inline constexpr ImplementationID kActiveContextImpl{0x1F50};

class IActiveContext : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IACTIVECONTEXT;
    // The front document; null when none is open. Not referenced for the caller.
    virtual IDocument* GetContextDocument() const = 0;
    // The selection; not referenced for the caller.
    virtual ISelectionManager* GetContextSelection() const = 0;
    // The front document's layout view (ILayoutControlData); null when no document is open.
    // Not referenced for the caller: the layout window keeps it while the document is open.
    virtual IControlView* GetContextView() const = 0;
};

// The current session's active context, not referenced for the caller; null without a session
// or without the toolkit.
IActiveContext* GetActiveContext();
