#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentUtils.h"

#include <deque>

// Saving and closing (on the session's utilities object).
class DocFileHandlerImpl : public HostImpl<IDocFileHandler> {
public:
    using HostImpl<IDocFileHandler>::HostImpl;

    // Fault injection: the next save (Save, SaveAs or SaveACopy) of the current session
    // writes nothing, changes nothing and answers the code, which it also leaves as the
    // global error code; several calls queue up. kCancel (2) is what a save the user
    // cancelled answers. False without a session or for kSuccess.
    static bool FailNextSave(ErrorCode code);

    bool CanSave(const UIDRef& document) const override;
    ErrorCode Save(const UIDRef& document, int32_t uiFlags) const override;
    ErrorCode SaveAs(const UIDRef& document, const IDFile& file, int32_t uiFlags) const override;
    ErrorCode SaveACopy(const UIDRef& document, const IDFile& file) const override;
    ErrorCode Close(const UIDRef& document, CloseCmdMode mode, int32_t uiFlags) const override;

private:
    // The code of an injected failure for this save; kSuccess when none waits.
    ErrorCode TakeInjectedFailure() const;

    mutable std::deque<ErrorCode> fInjected;
};

class DocumentUtilsImpl : public HostImpl<IDocumentUtils> {
public:
    using HostImpl<IDocumentUtils>::HostImpl;
    IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const override;
};
